#pragma once

#include "model/object3d.h"

// The viewport's frame set-up for an object: its perspective, the framing
// distance at which the bounding sphere fills the field of view, times the
// given fraction to bring the camera closer, the object centred, turned a
// little so that faces meet the frame at an angle, and mirrored when it comes
// from an LWO2 file. Leaves the modelview selected.
void setViewportCamera(const Object3D* object, float fraction = 1);
