#pragma once

#include "model/object3d.h"

// The viewport's frame set-up: its perspective, the object's bounding sphere
// centred at the framing distance (-radius / tan(fov / 2)) times closeness,
// turned a little so that faces meet the frame at an angle, and an LWO2
// object mirrored as the viewport mirrors it. Leaves the modelview selected.
void frameLikeViewport(const Object3D* object, float closeness);
