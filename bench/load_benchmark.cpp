#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_clock.h"
#include "model/load_object.h"
#include "tests/support/byte_writer.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Times loadObjectFile on synthetic objects of growing size in both formats
// and reports the time per face, which should not grow with the object.

namespace {

struct Result {
    double milliseconds;
    int faces;
};

Result timeLoad(const std::string& path, int runs)
{
    int faces = 0;
    double ms = fastestMilliseconds(runs, [&] {
        Object3D* object = loadObjectFile(path.c_str());
        if (!object) {
            fprintf(stderr, "cannot load %s\n", path.c_str());
            exit(1);
        }
        faces = object->faceCount;
        freeObject(object);
    });
    return {ms, faces};
}

void benchmarkFormat(const char* format, std::vector<uint8_t> (*write)(int), const char* suffix)
{
    printf("%s\n%10s %12s %10s %12s %10s\n", format, "faces", "bytes", "ms", "ns/face", "vs 10K");
    double baseline = 0;
    for (int faces : {10000, 100000, 1000000}) {
        std::vector<uint8_t> bytes = write(faces);
        std::string path = writeTempFile(bytes, suffix);
        Result result = timeLoad(path, faces >= 1000000 ? 5 : 20);
        unlink(path.c_str());
        double perFace = result.milliseconds * 1e6 / result.faces;
        if (baseline == 0)
            baseline = perFace;
        printf("%10d %12zu %10.2f %12.1f %9.2fx\n", result.faces, bytes.size(), result.milliseconds, perFace,
               perFace / baseline);
    }
}

// A 3DS file of about 1.2 MB, the size of a detailed real model.
void benchmarkMidSized3ds()
{
    int faces = 1;
    std::vector<uint8_t> bytes;
    while ((bytes = synthetic3dsGrid(faces)).size() < 1200000)
        faces = faces < 1000 ? 1000 : faces + faces / 8;
    std::string path = writeTempFile(bytes, ".3ds");
    Result result = timeLoad(path, 50);
    unlink(path.c_str());
    printf("3DS of %zu bytes (%d faces): %.2f ms\n", bytes.size(), result.faces, result.milliseconds);
}

}

int main(int argc, char** argv)
{
    benchmarkFormat("3DS", synthetic3dsGrid, ".3ds");
    benchmarkFormat("LWO2", syntheticLwo2Object, ".lwo");
    benchmarkMidSized3ds();
    for (int i = 1; i < argc; i++) {
        Result result = timeLoad(argv[i], 50);
        printf("%s (%d faces): %.3f ms\n", argv[i], result.faces, result.milliseconds);
    }
    return 0;
}
