/*
 * Tests read3dsObject on chunked byte streams built with Writer3ds, on installed sample files, and
 * on truncated, corrupted, deeply nested and memory-starved input. Each case turns bytes into a
 * FILE with openBytes and wraps the result in ObjectPtr so destroyObject runs. isConsistent then
 * walks every count the reader reports and checks vertex indexes and material pointers, which
 * under the address sanitizer turns any count larger than its array into a report. Between them
 * the tests fix which chunks are entered, how repeated, overlong or short chunks resolve, and that
 * the optional stoppedEarly flag is set exactly when the file held less than its chunks announced.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "model/reader_3ds.h"
#include "tests/model/address_space.h"
#include "tests/support/writer_3ds.h"

namespace {

// Lets unique_ptr release reader results through destroyObject; a null result never reaches the
// deleter.
struct ObjectDeleter {
    void operator()(Object3D* object) const { destroyObject(object); }
};
using ObjectPtr = std::unique_ptr<Object3D, ObjectDeleter>;

// Passing nullptr for stoppedEarly, the default, lets tests that do not check the flag ignore it.
// A null return from the reader becomes an empty ObjectPtr.
ObjectPtr read3ds(const std::vector<uint8_t>& bytes, bool* stoppedEarly = nullptr)
{
    FILE* file = openBytes(bytes);
    Object3D* object = read3dsObject(file, stoppedEarly);
    fclose(file);
    return ObjectPtr(object);
}

// Compares by pointer, so a face pointing at a copy of a material with the same name would not
// count as a member of the list.
bool inMaterialList(const Object3D* object, const Material* material)
{
    for (const Material* m = object->materials; m; m = m->next)
        if (m == material)
            return true;
    return false;
}

// Reads the last record an array is said to hold, so that ASan reports a
// count above its array.
template <typename T>
void touch(const T* record)
{
    // XOR-ing each byte into a volatile keeps the compiler from dropping the reads, so every byte
    // of the record is really loaded.
    static volatile unsigned char sink;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record);
    for (size_t i = 0; i < sizeof(T); i++)
        sink = sink ^ bytes[i];
}

// Walks everything the counts promise (ASan catches a count above its array)
// and checks the invariants a reader hands over.
::testing::AssertionResult isConsistent(const Object3D* object)
{
    // A 3DS reader must label what it returns as ObjectFormat3ds, even when the object is empty.
    if (object->format != ObjectFormat3ds)
        return ::testing::AssertionFailure() << "format " << object->format;
    int materials = 0;
    for (const Material* m = object->materials; m; m = m->next) {
        materials++;
        // A nonzero texture id is only valid together with the file name it came from.
        if (m->texture != 0 && !m->textureFile)
            return ::testing::AssertionFailure() << "textured material without a file";
    }
    // materialCount must equal the length of the linked list, since other code may loop by either.
    if (materials != object->materialCount)
        return ::testing::AssertionFailure() << "material count " << object->materialCount << " for " << materials;
    for (int i = 0; i < object->meshCount; i++) {
        const Mesh& mesh = object->meshes[i];
        // A positive count must come with an array; a negative count is always rejected.
        if (mesh.vertexCount < 0 || mesh.faceCount < 0 || (mesh.vertexCount > 0 && !mesh.vertexes)
            || (mesh.faceCount > 0 && !mesh.faces))
            return ::testing::AssertionFailure() << "mesh " << i << " counts without arrays";
        // Touching the last vertex is enough to find a count above the allocation, because the
        // array is contiguous.
        if (mesh.vertexCount > 0)
            touch(&mesh.vertexes[mesh.vertexCount - 1]);
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            // The reader hands over triangles only: every face has exactly three corners.
            if (face.cornerCount != 3 || !face.corners)
                return ::testing::AssertionFailure() << "mesh " << i << " face " << f << " corners";
            for (int c = 0; c < 3; c++)
                if (face.corners[c].vertex >= uint32_t(mesh.vertexCount))
                    return ::testing::AssertionFailure() << "mesh " << i << " face " << f << " names vertex "
                                                         << face.corners[c].vertex;
            // A face's material must point into this object's list, never at a freed or foreign
            // record.
            if (face.material && !inMaterialList(object, face.material))
                return ::testing::AssertionFailure() << "foreign material";
        }
        int maps = 0;
        for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
            maps++;
            if (map->count < 0 || (map->count > 0 && !map->entries))
                return ::testing::AssertionFailure() << "map without entries";
            if (map->count > 0)
                touch(&map->entries[map->count - 1]);
        }
        // The walked length of the UV map list must match uvMapCount, as with materials.
        if (maps != mesh.uvMapCount)
            return ::testing::AssertionFailure() << "map count";
    }
    return ::testing::AssertionSuccess();
}

int totalFaces(const Object3D* object)
{
    int faces = 0;
    for (int i = 0; i < object->meshCount; i++)
        faces += object->meshes[i].faceCount;
    return faces;
}

// Sample files of the peer library's test set, when installed.
const std::string sampleDirectory = "/usr/share/assimp/models/3DS/";

// Returns an empty vector when the file cannot be opened; callers take empty to mean the sample is
// not installed, so an existing empty file looks the same.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    int c;
    while ((c = getc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

// A main chunk around one editor chunk, built by fill.
template <typename Fill>
std::vector<uint8_t> editorFile(Fill fill)
{
    // Every open must be matched by a close; the final close().close() ends the editor chunk and
    // then the main chunk around whatever fill wrote.
    Writer3ds file;
    file.open(ID3DS_MAIN).open(ID3DS_EDITOR);
    fill(file);
    file.close().close();
    return file.bytes();
}

// Opens and closes its own two chunks, so the writer is back at the level it was called at; the
// returned reference lets callers chain another close for an outer chunk, as the nesting tests do.
Writer3ds& material(Writer3ds& file, const std::string& name, float red, float green, float blue)
{
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, name);
    return file.open(ID3DS_DIFFUSE).colorFloat(ID3DS_COLOR_FLOAT, red, green, blue).close().close();
}

// A file of one material whose property chunk holds what fill writes.
ObjectPtr readMaterialProperty(uint16_t property, void (*fill)(Writer3ds&))
{
    // The property chunk holds only what fill writes, so each case sees exactly one kind of
    // sub-chunk content.
    return read3ds(editorFile([&](Writer3ds& file) {
        file.open(ID3DS_MATERIAL).open(property);
        fill(file);
        file.close().close();
    }));
}

// A unit square in the z = 0 plane; vertex indexes 0 to 3 are valid and 4 or more name a missing
// vertex.
const std::vector<Point3ds> fourPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST(Reader3ds, ReadsMaterialsAndMeshes)
{
    ObjectPtr object = read3ds(every3dsChunkFile());
    ASSERT_TRUE(object);
    // every3dsChunkFile is built to use each kind of chunk the reader handles, so this test also
    // exercises isConsistent on a full file.
    ASSERT_TRUE(isConsistent(object.get()));
    EXPECT_EQ(object->format, ObjectFormat3ds);

    ASSERT_EQ(object->materialCount, 2);
    const Material* glass = object->materials;
    const Material* brick = glass->next;
    EXPECT_STREQ(glass->name, "Glass");
    // A transparency of 50 rather than 0.5 shows that a float percentage is kept as written, as
    // PercentagesByKind checks separately.
    EXPECT_FLOAT_EQ(glass->transparency, 50.0f);
    // Glass keeps the diffuse value that newMaterial starts with.
    EXPECT_FLOAT_EQ(glass->diffuse.x, 0.7f);
    EXPECT_EQ(glass->texture, 0u);
    EXPECT_STREQ(brick->name, "Brick");
    // Byte colour components are multiplied by the scale factor, so a stored 51 becomes 51 times
    // it.
    EXPECT_FLOAT_EQ(brick->ambient.x, 51 * 0.003921569f);
    EXPECT_FLOAT_EQ(brick->ambient.y, 102 * 0.003921569f);
    EXPECT_FLOAT_EQ(brick->ambient.z, 1.0f);
    EXPECT_FLOAT_EQ(brick->diffuse.x, 0.25f);
    EXPECT_FLOAT_EQ(brick->diffuse.y, 0.5f);
    EXPECT_FLOAT_EQ(brick->diffuse.z, 0.75f);
    EXPECT_FLOAT_EQ(brick->specular.y, 0.5f);
    EXPECT_FLOAT_EQ(brick->shininess, 0.4f);
    EXPECT_FLOAT_EQ(brick->shininessStrength, 0.3f);
    EXPECT_FLOAT_EQ(brick->transparency, 0.0f);
    EXPECT_EQ(brick->twoSided, 1);
    EXPECT_STREQ(brick->textureFile, "brick.png");
    EXPECT_EQ(brick->texture, 1u);
    // The tiling word is kept exactly as stored, with no decoding of its bits.
    EXPECT_EQ(brick->mapTiling, 0x10);
    EXPECT_FLOAT_EQ(brick->mapUScale, 2.0f);
    EXPECT_FLOAT_EQ(brick->mapVScale, 3.0f);
    EXPECT_FLOAT_EQ(brick->mapUOffset, 0.25f);
    EXPECT_FLOAT_EQ(brick->mapVOffset, 0.5f);
    EXPECT_FLOAT_EQ(brick->mapRotation, 45.0f);

    ASSERT_EQ(object->meshCount, 2);
    const Mesh& box = object->meshes[0];
    EXPECT_STREQ(box.name, "Box");
    EXPECT_EQ(box.meshColor, 5);
    ASSERT_EQ(box.vertexCount, 4);
    // The file's (x, y, z) is kept as (x, z, -y).
    EXPECT_FLOAT_EQ(box.vertexes[0].position.x, 1.0f);
    // Traced through the axis change, position (1, 3, -2) comes from a file vertex of (1, 2, 3).
    EXPECT_FLOAT_EQ(box.vertexes[0].position.y, 3.0f);
    EXPECT_FLOAT_EQ(box.vertexes[0].position.z, -2.0f);
    EXPECT_FLOAT_EQ(box.vertexes[3].position.z, -11.0f);
    ASSERT_EQ(box.faceCount, 2);
    EXPECT_EQ(box.faces[0].cornerCount, 3);
    // Flags come from the fourth word of each face record and are kept as written.
    EXPECT_EQ(box.faces[0].flags, 7);
    EXPECT_EQ(box.faces[1].flags, 3);
    EXPECT_EQ(box.faces[1].corners[0].vertex, 0);
    EXPECT_EQ(box.faces[1].corners[1].vertex, 2);
    EXPECT_EQ(box.faces[1].corners[2].vertex, 3);
    // Face material names have been resolved to pointers into the object's material list.
    EXPECT_EQ(box.faces[0].material, brick);
    EXPECT_EQ(box.faces[1].material, glass);
    EXPECT_EQ(box.uvMapCount, 1);
    // Corner texture coordinates are copied from the UV map entry of the corner's vertex, here
    // vertex 3.
    EXPECT_FLOAT_EQ(box.faces[1].corners[2].u, 0.3f);
    EXPECT_FLOAT_EQ(box.faces[1].corners[2].v, 0.8f);
    // The 3DS reader sets no surface tag on any face.
    EXPECT_EQ(box.faces[0].surfaceTag, 0);

    // A named object holding a camera is still a mesh.
    const Mesh& camera = object->meshes[1];
    // The camera object has no vertex or face lists, yet it still takes a mesh slot with its name.
    EXPECT_STREQ(camera.name, "Camera01");
    EXPECT_EQ(camera.vertexCount, 0);
    EXPECT_EQ(camera.faceCount, 0);
    EXPECT_EQ(camera.uvMapCount, 0);
}

TEST(Reader3ds, RefusesOtherFilesAfterSixBytes)
{
    ByteWriter lwo;
    // A LightWave header: the first chunk id is already wrong, so the reader gives up without
    // looking further.
    lwo.text("FORM").u32be(4).text("LWO2");
    FILE* file = openBytes(lwo.data);
    EXPECT_EQ(read3dsObject(file), nullptr);
    // The stream is left six bytes in: the reader reads one chunk header, sees the wrong id and
    // stops there.
    EXPECT_EQ(ftell(file), 6);
    fclose(file);

    // Too short to hold a header, even when the bytes present are right.
    std::vector<uint8_t> header = {0x4D, 0x4D, 6, 0, 0, 0};
    // Every prefix shorter than the full six header bytes is refused, including the empty stream.
    for (size_t size = 0; size < header.size(); size++)
        EXPECT_EQ(read3ds(std::vector<uint8_t>(header.begin(), header.begin() + size)), nullptr) << size;
}

// The stated length of the main chunk never makes the reader fail: too small, zero or far past the
// end, the result is an empty object rather than null.
TEST(Reader3ds, MainChunkWithoutSubChunksGivesEmptyObject)
{
    // Stated lengths: exact, below a header, zero, far past the file.
    for (uint32_t length : {6u, 3u, 0u, 0xFFFFFFFFu}) {
        Writer3ds file;
        file.header(ID3DS_MAIN, length);
        ObjectPtr object = read3ds(file.bytes());
        ASSERT_TRUE(object) << length;
        EXPECT_EQ(object->format, ObjectFormat3ds);
        EXPECT_EQ(object->meshCount, 0);
        // With no meshes the array stays null instead of being a zero-length allocation.
        EXPECT_EQ(object->meshes, nullptr);
        EXPECT_EQ(object->materialCount, 0);
    }
}

TEST(Reader3ds, EntersNamedObjectsAndContainersAtAnyPlace)
{
    // A named object directly under main, editor chunks nested in editor chunks, a triangle mesh
    // inside another one, and a material after the editor has closed must all be found.
    Writer3ds file;
    file.open(ID3DS_MAIN);
    file.open(ID3DS_NAMED_OBJECT).string("top").vertexList({{1, 2, 3}}).close();
    file.open(ID3DS_EDITOR).open(ID3DS_EDITOR).open(ID3DS_EDITOR);
    file.open(ID3DS_NAMED_OBJECT).string("deep").open(ID3DS_TRIANGLE_MESH).open(ID3DS_TRIANGLE_MESH);
    file.vertexList(fourPoints).openFaceList({{0, 1, 2, 0}}).close();
    file.close().close().close();
    file.close().close().close();
    // The trailing close() ends the main chunk, so this material sits directly under main, after
    // the editor.
    material(file, "late", 1, 0, 0).close();

    ObjectPtr object = read3ds(file.bytes());
    ASSERT_TRUE(object);
    ASSERT_EQ(object->meshCount, 2);
    EXPECT_STREQ(object->meshes[0].name, "top");
    EXPECT_EQ(object->meshes[0].vertexCount, 1);
    EXPECT_STREQ(object->meshes[1].name, "deep");
    EXPECT_EQ(object->meshes[1].vertexCount, 4);
    EXPECT_EQ(object->meshes[1].faceCount, 1);
    ASSERT_EQ(object->materialCount, 1);
    EXPECT_STREQ(object->materials->name, "late");
}

TEST(Reader3ds, FaceMaterialsMatchEarlierMaterialsIgnoringCaseNewestFirst)
{
    // Two materials differ only in case; the face list asks for "red", which names neither
    // exactly.
    auto bytes = editorFile([](Writer3ds& file) {
        material(file, "Red", 1, 0, 0);
        material(file, "RED", 0, 0, 1);
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 3, 0}});
        file.faceMaterials("red", {0});
        file.faceMaterials("Green", {1});
        // Indexes 9 and 65535 lie beyond the four faces and must be ignored without harm, just as
        // the unknown name is.
        file.faceMaterials("Nothing", {2, 9, 65535});
        file.close().close();
        // Green is written after the named object that uses it, so it is not yet in the list when
        // the face materials are resolved.
        material(file, "Green", 0, 1, 0);
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    ASSERT_TRUE(isConsistent(object.get()));
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.faceCount, 4);
    ASSERT_NE(mesh.faces[0].material, nullptr);
    // With case ignored both materials match, and the newer "RED" wins.
    EXPECT_STREQ(mesh.faces[0].material->name, "RED");
    EXPECT_EQ(mesh.faces[1].material, nullptr) << "a material read later is not seen";
    EXPECT_EQ(mesh.faces[2].material, nullptr);
    EXPECT_EQ(mesh.faces[3].material, nullptr);
}

// A percentage word counts hundredths (50 gives 0.5), a float is kept as is (50 gives 50), the
// last sub-chunk overrides earlier ones, and a shininess chunk holding no percentage leaves 0
// rather than the default of 1 that newMaterial sets.
TEST(Reader3ds, PercentagesByKind)
{
    struct Case {
        const char* name;
        void (*fill)(Writer3ds&);
        float expected;
    } cases[] = {
        {"word is hundredths", [](Writer3ds& f) { f.percentWord(50); }, 0.5f},
        {"float is taken as is", [](Writer3ds& f) { f.percentFloat(50.0f); }, 50.0f},
        {"last one wins", [](Writer3ds& f) { f.percentFloat(7.0f).percentWord(25); }, 0.25f},
        {"none gives zero", [](Writer3ds& f) { f.colorBytes(ID3DS_COLOR_BYTES, 1, 2, 3); }, 0.0f},
    };
    for (const Case& c : cases) {
        ObjectPtr object = readMaterialProperty(ID3DS_SHININESS, c.fill);
        ASSERT_TRUE(object);
        ASSERT_EQ(object->materialCount, 1);
        EXPECT_FLOAT_EQ(object->materials->shininess, c.expected) << c.name;
    }
}

// Float and linear float colours are taken as written, byte colours are scaled, and a later
// sub-chunk overrides an earlier one. A diffuse chunk with no colour inside yields black instead
// of the 0.7 default.
TEST(Reader3ds, ColorChunksLastSubChunkWins)
{
    const float byteScale = 0.003921569f;
    struct Case {
        const char* name;
        void (*fill)(Writer3ds&);
        Vector3 expected;
    } cases[] = {
        {"floats", [](Writer3ds& f) { f.colorFloat(ID3DS_COLOR_FLOAT, 0.1f, 0.2f, 0.3f); }, {0.1f, 0.2f, 0.3f}},
        {"linear floats", [](Writer3ds& f) { f.colorFloat(ID3DS_LINEAR_COLOR_FLOAT, 0.4f, 0.5f, 0.6f); },
         {0.4f, 0.5f, 0.6f}},
        {"bytes then linear bytes",
         [](Writer3ds& f) {
             f.colorBytes(ID3DS_COLOR_BYTES, 255, 0, 0);
             f.colorBytes(ID3DS_LINEAR_COLOR_BYTES, 0, 51, 255);
         },
         {0.0f, 51 * byteScale, 255 * byteScale}},
        {"no colour is black", [](Writer3ds& f) { f.percentWord(80); }, {0.0f, 0.0f, 0.0f}},
        {"empty is black", [](Writer3ds&) {}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ObjectPtr object = readMaterialProperty(ID3DS_DIFFUSE, c.fill);
        ASSERT_TRUE(object);
        const Vector3& diffuse = object->materials->diffuse;
        EXPECT_FLOAT_EQ(diffuse.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(diffuse.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(diffuse.z, c.expected.z) << c.name;
    }
}

TEST(Reader3ds, NewestMapGivesCornersTheirCoordinates)
{
    auto bytes = editorFile([](Writer3ds& file) {
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList(fourPoints);
        file.mapCoords({{9, 9}, {9, 9}, {9, 9}, {9, 9}});
        file.openFaceList({{0, 1, 2, 0}, {2, 3, 0, 0}}).close();
        // Shorter than the vertex list: vertexes 2 and 3 have no entry.
        file.mapCoords({{0.5f, 0.25f}, {0.75f, 1.0f}});
        file.close();
        file.open(ID3DS_NAMED_OBJECT).string("plain").vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}}).close().close();
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    const Mesh& mesh = object->meshes[0];
    // Both maps are kept on the mesh; only the newest one sets corner coordinates.
    EXPECT_EQ(mesh.uvMapCount, 2);
    const FaceCorner* first = mesh.faces[0].corners;
    const FaceCorner* second = mesh.faces[1].corners;
    EXPECT_FLOAT_EQ(first[0].u, 0.5f);
    EXPECT_FLOAT_EQ(first[0].v, 0.25f);
    EXPECT_FLOAT_EQ(first[1].u, 0.75f);
    EXPECT_FLOAT_EQ(first[1].v, 1.0f);
    // Corners on vertexes 2 and 3 lie beyond the shorter map and get zero.
    for (const FaceCorner* corner : {&first[2], &second[0], &second[1]}) {
        EXPECT_EQ(corner->u, 0.0f);
        EXPECT_EQ(corner->v, 0.0f);
    }
    // Corner 2 of the second face is vertex 0, so it takes the first entry's u of 0.5.
    EXPECT_FLOAT_EQ(second[2].u, 0.5f);
    const Mesh& plain = object->meshes[1];
    // A mesh without any map keeps zero coordinates on its corners.
    EXPECT_EQ(plain.uvMapCount, 0);
    EXPECT_EQ(plain.faces[0].corners[1].u, 0.0f);
}

TEST(Reader3ds, SmoothingGroupsBehindFaceMaterialsAreSkipped)
{
    auto bytes = editorFile([](Writer3ds& file) {
        material(file, "paint", 1, 1, 1);
        file.open(ID3DS_NAMED_OBJECT).string("first").vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}, {0, 2, 3, 0}}).faceMaterials("paint", {1});
        // Group bits that look like chunk ids must not be read as chunks.
        file.open(ID3DS_SMOOTHING_GROUPS).dword(ID3DS_FACE_MATERIALS).dword(ID3DS_VERTEX_LIST).close();
        file.close().close();
        file.open(ID3DS_NAMED_OBJECT).string("second").vertexList({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
        file.openFaceList({{2, 1, 0, 0}}).close().close();
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->meshCount, 2);
    EXPECT_EQ(object->meshes[0].faces[0].material, nullptr);
    EXPECT_EQ(object->meshes[0].faces[1].material, object->materials);
    EXPECT_STREQ(object->meshes[1].name, "second");
    EXPECT_EQ(object->meshes[1].vertexCount, 3);
    EXPECT_EQ(object->meshes[1].faceCount, 1);
}

TEST(Reader3ds, LaterListsReplaceEarlierOnes)
{
    auto bytes = editorFile([](Writer3ds& file) {
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}, {0, 2, 3, 0}}).close();
        file.vertexList({{5, 6, 7}, {1, 1, 1}, {2, 2, 2}});
        file.openFaceList({{2, 1, 0, 9}}).close();
        file.close();
        file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "old").stringChunk(ID3DS_MATERIAL_NAME, "new");
        file.stringChunk(ID3DS_MAP_FILE, "a.png").stringChunk(ID3DS_MAP_FILE, "b.png").close();
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.vertexCount, 3);
    EXPECT_FLOAT_EQ(mesh.vertexes[0].position.x, 5.0f);
    ASSERT_EQ(mesh.faceCount, 1);
    // The replacing face list's single face carries flag 9 and indexes vertexes 0 to 2 of the new
    // three-vertex list.
    EXPECT_EQ(mesh.faces[0].flags, 9);
    EXPECT_STREQ(object->materials->name, "new");
    EXPECT_STREQ(object->materials->textureFile, "b.png");
}

TEST(Reader3ds, CountsAreCutToWhatTheirChunkHolds)
{
    // Each list claims 65,535 records but holds two (all zero); the chunk
    // after it must still be read.
    struct Case {
        uint16_t list;
        size_t recordSize;
        int (*count)(const Mesh&);
    } cases[] = {
        {ID3DS_VERTEX_LIST, 12, [](const Mesh& m) { return m.vertexCount; }},
        {ID3DS_FACE_LIST, 8, [](const Mesh& m) { return m.faceCount; }},
        {ID3DS_MAP_COORDS, 8, [](const Mesh& m) { return m.uvMaps->count; }},
    };
    for (const Case& c : cases) {
        auto bytes = editorFile([&](Writer3ds& file) {
            file.open(ID3DS_NAMED_OBJECT).string("m").open(ID3DS_TRIANGLE_MESH);
            file.vertexList(fourPoints);
            // The count word claims 65,535 records, but only two records of zero bytes follow
            // before the chunk is closed.
            file.open(c.list).word(65535).out.raw(std::vector<uint8_t>(2 * c.recordSize, 0));
            file.close().open(ID3DS_MESH_COLOR).byte(9).close();
            file.close().close();
        });
        bool stoppedEarly = false;
        ObjectPtr object = read3ds(bytes, &stoppedEarly);
        ASSERT_TRUE(object) << c.list;
        ASSERT_TRUE(isConsistent(object.get())) << c.list;
        // Cutting a count to what its chunk holds is reported through stoppedEarly, while reading
        // goes on.
        EXPECT_TRUE(stoppedEarly) << c.list;
        EXPECT_EQ(c.count(object->meshes[0]), 2) << c.list;
        EXPECT_EQ(object->meshes[0].meshColor, 9) << c.list;
    }

    auto bytes = editorFile([](Writer3ds& file) {
        material(file, "paint", 1, 1, 1);
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}});
        // The face material list claims 65,535 indexes but holds only one, index 2, so only face 2
        // gets the material.
        file.open(ID3DS_FACE_MATERIALS).string("paint").word(65535).word(2).close();
        file.close().close();
    });
    bool stoppedEarly = false;
    ObjectPtr object = read3ds(bytes, &stoppedEarly);
    ASSERT_TRUE(object);
    EXPECT_TRUE(stoppedEarly);
    const Mesh& mesh = object->meshes[0];
    EXPECT_EQ(mesh.faces[0].material, nullptr);
    EXPECT_EQ(mesh.faces[1].material, nullptr);
    EXPECT_EQ(mesh.faces[2].material, object->materials);
}

TEST(Reader3ds, SubChunkRunningPastItsParentEndsWithIt)
{
    // The named object's length is set far past its parent editor chunk, and the material after it
    // sits under main.
    Writer3ds file;
    file.open(ID3DS_MAIN).open(ID3DS_EDITOR);
    file.header(ID3DS_NAMED_OBJECT, 0xFFFFFFF0u).string("long").vertexList(fourPoints);
    file.close();
    material(file, "after", 0, 0, 1).close();

    bool stoppedEarly = false;
    ObjectPtr object = read3ds(file.bytes(), &stoppedEarly);
    ASSERT_TRUE(object);
    // The overlong chunk is clipped at the end of its editor parent: its vertex list is read, and
    // reading resumes at the main level, where the material is found.
    EXPECT_TRUE(stoppedEarly);
    ASSERT_EQ(object->meshCount, 1);
    EXPECT_EQ(object->meshes[0].vertexCount, 4);
    ASSERT_EQ(object->materialCount, 1);
    EXPECT_STREQ(object->materials->name, "after");
}

TEST(Reader3ds, SubChunkShorterThanItsHeaderEndsItsParent)
{
    // Lengths of 0, 1 and 5 are all below the six-byte chunk header.
    for (uint32_t length : {0u, 1u, 5u}) {
        auto bytes = editorFile([&](Writer3ds& file) {
            file.open(ID3DS_NAMED_OBJECT).string("a").vertexList(fourPoints);
            // The byte after the bad header is left where chunk data would go; none of it is read
            // as a mesh colour.
            file.header(ID3DS_MESH_COLOR, length).byte(7);
            file.openFaceList({{0, 1, 2, 0}}).close();
            file.close();
            file.open(ID3DS_NAMED_OBJECT).string("b").vertexList({{1, 1, 1}}).close();
        });
        bool stoppedEarly = false;
        ObjectPtr object = read3ds(bytes, &stoppedEarly);
        ASSERT_TRUE(object) << length;
        EXPECT_TRUE(stoppedEarly) << length;
        // The bad sub-chunk ends only its parent named object; the next named object "b" is still
        // read in full.
        ASSERT_EQ(object->meshCount, 2) << length;
        EXPECT_EQ(object->meshes[0].vertexCount, 4);
        EXPECT_EQ(object->meshes[0].faceCount, 0) << "the rest of the named object is passed over";
        EXPECT_EQ(object->meshes[0].meshColor, 0);
        EXPECT_STREQ(object->meshes[1].name, "b");
        EXPECT_EQ(object->meshes[1].vertexCount, 1);
    }
}

TEST(Reader3ds, EveryTruncationLoadsCleanly)
{
    // The sample file is added only when installed, so the test runs either way.
    std::vector<std::vector<uint8_t>> files = {every3dsChunkFile()};
    std::vector<uint8_t> sample = fileBytes(sampleDirectory + "test1.3ds");
    if (!sample.empty())
        files.push_back(sample);
    for (const std::vector<uint8_t>& whole : files) {
        for (size_t size = 0; size <= whole.size(); size++) {
            bool stoppedEarly = false;
            ObjectPtr object = read3ds(std::vector<uint8_t>(whole.begin(), whole.begin() + size), &stoppedEarly);
            // Below six bytes there is no full header, and no object is expected.
            if (size < 6) {
                EXPECT_FALSE(object) << size;
                continue;
            }
            ASSERT_TRUE(object) << size;
            ASSERT_TRUE(isConsistent(object.get())) << "cut at " << size << " of " << whole.size();
            // Only the whole file holds everything its chunks announce.
            EXPECT_EQ(stoppedEarly, size < whole.size()) << "cut at " << size << " of " << whole.size();
        }
    }
}

TEST(Reader3ds, TruncatedListKeepsItsWholeRecords)
{
    auto bytes = editorFile([](Writer3ds& file) {
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList(fourPoints).close();
    });
    // Cut in the middle of the third vertex, chunk lengths left as written.
    const size_t thirdVertexEnd = bytes.size() - 12;
    // Cutting five bytes before the end of the third vertex leaves only vertexes 0 and 1 whole, so
    // the partial third is dropped.
    bytes.resize(thirdVertexEnd - 5);
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->meshCount, 1);
    EXPECT_EQ(object->meshes[0].vertexCount, 2);
    // Vertex 1 of fourPoints is (1, 0, 0), whose x keeps its place through the axis change.
    EXPECT_FLOAT_EQ(object->meshes[0].vertexes[1].position.x, 1.0f);
}

// The walk steps over the record lists, which are read by position after
// it. A file that by then holds less than the walk found (here a stream in
// memory, which has no descriptor to read by position) keeps the counts,
// gives zero records for what is missing and face indexes that assign
// nothing, and is reported as cut short.
TEST(Reader3ds, ListsTheFileNoLongerHoldsComeAsZeroRecords)
{
    auto bytes = editorFile([](Writer3ds& file) {
        material(file, "paint", 1, 1, 1);
        file.open(ID3DS_NAMED_OBJECT).string("m").vertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        file.mapCoords({{0.5f, 0.25f}, {0.75f, 1}});
        file.openFaceList({{2, 1, 0, 7}, {0, 2, 1, 9}}).faceMaterials("paint", {0, 1}).close();
        file.close();
    });
    // fmemopen gives a stream over the buffer in place of openBytes.
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_TRUE(stream);
    bool stoppedEarly = false;
    ObjectPtr object(read3dsObject(stream, &stoppedEarly));
    fclose(stream);
    ASSERT_TRUE(object);
    ASSERT_TRUE(isConsistent(object.get()));
    EXPECT_TRUE(stoppedEarly);
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.vertexCount, 3);
    for (int v = 0; v < mesh.vertexCount; v++) {
        EXPECT_EQ(mesh.vertexes[v].position.x, 0.0f) << v;
        EXPECT_EQ(mesh.vertexes[v].position.y, 0.0f) << v;
        EXPECT_EQ(mesh.vertexes[v].position.z, 0.0f) << v;
    }
    ASSERT_EQ(mesh.uvMapCount, 1);
    ASSERT_EQ(mesh.uvMaps->count, 2);
    EXPECT_EQ(mesh.uvMaps->entries[1].u, 0.0f);
    ASSERT_EQ(mesh.faceCount, 2);
    for (int f = 0; f < mesh.faceCount; f++) {
        const Face& face = mesh.faces[f];
        // Face records read as zeros give flag 0 and, with every index 0, faces on vertex 0 only.
        EXPECT_EQ(face.flags, 0) << f;
        // The face material indexes 0 and 1 are read as well, yet no face receives the material.
        EXPECT_EQ(face.material, nullptr) << f;
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(face.corners[c].vertex, 0u) << f;
            EXPECT_EQ(face.corners[c].u, 0.0f) << f;
        }
    }
}

TEST(Reader3ds, ListClaimingMoreThanTheFileAllocatesOnlyWhatItHolds)
{
    Writer3ds file;
    // Main and the named object both claim lengths far beyond the file, so only the end of the
    // bytes limits the vertex list.
    file.header(ID3DS_MAIN, 0xFFFFFFFFu).header(ID3DS_NAMED_OBJECT, 0xFFFFFFF0u).string("m");
    // 8 bytes of header and count plus 65,535 records of 12 bytes: the length agrees with the
    // count, while only six floats, two vertexes, follow.
    file.header(ID3DS_VERTEX_LIST, 8 + 65535 * 12).word(65535);
    file.real(1).real(2).real(3).real(4).real(5).real(6);
    ObjectPtr object = read3ds(file.bytes());
    ASSERT_TRUE(object);
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];
    EXPECT_EQ(mesh.vertexCount, 2);
    // The allocation must follow the two vertexes the file holds, not the claimed 65,535.
    EXPECT_LT(malloc_usable_size(mesh.vertexes), 100 * sizeof(Vertex));
}

// A depth of 8 must be read and a depth of 100000 must not, so the bound on nesting lies between
// the two. Either way, the chunks after the over-deep branch must still be read.
TEST(Reader3ds, NestingBeyondTheBoundIsSkippedWhole)
{
    struct Case {
        const char* name;
        void (*fill)(Writer3ds&, int depth);
        bool (*deepPartRead)(const Object3D&);
        bool (*restRead)(const Object3D&);
    } cases[] = {
        {"containers",
         [](Writer3ds& f, int depth) {
             for (int i = 0; i < depth; i++)
                 f.open(ID3DS_EDITOR);
             f.open(ID3DS_NAMED_OBJECT).string("deep").close();
             for (int i = 0; i < depth; i++)
                 f.close();
             f.open(ID3DS_NAMED_OBJECT).string("top").close();
         },
         [](const Object3D& o) { return o.meshCount == 2; },
         [](const Object3D& o) { return o.meshCount > 0 && !strcmp(o.meshes[o.meshCount - 1].name, "top"); }},
        {"meshes",
         [](Writer3ds& f, int depth) {
             f.open(ID3DS_NAMED_OBJECT).string("m");
             for (int i = 0; i < depth; i++)
                 f.open(ID3DS_TRIANGLE_MESH);
             f.vertexList({{1, 1, 1}});
             for (int i = 0; i < depth; i++)
                 f.close();
             f.open(ID3DS_MESH_COLOR).byte(3).close().close();
         },
         [](const Object3D& o) { return o.meshes[0].vertexCount == 1; },
         [](const Object3D& o) { return o.meshes[0].meshColor == 3; }},
        {"texture maps",
         [](Writer3ds& f, int depth) {
             f.open(ID3DS_MATERIAL);
             for (int i = 0; i < depth; i++)
                 f.open(ID3DS_TEXTURE_MAP);
             f.stringChunk(ID3DS_MAP_FILE, "deep.png");
             for (int i = 0; i < depth; i++)
                 f.close();
             f.chunk(ID3DS_TWO_SIDED).close();
         },
         [](const Object3D& o) { return o.materials->textureFile != nullptr; },
         [](const Object3D& o) { return o.materials->twoSided == 1; }},
    };
    for (const Case& c : cases) {
        for (int depth : {8, 100000}) {
            Writer3ds file;
            file.open(ID3DS_MAIN);
            c.fill(file, depth);
            file.close();
            ObjectPtr object = read3ds(file.bytes());
            ASSERT_TRUE(object) << c.name;
            ASSERT_TRUE(isConsistent(object.get())) << c.name;
            // The deep part is read exactly when the depth is 8.
            EXPECT_EQ(c.deepPartRead(*object), depth == 8) << c.name << " at depth " << depth;
            EXPECT_TRUE(c.restRead(*object)) << c.name << " at depth " << depth;
        }
    }
}

TEST(Reader3ds, LongNamesAreCutAndConsumedWhole)
{
    // Names are kept to 255 characters; the rest of each long string must still be consumed so
    // that the chunks after it parse.
    const std::string longName(300, 'n');
    const std::string kept(255, 'n');
    auto bytes = editorFile([&](Writer3ds& file) {
        file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, longName);
        file.stringChunk(ID3DS_MAP_FILE, longName + ".png").chunk(ID3DS_TWO_SIDED).close();
        file.open(ID3DS_NAMED_OBJECT).string(longName).vertexList(fourPoints);
        file.openFaceList({{0, 1, 2, 0}}).faceMaterials(longName, {0}).close().close();
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    const Material* material = object->materials;
    EXPECT_EQ(material->name, kept);
    // The map file name is cut before its ".png" suffix, since the first 255 characters are all
    // 'n'.
    EXPECT_EQ(material->textureFile, kept);
    EXPECT_EQ(material->twoSided, 1);
    const Mesh& mesh = object->meshes[0];
    EXPECT_EQ(mesh.name, kept);
    EXPECT_EQ(mesh.vertexCount, 4);
    // The face material lookup uses the same cut name, so it still finds the material.
    EXPECT_EQ(mesh.faces[0].material, material);
}

TEST(Reader3ds, NameWithoutNulEndsWithItsChunk)
{
    auto bytes = editorFile([](Writer3ds& file) {
        // The name is written with no terminating NUL, so the string ends where its chunk ends.
        file.open(ID3DS_MATERIAL).open(ID3DS_MATERIAL_NAME);
        file.out.text("abc");
        file.close();
        file.open(ID3DS_AMBIENT).colorFloat(ID3DS_COLOR_FLOAT, 0.5f, 0.5f, 0.5f).close().close();
    });
    ObjectPtr object = read3ds(bytes);
    ASSERT_TRUE(object);
    EXPECT_STREQ(object->materials->name, "abc");
    // The ambient chunk after the unterminated name is still read.
    EXPECT_FLOAT_EQ(object->materials->ambient.x, 0.5f);
}

TEST(Reader3ds, FacesNamingMissingVertexesAreDropped)
{
    struct Case {
        const char* name;
        bool vertexesFirst;
        bool withVertexes;
        std::vector<int> keptFlags;
    } cases[] = {
        {"vertex list first", true, true, {1, 3}},
        {"face list first", false, true, {1, 3}},
        {"no vertex list", false, false, {}},
    };
    for (const Case& c : cases) {
        auto bytes = editorFile([&](Writer3ds& file) {
            material(file, "paint", 1, 1, 1);
            file.open(ID3DS_NAMED_OBJECT).string("m");
            if (c.vertexesFirst)
                file.vertexList(fourPoints);
            file.mapCoords({{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.4f}, {0.5f, 0.5f}});
            file.openFaceList({{0, 1, 2, 1}, {0, 1, 4, 2}, {3, 2, 1, 3}, {65535, 0, 1, 4}});
            // The material is given to face 2 by its index in the file's list; after the drop that
            // face sits at position 1.
            file.faceMaterials("paint", {2}).close();
            if (!c.vertexesFirst && c.withVertexes)
                file.vertexList(fourPoints);
            file.close();
        });
        ObjectPtr object = read3ds(bytes);
        ASSERT_TRUE(object) << c.name;
        ASSERT_TRUE(isConsistent(object.get())) << c.name;
        const Mesh& mesh = object->meshes[0];
        ASSERT_EQ(mesh.faceCount, static_cast<int>(c.keptFlags.size())) << c.name;
        for (int i = 0; i < mesh.faceCount; i++)
            EXPECT_EQ(mesh.faces[i].flags, c.keptFlags[i]) << c.name;
        if (mesh.faceCount == 2) {
            EXPECT_EQ(mesh.faces[0].material, nullptr);
            EXPECT_EQ(mesh.faces[1].material, object->materials);
            // The kept face with flag 3 starts on vertex 3, whose map entry is the fourth, 0.4.
            EXPECT_FLOAT_EQ(mesh.faces[1].corners[0].u, 0.4f);
        }
    }
}

TEST(Reader3ds, CorruptedFilesLoadCleanly)
{
    const std::vector<uint8_t> whole = every3dsChunkFile();
    // The fixed seed makes every round reproducible from its number.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; round++) {
        std::vector<uint8_t> bytes = whole;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; i++) {
            // The first six bytes are never touched, so the header stays valid and a null result
            // counts as a failure.
            size_t at = 6 + random() % (bytes.size() - 6);
            // About a third of the changes write 0xFF and the rest write a random byte.
            bytes[at] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
        }
        ObjectPtr object = read3ds(bytes);
        ASSERT_TRUE(object) << round;
        ASSERT_TRUE(isConsistent(object.get())) << round;
    }
}

TEST(Reader3ds, SyntheticGridSplitsIntoObjects)
{
    // A face list's count is a 16-bit word, so one mesh holds at most 65,535 faces; 140,001 is
    // above 2 × 65,535 = 131,070, which takes three meshes.
    const int faceCount = 140001;
    ObjectPtr object = read3ds(synthetic3dsGrid(faceCount));
    ASSERT_TRUE(object);
    ASSERT_TRUE(isConsistent(object.get()));
    EXPECT_EQ(totalFaces(object.get()), faceCount);
    EXPECT_EQ(object->meshCount, 3);
    ASSERT_EQ(object->materialCount, 1);
    EXPECT_STREQ(object->materials->textureFile, "grid.png");
    for (int i = 0; i < object->meshCount; i++) {
        const Mesh& mesh = object->meshes[i];
        EXPECT_LE(mesh.vertexCount, 65535);
        EXPECT_EQ(mesh.uvMapCount, 1);
        // The last face of every part carries the single material, so face materials were split
        // along with the faces.
        EXPECT_EQ(mesh.faces[mesh.faceCount - 1].material, object->materials);
    }
}

TEST(Reader3ds, ReadsSampleFiles)
{
    struct Case {
        const char* file;
        int meshes;
        int materials;
        int faces;
    } cases[] = {
        {"test1.3ds", 9, 3, 108},
        {"cubes_with_alpha.3DS", 5, 5, 60},
        {"fels.3ds", 1, 1, 768},
        {"CameraRollAnimWithChildObject.3ds", 3, 0, 24},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fileBytes(sampleDirectory + c.file);
        // GTEST_SKIP returns from the whole test, so the first missing file skips the remaining
        // cases as well.
        if (bytes.empty())
            GTEST_SKIP() << "sample files not installed";
        ObjectPtr object = read3ds(bytes);
        ASSERT_TRUE(object) << c.file;
        ASSERT_TRUE(isConsistent(object.get())) << c.file;
        EXPECT_EQ(object->meshCount, c.meshes) << c.file;
        EXPECT_EQ(object->materialCount, c.materials) << c.file;
        EXPECT_EQ(totalFaces(object.get()), c.faces) << c.file;
        for (int i = 0; i < object->meshCount; i++)
            for (int f = 0; f < object->meshes[i].faceCount; f++)
                ASSERT_EQ(object->meshes[i].faces[f].material != nullptr, c.materials > 0) << c.file;
    }
}

#if !UNDER_ADDRESS_SANITIZER
namespace {

// Without the sanitizer a count above its array goes unseen; ask the
// allocator how much each array really holds.
bool arraysHoldTheirCounts(const Object3D* object)
{
    // Each array must hold at least what its count promises, measured by the allocator.
    for (int i = 0; i < object->meshCount; i++) {
        const Mesh& mesh = object->meshes[i];
        if (malloc_usable_size(mesh.vertexes) < mesh.vertexCount * sizeof(Vertex)
            || malloc_usable_size(mesh.faces) < mesh.faceCount * sizeof(Face))
            return false;
        // A null corners block counts as holding nothing, so any face would then fail the range
        // check.
        size_t corners = mesh.corners ? malloc_usable_size(mesh.corners) / sizeof(FaceCorner) : 0;
        for (int f = 0; f < mesh.faceCount; f++)
            if (mesh.faces[f].corners < mesh.corners || mesh.faces[f].corners + 3 > mesh.corners + corners)
                return false;
        for (const UVMap* map = mesh.uvMaps; map; map = map->next)
            if (malloc_usable_size(map->entries) < map->count * sizeof(UVEntry))
                return false;
    }
    return true;
}

// Reads the file under ever larger address-space limits, from a little above
// what is in use; exits 0 when every result is consistent and at least one
// read was cut short by memory.
[[noreturn]] void readUnderMemoryLimits(const std::vector<uint8_t>& bytes, int faceCount)
{
    // The same stream is reused and rewound before each read.
    FILE* file = openBytes(bytes);
    rlimit normal;
    getrlimit(RLIMIT_AS, &normal);
    bool cutShort = false;
    // Headroom doubles from 1 MiB to 128 MiB, giving eight reads under ever looser limits.
    for (size_t headroom = 1u << 20; headroom <= 128u << 20; headroom *= 2) {
        rlimit lowered = normal;
        // The limit is set relative to what the process already uses, measured by
        // addressSpaceInUse.
        lowered.rlim_cur = addressSpaceInUse() + headroom;
        rewind(file);
        setrlimit(RLIMIT_AS, &lowered);
        Object3D* object = read3dsObject(file);
        // The normal limit is restored before the checks, so the checks and destroyObject run
        // without the lowered cap.
        setrlimit(RLIMIT_AS, &normal);
        if (object && (!isConsistent(object) || !arraysHoldTheirCounts(object)))
            _exit(1);
        if (!object || totalFaces(object) < faceCount)
            cutShort = true;
        destroyObject(object);
    }
    fclose(file);
    // _exit ends the process with the code EXPECT_EXIT checks, without running exit handlers; code
    // 2 means no limit was tight enough to cut a read short.
    _exit(cutShort ? 0 : 2);
}

}  // namespace

TEST(Reader3dsDeathTest, RunningOutOfMemoryKeepsWhatIsConsistent)
{
    // The grid is large enough that the tighter limits should stop the read partway.
    const int faceCount = 400000;
    std::vector<uint8_t> bytes = synthetic3dsGrid(faceCount);
    // EXPECT_EXIT runs the reads in a child process, so the lowered limits never reach the rest of
    // the test run.
    EXPECT_EXIT(readUnderMemoryLimits(bytes, faceCount), ::testing::ExitedWithCode(0), "");
}
#else
TEST(Reader3dsDeathTest, RunningOutOfMemoryKeepsWhatIsConsistent)
{
    GTEST_SKIP() << "address-space limits do not mix with the sanitizer's shadow memory";
}
#endif
