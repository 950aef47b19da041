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

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::string directory = argv[1];
    save(directory, "every-chunk.3ds", every3dsChunkFile());
    save(directory, "grid-40.3ds", synthetic3dsGrid(40));
    save(directory, "every-chunk.lwo", everyLwo2ChunkFile());
    save(directory, "layers-40.lwo", syntheticLwo2Object(40));
    save(directory, "layer-60.lwo", syntheticLwo2Layer(60));
    return 0;
}
