#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "model/load_object.h"
#include "render/draw_geometry.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/object_view.h"
#include "tests/render/stacked_layers.h"
#include "tests/support/object_builder.h"
#include "viewport/frame_loop.h"

// A Wireframe or Vertexes layer over a filled layer of the same faces must
// show nearly all of the object's visible edges (all but a thousandth of
// their pixels) and of its visible vertexes' squares (97 %), and next to
// nothing of what lies behind the object (under 1 % of the pixels of the
// hidden edges and squares); Vertexes over a Wireframe over the fill must
// show nearly as much of the points as over the fill alone. A line or point
// takes its depths from its own rasterisation, a filled face from its
// triangle's plane: under GL_LEQUAL a third of an edge and most of a wide
// point used to lie just behind the fill, and most of a point behind the
// edges it ends.

namespace {

constexpr int side = HeadlessGL::size;

// The references push the object's faces back by scaling them about the eye
// by this factor: the picture stays the same, every depth grows by 1 % in
// eye space. That is more than the depths of nearly all edges stray from
// their faces' planes (from 1 % to 2 % the edges seen grow by 0.3 % at most,
// at outlines), and less than the gaps between the sample objects' parts and
// what they hide (hidden edges begin to show past 2 %).
constexpr double pushBack = 1.01;

// A face that crosses a vertex's sight line this close to the vertex only
// meets it there: a neighbour of its faces, or a seam's twin vertex.
constexpr double atTheVertex = 1 - 1e-4;

const Subject subjects[] = {ellipsoidSubject, torusSubject, vaseSubject};

// Fractions of the framing distance: the whole object, then closer, where
// its faces grow under the lines and the frame's sides cut it.
const float closeness[] = {1.0f, 0.6f, 0.35f};

// The edges of the faces turned to the camera in white, as a Wireframe layer
// culling back faces draws them but with no polygon offset.
void drawFrontEdges(const Object3D* object)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(1, 1, 1);
    drawFaces(object);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
}

// The fill of the references: the faces pushed back by pushBack, with no
// polygon offset.
void drawFillPushedBack(const Object3D* object)
{
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPushMatrix();
    glLoadIdentity();
    glScaled(pushBack, pushBack, pushBack);
    glMultMatrixd(modelview);
    glColor3f(0, 0, 0);
    drawFaces(object);
    glPopMatrix();
}

// The squares where the points must show and where they must not.
struct PointSquares {
    // Pixels of the squares of the vertexes that a face seen by the camera
    // holds and that no face hides.
    std::vector<char> visible = std::vector<char>(side * side, 0);
    // Whole squares of vertexes that only faces turned away hold, that share
    // no pixel with a visible square, and in every pixel of which a face lies
    // in front of the vertex by more than the references' push: so none at
    // the object's outlines.
    std::vector<std::vector<int>> hidden;
};

PointSquares pointSquares(const Object3D* object)
{
    const ObjectView view(object);
    PointSquares squares;
    std::vector<std::pair<int, int>> backOnly;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        std::vector<char> front(size_t(mesh.vertexCount), 0), back(size_t(mesh.vertexCount), 0);
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            std::vector<char>& holders = view.facesCamera(m, face) ? front : back;
            for (int c = 0; c < face.cornerCount; c++)
                holders[face.corners[c].vertex] = 1;
        }
        for (int v = 0; v < mesh.vertexCount; v++) {
            const ProjectedVertex& point = view.vertex(m, v);
            if (front[size_t(v)] && view.firstCrossing(point.eye, point.x, point.y, m, v) > atTheVertex) {
                for (int pixel : pointSquare(point))
                    squares.visible[size_t(pixel)] = 1;
            } else if (!front[size_t(v)] && back[size_t(v)]) {
                backOnly.push_back({m, v});
            }
        }
    }
    for (const auto& [m, v] : backOnly) {
        const ProjectedVertex& point = view.vertex(m, v);
        const std::vector<int> pixels = pointSquare(point);
        const bool clear = pixels.size() == 9 && std::all_of(pixels.begin(), pixels.end(), [&](int pixel) {
            if (squares.visible[size_t(pixel)])
                return false;
            const double x = pixel % side + 0.5, y = pixel / side + 0.5;
            return view.firstCrossing(view.eyePoint(x, y, point.depth), x, y, m, v) < 1 / pushBack;
        });
        if (clear)
            squares.hidden.push_back(pixels);
    }
    return squares;
}

// The pixels of the hidden squares, and how many of them the frame shows.
std::pair<int, int> hiddenPixelsShown(const PointSquares& squares, const Frame& frame)
{
    int pixels = 0, shown = 0;
    for (const std::vector<int>& square : squares.hidden)
        for (int pixel : square) {
            pixels++;
            shown += isWhite(frame, pixel);
        }
    return {pixels, shown};
}

class LinesOverFills : public StackedLayers {
protected:
    // The edges that the camera sees, drawn without the polygon offset: the
    // front faces' edges, which for a convex object is all, else those over
    // the object's fill pushed back (which hides what lies behind other parts
    // of the object, but not the edges over their own faces).
    Frame visibleEdges(float fraction)
    {
        startFrame(fraction);
        if (!GetParam().convex)
            drawFillPushedBack(object);
        drawFrontEdges(object);
        return gl.readFrame();
    }
};

TEST_P(LinesOverFills, WireframeShowsNearlyAllOfTheVisibleEdgesAndFewHiddenOnes)
{
    for (float fraction : closeness) {
        SCOPED_TRACE(testing::Message() << "at " << std::setprecision(2) << fraction << " of the framing distance");
        const Frame drawn = drawFrame(fraction, {blackFill(), whiteLines()});
        const Frame visible = visibleEdges(fraction);
        const Frame everyEdge = drawFrame(fraction, {whiteLines()});
        int visiblePixels = 0, hiddenPixels = 0, lost = 0, shownHidden = 0;
        for (int i = 0; i < side * side; i++) {
            visiblePixels += isWhite(visible, i);
            hiddenPixels += isWhite(everyEdge, i) && !isWhite(visible, i);
            lost += isWhite(visible, i) && !isWhite(drawn, i);
            shownHidden += isWhite(drawn, i) && !isWhite(visible, i);
        }
        ASSERT_GT(visiblePixels, 2000) << "too few edges seen to tell";
        ASSERT_GT(hiddenPixels, 2000) << "too few edges hidden to tell";
        // Measured: at most 0.03 % lost (6 of 18,565 pixels, the vase framed
        // whole), as the frame loop's offsets promise.
        EXPECT_LE(lost, 0.001 * visiblePixels) << "visible edge pixels lost, of " << visiblePixels;
        // Edges of faces turned away pass the pushed-back fill only within a
        // pixel or two of an outline, where the faces meet nearly edge-on.
        EXPECT_LE(shownHidden, 0.01 * hiddenPixels) << "hidden edge pixels shown, of " << hiddenPixels;
    }
}

TEST_P(LinesOverFills, VertexesShowNearlyAllOfTheirSquaresWhereSeenAndFewBehind)
{
    for (float fraction : closeness) {
        SCOPED_TRACE(testing::Message() << "at " << std::setprecision(2) << fraction << " of the framing distance");
        startFrame(fraction);
        const PointSquares squares = pointSquares(object);
        const Frame drawn = drawStack({blackFill(), whitePoints()});
        int visiblePixels = 0, shown = 0;
        for (int i = 0; i < side * side; i++) {
            visiblePixels += squares.visible[size_t(i)];
            shown += squares.visible[size_t(i)] && isWhite(drawn, i);
        }
        const auto [hiddenPixels, shownHidden] = hiddenPixelsShown(squares, drawn);
        ASSERT_GE(visiblePixels, 40) << "too few vertexes seen to tell";
        ASSERT_GE(squares.hidden.size(), 100u) << "too few vertexes hidden to tell";
        // A point has one depth over its whole square, while the faces under
        // it fall away: over the vertex's own faces the far corners, 1.5
        // pixels off in x and in y, need up to 3 times a face's steepest
        // slope, which the fills' offset gives. Faces that do not hold the
        // vertex but reach under its square pass in front of it: measured,
        // 0.6 % to 1.9 % of the visible squares' pixels stay behind, most of
        // them over such faces (at most 1 % with twice the offset).
        EXPECT_GE(shown, 0.97 * visiblePixels) << "pixels of the visible squares shown, of " << visiblePixels;
        EXPECT_LE(shownHidden, 0.01 * hiddenPixels) << "pixels of the hidden squares shown, of " << hiddenPixels;
    }
}

// Faces, then edges, then points: each kind shows over the one below it.
TEST_P(LinesOverFills, VertexesShowOverTheEdgesTheyEnd)
{
    for (float fraction : {1.0f, 0.6f}) {
        for (bool smoothPoints : {false, true}) {
            for (bool smoothLines : {false, true}) {
                SCOPED_TRACE(testing::Message() << "at " << std::setprecision(2) << fraction
                                                << " of the framing distance, points "
                                                << (smoothPoints ? "smoothed" : "plain") << ", edges "
                                                << (smoothLines ? "smoothed" : "plain"));
                startFrame(fraction);
                const PointSquares squares = pointSquares(object);
                const Layer points = smoothed(whitePoints(), smoothPoints);
                const Frame overEdges = drawStack({blackFill(), redLines(smoothLines), points});
                const Frame overFill = drawFrame(fraction, {blackFill(), points});
                const int shownOverFill = whitePixels(overFill);
                const int shownOverEdges = whitePixels(overEdges);
                const auto [hiddenPixels, shownHidden] = hiddenPixelsShown(squares, overEdges);
                ASSERT_GE(shownOverFill, 1000) << "too few points seen to tell";
                ASSERT_GE(squares.hidden.size(), 100u) << "too few vertexes hidden to tell";
                EXPECT_GE(shownOverEdges, 0.85 * shownOverFill) << "of " << shownOverFill << " over the fill alone";
                EXPECT_LE(shownHidden, 0.01 * hiddenPixels) << "pixels of the hidden squares shown, of " << hiddenPixels;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, LinesOverFills, ::testing::ValuesIn(subjects), CaseName());

// A plate of 4 x 4 squares seen face on: its window depth is the same over
// every face, so only the offsets' constant terms keep fill, edges and
// points apart. Drawn in the order fill, edges, points, each kind shows over
// the one below it as it does alone; that holds as well with equal offsets,
// since under GL_LEQUAL a tie goes to the later layer. Drawn in the other
// order, each kind must lie behind the one drawn before it: there a tie
// would hide what came first.
TEST(FaceOnPlate, FillEdgesAndPointsKeepApartInEitherOrder)
{
    MeshSpec plate;
    const int cells = 4;
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++)
            plate.positions.push_back({i * 40.0f - 80, j * 40.0f - 80, 0});
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            plate.faces.push_back({{a, b, d}});
            plate.faces.push_back({{a, d, c}});
        }
    const std::unique_ptr<Object3D, void (*)(Object3D*)> object(buildObject({plate}), destroyObject);
    processAfterLoading(object.get());
    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    auto frameOf = [&](const std::vector<Layer>& layers) {
        gl.resetFrame();
        const float rotation[3] = {0, 0, 0};
        setCamera(45, 1, 1, 4000, -400, rotation);
        drawLayers(object.get(), layers.data(), int(layers.size()), textures, 1);
        return gl.readFrame();
    };
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed" : "plain");
        const Layer edges = redLines(smooth);
        const Layer points = smoothed(whitePoints(), smooth);
        const Frame edgesAlone = frameOf({edges});
        EXPECT_TRUE(framesNear(frameOf({blackFill(), edges}), edgesAlone, 0)) << "edges over the fill";
        EXPECT_TRUE(framesNear(frameOf({edges, blackFill()}), edgesAlone, 0)) << "a fill after the edges";
        const int whiteAlone = whitePixels(frameOf({points}));
        ASSERT_GE(whiteAlone, 25 * 4) << "the points draw too little to tell";
        EXPECT_EQ(whitePixels(frameOf({blackFill(), edges, points})), whiteAlone) << "points over edges over the fill";
        EXPECT_EQ(whitePixels(frameOf({points, edges})), whiteAlone) << "edges after the points";
        EXPECT_EQ(whitePixels(frameOf({points, blackFill()})), whiteAlone) << "a fill after the points";
    }
}

}
