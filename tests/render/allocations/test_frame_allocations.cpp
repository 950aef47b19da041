/*
 * Checks that drawing a layer stack allocates no memory once it has run before. The test builds a
 * small processed object of textured, transparent and untextured faces, a 4x4 texture and a stack
 * covering every render and filter mode. It draws the stack once uncounted, then again between
 * startCountingAllocations and stopCountingAllocations, expecting zero allocations and no GL
 * error.
 */
#include <gtest/gtest.h>

#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/support/allocations/allocation_counter.h"
#include "tests/gl/headless_gl.h"
#include "tests/support/object_builder.h"
#include "viewport/frame_loop.h"

namespace {

Object3D* sceneObject()
{
    std::vector<MaterialSpec> materials = {{"glass"}, {"textured"}};
    materials[0].transparency = 0.5f;
    materials[1].texture = 0;
    materials[1].textureFile = "missing.png";
    MeshSpec triangles{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 10}}};
    triangles.textured = true;
    // The first triangle takes the textured material and the second the transparent one, so both
    // kinds of face are drawn from one mesh.
    triangles.faces = {{{0, 1, 2}, {{0, 0}, {1, 0}, {0, 1}}, 1}, {{1, 3, 2}, {{1, 0}, {1, 1}, {0, 1}}, 0}};
    MeshSpec polygons{{{0, 0, 20}, {50, 0, 20}, {50, 50, 20}, {0, 50, 20}, {25, 70, 20}}};
    polygons.faces = {{{0, 1, 2, 3}}, {{3, 2, 4}}};
    Object3D* object = buildObject({triangles, polygons}, materials);
    processAfterLoading(object);
    return object;
}

GLuint smallTexture()
{
    // Only the first twelve bytes are given; the language zero-fills the other 36.
    const GLubyte texels[4 * 4 * 3] = {128, 128, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    return name;
}

// Every render mode, then every filter, each on its own layer with a texture,
// accumulation and radius, and a disabled layer between them.
std::vector<Layer> everyLayer(GLuint layerTexture)
{
    const int renderModes = 13;
    const int filterModes = 9;
    std::vector<Layer> stack;
    for (int i = 0; i < renderModes + filterModes; i++) {
        Layer layer;
        resetLayerRecord(layer, "Layer");
        layer.textureId = layerTexture;
        layer.effectMode = i < renderModes ? 0 : 1;
        layer.renderMode = i;
        // On render-mode layers this is negative, while effectMode stays 0.
        layer.filterMode = i - renderModes;
        layer.accum = 1;
        layer.accum2 = 8;
        layer.radius = 8;
        layer.smooth = i % 2;
        layer.cull = i % 3;
        stack.push_back(layer);
    }
    // The first filter layer is disabled and then copied in front of itself, so the stack holds 23
    // layers.
    stack[renderModes].disabled = true;
    stack.insert(stack.begin() + renderModes, stack[renderModes]);
    return stack;
}

void drawStack(Object3D* object, const std::vector<Layer>& stack, const WorkTextures& textures)
{
    const float rotation[3] = {-35, 0, 20};
    // Each pass draws the stack with extensions on and then off; the flag is set back to 1
    // afterwards so the next pass starts the same way.
    for (int available : {1, 0}) {
        extensionsAvailable = available;
        setCamera(45, 1, 0.1f, 4000, -300, rotation);
        drawLayers(object, stack.data(), static_cast<int>(stack.size()), textures, 10);
    }
    extensionsAvailable = 1;
    glFinish();
}

}

TEST(FrameAllocations, TheLayerWalkOverEveryModeAndFilterAllocatesNothing)
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.resetFrame();
    ASSERT_TRUE(extensionsAvailable);
    WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(),
                          createNormalizationCubeMap()};
    const std::vector<Layer> stack = everyLayer(smallTexture());
    Object3D* object = sceneObject();

    // This uncounted pass lets anything made on first use exist before counting starts; without
    // it, those allocations would be counted.
    drawStack(object, stack, textures);

    // The counter itself must see what it is meant to count.
    ASSERT_TRUE(allocationsAreCounted());
    startCountingAllocations();
    drawStack(object, stack, textures);
    EXPECT_EQ(stopCountingAllocations(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    destroyObject(object);
}
