/*
 * Sets up the viewport's camera for an object from its bounding sphere.
 */
#include "tests/render/viewport_camera.h"

#include <cmath>

#include "render/gl_headers.h"
#include "viewport/camera_defaults.h"
#include "viewport/frame_loop.h"

void setViewportCamera(const Object3D* object, float fraction)
{
    const BoundingSphere& sphere = object->sphere;
    const bool mirrored = object->format == ObjectFormatLwo2;
    // At fraction 1, a sphere of radius 10 under a 90° field of view sits 10 units away, since tan
    // 45° is 1.
    const float framing = -sphere.radius / std::tan(defaultFieldOfView * 0.5f * float(M_PI) / 180);
    const float rotation[3] = {-25, 30, 0};
    setCamera(defaultFieldOfView, 1, defaultNearPlane, defaultFarPlane, framing * fraction, rotation);
    glTranslatef(mirrored ? sphere.center.x : -sphere.center.x, -sphere.center.y, -sphere.center.z);
    mirrorObject(object);
}
