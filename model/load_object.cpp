#include "model/load_object.h"

#include <cstdio>
#include <sys/stat.h>

#include "model/bounds.h"
#include "model/normals.h"
#include "model/reader_3ds.h"
#include "model/reader_lwo2.h"

// Below this size a file's object loads faster on one thread: starting and
// waking helper threads (about a millisecond in all) costs more than they
// save on an object of some 50,000 faces.
static const off_t smallestFileForHelpers = off_t(2) << 20;

static bool worthHelpers(FILE* file)
{
    struct stat status;
    return fstat(fileno(file), &status) != 0 || status.st_size >= smallestFileForHelpers;
}

Object3D* loadObjectFile(const char* path, bool* stoppedEarly, bool* outOfMemory)
{
    if (stoppedEarly)
        *stoppedEarly = false;
    if (outOfMemory)
        *outOfMemory = false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    // One set of helper threads for the whole load, started only if some
    // step has enough work for them.
    LoadWorkers workers(worthHelpers(file));
    // A 3DS file that ran out of memory before its object was made is no
    // LWO2 form either.
    bool memoryRanOut = false;
    Object3D* object = read3dsObject(file, stoppedEarly, &memoryRanOut, workers);
    if (!object && !memoryRanOut && fseek(file, 0, SEEK_SET) == 0)
        object = readLwo2Object(file, stoppedEarly, &memoryRanOut, workers);
    fclose(file);
    if (object && !processAfterLoading(object, workers))
        memoryRanOut = true;
    if (outOfMemory)
        *outOfMemory = memoryRanOut;
    return object;
}

bool processAfterLoading(Object3D* object, LoadWorkers& workers)
{
    // Normals first so transparent faces carry theirs into the split; the
    // counts come last so they see the split.
    computeNormals(object, workers);
    bool split = splitTransparentFaces(object);
    computeBoundingBoxes(object, workers);
    computeBoundingSpheres(object, workers);
    computeObjectStats(object, workers);
    return split;
}

bool processAfterLoading(Object3D* object)
{
    LoadWorkers workers;
    return processAfterLoading(object, workers);
}
