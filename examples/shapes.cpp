/*
 * Builds sample meshes by sampling a point function over a u-v grid. grid lays the vertexes out
 * row by row and joins each cell with two triangles. torusSection and lathe supply the point
 * functions. sphere builds a half-circle profile and hands it to lathe, which then drops the
 * triangles that collapse onto its axis.
 */
#include "examples/shapes.h"

#include <cmath>

namespace {

// Radians in a full turn (2π).
constexpr float fullTurn = 6.28318530718f;

// A grid of (columns + 1) x (rows + 1) vertexes made by the point function,
// two triangles per cell, counter-clockwise when u runs to the right and v
// upwards as seen from outside.
template <typename PointAt>
TriangleMesh grid(const std::string& name, int columns, int rows, PointAt pointAt)
{
    TriangleMesh mesh;
    mesh.name = name;
    for (int row = 0; row <= rows; row++) {
        for (int column = 0; column <= columns; column++) {
            float u = float(column) / float(columns);
            float v = float(row) / float(rows);
            mesh.positions.push_back(pointAt(u, v));
            mesh.uvs.push_back({u, v});
        }
    }
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            // a and b are a cell's lower corners and c and d the corners above them, one row of
            // columns + 1 further on; with columns = 2 the first cell gives a=0, b=1, c=3, d=4 and
            // the triangles (0,1,4) and (0,4,3).
            int a = row * (columns + 1) + column;
            int b = a + 1;
            int c = a + columns + 1;
            int d = c + 1;
            mesh.triangles.push_back({a, b, d});
            mesh.triangles.push_back({a, d, c});
        }
    }
    return mesh;
}


}

TriangleMesh torusSection(const std::string& name, float radius, float tubeRadius, int rings, int sides,
                          int firstRing, int lastRing)
{
    // start and span are fractions of the whole circle: rings=8, firstRing=2, lastRing=4 give
    // start 0.25, span 0.25 and a grid two columns wide.
    float start = float(firstRing) / float(rings);
    float span = float(lastRing - firstRing) / float(rings);
    // u runs clockwise seen from above, so that the outside faces outwards.
    TriangleMesh mesh = grid(name, lastRing - firstRing, sides, [&](float u, float v) {
        float around = -(start + u * span) * fullTurn;
        float tube = v * fullTurn;
        float distance = radius + tubeRadius * std::cos(tube);
        return Vector3{distance * std::cos(around), tubeRadius * std::sin(tube), distance * std::sin(around)};
    });
    // The section's own u (0..1) is mapped to its place on the whole ring, 0.25..0.5 in the
    // example above, so neighbouring sections meet in the texture.
    for (auto& uv : mesh.uvs)
        uv[0] = start + uv[0] * span;
    return mesh;
}

TriangleMesh sphere(const std::string& name, float radius, int slices, int stacks)
{
    return lathe(name, [&] {
        std::vector<std::array<float, 2>> profile;
        for (int i = 0; i <= stacks; i++) {
            // The angle runs from -π/2 at the bottom (i=0) to +π/2 at the top (i=stacks).
            float angle = fullTurn / 2 * (float(i) / float(stacks) - 0.5f);
            // The poles get a distance of exactly 0, because the cosine in float is not exactly 0
            // there; lathe's exact comparison then finds their vertexes equal.
            profile.push_back({i == 0 || i == stacks ? 0.0f : radius * std::cos(angle), radius * std::sin(angle)});
        }
        return profile;
    }(), slices);
}

TriangleMesh lathe(const std::string& name, const std::vector<std::array<float, 2>>& profile, int slices)
{
    int rows = int(profile.size()) - 1;
    TriangleMesh mesh = grid(name, slices, rows, [&](float u, float v) {
        // v*rows gives back the row index, but float division may leave it just below a whole
        // number, such as 2.9999; lround picks the right profile point.
        const auto& point = profile[size_t(std::lround(v * float(rows)))];
        float around = -u * fullTurn;
        return Vector3{point[0] * std::cos(around), point[1], point[0] * std::sin(around)};
    });
    // Triangles with two corners on the axis span no area.
    std::vector<std::array<int, 3>> kept;
    for (const auto& t : mesh.triangles) {
        const Vector3& a = mesh.positions[size_t(t[0])];
        const Vector3& b = mesh.positions[size_t(t[1])];
        const Vector3& c = mesh.positions[size_t(t[2])];
        auto same = [](const Vector3& p, const Vector3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        // The comparison is exact, so only corners that land on the very same point, such as those
        // of the profile's axis points, count as equal. Vertexes are never removed, so positions
        // and uvs stay in step with the indexes.
        if (!same(a, b) && !same(b, c) && !same(a, c))
            kept.push_back(t);
    }
    mesh.triangles = kept;
    return mesh;
}
