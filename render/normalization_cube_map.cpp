/*
 * Builds the normalization cube map used for per-pixel direction lookups. For every texel of each
 * of the six faces, it finds the direction the standard cube-map lookup assigns to the texel's
 * centre, normalises that direction, moves it from [-1, 1] into [0, 1] and stores it as a byte
 * triple. fillNormalizationCubeMap reuses one face buffer for all six faces.
 * createNormalizationCubeMap makes the texture and binds it before filling, because the uploads go
 * to whatever is bound.
 */
#include "render/normalization_cube_map.h"

#include "render/vector_ops.h"

namespace {

// Each face is 32 x 32 texels, so halfFace is 16: the face spans -16..16 along s and t, at
// distance 16 along the major axis.
constexpr int faceSize = 32;
constexpr float halfFace = faceSize / 2;

// The direction the standard cube-map lookup assigns to a texel is
// halfFace * major + s * sAxis + t * tAxis, with (s, t) the texel centre
// measured from the face centre.
struct CubeFace {
    GLenum target;
    Vector3 major;
    Vector3 sAxis;
    Vector3 tAxis;
};

// Each row gives the face's major axis and the axes along which s and t grow. For +X, texel (i, j)
// = (0, 0) has s = t = -15.5 and gets the direction (16, 15.5, 15.5).
const CubeFace cubeFaces[] = {
    {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

float axisComponent(float major, float sAxis, float tAxis, float s, float t)
{
    return halfFace * major + s * sAxis + t * tAxis;
}

// Truncates toward zero: 0.5 (a zero component) would give 127, not 128.
GLubyte encode(float component)
{
    return GLubyte(255.0f * component);
}

}

GLuint createNormalizationCubeMap()
{
    // The texture is left bound when the function returns, as the header promises.
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, name);
    fillNormalizationCubeMap();
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Clamping to the edge keeps linear filtering at a face border from blending in texels from
    // the opposite border of the same face.
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return name;
}

void fillNormalizationCubeMap()
{
    // One face at a time through the same buffer.
    GLubyte texels[faceSize * faceSize * 3];
    const Vector3 half = {0.5f, 0.5f, 0.5f};
    for (const CubeFace& face : cubeFaces) {
        GLubyte* texel = texels;
        for (int i = 0; i < faceSize; i++) {
            for (int j = 0; j < faceSize; j++) {
                // These are texel centres measured from the face centre: j = 0 gives -15.5 and j =
                // 31 gives 15.5, so no direction lies exactly on an edge.
                float s = j + 0.5f - halfFace;
                float t = i + 0.5f - halfFace;
                Vector3 d = {axisComponent(face.major.x, face.sAxis.x, face.tAxis.x, s, t),
                             axisComponent(face.major.y, face.sAxis.y, face.tAxis.y, s, t),
                             axisComponent(face.major.z, face.sAxis.z, face.tAxis.z, s, t)};
                // Halving and then adding 0.5 maps each unit component from [-1, 1] into [0, 1]. A
                // component of -1 becomes 0 and encodes to 0; a component of 1 becomes 1 and
                // encodes to 255.
                vecNormalize(d);
                vecScale(d, 0.5f, d);
                vecAdd(d, half, d);
                *texel++ = encode(d.x);
                *texel++ = encode(d.y);
                *texel++ = encode(d.z);
            }
        }
        // The data is RGB, but the internal format asks for RGBA8, so GL fills alpha with 1.
        glTexImage2D(face.target, 0, GL_RGBA8, faceSize, faceSize, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    }
}
