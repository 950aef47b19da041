#pragma once

#include <cstddef>
#include <cstdint>

#include "model/face_cleanup.h"
#include "model/load_workers.h"
#include "model/object3d.h"

// The record lists of a 3DS file (vertexes, faces, map coordinates, face
// materials), which the walk over the chunks steps over and which are
// decoded afterwards on the load's workers: lists side by side, and a long
// list in ranges. The walk has allocated every array and bounded every
// count, so decoding needs no memory and decides nothing.

enum class List3dsKind : uint8_t {
    vertexes,
    faces,
    mapCoords,
    faceMaterials,
};

// The bytes of one record of the kind in the file.
uint32_t recordSize3ds(List3dsKind kind);

// Below this many records a range costs more to hand to a thread than to
// decode: a 10 K-face object stays on the calling thread.
constexpr size_t recordsPerRange3ds = 12 * 1024;

// One list: where its records lie in the file and what they fill, every
// field of every record.
struct RecordList3ds {
    List3dsKind kind;
    int mesh;              // index in the object's mesh array
    long offset;           // of the first record in the file
    uint32_t count;        // records
    Vertex* vertexes;      // vertexes: count of them
    Face* faces;           // faces: count of them; face materials: the mesh's faces
    FaceCorner* corners;   // faces: three for each face
    UVEntry* entries;      // map coordinates: count of them
    Material* material;    // face materials: what the listed faces get, or null
    uint32_t faceCount;    // face materials: the faces an index may name
};

// The lists met since the last decoding, in file order, in a batch of fixed
// size: when it is full, the lists in it are decoded before another is
// taken. Face lists come before the face materials that name their faces,
// a mesh's face materials one list after the other (the later one wins for
// a face). One batch serves one read at a time.
class PendingLists3ds {
public:
    // Starts a read: lists are read from the descriptor's file by position,
    // decoded on workers, and the largest vertex index each face list names
    // raises largest.
    void start(int descriptor, LoadWorkers& workers, LargestCorners& largest);

    void add(const RecordList3ds& list);

    // Forgets the mesh's pending face list and face materials, or its
    // pending vertex list, before their arrays are released.
    void dropFaces(int mesh);
    void dropVertexes(int mesh);

    // Decodes every pending list.
    void decode();

    // False when the file held fewer bytes than the walk found in it (it
    // changed since, or cannot be read by position): the records missing
    // were decoded from zero bytes, the face indexes missing assign nothing.
    bool readWhole() const { return whole; }

    static constexpr size_t capacity = 256;

private:
    void decodeRecords();
    void assignFaceMaterials();
    template <typename Matches>
    void dropWhere(Matches matches);

    int descriptor = -1;
    LoadWorkers* workers = nullptr;
    LargestCorners* largest = nullptr;
    bool whole = true;
    size_t count = 0;
    RecordList3ds lists[capacity];
};
