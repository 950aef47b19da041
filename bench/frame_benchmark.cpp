#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/support/object_builder.h"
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

constexpr int gridSize = 224;   // 224 x 224 quads: 100,352 triangles, 50,625 vertexes

Object3D* wavyGrid(unsigned texture)
{
    MeshSpec mesh;
    mesh.textured = true;
    const float step = 200.0f / gridSize;
    for (int j = 0; j <= gridSize; j++)
        for (int i = 0; i <= gridSize; i++)
            mesh.positions.push_back({i * step - 100, j * step - 100, 8 * std::sin(i * 0.2f) * std::cos(j * 0.15f)});
    auto uvOf = [](int i, int j) { return std::array<float, 2>{float(i) / gridSize, float(j) / gridSize}; };
    for (int j = 0; j < gridSize; j++)
        for (int i = 0; i < gridSize; i++) {
            int a = j * (gridSize + 1) + i;
            int b = a + 1;
            int c = a + gridSize + 1;
            int d = c + 1;
            mesh.faces.push_back({{a, b, d}, {uvOf(i, j), uvOf(i + 1, j), uvOf(i + 1, j + 1)}, 0});
            mesh.faces.push_back({{a, d, c}, {uvOf(i, j), uvOf(i + 1, j + 1), uvOf(i, j + 1)}, 0});
        }
    MaterialSpec material{"checker"};
    material.texture = texture;
    material.textureFile = "checker.png";
    Object3D* object = buildObject({mesh}, {material});
    processAfterLoading(object);
    return object;
}

GLuint checkerTexture()
{
    std::vector<GLubyte> texels(256 * 256 * 3);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            GLubyte value = ((x / 32 + y / 32) % 2) ? 230 : 40;
            GLubyte* texel = &texels[(y * 256 + x) * 3];
            texel[0] = value;
            texel[1] = static_cast<GLubyte>(value / 2 + 64);
            texel[2] = 128;
        }
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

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
    Object3D* object = wavyGrid(texture);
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
