#pragma once

#include <cstdio>

#include "model/load_workers.h"
#include "model/object3d.h"

// Reads a 3D Studio file from its start. Returns a new object of format 1, or
// null when the file does not begin with the main chunk (after six bytes) or
// the object cannot be allocated. The caller opens and closes the file.
// A read that meets the end of the file or an allocation that fails ends the
// read for good: every walk stops and the object read so far is returned,
// as for the LWO2 reader. *stoppedEarly, when given, tells whether the file
// held less than its chunks and counts announce (damaged or cut short);
// *outOfMemory, whether an allocation failed, so that the object holds only
// what fitted (or, for a 3DS file, is null because it could not be made).
// The walk over the chunks steps over the lists of records, which are
// decoded on the workers after it, a batch at a time; bytes of a list that
// the file no longer holds by then (it changed during the read) give zero
// records, and the file counts as cut short.
Object3D* read3dsObject(FILE* file, bool* stoppedEarly, bool* outOfMemory, LoadWorkers& workers);
Object3D* read3dsObject(FILE* file, bool* stoppedEarly = nullptr, bool* outOfMemory = nullptr);
