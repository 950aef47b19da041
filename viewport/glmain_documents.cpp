#include "viewport/glmain.h"

// Placeholders until the layer documents and the engine export land.
void GLMain::loadLayers(const QString&) {}
void GLMain::saveLayers(const QString&) {}
bool GLMain::exportLayers() { return false; }
void GLMain::splitKeyValue(const char*, char* key, char* value)
{
    key[0] = 0;
    value[0] = 0;
}
