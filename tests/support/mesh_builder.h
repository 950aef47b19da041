#pragma once

#include <utility>
#include <vector>

#include "model/object3d.h"

// Objects built in memory the way the readers build them (zero-filled heap
// records), to be released with destroyObject.

Object3D* newEmptyObject();

// Appends a mesh holding these positions and faces; each face lists its
// corners' vertex indexes, and an empty list gives a face whose corner array
// is null.
Mesh* addMesh(Object3D* object, const std::vector<Vector3>& positions,
              const std::vector<std::vector<int>>& faces);

// Gives the mesh an empty texture-coordinate map, which makes it textured.
void addUVMap(Mesh* mesh);

// Stores (u, v) in the face's corners, in corner order.
void setCornerUVs(Face& face, const std::vector<std::pair<float, float>>& uvs);

// Links a new material of this transparency at the head of the object's list.
Material* addMaterial(Object3D* object, float transparency);
