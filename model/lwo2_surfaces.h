#pragma once

#include <cstdint>

#include "model/object3d.h"

// Chunk readers for the material side of an LWO2 file, called by the chunk
// loop with the file standing at the chunk's data.

// A "SURF" chunk: adds one material (name, base colour, diffuse, gloss, image).
void readLwoSurface(uint32_t length, Object3D* object);

// A "CLIP" chunk: adds an image clip when its first sub-chunk is a still image.
void readLwoClip(Object3D* object);
