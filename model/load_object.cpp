#include "model/load_object.h"

#include <cstdio>

#include "model/bounds.h"
#include "model/normals.h"
#include "model/reader_3ds.h"
#include "model/reader_lwo2.h"

Object3D* loadObjectFile(const char* path, bool* stoppedEarly, bool* outOfMemory)
{
    if (stoppedEarly)
        *stoppedEarly = false;
    if (outOfMemory)
        *outOfMemory = false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    Object3D* object = read3dsObject(file, stoppedEarly);
    if (!object && fseek(file, 0, SEEK_SET) == 0)
        object = readLwo2Object(file, stoppedEarly);
    fclose(file);
    if (object)
        processAfterLoading(object);
    return object;
}

void processAfterLoading(Object3D* object)
{
    // Normals first so transparent faces carry theirs into the split; the
    // counts come last so they see the split.
    computeNormals(object);
    splitTransparentFaces(object);
    computeBoundingBoxes(object);
    computeBoundingSpheres(object);
    computeObjectStats(object);
}
