#pragma once

#include "model/load_workers.h"
#include "model/object3d.h"

// Opens the file, lets its content choose the reader (3DS first, then LWO2) and
// runs the processing after loading. Release the result with freeObject.
// *stoppedEarly, when given, tells whether the reader met a damaged or
// cut-short file and the object holds only what could be read.
// *outOfMemory, when given, tells whether an allocation failed that the
// object needed: it then lacks what did not fit, or is null because the file
// is a 3DS or LWO2 file whose object record could not be made. A few
// allocations have a fallback, and their failure is not reported, since the
// object still comes out whole, only slower: the record of each mesh's
// largest corner index (every mesh's faces are then checked for missing
// vertexes), the LWO2 texture-coordinate tables of several layers at once
// (then one layer's at a time) and the table of faces with many
// per-polygon entries (their entries are then searched). Every other
// failure is reported, those of the LWO2 texture-coordinate tables, groups
// and linking lookups too, which are made only where coordinates or links
// can come of them. The helper threads of a load need no memory of the
// heap; where they cannot be started, the calling thread does their work. A
// file that cannot be opened, or that no reader accepts, gives null with
// neither report.
Object3D* loadObjectFile(const char* path, bool* stoppedEarly = nullptr, bool* outOfMemory = nullptr);

// Normals and tangent frames, the transparent split, boxes, spheres, counts
// and flags, in the order each step needs; loading runs it on every object.
// False when memory ran out in a step, which then left its work undone.
bool processAfterLoading(Object3D* object, LoadWorkers& workers);
bool processAfterLoading(Object3D* object);
