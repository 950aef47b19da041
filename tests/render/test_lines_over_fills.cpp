#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "examples/shapes.h"
#include "model/load_object.h"
#include "render/draw_geometry.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/object_view.h"
#include "tests/render/viewport_framing.h"
#include "tests/support/object_builder.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A Wireframe or Vertexes layer over a filled layer of the same faces must
// show the object's visible edges and vertexes whole, and still nothing of
// what lies behind the object; Vertexes over a Wireframe over the fill must
// show nearly as much of the points as over the fill alone. A line or point
// takes its depths from its own rasterisation, a filled face from its
// triangle's plane: under GL_LEQUAL a third of an edge and most of a wide
// point used to lie just behind the fill, and most of a point behind the
// edges it ends.

namespace {

constexpr int blendZero = 0;
constexpr int blendOne = 1;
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

// The convex object: the sample generator's sphere stretched into an
// ellipsoid, so that many faces near its outline are seen nearly edge-on.
Object3D* ellipsoid()
{
    const TriangleMesh ball = sphere("Ellipsoid", 1, 64, 32);
    MeshSpec mesh;
    for (const Vector3& p : ball.positions)
        mesh.positions.push_back({100 * p.x, 70 * p.y, 45 * p.z});
    for (const std::array<int, 3>& t : ball.triangles)
        mesh.faces.push_back({{t[0], t[1], t[2]}});
    Object3D* object = buildObject({mesh});
    processAfterLoading(object);
    return object;
}

Object3D* torus()
{
    return loadObjectFile(VELTRANE_EXAMPLES "/torus.3ds");
}

Object3D* vase()
{
    return loadObjectFile(VELTRANE_EXAMPLES "/vase.lwo");
}

struct Subject {
    const char* name;
    Object3D* (*make)();
    // Its front faces' edges are exactly its visible edges.
    bool convex;
};

void PrintTo(const Subject& subject, std::ostream* out)
{
    *out << subject.name;
}

// The torus holds a ball in its ring; the vase wears a ring round its neck,
// and its open mouth faces away from the camera in these views.
const Subject subjects[] = {
    {"Ellipsoid", ellipsoid, true},
    {"Torus3ds", torus, false},
    {"VaseLwo2", vase, false},
};

// Fractions of the framing distance: the whole object, then closer, where
// its faces grow under the lines and the frame's sides cut it.
const float closeness[] = {1.0f, 0.6f, 0.35f};

Layer layer(int renderMode, int grey, float width, int cull)
{
    Layer made;
    resetLayerRecord(made, "Layer");
    made.renderMode = renderMode;
    made.srcBlend = blendOne;
    made.dstBlend = blendZero;
    made.red = made.green = made.blue = grey;
    made.alpha = 255;
    made.width = width;
    made.cull = cull;
    return made;
}

const Layer blackFill = layer(RenderColor, 0, 1, CullNone);
const Layer whiteLines = layer(RenderWireframe, 255, 1, CullNone);
const Layer whitePoints = layer(RenderVertexes, 255, 3, CullNone);

Layer smoothed(Layer made, bool smooth)
{
    made.smooth = smooth;
    return made;
}

// Edges in a colour of their own, apart from the points' white.
Layer redLines(bool smooth)
{
    Layer made = smoothed(whiteLines, smooth);
    made.green = made.blue = 0;
    return made;
}

using Frame = std::vector<uint8_t>;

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

bool white(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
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

// The pixels of a point of width 3: the 3 x 3 square around the pixel that
// holds its centre, those of them inside the frame.
std::vector<int> square(const ProjectedVertex& point)
{
    std::vector<int> pixels;
    const int cx = int(std::floor(point.x)), cy = int(std::floor(point.y));
    for (int y = cy - 1; y <= cy + 1; y++)
        for (int x = cx - 1; x <= cx + 1; x++)
            if (x >= 0 && x < side && y >= 0 && y < side)
                pixels.push_back(y * side + x);
    return pixels;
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
                for (int pixel : square(point))
                    squares.visible[size_t(pixel)] = 1;
            } else if (!front[size_t(v)] && back[size_t(v)]) {
                backOnly.push_back({m, v});
            }
        }
    }
    for (const auto& [m, v] : backOnly) {
        const ProjectedVertex& point = view.vertex(m, v);
        const std::vector<int> pixels = square(point);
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

int whitePixels(const Frame& frame)
{
    int count = 0;
    for (int i = 0; i < side * side; i++)
        count += white(frame, i);
    return count;
}

// The pixels of the hidden squares, and how many of them the frame shows.
std::pair<int, int> hiddenPixelsShown(const PointSquares& squares, const Frame& frame)
{
    int pixels = 0, shown = 0;
    for (const std::vector<int>& square : squares.hidden)
        for (int pixel : square) {
            pixels++;
            shown += white(frame, pixel);
        }
    return {pixels, shown};
}

class LinesOverFills : public ::testing::TestWithParam<Subject> {
protected:
    void SetUp() override
    {
        object = GetParam().make();
        ASSERT_NE(object, nullptr);
    }

    void TearDown() override { destroyObject(object); }

    void startFrame(float fraction)
    {
        gl.resetFrame();
        frameLikeViewport(object, fraction);
    }

    Frame drawStack(const std::vector<Layer>& layers)
    {
        drawLayers(object, layers.data(), int(layers.size()), textures, 1);
        return gl.readFrame();
    }

    Frame drawFrame(float fraction, const std::vector<Layer>& layers)
    {
        startFrame(fraction);
        return drawStack(layers);
    }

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

    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    Object3D* object = nullptr;
};

TEST_P(LinesOverFills, WireframeShowsTheVisibleEdgesWholeAndNoHiddenOne)
{
    for (float fraction : closeness) {
        SCOPED_TRACE(testing::Message() << "at " << std::setprecision(2) << fraction << " of the framing distance");
        const Frame drawn = drawFrame(fraction, {blackFill, whiteLines});
        const Frame visible = visibleEdges(fraction);
        const Frame everyEdge = drawFrame(fraction, {whiteLines});
        int visiblePixels = 0, hiddenPixels = 0, lost = 0, shownHidden = 0;
        for (int i = 0; i < side * side; i++) {
            visiblePixels += white(visible, i);
            hiddenPixels += white(everyEdge, i) && !white(visible, i);
            lost += white(visible, i) && !white(drawn, i);
            shownHidden += white(drawn, i) && !white(visible, i);
        }
        ASSERT_GT(visiblePixels, 2000) << "too few edges seen to tell";
        ASSERT_GT(hiddenPixels, 2000) << "too few edges hidden to tell";
        EXPECT_LE(lost, 0.03 * visiblePixels) << "visible edge pixels lost, of " << visiblePixels;
        // Edges of faces turned away pass the pushed-back fill only within a
        // pixel or two of an outline, where the faces meet nearly edge-on.
        EXPECT_LE(shownHidden, 0.01 * hiddenPixels) << "hidden edge pixels shown, of " << hiddenPixels;
    }
}

TEST_P(LinesOverFills, VertexesShowWholeSquaresWhereSeenAndNoneBehind)
{
    for (float fraction : closeness) {
        SCOPED_TRACE(testing::Message() << "at " << std::setprecision(2) << fraction << " of the framing distance");
        startFrame(fraction);
        const PointSquares squares = pointSquares(object);
        const Frame drawn = drawStack({blackFill, whitePoints});
        int visiblePixels = 0, shown = 0;
        for (int i = 0; i < side * side; i++) {
            visiblePixels += squares.visible[size_t(i)];
            shown += squares.visible[size_t(i)] && white(drawn, i);
        }
        const auto [hiddenPixels, shownHidden] = hiddenPixelsShown(squares, drawn);
        ASSERT_GE(visiblePixels, 40) << "too few vertexes seen to tell";
        ASSERT_GE(squares.hidden.size(), 100u) << "too few vertexes hidden to tell";
        // A point has one depth over its square, its face's plane falls away
        // over it: the square's far corners need about 3 times the face's
        // slope, which the offset gives only in part.
        EXPECT_GE(shown, 0.95 * visiblePixels) << "pixels of the visible squares shown, of " << visiblePixels;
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
                const Layer points = smoothed(whitePoints, smoothPoints);
                const Frame overEdges = drawStack({blackFill, redLines(smoothLines), points});
                const Frame overFill = drawFrame(fraction, {blackFill, points});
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
// points apart. Over the fill the edges show as they do alone, and the
// points over both as they do alone.
TEST(FaceOnPlate, EdgesOverTheFillAndPointsOverTheEdgesShowAsAlone)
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
        const Layer points = smoothed(whitePoints, smooth);
        const Frame edgesAlone = frameOf({edges});
        EXPECT_EQ(frameOf({blackFill, edges}), edgesAlone);
        const Frame pointsAlone = frameOf({points});
        const Frame stacked = frameOf({blackFill, edges, points});
        const int whiteAlone = whitePixels(pointsAlone);
        const int whiteStacked = whitePixels(stacked);
        ASSERT_GE(whiteAlone, 25 * 4) << "the points draw too little to tell";
        EXPECT_EQ(whiteStacked, whiteAlone);
    }
}

}
