#pragma once

#include "viewport/glmain.h"

// The window holds its own viewport, so a test cannot derive from it; these
// reach the viewport's records the way a derived class would.
class StackAccess : public GLMain {
public:
    static int& layersInUse(GLMain* viewport) { return viewport->*(&StackAccess::layerCount); }
    static Layer& record(GLMain* viewport, int layer) { return (viewport->*(&StackAccess::layers))[layer]; }
};
