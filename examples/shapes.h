#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/object3d.h"

// A triangle mesh in the viewer's frame (y up, faces counter-clockwise seen
// from outside), one texture coordinate per vertex, so a closed surface has
// its seam vertexes twice: once for each side of the texture. The viewport
// clamps textures to their edge, so the coordinates stay within 0..1 and the
// image carries the repeats.
struct TriangleMesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 3>> triangles;
};

// The rings firstRing to lastRing (of rings around the main circle) of a
// torus lying in the x-z plane; u runs around the main circle, v around the
// tube.
TriangleMesh torusSection(const std::string& name, float radius, float tubeRadius, int rings, int sides,
                          int firstRing, int lastRing);

TriangleMesh sphere(const std::string& name, float radius, int slices, int stacks);

// The profile (distance from the y axis, height) turned about the y axis,
// bottom first; a profile point on the axis closes the surface there.
TriangleMesh lathe(const std::string& name, const std::vector<std::array<float, 2>>& profile, int slices);
