#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// Objects, a texture, views and lighting shared by the frame comparisons of
// Flat, Shaded and Bump and by their benchmark.

// A textured wavy surface 200 units wide around the origin, made of
// tilesPerSide x tilesPerSide meshes (a mesh holds at most 65536 vertexes) of
// quadsPerTile x quadsPerTile quads, two triangles each; one material with the
// texture, processed as after loading. (224, 1) is the frame benchmark's object.
Object3D* wavyGrid(int quadsPerTile, int tilesPerSide, GLuint texture);

// A 256 x 256 mipmapped checker, used as the texture and as the normal map.
GLuint checkerTexture();

// The viewport's perspective and a camera that looks at the centre of the
// object's bounding sphere from a distance where the object fills the frame;
// the object tilted about x and turned about z (degrees) and, when it comes
// from an LWO2 file, mirrored in x.
void setObjectView(const Object3D* object, float tilt, float turn);

// The current colour of a light grey layer, as the frame sets it before
// drawing the layer.
void setLayerColour();

// The layer colour and light 0 as the frame sets them for Flat (GL_FLAT) and
// Shaded (GL_SMOOTH), with the light at a position in eye coordinates (the
// frame keeps the GL's initial (0, 0, 1, 0)); endLighting restores that.
void beginLighting(GLenum shadeModel, const GLfloat eyePosition[4]);
void endLighting();
