#pragma once

// The viewport's perspective: the vertical field of view in degrees and the
// near and far clipping distances. GLMain starts with them; the GL-only tests
// and benchmarks frame objects as the viewport does.
constexpr float defaultFieldOfView = 45.0f;
constexpr float defaultNearPlane = 0.1f;
constexpr float defaultFarPlane = 4000.0f;

// The length unit of the normal lines and the origins' axes, per unit of the
// object's bounding sphere radius: they keep their size in the frame whatever
// the object's.
constexpr float scalingFactorPerRadius = 0.025f;
