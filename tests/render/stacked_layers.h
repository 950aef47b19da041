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
Object3D* makeEllipsoid();
// The sample torus holds a ball in its ring.
Object3D* loadSampleTorus();
// The sample vase wears a ring round its neck; its open mouth faces away from
// the camera in these views.
Object3D* loadSampleVase();

// Constant, so that tables of other files built at start-up may copy them.
inline constexpr Subject ellipsoidSubject{"Ellipsoid", makeEllipsoid, true};
inline constexpr Subject torusSubject{"Torus3ds", loadSampleTorus, false};
inline constexpr Subject vaseSubject{"VaseLwo2", loadSampleVase, false};

// An opaque layer (blend One, Zero) in one grey.
Layer opaqueLayer(int renderMode, int grey, float width, int cull);

Layer smoothed(Layer made, bool smooth);

// The layer in its red alone, green and blue dropped.
Layer inRed(Layer made);
Layer redLines(bool smooth);

// Made when asked for, never at start-up: another file's tables may need
// them before this file's statics are made.
Layer blackFill();
Layer whiteLines();
Layer whitePoints();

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
