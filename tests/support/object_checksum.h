#pragma once

#include <cstdint>

#include "model/object3d.h"

// A 64-bit FNV-1a digest of everything a load leaves in an object: every
// count, flag, string and the exact bit pattern of every float, the faces
// with their corners in both arrays, the maps, materials (every field),
// tags and clips. Pointers between records enter as list positions (a
// face's material as its index in the material list, -1 for none), so two
// loads of one file give one digest exactly when they built the same object.
uint64_t objectChecksum(const Object3D* object);
