#pragma once

#include <cstdio>

#include "model/load_workers.h"
#include "model/object3d.h"

// Reads a LightWave LWO2 form from the start of the file. Returns a new object
// of format 2, or null when the header is not FORM..LWO2 or the object cannot
// be allocated. The caller opens and closes the file.
// A read that meets the end of the file or an allocation that fails ends the
// read for good: every loop stops and the object read so far is linked and
// returned, as for the 3DS reader. *stoppedEarly, when given, tells whether
// the file held less than its form, chunks and counts announce (damaged or
// cut short); *outOfMemory, whether an allocation failed while reading or
// linking, so that the object holds only what fitted (or, for an LWO2 form,
// is null because it could not be made).
// The layers' points, polygons, tags and maps are decoded on the workers,
// from the file's descriptor, a batch of chunks at a time after the walk
// over the chunks has met them, so the stream must have a file descriptor.
Object3D* readLwo2Object(FILE* file, bool* stoppedEarly, bool* outOfMemory, LoadWorkers& workers);
Object3D* readLwo2Object(FILE* file, bool* stoppedEarly = nullptr, bool* outOfMemory = nullptr);

// Resolves surface tags to materials, faces to materials and image indexes to
// clip file names; run once after the whole file has been read. False when
// memory ran out and some of these links are missing. The faces of large
// meshes are linked in ranges side by side.
bool linkLwoSurfaces(Object3D* object, LoadWorkers& workers);
bool linkLwoSurfaces(Object3D* object);

// Gives every face corner its texture coordinates: per-polygon maps before
// per-vertex maps, newest map first, first matching entry in file order.
// Meshes without maps are passed over: their corners keep the u = v = 0 the
// reader gave them. False when memory ran out and some corners kept u = v = 0.
bool assignLwoTexCoords(Object3D* object, LoadWorkers& workers);
bool assignLwoTexCoords(Object3D* object);
