#pragma once

#include <cstdio>

#include "model/object3d.h"

// Reads a 3D Studio file from its start. Returns a new object of format 1, or
// null when the file does not begin with the main chunk (after six bytes) or
// the object cannot be allocated. The caller opens and closes the file.
Object3D* read3dsObject(FILE* file);
