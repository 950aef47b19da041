#include "model/reader_3ds.h"

#include <cstdlib>
#include <cstring>

#include "model/chunks_3ds.h"
#include "model/face_cleanup.h"
#include "model/lists_3ds.h"
#include "model/little_endian.h"
#include "model/names.h"
#include "model/segment_ranges.h"

struct Chunk3ds {
    uint16_t id;
    uint32_t length;
    uint32_t bytesRead;
};

static const uint32_t chunkHeaderSize = 6;
static const int nameBufferSize = 256;
// Every nested container, mesh or map level costs only six bytes of file, so
// without a bound a small file could exhaust the stack.
static const int maxWalkDepth = 32;
static const float byteColorScale = 0.003921569f;
static const float percentWordScale = 0.01f;
static const uint16_t triangleCorners = 3;

static FILE* chunkFile;
// Set by the first read that meets the end of the file or allocation that
// fails; every walk stops there and the object read so far is kept.
static bool readEnded;
// The largest vertex index each mesh's face lists named.
static LargestCorners largestCorners;
// Set when the file holds less than its chunks and counts announce: what was
// read is kept, and the caller learns that the file is damaged or cut short.
static bool dataRanOut;
// Set when an allocation fails: what was read is kept, and the caller learns
// that the object is not whole for want of memory.
static bool memoryRanOut;
// The record lists stepped over and not yet decoded.
static PendingLists3ds pendingLists;

static void endReadAtEndOfData()
{
    readEnded = true;
    dataRanOut = true;
}

static void endReadOutOfMemory()
{
    readEnded = true;
    memoryRanOut = true;
}

// A handler may read past its chunk's stated end; then nothing is left.
static uint32_t bytesLeft(const Chunk3ds* chunk)
{
    return chunk->bytesRead < chunk->length ? chunk->length - chunk->bytesRead : 0;
}

// Counts exactly the bytes it gets; fewer than asked only at the end of the file.
static uint32_t readChunkBytes(unsigned char* buffer, uint32_t size, Chunk3ds* chunk)
{
    uint32_t got = static_cast<uint32_t>(fread(buffer, 1, size, chunkFile));
    chunk->bytesRead += got;
    if (got < size)
        endReadAtEndOfData();
    return got;
}

// A little-endian value of one to four bytes; 0 when the file ends first.
static uint32_t readChunkValue(Chunk3ds* chunk, uint32_t size)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (readChunkBytes(bytes, size, chunk) < size)
        return 0;
    return dwordAt(bytes);
}

static uint8_t readChunkByte(Chunk3ds* chunk)
{
    return static_cast<uint8_t>(readChunkValue(chunk, 1));
}

static uint16_t readChunkWord(Chunk3ds* chunk)
{
    return static_cast<uint16_t>(readChunkValue(chunk, 2));
}

static uint32_t readChunkDWord(Chunk3ds* chunk)
{
    return readChunkValue(chunk, 4);
}

static float readChunkFloat(Chunk3ds* chunk)
{
    uint32_t bits = readChunkDWord(chunk);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Consumes the string up to its NUL or the end of the chunk; a name longer
// than the buffer keeps its first 255 bytes.
static void readChunkString(char* buffer, Chunk3ds* chunk)
{
    int kept = 0;
    while (bytesLeft(chunk) > 0) {
        int c = getc(chunkFile);
        if (c == EOF) {
            endReadAtEndOfData();
            break;
        }
        chunk->bytesRead++;
        if (c == '\0')
            break;
        if (kept < nameBufferSize - 1)
            buffer[kept++] = static_cast<char>(c);
    }
    buffer[kept] = '\0';
}

// Reads a string and stores a copy in place of *target; false when the copy
// cannot be made.
static bool readChunkName(char** target, Chunk3ds* chunk)
{
    char name[nameBufferSize];
    readChunkString(name, chunk);
    char* copy = strdup(name);
    if (!copy) {
        endReadOutOfMemory();
        return false;
    }
    free(*target);
    *target = copy;
    return true;
}

static void readChunkHeader(Chunk3ds* chunk)
{
    chunk->id = readChunkWord(chunk);
    chunk->length = readChunkDWord(chunk);
}

static void skipChunk(Chunk3ds* chunk)
{
    uint32_t rest = bytesLeft(chunk);
    if (rest == 0)
        return;
    if (fseek(chunkFile, static_cast<long>(rest), SEEK_CUR) != 0)
        endReadAtEndOfData();
    chunk->bytesRead = chunk->length;
}

// Reads the sub-chunks of parent in turn. dispatch reads one it handles and
// returns true; any other is skipped whole. A handled chunk is not skipped to
// its end: what its handler leaves unread is read here as the parent's next
// sub-chunks, which is how face materials behind a face list are reached.
// The walk's record lives on the stack, as the main chunk's does, since
// maxWalkDepth bounds the nesting: a walk needs no memory, so running short
// of it ends none, not even one whose chunks are all skipped.
template <typename Dispatch>
static void walkChunk(Chunk3ds* parent, Dispatch dispatch)
{
    Chunk3ds chunk = {};
    while (!readEnded && parent->bytesRead < parent->length) {
        uint32_t room = parent->length - parent->bytesRead;
        chunk.bytesRead = 0;
        chunk.length = 0;
        if (room >= chunkHeaderSize)
            readChunkHeader(&chunk);
        // A sub-chunk too short for its own header takes the rest of the
        // parent with it; one that runs past the parent is cut at its end.
        bool whole = chunk.length >= chunkHeaderSize;
        if (!whole || chunk.length > room) {
            chunk.length = room;
            dataRanOut = true;
        }
        if (!readEnded && (!whole || !dispatch(&chunk)))
            skipChunk(&chunk);
        parent->bytesRead += chunk.bytesRead;
    }
}

// The number of records of the kind the chunk announces, cut to those that
// fit in the rest of it.
static uint32_t readChunkCount(Chunk3ds* chunk, List3dsKind kind)
{
    uint32_t count = readChunkWord(chunk);
    uint32_t fitting = bytesLeft(chunk) / recordSize3ds(kind);
    if (count > fitting) {
        dataRanOut = true;
        return fitting;
    }
    return count;
}

// Leaves the list's records, which start at the file's position, to be
// decoded later, and steps over them as if they had been read. They lie
// within the file: the main chunk is cut to the file, every sub-chunk to
// the rest of its parent and the count to the rest of its chunk, and every
// read and step counts what it consumes, so no read of the list could have
// met the end of the file. Only a file changed since can hold less; the
// decoding then finds it out.
static void leaveListForLater(RecordList3ds list, Chunk3ds* chunk)
{
    if (list.count == 0)
        return;
    list.offset = ftell(chunkFile);
    pendingLists.add(list);
    uint32_t size = list.count * recordSize3ds(list.kind);
    if (fseek(chunkFile, long(size), SEEK_CUR) != 0) {
        endReadAtEndOfData();
        return;
    }
    chunk->bytesRead += size;
}

template <typename T>
static T* allocateArrayToFill(uint32_t count)
{
    if (count == 0)
        return nullptr;
    T* array = allocateRecordsToFill<T>(count);
    if (!array)
        endReadOutOfMemory();
    return array;
}

static RecordList3ds listOf(List3dsKind kind, const Object3D* object, const Mesh* mesh, uint32_t count)
{
    RecordList3ds list = {};
    list.kind = kind;
    list.mesh = int(mesh - object->meshes);
    list.count = count;
    return list;
}

static void read3dsVertexes(Object3D* object, Mesh* mesh, Chunk3ds* chunk)
{
    uint32_t count = readChunkCount(chunk, List3dsKind::vertexes);
    Vertex* vertexes = allocateArrayToFill<Vertex>(count);
    if (count > 0 && !vertexes)
        return;
    RecordList3ds list = listOf(List3dsKind::vertexes, object, mesh, count);
    list.vertexes = vertexes;
    pendingLists.dropVertexes(list.mesh);
    free(mesh->vertexes);
    mesh->vertexes = vertexes;
    mesh->vertexCount = static_cast<int>(count);
    leaveListForLater(list, chunk);
}

static void read3dsFaces(Object3D* object, Mesh* mesh, Chunk3ds* chunk)
{
    uint32_t count = readChunkCount(chunk, List3dsKind::faces);
    RecordList3ds list = listOf(List3dsKind::faces, object, mesh, count);
    // A later face list replaces the earlier one, and the face materials
    // still to come for that one with it; all corners in one block.
    pendingLists.dropFaces(list.mesh);
    if (!newFaceListToFill(mesh, static_cast<int>(count), size_t(count) * triangleCorners)) {
        endReadOutOfMemory();
        return;
    }
    list.faces = mesh->faces;
    list.corners = mesh->corners;
    leaveListForLater(list, chunk);
}

// Newest first, so of two materials with one name the later one wins.
static Material* findMaterial(Object3D* object, const char* name)
{
    for (Material* material = object->materials; material; material = material->next)
        if (material->name && sameNameIgnoringCase(material->name, name))
            return material;
    return nullptr;
}

static void read3dsFaceMaterials(Object3D* object, Mesh* mesh, Chunk3ds* chunk)
{
    char name[nameBufferSize];
    readChunkString(name, chunk);
    uint32_t count = readChunkCount(chunk, List3dsKind::faceMaterials);
    RecordList3ds list = listOf(List3dsKind::faceMaterials, object, mesh, count);
    list.faces = mesh->faces;
    list.faceCount = uint32_t(mesh->faceCount);
    list.material = findMaterial(object, name);
    leaveListForLater(list, chunk);
}

static void read3dsMapCoords(Object3D* object, Mesh* mesh, Chunk3ds* chunk)
{
    uint32_t count = readChunkCount(chunk, List3dsKind::mapCoords);
    UVMap* map = allocateRecords<UVMap>(1);
    if (!map)
        endReadOutOfMemory();
    UVEntry* entries = allocateArrayToFill<UVEntry>(count);
    if (!map || (count > 0 && !entries)) {
        free(map);
        free(entries);
        return;
    }
    RecordList3ds list = listOf(List3dsKind::mapCoords, object, mesh, count);
    list.entries = entries;
    map->count = static_cast<int>(count);
    map->entries = entries;
    map->next = mesh->uvMaps;
    mesh->uvMaps = map;
    mesh->uvMapCount++;
    leaveListForLater(list, chunk);
}

static void read3dsMeshChunk(Object3D* object, Mesh* mesh, Chunk3ds* chunk, int depth)
{
    walkChunk(chunk, [&](Chunk3ds* sub) {
        switch (sub->id) {
        case CHUNK_TRIANGLE_MESH:
            if (depth >= maxWalkDepth)
                return false;
            read3dsMeshChunk(object, mesh, sub, depth + 1);
            return true;
        case CHUNK_VERTEX_LIST:
            read3dsVertexes(object, mesh, sub);
            return true;
        case CHUNK_FACE_LIST:
            read3dsFaces(object, mesh, sub);
            return true;
        case CHUNK_FACE_MATERIALS:
            read3dsFaceMaterials(object, mesh, sub);
            return true;
        case CHUNK_MAP_COORDS:
            read3dsMapCoords(object, mesh, sub);
            return true;
        case CHUNK_MESH_COLOR:
            mesh->meshColor = readChunkByte(sub);
            return true;
        default:
            return false;
        }
    });
}

static void read3dsNamedObject(Object3D* object, Chunk3ds* chunk, int depth)
{
    Mesh* mesh = appendMesh(object);
    if (!mesh) {
        endReadOutOfMemory();
        return;
    }
    if (readChunkName(&mesh->name, chunk))
        read3dsMeshChunk(object, mesh, chunk, depth);
}

// The last colour sub-chunk gives the colour; none gives black.
static Vector3 readColorChunk(Chunk3ds* chunk)
{
    Vector3 color = {0.0f, 0.0f, 0.0f};
    walkChunk(chunk, [&](Chunk3ds* sub) {
        switch (sub->id) {
        case CHUNK_COLOR_FLOAT:
        case CHUNK_LINEAR_COLOR_FLOAT:
            color.x = readChunkFloat(sub);
            color.y = readChunkFloat(sub);
            color.z = readChunkFloat(sub);
            return true;
        case CHUNK_COLOR_BYTES:
        case CHUNK_LINEAR_COLOR_BYTES:
            color.x = readChunkByte(sub) * byteColorScale;
            color.y = readChunkByte(sub) * byteColorScale;
            color.z = readChunkByte(sub) * byteColorScale;
            return true;
        default:
            return false;
        }
    });
    return color;
}

static float readPercentChunk(Chunk3ds* chunk)
{
    float percent = 0.0f;
    walkChunk(chunk, [&](Chunk3ds* sub) {
        switch (sub->id) {
        case CHUNK_PERCENT_WORD:
            percent = readChunkWord(sub) * percentWordScale;
            return true;
        case CHUNK_PERCENT_FLOAT:
            percent = readChunkFloat(sub);
            return true;
        default:
            return false;
        }
    });
    return percent;
}

static void read3dsMaterial(Material* material, Chunk3ds* chunk, int depth)
{
    walkChunk(chunk, [&](Chunk3ds* sub) {
        switch (sub->id) {
        case CHUNK_MATERIAL_NAME:
            readChunkName(&material->name, sub);
            return true;
        case CHUNK_AMBIENT:
            material->ambient = readColorChunk(sub);
            return true;
        case CHUNK_DIFFUSE:
            material->diffuse = readColorChunk(sub);
            return true;
        case CHUNK_SPECULAR:
            material->specular = readColorChunk(sub);
            return true;
        case CHUNK_SHININESS:
            material->shininess = readPercentChunk(sub);
            return true;
        case CHUNK_SHININESS_STRENGTH:
            material->shininessStrength = readPercentChunk(sub);
            return true;
        case CHUNK_TRANSPARENCY:
            material->transparency = readPercentChunk(sub);
            return true;
        case CHUNK_TWO_SIDED:
            material->twoSided = 1;
            return true;
        case CHUNK_TEXTURE_MAP:
            if (depth >= maxWalkDepth)
                return false;
            read3dsMaterial(material, sub, depth + 1);
            return true;
        case CHUNK_MAP_FILE:
            if (readChunkName(&material->textureFile, sub))
                material->texture = 1;
            return true;
        case CHUNK_MAP_TILING:
            material->mapTiling = readChunkWord(sub);
            return true;
        case CHUNK_MAP_U_SCALE:
            material->mapUScale = readChunkFloat(sub);
            return true;
        case CHUNK_MAP_V_SCALE:
            material->mapVScale = readChunkFloat(sub);
            return true;
        case CHUNK_MAP_U_OFFSET:
            material->mapUOffset = readChunkFloat(sub);
            return true;
        case CHUNK_MAP_V_OFFSET:
            material->mapVOffset = readChunkFloat(sub);
            return true;
        case CHUNK_MAP_ROTATION:
            material->mapRotation = readChunkFloat(sub);
            return true;
        default:
            return false;
        }
    });
}

static void read3dsContainer(Object3D* object, Chunk3ds* chunk, int depth)
{
    walkChunk(chunk, [&](Chunk3ds* sub) {
        switch (sub->id) {
        case CHUNK_EDITOR:
            if (depth >= maxWalkDepth)
                return false;
            read3dsContainer(object, sub, depth + 1);
            return true;
        case CHUNK_NAMED_OBJECT:
            read3dsNamedObject(object, sub, depth + 1);
            return true;
        case CHUNK_MATERIAL: {
            Material* material = newMaterial();
            if (!material) {
                endReadOutOfMemory();
                return true;
            }
            read3dsMaterial(material, sub, depth + 1);
            material->next = object->materials;
            object->materials = material;
            object->materialCount++;
            return true;
        }
        default:
            return false;
        }
    });
}

// Entry i of the newest map belongs to vertex i; a vertex past the map's end
// gets 0, 0. A corner depends on nothing but its vertex and its mesh's
// newest map, so meshes and ranges of one mesh's faces go side by side.
static void assign3dsTexCoords(Object3D* object, LoadWorkers& workers)
{
    auto mappedFaces = [&](size_t m) {
        const Mesh& mesh = object->meshes[m];
        return mesh.uvMaps ? size_t(mesh.faceCount) : 0;
    };
    forEachSegmentRange(workers, size_t(object->meshCount), mappedFaces, recordsPerRange3ds,
                        [&](size_t, size_t m, size_t begin, size_t end) {
                            Mesh& mesh = object->meshes[m];
                            const UVMap* map = mesh.uvMaps;
                            for (size_t f = begin; f < end; f++) {
                                Face& face = mesh.faces[f];
                                for (int c = 0; c < face.cornerCount; c++) {
                                    FaceCorner& corner = face.corners[c];
                                    bool mapped = corner.vertex < uint32_t(map->count);
                                    corner.u = mapped ? map->entries[corner.vertex].u : 0.0f;
                                    corner.v = mapped ? map->entries[corner.vertex].v : 0.0f;
                                }
                            }
                        });
}

// Cuts the main chunk to the file, so that no count read later can make the
// reader allocate more than the file could fill.
static void boundByFileSize(Chunk3ds* chunk)
{
    long here = ftell(chunkFile);
    if (here < 0 || fseek(chunkFile, 0, SEEK_END) != 0)
        return;
    long end = ftell(chunkFile);
    if (fseek(chunkFile, here, SEEK_SET) != 0) {
        readEnded = true;
        return;
    }
    if (end < here)
        return;
    uint64_t available = chunk->bytesRead + static_cast<uint64_t>(end - here);
    if (chunk->length > available) {
        chunk->length = static_cast<uint32_t>(available);
        dataRanOut = true;
    }
}

Object3D* read3dsObject(FILE* file, bool* stoppedEarly, bool* outOfMemory)
{
    LoadWorkers workers;
    return read3dsObject(file, stoppedEarly, outOfMemory, workers);
}

Object3D* read3dsObject(FILE* file, bool* stoppedEarly, bool* outOfMemory, LoadWorkers& workers)
{
    chunkFile = file;
    readEnded = false;
    largestCorners = LargestCorners{};
    dataRanOut = false;
    memoryRanOut = false;
    if (outOfMemory)
        *outOfMemory = false;
    // The main chunk lives on the stack: a file that is no 3DS file is
    // refused for its id alone, whatever memory is left.
    Chunk3ds mainChunk = {};
    readChunkHeader(&mainChunk);
    if (readEnded || mainChunk.id != CHUNK_MAIN)
        return nullptr;
    Object3D* object = static_cast<Object3D*>(calloc(1, sizeof(Object3D)));
    if (!object) {
        if (outOfMemory)
            *outOfMemory = true;
        return nullptr;
    }
    pendingLists.start(fileno(file), workers, largestCorners);
    boundByFileSize(&mainChunk);
    read3dsContainer(object, &mainChunk, 0);
    pendingLists.decode();
    if (!pendingLists.readWhole())
        dataRanOut = true;
    assign3dsTexCoords(object, workers);
    discardUnaddressableFaces(object, largestCorners);
    object->format = ObjectFormat3ds;
    if (stoppedEarly)
        *stoppedEarly = dataRanOut;
    if (outOfMemory)
        *outOfMemory = memoryRanOut;
    return object;
}
