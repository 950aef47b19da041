#include "model/reader_lwo2.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "model/face_cleanup.h"
#include "model/lwo2_primitives.h"
#include "model/lwo2_surfaces.h"

namespace {
constexpr uint32_t idForm = lwoId("FORM");
constexpr uint32_t idLwo2 = lwoId("LWO2");
constexpr uint32_t idClip = lwoId("CLIP");
constexpr uint32_t idLayr = lwoId("LAYR");
constexpr uint32_t idPnts = lwoId("PNTS");
constexpr uint32_t idPols = lwoId("POLS");
constexpr uint32_t idPtag = lwoId("PTAG");
constexpr uint32_t idSurf = lwoId("SURF");
constexpr uint32_t idTags = lwoId("TAGS");
constexpr uint32_t idVmad = lwoId("VMAD");
constexpr uint32_t idVmap = lwoId("VMAP");
constexpr uint32_t idFace = lwoId("FACE");
constexpr uint32_t idTxuv = lwoId("TXUV");

constexpr int bytesPerPoint = 3 * 4;
// The low 10 bits of a polygon's vertex count are the count; the rest are flags.
constexpr uint16_t cornerCountMask = 0x3FF;
constexpr uint16_t textureMapDimension = 2;
// A polygon-tag chunk holds its four-byte type before any pair.
constexpr uint32_t polygonTagTypeLength = 4;
// The form size counts from just after the size field.
constexpr long formSizeEnd = 8;
constexpr long u2Size = 2;
constexpr long f4Size = 4;

// What one read keeps besides the object: the current mesh by index (the
// mesh array moves when it grows), -1 before the first.
struct LwoRead {
    Object3D* object;
    int mesh;
    // The largest point index each layer's polygons name.
    LargestCorners largestCorners;
};
}

static Mesh* readLwoLayer(LwoRead& read)
{
    Mesh* mesh = appendMesh(read.object);
    if (!mesh) {
        endLwoReadOutOfMemory();
        return nullptr;
    }
    read.mesh = read.object->meshCount - 1;
    return mesh;
}

// Geometry that comes before the first layer gets a layer of its own, so that
// nothing the file holds is lost.
static Mesh* currentMesh(LwoRead& read)
{
    if (read.mesh < 0)
        return readLwoLayer(read);
    return &read.object->meshes[read.mesh];
}

// Counts the items that start inside the chunk and lie whole in the file;
// skipItem steps over one and is false when it does not fit. Counting never
// ends the read, and no array is made larger than the file can fill.
template <typename SkipItem>
static int countChunkItems(long dataStart, uint32_t length, SkipItem skipItem)
{
    int count = 0;
    while (count < INT_MAX && lwoTell() - dataStart < long(length) && skipItem())
        count++;
    return count;
}

static void readLwoTags(uint32_t length, Object3D* object)
{
    long dataStart = lwoTell();
    char name[lwoNameSize];
    while (lwoTell() - dataStart < long(length)) {
        readLwoString(name);
        if (lwoReadEnded())
            return;
        SurfaceTag* tag = static_cast<SurfaceTag*>(calloc(1, sizeof(SurfaceTag)));
        if (tag)
            tag->name = strdup(name);
        if (!tag || !tag->name) {
            free(tag);
            endLwoReadOutOfMemory();
            return;
        }
        tag->next = object->tags;
        object->tags = tag;
        object->tagCount++;
    }
}

static void readLwoPoints(uint32_t length, Mesh* mesh)
{
    int count = int(std::min(long(length), lwoBytesLeft()) / bytesPerPoint);
    Vertex* vertexes = nullptr;
    if (count > 0) {
        vertexes = allocateRecords<Vertex>(size_t(count));
        if (!vertexes) {
            endLwoReadOutOfMemory();
            return;
        }
    }
    for (int i = 0; i < count; i++) {
        vertexes[i].position.x = readF4();
        vertexes[i].position.y = readF4();
        vertexes[i].position.z = readF4();
    }
    free(mesh->vertexes);
    mesh->vertexes = vertexes;
    mesh->vertexCount = count;
}

// Returns the largest point index the polygons name.
static uint32_t readLwoPolygons(uint32_t length, Mesh* mesh)
{
    long dataStart = lwoTell();
    if (readU4() != idFace) {
        mesh->unknownPolygons = 1;
        return 0;
    }
    long firstPolygon = lwoTell();
    size_t cornerTotal = 0;
    int count = countChunkItems(dataStart, length, [&] {
        if (lwoBytesLeft() < u2Size)
            return false;
        int corners = readU2() & cornerCountMask;
        for (int i = 0; i < corners; i++)
            if (!skipWholeVX())
                return false;
        cornerTotal += size_t(corners);
        return true;
    });
    lwoSeek(firstPolygon);
    // All corners of the layer's faces in one block: one allocation per
    // polygon list, not one per face.
    if (!newFaceList(mesh, count, cornerTotal)) {
        endLwoReadOutOfMemory();
        return 0;
    }
    FaceCorner* corners = mesh->corners;
    uint32_t largest = 0;
    for (int i = 0; i < count; i++) {
        Face& face = mesh->faces[i];
        face.surfaceTag = -1;
        face.cornerCount = uint16_t(readU2() & cornerCountMask);
        face.corners = face.cornerCount > 0 ? corners : nullptr;
        // A VX is at most 24 bits: every index fits. One that names a point
        // the layer lacks drops the face after reading (invariant 3).
        for (int c = 0; c < face.cornerCount; c++) {
            corners[c].vertex = uint32_t(readVX());
            largest = std::max(largest, corners[c].vertex);
        }
        corners += face.cornerCount;
    }
    return largest;
}

static void readLwoPolygonTags(uint32_t length, Mesh* mesh)
{
    if (mesh->faceCount == 0)
        return;
    long dataStart = lwoTell();
    if (readU4() != idSurf || length <= polygonTagTypeLength)
        return;
    while (!lwoReadEnded() && lwoTell() - dataStart < long(length)) {
        int polygon = readVX();
        int tag = readVX();
        if (lwoReadEnded())
            return;
        if (polygon >= 0 && polygon < mesh->faceCount)
            mesh->faces[polygon].surfaceTag = tag;
    }
}

static void readLwoVertexMap(uint32_t length, Mesh* mesh, int perPolygon)
{
    long dataStart = lwoTell();
    uint32_t type = readU4();
    uint16_t dimension = readU2();
    if (type != idTxuv || dimension != textureMapDimension) {
        mesh->unknownTextureMaps = 1;
        return;
    }
    // Every texture map of a layer takes part, whatever its name.
    char name[lwoNameSize];
    readLwoString(name);
    if (lwoReadEnded())
        return;
    long firstEntry = lwoTell();
    int count = countChunkItems(dataStart, length, [perPolygon] {
        if (!skipWholeVX() || (perPolygon && !skipWholeVX()) || lwoBytesLeft() < 2 * f4Size)
            return false;
        skipLwoBytes(2 * f4Size);
        return true;
    });
    lwoSeek(firstEntry);
    UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
    UVEntry* entries = allocateRecords<UVEntry>(size_t(count));
    if (!map || (count > 0 && !entries)) {
        free(map);
        free(entries);
        endLwoReadOutOfMemory();
        return;
    }
    for (int i = 0; i < count; i++) {
        entries[i].vertex = readVX();
        if (perPolygon)
            entries[i].polygon = readVX();
        entries[i].u = readF4();
        entries[i].v = readF4();
    }
    map->count = count;
    map->perPolygon = perPolygon;
    map->entries = entries;
    map->next = mesh->uvMaps;
    mesh->uvMaps = map;
    mesh->uvMapCount++;
}

static void readChunk(LwoRead& read, uint32_t id, uint32_t length)
{
    Mesh* mesh;
    switch (id) {
    case idClip:
        readLwoClip(read.object);
        break;
    case idLayr:
        readLwoLayer(read);
        break;
    case idPnts:
        if ((mesh = currentMesh(read)))
            readLwoPoints(length, mesh);
        break;
    case idPols:
        if ((mesh = currentMesh(read)))
            recordLargestCorner(read.largestCorners, read.mesh, readLwoPolygons(length, mesh));
        break;
    case idPtag:
        if ((mesh = currentMesh(read)))
            readLwoPolygonTags(length, mesh);
        break;
    case idSurf:
        readLwoSurface(length, read.object);
        break;
    case idTags:
        readLwoTags(length, read.object);
        break;
    case idVmad:
    case idVmap:
        if ((mesh = currentMesh(read)))
            readLwoVertexMap(length, mesh, id == idVmad);
        break;
    default:
        break;
    }
}

static void readChunks(LwoRead& read, long formEnd)
{
    for (;;) {
        // A form that ends with the file is whole, even without a chunk.
        if (lwoTell() >= formEnd && lwoBytesLeft() == 0)
            return;
        uint32_t id = readU4();
        uint32_t length = readU4();
        if (lwoReadEnded())
            return;
        long dataStart = lwoTell();
        if (long(length) > lwoBytesLeft())
            noteLwoDataRanOut();
        readChunk(read, id, length);
        long next = dataStart + long(length);
        lwoSeek(next);
        if (lwoReadEnded() || next >= formEnd)
            return;
    }
}

Object3D* readLwo2Object(FILE* file, bool* stoppedEarly, bool* outOfMemory)
{
    LoadWorkers workers;
    return readLwo2Object(file, stoppedEarly, outOfMemory, workers);
}

Object3D* readLwo2Object(FILE* file, bool* stoppedEarly, bool* outOfMemory, LoadWorkers& workers)
{
    if (outOfMemory)
        *outOfMemory = false;
    beginLwoRead(file);
    uint32_t magic = readU4();
    uint32_t formSize = readU4();
    uint32_t formType = readU4();
    if (magic != idForm || formType != idLwo2)
        return nullptr;
    Object3D* object = static_cast<Object3D*>(calloc(1, sizeof(Object3D)));
    if (!object) {
        if (outOfMemory)
            *outOfMemory = true;
        return nullptr;
    }
    LwoRead read{object, -1, {}};
    readChunks(read, formSizeEnd + long(formSize));
    bool linked = linkLwoSurfaces(object, workers);
    bool mapped = assignLwoTexCoords(object, workers);
    discardUnaddressableFaces(object, read.largestCorners);
    object->format = ObjectFormatLwo2;
    if (stoppedEarly)
        *stoppedEarly = lwoWindow.dataRanOut;
    if (outOfMemory)
        *outOfMemory = lwoWindow.memoryRanOut || !linked || !mapped;
    return object;
}
