#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/object3d.h"

// Builds objects in memory for tests and benchmarks, the way a reader leaves
// them, without a file. Normals, boxes and the rest are left to the caller
// (set by hand or computed by the processing after loading).

struct MaterialSpec {
    std::string name;
    Vector3 ambient{0, 0, 0};
    Vector3 diffuse{0.7f, 0.7f, 0.7f};
    Vector3 specular{0, 0, 0};
    float shininess = 1.0f;
    float transparency = 0;
    unsigned texture = 0;
    std::string textureFile;   // empty: none
};

struct FaceSpec {
    std::vector<int> corners;                  // vertex indexes
    std::vector<std::array<float, 2>> uv = {}; // one (u, v) per corner, or empty
    int material = -1;                         // index into the object's materials, -1 for none
    Vector3 normal{0, 0, 0};
};

struct MeshSpec {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals = {};         // per vertex, or empty
    std::vector<FaceSpec> faces = {};
    std::vector<FaceSpec> transparentFaces = {};
    bool textured = false;                     // gives the mesh one (empty) uv map
};

// Materials are linked in the given order, so the list runs newest first;
// Mesh::notOnlyTriangles and the object's counts of faces, vertexes and
// transparent meshes are filled from the specs.
Object3D* buildObject(const std::vector<MeshSpec>& meshes, const std::vector<MaterialSpec>& materials = {},
                      int format = ObjectFormat3ds);

// The material with the given index in the order the specs gave them.
Material* materialAt(Object3D* object, int index);
