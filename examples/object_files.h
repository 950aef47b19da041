#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "examples/shapes.h"

// The material every sample mesh wears: a name, a colour and an image file
// beside the object.
struct SampleMaterial {
    std::string name;
    float red;
    float green;
    float blue;
    std::string textureFile;
};

// A 3D Studio file: one named object per mesh, z up as the format has it.
std::vector<uint8_t> write3dsObject(const std::vector<TriangleMesh>& meshes, const SampleMaterial& material);

// A LightWave LWO2 file: one layer per mesh. LightWave's frame is
// left-handed, so x is negated and the corners run the other way; the seam
// vertexes become one point with per-polygon texture coordinates, so the
// surface is lit smoothly across its seam.
std::vector<uint8_t> writeLwo2Object(const std::vector<TriangleMesh>& meshes, const SampleMaterial& material);
