#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/bench_clock.h"
#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/gl/layer_pass.h"
#include "tests/support/object_builder.h"

// Milliseconds per 512 x 512 frame for a textured object of about 100,000
// triangles in each render mode, and for each screen filter, in the headless
// software context (llvmpipe).

namespace {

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

void setCamera()
{
    setViewerCamera(300);
    glRotatef(-35, 1, 0, 0);
    glRotatef(20, 0, 0, 1);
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
    LayerLook look;
    look.texture = texture;
    printf("object: %d triangles, %d vertexes\n\n%-20s %10s\n", object->faceCount, object->vertexCount,
           "render mode", "ms/frame");

    const int frames = 10;
    for (int mode = 0; mode < renderModeCount; mode++) {
        double ms = fastestMilliseconds(frames, [&] {
            gl.resetFrame();
            setCamera();
            glEnable(GL_BLEND);
            drawRenderLayer(object, mode, look, textures, 2);
            glDisable(GL_BLEND);
            glFinish();
        });
        printf("%-20s %10.2f\n", renderModeNames[mode], ms);
    }

    printf("\n%-20s %10s %12s\n", "filter", "ms/frame", "no ext. path");
    for (int filter = 0; filter < filterModeCount; filter++) {
        double milliseconds[2];
        for (int available : {1, 0}) {
            gl.resetFrame();
            setCamera();
            drawRenderLayer(object, 4, look, textures, 2);
            extensionsAvailable = available;
            milliseconds[1 - available] = fastestMilliseconds(frames, [&] {
                glEnable(GL_BLEND);
                drawFilterLayer(filter, look, textures);
                glDisable(GL_BLEND);
                glFinish();
            });
            extensionsAvailable = 1;
        }
        printf("%-20s %10.2f %12.2f\n", filterModeNames[filter], milliseconds[0], milliseconds[1]);
    }
    destroyObject(object);
    return 0;
}
