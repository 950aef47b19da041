#include <cstdint>
#include <cstdio>

#include "model/load_object.h"

// Feeds arbitrary bytes through the loader the viewport uses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = tmpfile();
    if (!file)
        return 0;
    if (size > 0 && fwrite(data, 1, size, file) != size) {
        fclose(file);
        return 0;
    }
    rewind(file);
    freeObject(loadObjectStream(file));
    fclose(file);
    return 0;
}
