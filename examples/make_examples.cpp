// Writes the sample objects, their images and the sample layer documents into
// the directory given (by default the source tree's examples/):
//   build/examples/make_examples [directory]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>

#include "examples/object_files.h"
#include "examples/shapes.h"
#include "examples/textures.h"
#include "viewport/document/layer_document_writer.h"
#include "viewport/document/layer_values.h"
#include "viewport/layer.h"

namespace {

// Numbered from 0 in this order; these numbers are what srcBlend and dstBlend hold.
enum BlendFactor { Zero, One, DstColor, OneMinusDstColor, SrcAlpha, OneMinusSrcAlpha };

constexpr int tileImageWidth = 512;
constexpr int tileImageHeight = 256;
constexpr int skyImageSize = 256;
// In radians, about 63 degrees.
constexpr float torusTilt = 1.1f;
const char* const tileImage = "tiles.png";
const char* const normalMapImage = "tiles_normal.png";
const char* const skyImage = "sky.png";

// Rotates each position about the x axis: (x, y, z) becomes (x, y cos − z sin, y sin + z cos), so
// tilting (0, 1, 0) by π/2 gives (0, 0, 1).
void tilt(TriangleMesh& mesh, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    for (Vector3& p : mesh.positions)
        p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    // If the file cannot be opened the stream is already failed, the write does nothing and the
    // result is false.
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

// The document text in the editor's own form, written by its own writer.
std::string layerDocument(const std::vector<Layer>& layers)
{
    return writeLayerDocument(layers.data(), int(layers.size()));
}

// Every other field keeps the value a default-constructed Layer has; alpha is 255 unless given.
Layer render(const char* name, int mode, int red, int green, int blue, int alpha = 255)
{
    Layer layer;
    layer.name = QString::fromUtf8(name);
    layer.renderMode = mode;
    layer.red = red;
    layer.green = green;
    layer.blue = blue;
    layer.alpha = alpha;
    return layer;
}

Layer filter(const char* name, int mode, int red, int green, int blue, int alpha = 255)
{
    // Built as a render layer with mode 0, then switched to the filter effect and the given filter
    // mode.
    Layer layer = render(name, 0, red, green, blue, alpha);
    layer.effectMode = EffectFilter;
    layer.filterMode = mode;
    return layer;
}

// Takes the layer by value and returns the changed copy, so it can wrap a render or filter call.
Layer blended(Layer layer, int srcBlend, int dstBlend)
{
    layer.srcBlend = srcBlend;
    layer.dstBlend = dstBlend;
    return layer;
}

// The tiles lit per pixel through their normal map, with the sky mirrored in them.
std::vector<Layer> tiledDocument()
{
    Layer relief = render("Relief", RenderBump, 255, 255, 255);
    relief.textureFile = QString::fromUtf8(normalMapImage);
    // DstColor, Zero multiplies the texture into the lit relief already drawn.
    Layer tiles = blended(render("Tiles", RenderTexture, 255, 255, 255), DstColor, Zero);
    // Alpha 90 with SrcAlpha, One adds about 35% (90/255) of the environment on top.
    Layer sky = blended(render("Sky", RenderEnvironment, 255, 255, 255, 90), SrcAlpha, One);
    sky.textureFile = QString::fromUtf8(skyImage);
    return {relief, tiles, sky};
}

// The object's shape: solid colour, edges, points, and the bounds of the
// object and of each mesh.
std::vector<Layer> geometryDocument()
{
    // One, One adds the edge colour to the solid beneath.
    Layer edges = blended(render("Edges", RenderWireframe, 60, 150, 200), One, One);
    edges.smooth = true;
    Layer points = render("Points", RenderVertexes, 255, 215, 90);
    // Points use width 3 instead of the default 1.
    points.width = 3.0f;
    points.smooth = true;
    return {
        render("Solid", RenderColor, 24, 32, 52),
        edges,
        points,
        blended(render("Boxes", RenderBoundingBoxes, 255, 255, 255, 160), SrcAlpha, OneMinusSrcAlpha),
        blended(render("Spheres", RenderBoundingSpheres, 90, 220, 130, 110), SrcAlpha, One),
    };
}

// Light and the normals it comes from.
std::vector<Layer> normalsDocument()
{
    // Flat shading beneath three normal overlays, the last one added with One, One.
    return {
        render("Flat", RenderFlat, 60, 60, 80),
        render("Face normals", RenderFaceNormals, 255, 90, 70),
        render("Vertex normals", RenderVertexNormals, 90, 255, 120),
        blended(render("All vertex normals", RenderAllVertexNormals, 90, 140, 255), One, One),
    };
}

// The bright parts glowing, with rays from the middle of the frame.
std::vector<Layer> glowDocument()
{
    Layer tiles = render("Tiles", RenderTexture, 255, 255, 255);
    Layer glow = filter("Glow", FilterGlow, 80, 80, 80);
    glow.radius = 6;
    glow.accum = 1;
    // Alpha 40 with SrcAlpha, One adds about 16% (40/255) of the rays.
    Layer rays = blended(filter("Rays", FilterRadialGlow, 77, 77, 77, 40), SrcAlpha, One);
    rays.radius = 30;
    rays.accum2 = 10;
    return {tiles, glow, rays};
}

// An old photograph: grey, toned, a little soft and streaked.
std::vector<Layer> photographDocument()
{
    // A dim grey layer, 25 of 255, added with One, One.
    Layer echo = blended(filter("Echo", FilterAccumulate, 25, 25, 25), One, One);
    echo.accum = 2;
    Layer soften = filter("Soften", FilterBoxBlur, 255, 255, 255);
    soften.radius = 1;
    Layer streaks = blended(filter("Streaks", FilterRadialBlur, 255, 255, 255, 25), SrcAlpha, OneMinusSrcAlpha);
    streaks.radius = 8;
    streaks.accum2 = 6;
    // Sepia multiplies the grey picture by (255, 222, 170), scaling green to about 87% and blue to
    // about 67%.
    return {
        render("Shaded", RenderShaded, 255, 255, 255),
        blended(render("Tiles", RenderTexture, 255, 255, 255), DstColor, Zero),
        filter("Grey", FilterBlackAndWhite, 255, 255, 255),
        blended(filter("Sepia", FilterColor, 255, 222, 170), DstColor, Zero),
        echo,
        soften,
        streaks,
    };
}

// The edges of the picture, printed as a negative.
std::vector<Layer> etchingDocument()
{
    Layer tiles = render("Tiles", RenderTexture, 255, 255, 255);
    Layer edges = filter("Edges", FilterHighPass, 128, 128, 128);
    edges.accum = 1;
    return {tiles, edges, filter("Negative", FilterInvert, 255, 255, 255)};
}

}

int main(int argc, char** argv)
{
    // Without an argument the compiled-in VELTRANE_EXAMPLES directory is used; a slash is appended
    // so file names can be joined directly.
    const std::string directory = (argc > 1 ? std::string(argv[1]) : std::string(VELTRANE_EXAMPLES)) + "/";

    const SampleMaterial tiles{"Tiles", 0.85f, 0.8f, 0.75f, tileImage};
    // The torus section spans rings 0 to 48 of 48, the whole ring.
    std::vector<TriangleMesh> torus = {
        torusSection("Torus", 60, 20, 48, 24, 0, 48),
        sphere("Core", 26, 32, 16),
    };
    // Tilted towards the viewer, so that the first view looks into the ring.
    tilt(torus[0], torusTilt);
    const std::vector<std::array<float, 2>> vaseProfile = {
        {0, 0}, {28, 0}, {34, 6}, {42, 22}, {46, 42}, {44, 62}, {36, 80},
        {24, 94}, {18, 104}, {18, 116}, {23, 126}, {28, 130},
    };
    std::vector<TriangleMesh> vase = {
        lathe("Vase", vaseProfile, 48),
        torusSection("Ring", 21, 3, 48, 12, 0, 48),
    };
    // Raises the second mesh, the ring, by 110 along y.
    for (Vector3& p : vase[1].positions)
        p.y += 110;

    // && stops at the first failed write, so later files are left unwritten and main reports one
    // error for all of them.
    bool written = writeBytes(directory + "torus.3ds", write3dsObject(torus, tiles))
        && writeBytes(directory + "vase.lwo", writeLwo2Object(vase, tiles))
        && tileTexture(tileImageWidth, tileImageHeight).save(QString::fromStdString(directory + tileImage))
        && tileNormalMap(tileImageWidth, tileImageHeight).save(QString::fromStdString(directory + normalMapImage))
        && skyEnvironment(skyImageSize).save(QString::fromStdString(directory + skyImage))
        && writeBytes(directory + "tiles.layer", layerDocument(tiledDocument()))
        && writeBytes(directory + "geometry.layer", layerDocument(geometryDocument()))
        && writeBytes(directory + "normals.layer", layerDocument(normalsDocument()))
        && writeBytes(directory + "glow.layer", layerDocument(glowDocument()))
        && writeBytes(directory + "photograph.layer", layerDocument(photographDocument()))
        && writeBytes(directory + "etching.layer", layerDocument(etchingDocument()));
    if (!written) {
        fprintf(stderr, "could not write the examples into %s\n", directory.c_str());
        return 1;
    }
    return 0;
}
