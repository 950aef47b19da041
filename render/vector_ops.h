#pragma once

#include "model/object3d.h"

// Length in double precision.
double vecLength(const Vector3& v);

// Scales v to unit length in place; v must not be zero.
void vecNormalize(Vector3& v);

// Divides v in place by a length already known (in double precision), the
// way vecNormalize does; length must not be zero.
void vecDivide(Vector3& v, double length);

// out = a + b; out may be a or b.
void vecAdd(const Vector3& a, const Vector3& b, Vector3& out);

// out = s * v; out may be v.
void vecScale(const Vector3& v, float s, Vector3& out);
