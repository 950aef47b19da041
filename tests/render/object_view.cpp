/*
 * Projects every vertex of an object with the current matrices when constructed, keeping window
 * position, depth and eye-space position, and a window bounding box for each face. Later queries
 * read only these stored copies and the saved projection and viewport, so changing the GL matrices
 * afterwards does not change them, but the object's meshes must stay as they were. firstCrossing
 * narrows faces by box, skips those holding the given vertex, splits each remaining face into a
 * fan of triangles and tests each with crossing.
 */
#include "tests/render/object_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/gl/headless_gl.h"

namespace {

EyePoint minus(const EyePoint& a, const EyePoint& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

EyePoint cross(const EyePoint& a, const EyePoint& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const EyePoint& a, const EyePoint& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Where the sight line from the eye (the origin) to the point crosses the
// triangle, as a fraction of the way to the point; 1 when it does not cross
// it before the point (Moeller and Trumbore's test).
double crossing(const EyePoint& point, const EyePoint& a, const EyePoint& b, const EyePoint& c)
{
    // The sight line starts at the eye, so its direction is the point itself and toEye is minus a.
    const EyePoint ab = minus(b, a), ac = minus(c, a);
    const EyePoint p = cross(point, ac);
    const double determinant = dot(ab, p);
    // A determinant near zero means the line runs parallel to the triangle's plane.
    if (std::fabs(determinant) < 1e-12)
        return 1;
    const EyePoint toEye = minus({0, 0, 0}, a);
    const double u = dot(toEye, p) / determinant;
    const EyePoint q = cross(toEye, ab);
    const double v = dot(point, q) / determinant;
    const double t = dot(ac, q) / determinant;
    // u and v place the crossing inside the triangle; t > 0 drops crossings behind the eye, and t
    // past 1 (beyond the point) becomes 1, the same as none; a triangle halfway along gives 0.5.
    return u >= 0 && v >= 0 && u + v <= 1 && t > 0 ? std::min(t, 1.0) : 1;
}

}

std::vector<int> pointSquare(const ProjectedVertex& point, int width)
{
    const int side = HeadlessGL::size;
    const int reach = width / 2;
    std::vector<int> pixels;
    // A point at (10.6, 20.2) of width 3 has reach 1 and covers x 9..11 and y 19..21.
    const int cx = int(std::floor(point.x)), cy = int(std::floor(point.y));
    for (int y = cy - reach; y <= cy + reach; y++)
        for (int x = cx - reach; x <= cx + reach; x++)
            if (x >= 0 && x < side && y >= 0 && y < side)
                pixels.push_back(y * side + x);
    return pixels;
}

ObjectView::ObjectView(const Object3D* viewed) : object(viewed)
{
    // The modelview is only needed here; eyePoint unprojects with the identity, so only projection
    // and viewport are kept.
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint frontFace;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    counterClockwiseFront = frontFace == GL_CCW;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        std::vector<ProjectedVertex> projected(size_t(mesh.vertexCount));
        for (int v = 0; v < mesh.vertexCount; v++) {
            const Vector3& p = mesh.vertexes[v].position;
            ProjectedVertex& out = projected[size_t(v)];
            gluProject(p.x, p.y, p.z, modelview, projection, viewport, &out.x, &out.y, &out.depth);
            // Column-major: eye row r is modelview[r], [4 + r] and [8 + r] times x, y and z, plus
            // the translation [12 + r]; the fourth row is not used.
            for (int row = 0; row < 3; row++)
                out.eye[size_t(row)] = modelview[row] * p.x + modelview[4 + row] * p.y + modelview[8 + row] * p.z
                                       + modelview[12 + row];
        }
        std::vector<WindowBox> boxes;
        for (int f = 0; f < mesh.faceCount; f++) {
            const double unbounded = std::numeric_limits<double>::infinity();
            // Infinite starting bounds let the first corner set the box.
            WindowBox box{unbounded, unbounded, -unbounded, -unbounded};
            for (const ProjectedVertex* corner : corners(projected, mesh.faces[f]))
                box = {std::min(box.left, corner->x), std::min(box.bottom, corner->y),
                       std::max(box.right, corner->x), std::max(box.top, corner->y)};
            boxes.push_back(box);
        }
        vertexes.push_back(std::move(projected));
        faceBoxes.push_back(std::move(boxes));
    }
}

bool ObjectView::facesCamera(int mesh, const Face& face) const
{
    const std::vector<const ProjectedVertex*> points = corners(vertexes[size_t(mesh)], face);
    double area = 0;
    for (size_t c = 0; c < points.size(); c++) {
        const ProjectedVertex& a = *points[c];
        const ProjectedVertex& b = *points[(c + 1) % points.size()];
        // Twice the signed area by the shoelace sum; window y grows upward, so (0, 0), (1, 0), (0,
        // 1) gives +1, counter-clockwise, a front face when GL_CCW is set.
        area += a.x * b.y - b.x * a.y;
    }
    return counterClockwiseFront ? area > 0 : area < 0;
}

EyePoint ObjectView::eyePoint(double x, double y, double depth) const
{
    // The identity as modelview yields eye coordinates rather than object coordinates.
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EyePoint point;
    gluUnProject(x, y, depth, identity, projection, viewport, &point[0], &point[1], &point[2]);
    return point;
}

double ObjectView::firstCrossing(const EyePoint& point, double x, double y, int ownMesh, int ownVertex) const
{
    // Faces are matched by pointer to the stored vertex, so only faces of the same mesh can hold
    // it.
    const ProjectedVertex* own = &vertex(ownMesh, ownVertex);
    double nearest = 1;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int f = 0; f < mesh.faceCount; f++) {
            // A face crosses the sight line only where it covers (x, y) in the window.
            const WindowBox& box = faceBoxes[size_t(m)][size_t(f)];
            // The box edges count as covered.
            if (x < box.left || x > box.right || y < box.bottom || y > box.top)
                continue;
            const std::vector<const ProjectedVertex*> points = corners(vertexes[size_t(m)], mesh.faces[f]);
            if (std::find(points.begin(), points.end(), own) != points.end())
                continue;
            // A fan from corner 0: a quad gives triangles 0-1-2 and 0-2-3.
            for (size_t c = 2; c < points.size(); c++)
                nearest = std::min(nearest, crossing(point, points[0]->eye, points[c - 1]->eye, points[c]->eye));
        }
    }
    return nearest;
}

std::vector<const ProjectedVertex*> ObjectView::corners(const std::vector<ProjectedVertex>& projected,
                                                        const Face& face)
{
    std::vector<const ProjectedVertex*> points;
    for (int c = 0; c < face.cornerCount; c++)
        points.push_back(&projected[face.corners[c].vertex]);
    return points;
}
