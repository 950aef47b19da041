/*
 * Checks and times the Flat, Shaded and Bump drawings against their interleaved-array references.
 * For each size, main builds one object and its three arrays, then pairs each drawing with its
 * reference in a Mode. drawFrame wraps either drawing in the same reset, view, blend and finish
 * steps. Each pair is compared pixel by pixel once, then timed in alternating single frames.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/vertex_array_reference.h"
#include "render/draw_bump.h"
#include "render/draw_lit.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/lit_scene.h"

// Milliseconds per 512 x 512 frame of Flat, Shaded and Bump against a drawing
// of the same pixels from one interleaved vertex array, on the frame
// benchmark's object (100,352 triangles) and on one of about a million, in
// the headless software context (llvmpipe). Each figure is the fastest of
// several frames, the two drawings taking turns so that both see the same
// load on the machine.

namespace {

// quadsPerTile and tilesPerSide go to wavyGrid; frames is the number of alternating timing rounds.
struct Size {
    int quadsPerTile;
    int tilesPerSide;
    int frames;
};

struct Mode {
    const char* name;
    std::function<void()> draw;
    std::function<void()> reference;
};

// GL_ONE, GL_ZERO writes fragments unchanged, so the result matches unblended drawing while
// blending stays enabled. glFinish makes the clock include the finished rendering.
void drawFrame(const Object3D* object, const std::function<void()>& drawLayer)
{
    HeadlessGL::instance().resetFrame();
    setObjectView(object, -35, 20);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    drawLayer();
    glDisable(GL_BLEND);
    glFinish();
}

// Compares packed RGB triples up to a's size; at 512 x 512 that is 786,432 bytes and 262,144
// pixels.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        count += !std::equal(&a[i], &a[i] + 3, &b[i]);
    return count;
}

std::function<void()> lit(GLenum shadeModel, std::function<void()> draw)
{
    // The draw callable is captured by value, so the returned wrapper stays usable after the
    // argument is gone.
    return [shadeModel, draw] {
        const GLfloat frameLight[4] = {0, 0, 1, 0};
        beginLighting(shadeModel, frameLight);
        draw();
        endLighting();
    };
}

}

int main()
{
    HeadlessGL& gl = HeadlessGL::instance();
    printf("%s, %s\n\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    // Bump's normalization cube map needs the extensions, so the run stops before building
    // anything.
    if (!extensionsAvailable) {
        fprintf(stderr, "Bump needs extensions this driver lacks\n");
        return 1;
    }
    const GLuint normalMap = checkerTexture();
    const GLuint cubeMap = createNormalizationCubeMap();

    printf("%-8s %10s %10s %14s %7s %16s\n", "mode", "triangles", "ms/frame", "reference ms", "ratio",
           "pixels differing");
    for (const Size& size : {Size{224, 1, 20}, Size{236, 3, 8}}) {
        Object3D* object = wavyGrid(size.quadsPerTile, size.tilesPerSide, normalMap);
        const LitArray flatArray = buildFlatArray(object);
        const LitArray shadedArray = buildShadedArray(object);
        BumpArray bumpArray = buildBumpArray(object);
        // The lambdas capture object and the arrays by reference, so they are only valid within
        // this size's iteration, before destroyObject.
        const Mode modes[] = {
            {"Flat", lit(GL_FLAT, [&] { drawFlat(object); }), lit(GL_FLAT, [&] { drawLitArray(flatArray); })},
            {"Shaded", lit(GL_SMOOTH, [&] { drawShaded(object); }),
             lit(GL_SMOOTH, [&] { drawLitArray(shadedArray); })},
            {"Bump",
             [&] {
                 setLayerColour();
                 drawBump(object, normalMap, cubeMap);
             },
             [&] {
                 setLayerColour();
                 drawBumpArray(object, bumpArray, normalMap, cubeMap);
             }},
        };
        for (const Mode& mode : modes) {
            drawFrame(object, mode.draw);
            // The frame is read back before the reference drawing overwrites it.
            const std::vector<uint8_t> drawn = gl.readFrame();
            drawFrame(object, mode.reference);
            const int differing = differingPixels(drawn, gl.readFrame());

            // 1e9 ms is above any real frame, so the first measurement always replaces it.
            double ms = 1e9, referenceMs = 1e9;
            for (int frame = 0; frame < size.frames; frame++) {
                // Single frames taken in turn give both drawings the same machine load; the
                // minimum over the rounds is kept.
                ms = std::min(ms, fastestMilliseconds(1, [&] { drawFrame(object, mode.draw); }));
                referenceMs = std::min(referenceMs, fastestMilliseconds(1, [&] { drawFrame(object, mode.reference); }));
            }
            // A ratio above 1 means the drawing is slower than its reference.
            printf("%-8s %10d %10.2f %14.2f %7.2f %16d\n", mode.name, object->faceCount, ms, referenceMs,
                   ms / referenceMs, differing);
        }
        destroyObject(object);
    }
    return 0;
}
