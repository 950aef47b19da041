#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_clock.h"
#include "model/load_object.h"
#include "tests/support/byte_writer.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

#ifdef VELTRANE_PEER_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

// Times loadObjectFile (reading and every step of the processing after
// loading) on synthetic objects of growing size in both formats, and the peer
// reader assimp on the same files in the same run (no post-processing, its
// own scene released outside the clock like ours). The fixtures are written
// by the tests' file writers into temporary files and removed afterwards.
//
//   build/bench/load_benchmark [more object files]

namespace {

struct Timing {
    double milliseconds = 0;  // fastest load after the first
    double first = 0;         // the first load in a fresh process
    int faces = -1;
};

// One timed load with our reader; the object is released outside the clock.
double loadOurs(const std::string& path, Timing& timing)
{
    Object3D* object = nullptr;
    double ms = fastestMilliseconds(1, [&] { object = loadObjectFile(path.c_str()); });
    if (!object) {
        fprintf(stderr, "cannot load %s\n", path.c_str());
        exit(1);
    }
    timing.faces = object->faceCount;
    freeObject(object);
    return ms;
}

#ifdef VELTRANE_PEER_ASSIMP
// One timed load with assimp, without post-processing; its scene too is
// released outside the clock. A file it cannot read gives a negative time.
double loadPeer(const std::string& path, Timing& timing)
{
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    double ms = fastestMilliseconds(1, [&] { scene = importer.ReadFile(path, 0); });
    if (!scene)
        return -1;
    int faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; m++)
        faces += int(scene->mMeshes[m]->mNumFaces);
    timing.faces = faces;
    importer.FreeScene();
    return ms;
}
#else
double loadPeer(const std::string&, Timing&)
{
    return -1;
}
#endif

// The fastest of runs timed loads of one reader, in a process of its own
// forked from this one, so that neither reader's allocator state (which
// decides how much freshly mapped memory a load must fault in) carries over
// to the other. The first load of the process is reported apart: it pays for
// every page of memory it touches, as a viewer's one load of a file does,
// where later loads may reuse what the allocator kept. A reader that cannot
// read the file gives faces -1.
Timing timeInChild(double (*load)(const std::string&, Timing&), const std::string& path, int runs)
{
    int channel[2];
    if (pipe(channel) != 0) {
        perror("pipe");
        exit(1);
    }
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Timing timing, ignored;
        timing.first = load(path, ignored);
        if (timing.first >= 0) {
            for (int i = 0; i < runs; i++) {
                double ms = load(path, timing);
                if (i == 0 || ms < timing.milliseconds)
                    timing.milliseconds = ms;
            }
        }
        ssize_t written = write(channel[1], &timing, sizeof timing);
        _exit(written == ssize_t(sizeof timing) ? 0 : 1);
    }
    close(channel[1]);
    Timing timing;
    if (child < 0 || read(channel[0], &timing, sizeof timing) != ssize_t(sizeof timing)) {
        fprintf(stderr, "timing %s failed\n", path.c_str());
        exit(1);
    }
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return timing;
}

// Both readers in turns, three rounds each, so that the rest of the machine
// disturbs both alike; the fastest run of each counts.
void timeBoth(const std::string& path, int runs, Timing& ours, Timing& peer)
{
    for (int round = 0; round < 3; round++) {
        Timing a = timeInChild(loadOurs, path, runs);
        Timing b = timeInChild(loadPeer, path, runs);
        if (round == 0 || a.milliseconds < ours.milliseconds)
            ours.milliseconds = a.milliseconds;
        if (round == 0 || a.first < ours.first)
            ours.first = a.first;
        ours.faces = a.faces;
        if (round == 0 || b.milliseconds < peer.milliseconds)
            peer.milliseconds = b.milliseconds;
        if (round == 0 || b.first < peer.first)
            peer.first = b.first;
        peer.faces = b.faces;
    }
}

void printHeader(const char* title)
{
    printf("\n%s\n%-34s %9s %9s %10s %10s %7s %8s %7s | %10s %10s %7s\n", title, "file", "faces", "assimp",
           "ours ms", "assimp ms", "ratio", "ns/face", "vs 1st", "first ours", "assimp", "ratio");
}

// Prints one row; the per-face time is compared with the first row of its group.
void printRow(const std::string& name, const Timing& ours, const Timing& peer, double& firstPerFace)
{
    double perFace = ours.faces > 0 ? ours.milliseconds * 1e6 / ours.faces : 0;
    if (firstPerFace == 0)
        firstPerFace = perFace;
    char peerMs[32] = "-", ratio[32] = "-", peerFirst[32] = "-", firstRatio[32] = "-";
    if (peer.faces >= 0) {
        snprintf(peerMs, sizeof peerMs, "%.2f", peer.milliseconds);
        snprintf(ratio, sizeof ratio, "%.2fx", ours.milliseconds / peer.milliseconds);
        snprintf(peerFirst, sizeof peerFirst, "%.2f", peer.first);
        snprintf(firstRatio, sizeof firstRatio, "%.2fx", ours.first / peer.first);
    }
    printf("%-34s %9d %9d %10.2f %10s %7s %8.1f %6.2fx | %10.2f %10s %7s\n", name.c_str(), ours.faces,
           peer.faces, ours.milliseconds, peerMs, ratio, perFace, firstPerFace > 0 ? perFace / firstPerFace : 0,
           ours.first, peerFirst, firstRatio);
    fflush(stdout);
}

void benchmarkFile(const std::string& name, const std::vector<uint8_t>& bytes, const char* suffix, int runs,
                   double& firstPerFace)
{
    std::string path = writeTempFile(bytes, suffix);
    Timing ours, peer;
    timeBoth(path, runs, ours, peer);
    unlink(path.c_str());
    printRow(name + " (" + std::to_string(bytes.size() / 1024) + " KiB)", ours, peer, firstPerFace);
}

void benchmarkSizes(const char* title, const char* label, std::vector<uint8_t> (*write)(int), const char* suffix)
{
    printHeader(title);
    double firstPerFace = 0;
    for (int faces : {10000, 100000, 1000000}) {
        std::string name = std::string(label) + " " + (faces >= 1000000 ? "1M" : std::to_string(faces / 1000) + "K");
        benchmarkFile(name, write(faces), suffix, faces >= 1000000 ? 5 : 15, firstPerFace);
    }
}

// A 3DS file of about 1.2 MB, the size of a detailed real model.
void benchmarkMidSized3ds()
{
    int faces = 1;
    std::vector<uint8_t> bytes;
    while ((bytes = synthetic3dsGrid(faces)).size() < 1200000)
        faces = faces < 1000 ? 1000 : faces + faces / 8;
    printHeader("3DS of about 1.2 MB");
    double firstPerFace = 0;
    benchmarkFile("3DS grid", bytes, ".3ds", 50, firstPerFace);
}

}

int main(int argc, char** argv)
{
    benchmarkSizes("LWO2, one layer (VMAP for every point, VMAD for every fourth face, PTAG for every face)",
                   "LWO2 layer", syntheticLwo2Layer, ".lwo");
    benchmarkSizes("LWO2, layers of at most 65,536 points", "LWO2 layers", syntheticLwo2Object, ".lwo");
    benchmarkSizes("3DS, named objects of at most 65,280 faces", "3DS grid", synthetic3dsGrid, ".3ds");
    benchmarkMidSized3ds();
    if (argc > 1) {
        printHeader("Files named on the command line");
        double firstPerFace = 0;
        for (int i = 1; i < argc; i++) {
            Timing ours, peer;
            timeBoth(argv[i], 20, ours, peer);
            printRow(argv[i], ours, peer, firstPerFace);
        }
    }
    return 0;
}
