#pragma once

#include "model/object3d.h"

// Unlit geometry in immediate mode. The caller sets the polygon mode, point
// size or line width and the colour; these routines send positions only.

// Four quads (the sides z = min, z = max, y = min, y = max): in line mode
// they show all twelve edges.
void drawBox(const BoundingBox& box);

// A GLU sphere of 20 slices and 20 stacks, its axis turned onto y.
void drawSphere(const BoundingSphere& sphere);

// Every vertex of every mesh, used by a face or not.
void drawVertexes(const Object3D* object);

// The opaque faces of a mesh whose opaque faces are all triangles, in one batch.
void drawTriangles(const Mesh& mesh);

// Each opaque face as its own polygon.
void drawPolygons(const Mesh& mesh);

// The opaque faces of every mesh; transparent faces are left out.
void drawFaces(const Object3D* object);
