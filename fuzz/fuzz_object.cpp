#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "model/load_object.h"

// Feeds arbitrary bytes through the loader the viewport uses, by path as the
// viewport calls it: each input is written over one temporary file.

namespace {

std::string inputPath()
{
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/veltrane-fuzz-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        perror("mkstemp");
        abort();
    }
    close(fd);
    return pattern;
}

struct InputFile {
    std::string path = inputPath();
    ~InputFile() { unlink(path.c_str()); }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputFile input;
    FILE* file = fopen(input.path.c_str(), "wb");
    if (!file)
        abort();
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);
    freeObject(loadObjectFile(input.path.c_str()));
    return 0;
}
