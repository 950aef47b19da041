/*
 * Provides in-place vector helpers over the model's Vector3 operations. Lengths and reciprocals
 * are worked out in double precision and rounded back to float per component.
 */
#include "render/vector_ops.h"

#include <cmath>

#include "model/vector3.h"

double vecLength(const Vector3& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

void vecNormalize(Vector3& v)
{
    vecDivide(v, vecLength(v));
}

void vecDivide(Vector3& v, double length)
{
    const double reciprocal = 1.0 / length;
    v.x = float(v.x * reciprocal);
    v.y = float(v.y * reciprocal);
    v.z = float(v.z * reciprocal);
}

void vecAdd(const Vector3& a, const Vector3& b, Vector3& out)
{
    out = add(a, b);
}

void vecScale(const Vector3& v, float s, Vector3& out)
{
    out = scaled(v, s);
}
