#pragma once

#include "model/object3d.h"

// Opens the file, lets its content choose the reader (3DS first, then LWO2) and
// runs the processing after loading. Release the result with freeObject.
// *stoppedEarly, when given, tells whether the reader met a damaged or
// cut-short file and the object holds only what could be read.
// *outOfMemory, when given, tells whether an allocation failed that the
// object needed: it then lacks what did not fit, or is null because the file
// is a 3DS or LWO2 file whose object record could not be made. An allocation
// that only speeds the load up is not reported when it fails, and none is
// made that the file does not need. A file that cannot be opened, or that no
// reader accepts, gives null with neither report.
Object3D* loadObjectFile(const char* path, bool* stoppedEarly = nullptr, bool* outOfMemory = nullptr);

// Normals and tangent frames, the transparent split, boxes, spheres, counts
// and flags, in the order each step needs; loading runs it on every object.
// False when memory ran out in a step, which then left its work undone.
bool processAfterLoading(Object3D* object);
