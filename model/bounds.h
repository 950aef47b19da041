#pragma once

#include "model/load_workers.h"
#include "model/object3d.h"

// Moves faces with a transparent material into Mesh::transparentFaces. False
// when memory ran out: a mesh that could not be split keeps its transparent
// faces among the opaque ones.
bool splitTransparentFaces(Object3D* object);

// Large meshes are done in parts on the workers' threads; the forms without
// workers make their own.
void computeBoundingBoxes(Object3D* object, LoadWorkers& workers);
void computeBoundingBoxes(Object3D* object);
void resetBox(BoundingBox& box);
void extendBox(float x, float y, float z, BoundingBox& box);
void sphereFromBox(BoundingSphere& sphere, const BoundingBox& box);
void computeBoundingSpheres(Object3D* object, LoadWorkers& workers);
void computeBoundingSpheres(Object3D* object);

// Totals, Mesh::notOnlyTriangles and the object's warning flags; needs the split.
void computeObjectStats(Object3D* object, LoadWorkers& workers);
void computeObjectStats(Object3D* object);
