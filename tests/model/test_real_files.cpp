#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "model/load_object.h"
#include "tests/support/packaged_models.h"

// Every 3DS and LightWave model of the Debian packages that
// tests/support/packaged_models.h names: the LWO2 and 3DS ones load whole
// and keep the invariants, with the faces, distinct points, materials,
// texture file names and presence of texture coordinates that the peer
// reader assimp finds; the others are refused.

namespace fs = std::filesystem;

namespace {

std::string formTypeOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    in.read(header, sizeof header);
    if (std::string(header, 4) != "FORM")
        return "";
    return std::string(header + 8, 4);
}

// The raw face count that assimp's command-line tool reports, or -1.
int peerFaceCount(const fs::path& path)
{
    std::string command = "assimp info '" + path.string() + "' -r 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int faces = -1;
    char line[512];
    while (fgets(line, sizeof line, pipe))
        if (sscanf(line, "Faces: %d", &faces) == 1)
            break;
    pclose(pipe);
    return faces;
}

using Position = std::tuple<float, float, float>;

// What assimp makes of a file, through its OBJ export: the distinct vertex
// positions its faces use, whether it has texture coordinates, its material
// names and its diffuse texture file names.
struct PeerView {
    bool read = false;
    std::set<Position> positions;
    bool textureCoordinates = false;
    std::set<std::string> materials;
    std::set<std::string> textureFiles;
};

PeerView peerView(const fs::path& path)
{
    PeerView view;
    char directory[] = "/tmp/veltrane-peer-XXXXXX";
    if (!mkdtemp(directory))
        return view;
    fs::path obj = fs::path(directory) / "peer.obj";
    std::string command = "assimp export '" + path.string() + "' '" + obj.string() + "' >/dev/null 2>&1";
    if (system(command.c_str()) == 0) {
        view.read = true;
        std::ifstream objFile(obj);
        std::string line;
        while (std::getline(objFile, line)) {
            if (line.rfind("v ", 0) == 0) {
                std::istringstream in(line.substr(2));
                float x, y, z;
                in >> x >> y >> z;
                view.positions.insert({x, y, z});
            } else if (line.rfind("vt ", 0) == 0) {
                view.textureCoordinates = true;
            }
        }
        std::ifstream mtlFile(fs::path(directory) / "peer.mtl");
        while (std::getline(mtlFile, line)) {
            if (line.rfind("newmtl ", 0) == 0)
                view.materials.insert(line.substr(7));
            else if (line.rfind("map_Kd ", 0) == 0)
                view.textureFiles.insert(line.substr(7));
        }
    }
    fs::remove_all(directory);
    // assimp's own default material for faces that name none.
    view.materials.erase("DefaultMaterial");
    view.materials.erase("%%%DEFAULT");
    return view;
}

// The same view of our object.
PeerView ourView(const Object3D* object)
{
    PeerView view;
    view.read = true;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (const auto& [faces, count] : {std::pair{mesh.faces, mesh.faceCount},
                                           std::pair{mesh.transparentFaces, mesh.transparentFaceCount}}) {
            view.textureCoordinates = view.textureCoordinates || (count > 0 && mesh.uvMapCount > 0);
            for (int f = 0; f < count; f++)
                for (int c = 0; c < faces[f].cornerCount; c++) {
                    const Vector3& p = mesh.vertexes[faces[f].corners[c].vertex].position;
                    view.positions.insert({p.x, p.y, p.z});
                }
        }
    }
    for (const Material* material = object->materials; material; material = material->next) {
        view.materials.insert(material->name ? material->name : "");
        if (material->textureFile)
            view.textureFiles.insert(material->textureFile);
    }
    return view;
}

// LightWave writes a path on a device as "Q:dir/file"; we keep the name as
// in the file, assimp writes "Q:/dir/file".
std::string asPeerWritesIt(const std::string& name)
{
    size_t colon = name.find(':');
    if (colon != std::string::npos && colon + 1 < name.size() && name[colon + 1] != '/')
        return name.substr(0, colon + 1) + "/" + name.substr(colon + 1);
    return name;
}

void expectInvariants(const Object3D* object)
{
    int faces = 0;
    int vertexes = 0;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        faces += mesh.faceCount + mesh.transparentFaceCount;
        vertexes += mesh.vertexCount;
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            EXPECT_TRUE(!face.material || face.material->transparency == 0);
            for (int c = 0; c < face.cornerCount; c++)
                ASSERT_LT(face.corners[c].vertex, mesh.vertexCount);
        }
        for (int f = 0; f < mesh.transparentFaceCount; f++) {
            const Face& face = mesh.transparentFaces[f];
            EXPECT_TRUE(face.material && face.material->transparency != 0);
            for (int c = 0; c < face.cornerCount; c++)
                ASSERT_LT(face.corners[c].vertex, mesh.vertexCount);
        }
    }
    EXPECT_EQ(object->faceCount, faces);
    EXPECT_EQ(object->vertexCount, vertexes);
}

class RealModel : public ::testing::TestWithParam<fs::path> {};

}

TEST_P(RealModel, LoadsLikeThePeerReader)
{
    const fs::path& path = GetParam();
    bool stoppedEarly = false;
    Object3D* object = loadObjectFile(path.c_str(), &stoppedEarly);
    std::string form = formTypeOf(path);

    if (fs::file_size(path) == 0 || (!form.empty() && form != "LWO2")) {
        EXPECT_EQ(object, nullptr) << "only LWO2 forms and 3DS files are read";
        freeObject(object);
        return;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->format, form.empty() ? ObjectFormat3ds : ObjectFormatLwo2);
    EXPECT_FALSE(stoppedEarly) << "a whole file from a real exporter is not damaged";
    expectInvariants(object);

    int peer = peerFaceCount(path);
    ASSERT_GE(peer, 0) << "assimp (package assimp-utils) could not read " << path;
    PeerView theirs = peerView(path);
    ASSERT_TRUE(theirs.read) << "assimp could not export " << path;
    PeerView ours = ourView(object);
    if (path.filename() == "Subdivision.lwo") {
        // Its only polygons are subdivision patches (PTCH): the reader reads
        // FACE polygons alone and flags the others, where assimp counts them.
        EXPECT_GT(peer, 0);
        EXPECT_EQ(object->faceCount, 0);
        EXPECT_TRUE(object->unknownPolygons);
        EXPECT_TRUE(ours.positions.empty());
    } else {
        EXPECT_EQ(object->faceCount, peer) << path;
        // assimp moves points by the file's pivots and axes, so the number
        // of distinct points the faces use is compared, not the points.
        EXPECT_EQ(ours.positions.size(), theirs.positions.size()) << path;
        EXPECT_EQ(ours.textureCoordinates, theirs.textureCoordinates) << path;
    }
    EXPECT_EQ(ours.materials, theirs.materials) << path;
    std::set<std::string> ourFiles;
    for (const std::string& name : ours.textureFiles)
        ourFiles.insert(asPeerWritesIt(name));
    EXPECT_EQ(ourFiles, theirs.textureFiles) << path;
    freeObject(object);
}

INSTANTIATE_TEST_SUITE_P(Packaged, RealModel, ::testing::ValuesIn(packagedModels()),
                         [](const ::testing::TestParamInfo<fs::path>& model) {
                             std::string name = packagedModelName(model.param);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealModel);
