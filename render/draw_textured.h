#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// Textured and environment-mapped faces. For both the caller enables
// GL_TEXTURE_2D with GL_MODULATE, so the current colour tints the texture;
// for the environment it also binds the layer's texture and turns on
// sphere-map generation of s and t. Transparent faces are not drawn.

// What a binding tracker holds before a call has bound anything: 0 is never
// a name glGenTextures gives, and a face whose texture is 0 is skipped before
// binding, so the first textured face always binds.
constexpr GLuint noTextureBound = 0;

// The meshes that have texture coordinates, each face with its material's
// texture. A face without a material, whose material has no image or whose
// image failed to load is skipped: it shows what the layers below drew. The
// last texture bound stays bound.
void drawTextured(const Object3D* object);

// boundTexture is the texture this call of drawTextured bound last; a texture
// is bound only when it differs, and the triangle batch is split around it.
void drawTexturedTriangles(const Mesh& mesh, GLuint& boundTexture);
void drawTexturedPolygons(const Mesh& mesh, GLuint& boundTexture);

// Every mesh, with vertex normals and no texture coordinates: the sphere-map
// generation derives them from the normals.
void drawEnvironment(const Object3D* object);
void drawNormalTriangles(const Mesh& mesh);
void drawNormalPolygons(const Mesh& mesh);
