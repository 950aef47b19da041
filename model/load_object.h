#pragma once

#include "model/object3d.h"

// Opens the file, lets its content choose the reader (3DS first, then LWO2) and
// runs the processing after loading. Null when the file cannot be opened or no
// reader accepts it. Release the result with freeObject. *stoppedEarly, when
// given, tells whether the reader met a damaged or cut-short file and the
// object holds only what could be read; *outOfMemory, whether an allocation
// failed, so that the object holds only what fitted, or is null because the
// file could not be opened or its object not made for want of memory.
Object3D* loadObjectFile(const char* path, bool* stoppedEarly = nullptr, bool* outOfMemory = nullptr);

// Normals and tangent frames, the transparent split, boxes, spheres, counts
// and flags, in the order each step needs; loading runs it on every object.
// False when memory ran out in a step, which then left its work undone.
bool processAfterLoading(Object3D* object);
