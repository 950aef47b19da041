#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/support/object_builder.h"
#include "viewport/frame_loop.h"

// This test links with the allocation functions wrapped, so calls from
// our own code (not from the GL driver or GLU) are counted while a window is open.

namespace {
bool counting = false;
int allocations = 0;
}

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* pointer, size_t size);

void* __wrap_malloc(size_t size)
{
    allocations += counting;
    return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    allocations += counting;
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* pointer, size_t size)
{
    allocations += counting;
    return __real_realloc(pointer, size);
}

void* __real__Znwm(size_t size);
void* __wrap__Znwm(size_t size)
{
    allocations += counting;
    return __real__Znwm(size);
}

void* __real__Znam(size_t size);
void* __wrap__Znam(size_t size)
{
    allocations += counting;
    return __real__Znam(size);
}
}

namespace {

Object3D* sceneObject()
{
    std::vector<MaterialSpec> materials = {{"glass"}, {"textured"}};
    materials[0].transparency = 0.5f;
    materials[1].texture = 0;
    materials[1].textureFile = "missing.png";
    MeshSpec triangles{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 10}}};
    triangles.textured = true;
    triangles.faces = {{{0, 1, 2}, {{0, 0}, {1, 0}, {0, 1}}, 1}, {{1, 3, 2}, {{1, 0}, {1, 1}, {0, 1}}, 0}};
    MeshSpec polygons{{{0, 0, 20}, {50, 0, 20}, {50, 50, 20}, {0, 50, 20}, {25, 70, 20}}};
    polygons.faces = {{{0, 1, 2, 3}}, {{3, 2, 4}}};
    Object3D* object = buildObject({triangles, polygons}, materials);
    processAfterLoading(object);
    return object;
}

GLuint smallTexture()
{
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
        layer.filterMode = i - renderModes;
        layer.accum = 1;
        layer.accum2 = 8;
        layer.radius = 8;
        layer.smooth = i % 2;
        layer.cull = i % 3;
        stack.push_back(layer);
    }
    stack[renderModes].disabled = true;
    stack.insert(stack.begin() + renderModes, stack[renderModes]);
    return stack;
}

void drawStack(Object3D* object, const std::vector<Layer>& stack, const WorkTextures& textures)
{
    const float rotation[3] = {-35, 0, 20};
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

    drawStack(object, stack, textures);

    // The counter itself must see what it is meant to count.
    counting = true;
    void* volatile block = malloc(16);
    free(block);
    int* volatile number = new int(1);
    delete number;
    counting = false;
    ASSERT_EQ(allocations, 2);

    allocations = 0;
    counting = true;
    drawStack(object, stack, textures);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    destroyObject(object);
}
