#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/lit_scene.h"
#include "viewport/frame_loop.h"

// Milliseconds per 512 x 512 frame for a textured object of about 100,000
// triangles in each render mode, for each screen filter, and for a stack of
// five layers against its steps timed alone, in the headless software
// context (llvmpipe), through the viewport's layer walk.

namespace {

constexpr int renderModeCount = 13;
constexpr int filterModeCount = 9;

const char* const renderModeNames[renderModeCount] = {
    "Vertexes", "Wireframe", "Bounding boxes", "Bounding spheres", "Color", "Flat", "Shaded",
    "Face normals", "Vertex normals", "All vertex normals", "Texture", "Environment", "Bump"};
const char* const filterModeNames[filterModeCount] = {
    "Black and white", "Invert", "Color", "Accumulate", "High pass filter", "Box blur", "Glow",
    "Radial blur", "Radial glow"};

void setViewerCamera()
{
    const float rotation[3] = {-35, 0, 20};
    setCamera(45, 1, 0.1f, 4000, -300, rotation);
}

// A layer as the window leaves it, with the texture, accumulation and radius
// the filters are timed with.
Layer benchLayer(int effectMode, int mode, GLuint texture)
{
    Layer layer;
    resetLayerRecord(layer, "Layer");
    layer.effectMode = effectMode;
    layer.renderMode = effectMode == 0 ? mode : 0;
    layer.filterMode = effectMode == 1 ? mode : 0;
    layer.textureId = texture;
    layer.accum = 1;
    layer.accum2 = 8;
    layer.radius = 8;
    return layer;
}

// The fastest of several frames: clear, camera, the layers.
double frameMilliseconds(HeadlessGL& gl, Object3D* object, const std::vector<Layer>& stack,
                         const WorkTextures& textures)
{
    return fastestMilliseconds(10, [&] {
        gl.resetFrame();
        setViewerCamera();
        drawLayers(object, stack.data(), static_cast<int>(stack.size()), textures, 2);
        glFinish();
    });
}

}

int main()
{
    HeadlessGL& gl = HeadlessGL::instance();
    printf("%s, %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(),
                          extensionsAvailable ? createNormalizationCubeMap() : 0};
    GLuint texture = checkerTexture();
    Object3D* object = wavyGrid(224, 1, texture);   // 100,352 triangles
    printf("object: %d triangles, %d vertexes\n\n%-20s %10s\n", object->faceCount, object->vertexCount,
           "render mode", "ms/frame");

    for (int mode = 0; mode < renderModeCount; mode++)
        printf("%-20s %10.2f\n", renderModeNames[mode],
               frameMilliseconds(gl, object, {benchLayer(0, mode, texture)}, textures));

    printf("\n%-20s %10s %12s\n", "filter", "ms/frame", "no ext. path");
    for (int filter = 0; filter < filterModeCount; filter++) {
        const Layer below = benchLayer(0, 4, texture);
        const Layer filterLayer = benchLayer(1, filter, texture);
        double milliseconds[2];
        for (int available : {1, 0}) {
            gl.resetFrame();
            setViewerCamera();
            drawLayers(object, &below, 1, textures, 2);
            extensionsAvailable = available;
            milliseconds[1 - available] = fastestMilliseconds(10, [&] {
                drawLayers(object, &filterLayer, 1, textures, 2);
                glFinish();
            });
            extensionsAvailable = 1;
        }
        printf("%-20s %10.2f %12.2f\n", filterModeNames[filter], milliseconds[0], milliseconds[1]);
    }

    // A five-layer stack costs what its steps cost alone, each net of the
    // empty frame (clear and camera), plus one empty frame.
    const std::vector<Layer> five = {benchLayer(0, 6, texture), benchLayer(0, 1, texture), benchLayer(1, 5, texture),
                                     benchLayer(1, 6, texture), benchLayer(1, 7, texture)};
    Layer off = benchLayer(0, 0, texture);
    off.disabled = true;
    const double empty = frameMilliseconds(gl, object, {off}, textures);
    double steps = empty;
    for (const Layer& layer : five)
        steps += frameMilliseconds(gl, object, {layer}, textures) - empty;
    const double stack = frameMilliseconds(gl, object, five, textures);
    printf("\nShaded, Wireframe, Box blur, Glow, Radial blur:\n"
           "  empty frame %.2f ms, steps alone %.2f ms, stack %.2f ms (%.1f fps), stack / steps %.3f\n",
           empty, steps, stack, 1000 / stack, stack / steps);
    destroyObject(object);
    return 0;
}
