#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "model/object3d.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// Layers of the same faces drawn over each other through the frame loop, on
// objects framed as the viewport frames them: the scenes of the tests of
// fills, edges and points.

struct Subject {
    const char* name;
    Object3D* (*make)();
    // Its front faces' edges are exactly its visible edges.
    bool convex;
};

void PrintTo(const Subject& subject, std::ostream* out);

// The sample generator's sphere stretched into an ellipsoid, so that many
// faces near its outline are seen nearly edge-on.
extern const Subject ellipsoidSubject;
// The sample torus holds a ball in its ring.
extern const Subject torusSubject;
// The sample vase wears a ring round its neck; its open mouth faces away from
// the camera in these views.
extern const Subject vaseSubject;

// An opaque layer (blend One, Zero) in one grey.
Layer opaqueLayer(int renderMode, int grey, float width, int cull);

Layer smoothed(Layer made, bool smooth);

// The layer in red, apart from the points' and the fills' greys.
Layer inRed(Layer made);
Layer redLines(bool smooth);

const Layer blackFill = opaqueLayer(RenderColor, 0, 1, CullNone);
const Layer whiteLines = opaqueLayer(RenderWireframe, 255, 1, CullNone);
const Layer whitePoints = opaqueLayer(RenderVertexes, 255, 3, CullNone);

bool isWhite(const Frame& frame, int pixel);
int whitePixels(const Frame& frame);

class StackedLayers : public ::testing::TestWithParam<Subject> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A cleared frame, the object framed at this fraction of the framing
    // distance.
    void startFrame(float fraction);
    // The layers drawn into the frame started, and the frame read back.
    Frame drawStack(const std::vector<Layer>& layers);
    Frame drawFrame(float fraction, const std::vector<Layer>& layers);

    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    Object3D* object = nullptr;
};
