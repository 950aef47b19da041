#pragma once

// The viewport's perspective: the vertical field of view in degrees and the
// near and far clipping distances. GLMain starts with them; the GL-only tests
// and benchmarks frame objects as the viewport does.
constexpr float defaultFieldOfView = 45.0f;
constexpr float defaultNearPlane = 0.1f;
constexpr float defaultFarPlane = 4000.0f;
