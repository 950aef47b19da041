#pragma once

#include <cmath>

#include "model/object3d.h"

// The one set of small single-precision vector helpers of the object model.
// Each spells its arithmetic out in the order of the written formulas, so
// results are bit for bit theirs.

inline Vector3 add(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vector3 subtract(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vector3 scaled(const Vector3& v, float factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float lengthOf(const Vector3& v)
{
    return sqrtf(dot(v, v));
}

inline float squaredDistance(const Vector3& a, const Vector3& b)
{
    Vector3 d = subtract(a, b);
    return dot(d, d);
}

// Divides by the length; a zero vector stays zero.
inline void makeUnit(Vector3& v)
{
    float size = lengthOf(v);
    if (size == 0)
        return;
    v = {v.x / size, v.y / size, v.z / size};
}
