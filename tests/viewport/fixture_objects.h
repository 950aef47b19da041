#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/object3d.h"

// Small object files for the viewport tests, written byte by byte, given in
// the coordinates the viewport sees (the 3DS writer turns them to z up). The
// corners make a fan of triangles (0, i, i + 1).

// A right triangle: corners (0, 0, 0), (40, 0, 0) and (0, 30, 0), its right
// angle at the object's origin and its centroid left of and below its
// bounding box's centre.
extern const std::vector<Vector3> fixtureTriangle;

// A 3DS file with texture coordinates (0, 0), (1, 0), (0, 1), (1, 1) ... on
// the corners. Each name given makes one material whose map names that
// image; the faces take the first.
std::vector<uint8_t> object3ds(const std::vector<Vector3>& corners, const std::vector<std::string>& textureFiles = {});
std::vector<uint8_t> triangle3ds(const std::vector<std::string>& textureFiles = {});

// An LWO2 file without surfaces.
std::vector<uint8_t> objectLwo2(const std::vector<Vector3>& corners);
std::vector<uint8_t> triangleLwo2();

// The fixture triangle and after it a second mesh (3DS) or layer (LWO2) of a
// hundred points far to the right; *secondStart is the offset where the
// second one begins.
std::vector<uint8_t> twoMeshes3ds(size_t* secondStart);
std::vector<uint8_t> twoLayersLwo2(size_t* secondStart);
