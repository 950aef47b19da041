#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Writes the seed corpus of fuzz_object into the directory named on the
// command line: small valid files of both formats with every chunk the
// readers understand, made by the tests' fixture writers. Nothing is
// committed; the real models of assimp-testmodels join them when installed
// (scripts/run_fuzzers.sh).

namespace {

void save(const std::string& directory, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = directory + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        perror(path.c_str());
        return;
    }
    fclose(file);
}

std::vector<uint8_t> every3dsChunk()
{
    Writer3ds file;
    file.openScene();
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Brick");
    file.open(ID3DS_AMBIENT).colorBytes(ID3DS_COLOR_BYTES, 51, 102, 255).close();
    file.open(ID3DS_DIFFUSE).colorFloat(ID3DS_COLOR_FLOAT, 0.25f, 0.5f, 0.75f).close();
    file.open(ID3DS_SPECULAR).colorBytes(ID3DS_LINEAR_COLOR_BYTES, 1, 2, 3).close();
    file.open(ID3DS_SHININESS).percentWord(40).close();
    file.open(ID3DS_SHININESS_STRENGTH).percentFloat(0.3f).close();
    file.open(ID3DS_TRANSPARENCY).percentWord(20).close();
    file.chunk(ID3DS_TWO_SIDED);
    file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, "brick.png");
    file.open(ID3DS_MAP_TILING).word(0x10).close();
    file.open(ID3DS_MAP_U_SCALE).real(2.0f).close();
    file.open(ID3DS_MAP_V_SCALE).real(3.0f).close();
    file.open(ID3DS_MAP_U_OFFSET).real(0.25f).close();
    file.open(ID3DS_MAP_V_OFFSET).real(0.5f).close();
    file.open(ID3DS_MAP_ROTATION).real(45.0f).close();
    file.close().close();
    file.open(ID3DS_NAMED_OBJECT).string("Box").open(ID3DS_TRIANGLE_MESH);
    file.vertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    file.mapCoords({{0.0f, 0.5f}, {0.1f, 0.6f}, {0.2f, 0.7f}, {0.3f, 0.8f}});
    file.openFaceList({{0, 1, 2, 7}, {0, 2, 3, 3}, {3, 2, 1, 0}});
    file.faceMaterials("BRICK", {0, 2});
    file.open(ID3DS_SMOOTHING_GROUPS).dword(1).dword(1).dword(2).close();
    file.close();
    file.open(ID3DS_TRIANGLE_MESH).open(ID3DS_MESH_COLOR).byte(5).close().close();
    file.close().close();
    file.close().close();
    return file.bytes();
}

std::vector<uint8_t> everyLwo2Chunk()
{
    return lwo2Form([](Lwo2Writer& w) {
        w.tags({"Red", "green"});
        w.chunk("CLIP").u4(7).subChunk("STIL").s0("red.png").end().end();
        w.chunk("SURF").s0("red").s0("");
        w.subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end();
        w.subChunk("DIFF").f4(0.5f).vx(0).end();
        w.subChunk("GLOS").f4(0.25f).vx(0).end();
        w.subChunk("BLOK").subChunk("IMAP").s0("\x80").end().subChunk("IMAG").vx(7).end().end();
        w.end();
        w.chunk("LAYR").u2(0).end();
        w.points(5);
        w.faces({{0, 1, 2}, {2, 3, 4, 0}, {4, 3}});
        w.polygonTags({{0, 0}, {1, 1}, {2, 0}});
        w.chunk("VMAP").id4("TXUV").u2(2).s0("uv");
        for (uint32_t v = 0; v < 5; v++)
            w.vx(v).f4(0.1f * v).f4(0.2f * v);
        w.end();
        w.chunk("VMAD").id4("TXUV").u2(2).s0("uv").vx(2).vx(1).f4(0.9f).f4(0.8f).end();
        w.chunk("LAYR").u2(1).end();
        w.points(3);
        w.chunk("POLS").id4("FACE").u2(3).vx4(0).vx4(1).vx4(2).end();
        w.chunk("POLS").id4("PTCH").u2(3).vx(0).vx(1).vx(2).end();
        w.chunk("VMAP").id4("WGHT").u2(1).s0("w").end();
    });
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::string directory = argv[1];
    save(directory, "every-chunk.3ds", every3dsChunk());
    save(directory, "grid-40.3ds", synthetic3dsGrid(40));
    save(directory, "every-chunk.lwo", everyLwo2Chunk());
    save(directory, "layers-40.lwo", syntheticLwo2Object(40));
    save(directory, "layer-60.lwo", syntheticLwo2Layer(60));
    return 0;
}
