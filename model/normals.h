#pragma once

#include "model/load_workers.h"
#include "model/object3d.h"

// Face normals, vertex normals (means, not rescaled) and, for meshes with
// texture coordinates, unit tangent frames.
void computeNormals(Object3D* object, LoadWorkers& workers);
void computeNormals(Object3D* object);

// Overwrites tangent and binormal only when the texture coordinates span an
// area; otherwise the frame in hand stays as it was.
void computeTangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const float u[3], const float v[3],
                         Vector3& tangent, Vector3& binormal);
