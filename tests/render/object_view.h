#pragma once

#include <array>
#include <vector>

#include "model/object3d.h"
#include "render/gl_headers.h"

// The object as the current matrices show it, worked out apart from the GL's
// rasteriser: every vertex in the window and in eye space, which faces the GL
// takes for front faces, and which faces lie between the eye and a point.
// Expects the camera's matrices, the viewport and the front face set.

using EyePoint = std::array<double, 3>;

struct ProjectedVertex {
    double x, y, depth;   // in the window
    EyePoint eye;
};

// The pixels of a point of an odd width at the vertex, unsmoothed: the square
// of that side around the pixel that holds its centre, those of them inside
// the 512 x 512 frame, as indexes y * 512 + x.
std::vector<int> pointSquare(const ProjectedVertex& point, int width = 3);

class ObjectView {
public:
    explicit ObjectView(const Object3D* viewed);

    const ProjectedVertex& vertex(int mesh, int index) const { return vertexes[size_t(mesh)][size_t(index)]; }

    // As the GL tells them apart: by the sign of the face's area in the
    // window, against the front face set (mirrorObject's choice).
    bool facesCamera(int mesh, const Face& face) const;

    // The point of eye space that shows at (x, y) in the window at this depth.
    EyePoint eyePoint(double x, double y, double depth) const;

    // The nearest crossing of a face with the sight line from the eye to the
    // point, which shows at (x, y) in the window, as a fraction of the way; 1
    // when no face crosses it. The faces that hold the given vertex do not
    // count.
    double firstCrossing(const EyePoint& point, double x, double y, int ownMesh, int ownVertex) const;

private:
    struct WindowBox {
        double left, bottom, right, top;
    };

    static std::vector<const ProjectedVertex*> corners(const std::vector<ProjectedVertex>& projected,
                                                       const Face& face);

    const Object3D* object;
    GLdouble projection[16];
    GLint viewport[4];
    bool counterClockwiseFront;
    std::vector<std::vector<ProjectedVertex>> vertexes;
    std::vector<std::vector<WindowBox>> faceBoxes;
};
