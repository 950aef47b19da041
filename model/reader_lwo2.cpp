#include "model/reader_lwo2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/face_cleanup.h"
#include "model/lwo2_counting.h"
#include "model/lwo2_decode.h"
#include "model/lwo2_jobs.h"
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

constexpr uint16_t textureMapDimension = 2;
// A polygon-tag chunk holds its four-byte type before any pair.
constexpr uint32_t polygonTagTypeLength = 4;
// Two VX in their two-byte form.
constexpr long shortestTagPair = 4;
// The form size counts from just after the size field.
constexpr long formSizeEnd = 8;

// What one read keeps besides the object: the current mesh by index (the
// mesh array moves when it grows), -1 before the first.
struct LwoRead {
    Object3D* object;
    int mesh;
    // The largest point index each layer's polygons name.
    LargestCorners largestCorners;
    LoadWorkers& workers;
    // The file's descriptor, which the jobs read from by position.
    int descriptor;
    LwoBatch batch;
};
}

// Decodes the jobs recorded so far and takes in what they found.
static void runJobs(LwoRead& read)
{
    runLwoBatch(read.batch, read.descriptor, read.workers);
    LargestCorners& record = read.largestCorners;
    for (int j = 0; j < read.batch.jobCount; j++) {
        const LwoJob& job = read.batch.jobs[j];
        for (int k = 0; job.kind != LwoJobKind::dropped && k < job.marks.count(); k++) {
            if (job.marks[k].cutShort)
                noteLwoDataRanOut();
            // The mesh's entry was made when the walk met its polygons, so
            // this allocates nothing; without one every mesh is checked.
            if (job.kind == LwoJobKind::polygons && job.mesh < record.meshes)
                record.byMesh[job.mesh] = std::max(record.byMesh[job.mesh], job.marks[k].largest);
        }
    }
    read.batch.jobCount = 0;
}

// The next job, once the batch has room; it joins the batch on commitJob.
static LwoJob& newJob(LwoRead& read, LwoJobKind kind)
{
    if (read.batch.jobCount == LwoBatch::capacity)
        runJobs(read);
    LwoJob& job = read.batch.jobs[read.batch.jobCount];
    job = LwoJob{};
    job.kind = kind;
    job.mesh = read.mesh;
    return job;
}

static void commitJob(LwoRead& read)
{
    read.batch.jobCount++;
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

// The points are decoded later; their count is what the file holds.
static void readLwoPoints(LwoRead& read, uint32_t length, Mesh* mesh)
{
    int count = int(std::min(long(length), lwoBytesLeft()) / lwoBytesPerPoint);
    Vertex* vertexes = nullptr;
    if (count > 0) {
        vertexes = allocateRecordsToFill<Vertex>(size_t(count));
        if (!vertexes) {
            endLwoReadOutOfMemory();
            return;
        }
    }
    dropLwoJobs(read.batch, read.mesh, LwoJobKind::points);
    free(mesh->vertexes);
    mesh->vertexes = vertexes;
    mesh->vertexCount = count;
    if (count == 0)
        return;
    LwoJob& job = newJob(read, LwoJobKind::points);
    job.count = count;
    job.vertexes = vertexes;
    job.marks.evenly(lwoTell(), count, lwoBytesPerPoint);
    commitJob(read);
}

// Counts the polygons and their corners and makes the face list; the
// polygons are decoded later.
static void readLwoPolygons(LwoRead& read, uint32_t length, Mesh* mesh)
{
    long dataStart = lwoTell();
    if (readU4() != idFace) {
        mesh->unknownPolygons = 1;
        return;
    }
    LwoJob& job = newJob(read, LwoJobKind::polygons);
    size_t cornerTotal = 0;
    int count = countLwoPolygons(dataStart, length, job.marks, cornerTotal);
    // The faces and tags still to be decoded into the list that goes.
    dropLwoJobs(read.batch, read.mesh, LwoJobKind::polygons);
    dropLwoJobs(read.batch, read.mesh, LwoJobKind::polygonTags);
    // All corners of the layer's faces in one block: one allocation per
    // polygon list, not one per face.
    if (!newFaceListToFill(mesh, count, cornerTotal)) {
        endLwoReadOutOfMemory();
        return;
    }
    job.count = count;
    job.faces = mesh->faces;
    job.corners = mesh->corners;
    job.cornerCount = cornerTotal;
    if (count > 0)
        commitJob(read);
}

// The pairs are decoded later, onto the faces the mesh has now. Of all the
// reads the walk leaves to the jobs, only a pair's can meet the end of the
// file (the counting passes keep every other item inside it), and then the
// chunk ends past the end of the file or less than a pair before it: no
// chunk header fits after it, so it is the last chunk the walk reads, and
// learning after the walk that the file ended there changes nothing else.
static void readLwoPolygonTags(LwoRead& read, uint32_t length, Mesh* mesh)
{
    if (mesh->faceCount == 0)
        return;
    long dataStart = lwoTell();
    if (readU4() != idSurf || length <= polygonTagTypeLength)
        return;
    LwoJob& job = newJob(read, LwoJobKind::polygonTags);
    job.marks.start(lwoTell());
    job.end = dataStart + long(length);
    job.count = int(std::min(long(length) - long(polygonTagTypeLength), lwoBytesLeft()) / shortestTagPair);
    job.faces = mesh->faces;
    job.faceCount = mesh->faceCount;
    commitJob(read);
}

// Counts the entries and makes the map; the entries are decoded later.
static void readLwoVertexMap(LwoRead& read, uint32_t length, Mesh* mesh, int perPolygon)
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
    LwoJob& job = newJob(read, perPolygon ? LwoJobKind::polygonMap : LwoJobKind::vertexMap);
    int count = countLwoMapEntries(dataStart, length, perPolygon, job.marks);
    UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
    UVEntry* entries = allocateRecordsToFill<UVEntry>(size_t(count));
    if (!map || (count > 0 && !entries)) {
        free(map);
        free(entries);
        endLwoReadOutOfMemory();
        return;
    }
    job.count = count;
    job.entries = entries;
    if (count > 0)
        commitJob(read);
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
            readLwoPoints(read, length, mesh);
        break;
    case idPols:
        // The largest point index is raised once the polygons are decoded.
        if ((mesh = currentMesh(read))) {
            readLwoPolygons(read, length, mesh);
            recordLargestCorner(read.largestCorners, read.mesh, 0);
        }
        break;
    case idPtag:
        if ((mesh = currentMesh(read)))
            readLwoPolygonTags(read, length, mesh);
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
            readLwoVertexMap(read, length, mesh, id == idVmad);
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
    LwoRead read{object, -1, {}, workers, fileno(file), {}};
    readChunks(read, formSizeEnd + long(formSize));
    runJobs(read);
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
