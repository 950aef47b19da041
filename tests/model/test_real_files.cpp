#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/load_object.h"

// Every 3DS and LightWave model that Debian's assimp-testmodels installs: the
// LWO2 and 3DS ones load and keep the invariants, with as many faces as the
// peer reader assimp counts in the raw file; the others are refused.

namespace fs = std::filesystem;

namespace {

const fs::path modelRoot = "/usr/share/assimp/models";

std::vector<fs::path> realModels()
{
    std::vector<fs::path> paths;
    if (!fs::is_directory(modelRoot))
        return paths;
    for (const auto& entry : fs::recursive_directory_iterator(modelRoot)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && (extension == ".3ds" || extension == ".lwo"))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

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
    Object3D* object = loadObjectFile(path.c_str());
    std::string form = formTypeOf(path);

    if (fs::file_size(path) == 0 || (!form.empty() && form != "LWO2")) {
        EXPECT_EQ(object, nullptr) << "only LWO2 forms and 3DS files are read";
        freeObject(object);
        return;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->format, form.empty() ? ObjectFormat3ds : ObjectFormatLwo2);
    expectInvariants(object);

    int peer = peerFaceCount(path);
    ASSERT_GE(peer, 0) << "assimp (package assimp-utils) could not read " << path;
    if (path.filename() == "Subdivision.lwo") {
        // Its only polygons are subdivision patches (PTCH): the reader reads
        // FACE polygons alone and flags the others, where assimp counts them.
        EXPECT_GT(peer, 0);
        EXPECT_EQ(object->faceCount, 0);
        EXPECT_TRUE(object->unknownPolygons);
    } else {
        EXPECT_EQ(object->faceCount, peer) << path;
    }
    freeObject(object);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealModel, ::testing::ValuesIn(realModels()),
                         [](const ::testing::TestParamInfo<fs::path>& model) {
                             std::string name = fs::relative(model.param, modelRoot).string();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealModel);
