/*
 * Reads back the six faces of the texture createNormalizationCubeMap makes and checks sample
 * texels, that no channel is 127 and alpha is 255, and that the texture is left bound with linear
 * filtering, edge clamping, 32-texel RGBA8 faces and no GL error pending. It then checks
 * vecLength, vecNormalize, vecAdd and vecScale, the last two also when the output is one of the
 * inputs.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/normalization_cube_map.h"
#include "render/vector_ops.h"
#include "tests/gl/headless_gl.h"

namespace {

constexpr int faceSize = 32;

// In the order of GL's consecutive face enumerants, so a target minus
// GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB indexes faces.
const GLenum faceTargets[] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB,
};

class NormalizationCubeMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessGL::instance();
        // Binding 0 first makes the later binding check show that createNormalizationCubeMap bound
        // the new texture itself.
        glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
        name = createNormalizationCubeMap();
        for (int f = 0; f < 6; f++) {
            faces[f].resize(faceSize * faceSize * 4);
            // glGetTexImage reads from the cube map bound now, four bytes per texel, matching the
            // size reserved above.
            glGetTexImage(faceTargets[f], 0, GL_RGBA, GL_UNSIGNED_BYTE, faces[f].data());
        }
    }

    std::array<int, 3> texel(GLenum target, int row, int column) const
    {
        // Rows hold faceSize texels of four bytes each; alpha is dropped.
        const uint8_t* rgba = &faces[target - GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB][(row * faceSize + column) * 4];
        return {rgba[0], rgba[1], rgba[2]};
    }

    GLuint name = 0;
    std::vector<uint8_t> faces[6];
};

TEST_F(NormalizationCubeMap, TexelsEncodeTheNormalisedFaceDirections)
{
    struct Case {
        GLenum face;
        int row;
        int column;
        std::array<int, 3> rgb;
    };
    // A face's centre texel points almost along its axis, so one channel is near 0 or 255 and the
    // others near the midpoint; a corner texel points toward a diagonal, so all three channels sit
    // about equally far from the midpoint.
    const Case cases[] = {
        {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, 15, 15, {254, 131, 131}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, 0, 0, {202, 200, 200}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, 15, 15, {0, 131, 123}},
        {GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, 0, 0, {54, 202, 54}},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB, 31, 31, {54, 54, 52}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texel(c.face, c.row, c.column), c.rgb) << std::hex << c.face << std::dec << " " << c.row << "," << c.column;
}

TEST_F(NormalizationCubeMap, NoComponentIsZeroAndAlphaIsOpaque)
{
    for (int f = 0; f < 6; f++) {
        for (int k = 0; k < faceSize * faceSize; k++) {
            const uint8_t* rgba = &faces[f][k * 4];
            // ASSERT stops at the first failing texel, so one bad face reports once rather than
            // for each of its texels.
            ASSERT_TRUE(rgba[0] != 127 && rgba[1] != 127 && rgba[2] != 127) << "face " << f << " texel " << k;
            ASSERT_EQ(rgba[3], 255) << "face " << f << " texel " << k;
        }
    }
}

TEST_F(NormalizationCubeMap, StaysBoundWithLinearClampedRgba8Faces)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &bound);
    EXPECT_EQ(GLuint(bound), name);
    // A nonzero name rules out the match above coming from the zero binding set in SetUp.
    EXPECT_NE(name, 0u);

    struct Parameter {
        GLenum name;
        GLint value;
    };
    const Parameter parameters[] = {
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},      {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},   {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE},
    };
    for (const Parameter& p : parameters) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP_ARB, p.name, &value);
        EXPECT_EQ(value, p.value) << std::hex << p.name;
    }
    for (GLenum face : faceTargets) {
        GLint format = 0;
        GLint width = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(format, GL_RGBA8);
        EXPECT_EQ(width, faceSize);
    }
    // An error raised by the map's creation or by any query above would still be pending here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(VectorOps, LengthAndNormalize)
{
    Vector3 v = {0, 3, -4};
    // (0, 3, -4) has length 5, so normalising divides by 5 to give (0, 0.6, -0.8).
    EXPECT_DOUBLE_EQ(vecLength(v), 5.0);
    vecNormalize(v);
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
}

TEST(VectorOps, OutputMayBeAnInput)
{
    const Vector3 a = {1, -2, 3.5f};
    const Vector3 b = {0.25f, 4, -1};
    Vector3 sum;
    vecAdd(a, b, sum);
    Vector3 intoA = a;
    // The output aliases the first input here, the second below, then both.
    vecAdd(intoA, b, intoA);
    Vector3 intoB = b;
    vecAdd(a, intoB, intoB);
    Vector3 doubled = a;
    vecAdd(doubled, doubled, doubled);
    Vector3 scaled;
    vecScale(a, -0.5f, scaled);
    Vector3 scaledInPlace = a;
    vecScale(scaledInPlace, -0.5f, scaledInPlace);

    // Exact equality holds because every input and result is a multiple of 0.25; each aliased call
    // must match its separate-output result.
    const Vector3 expectedSum = {1.25f, 2, 2.5f};
    const Vector3 expectedScaled = {-0.5f, 1, -1.75f};
    const Vector3 expectedDoubled = {2, -4, 7};
    struct Case {
        const char* what;
        Vector3 got;
        Vector3 expected;
    };
    const Case cases[] = {
        {"sum", sum, expectedSum},
        {"sum into a", intoA, expectedSum},
        {"sum into b", intoB, expectedSum},
        {"a + a into a", doubled, expectedDoubled},
        {"scaled", scaled, expectedScaled},
        {"scaled in place", scaledInPlace, expectedScaled},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.x, c.expected.x) << c.what;
        EXPECT_EQ(c.got.y, c.expected.y) << c.what;
        EXPECT_EQ(c.got.z, c.expected.z) << c.what;
    }
}

}
