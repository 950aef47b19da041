#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/load_object.h"
#include "tests/support/byte_writer.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

#ifdef VELTRANE_PEER_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

// Times loadObjectFile (reading and every step of the processing after
// loading) against the peer reader assimp (no post-processing) on the same
// files, in two ways:
//
// - First load: what a user waits for when a fresh process opens a file.
//   Each sample is a new process (this program started again), after an
//   idle pause that lets the system settle and take back freed memory; ours
//   and assimp's samples alternate, so the rest of the machine disturbs both
//   alike. Median and range of the samples.
// - Repeat load: the same file loaded again and again in one process (one
//   per reader); the fastest load after the first.
//
// Only the load is timed; starting the process and releasing the object are
// not. The objects are written by the tests' file writers into temporary
// files, removed afterwards.
//
//   build/bench/load_benchmark [--samples N] [--pause SECONDS] [--match TEXT] [object files]
//
// --samples: first-load samples per reader (7); --pause: the idle pause
// before each (2 s); --match: only the written objects whose name holds TEXT.

namespace {

struct Options {
    int samples = 7;
    double pauseSeconds = 2.0;
    std::string match;   // only the written objects whose name holds this
    std::vector<std::string> files;
};

// One reader's loads in one process.
struct ChildResult {
    bool ok = false;
    double first = 0;        // ms, the process's first load
    double fastest = 0;      // ms, the fastest load after the first (0 when only one)
    int faces = 0;
    long peakKiB = 0;        // the process's peak resident memory
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One timed load; the object is released outside the clock. Faces -1: not read.
double loadOurs(const char* path, int& faces)
{
    auto start = std::chrono::steady_clock::now();
    Object3D* object = loadObjectFile(path);
    double ms = millisecondsSince(start);
    faces = object ? object->faceCount : -1;
    freeObject(object);
    return ms;
}

#ifdef VELTRANE_PEER_ASSIMP
double loadPeer(const char* path, int& faces)
{
    Assimp::Importer importer;
    auto start = std::chrono::steady_clock::now();
    const aiScene* scene = importer.ReadFile(path, 0);
    double ms = millisecondsSince(start);
    faces = scene ? 0 : -1;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; m++)
        faces += int(scene->mMeshes[m]->mNumFaces);
    importer.FreeScene();
    return ms;
}
constexpr bool havePeer = true;
#else
double loadPeer(const char*, int& faces)
{
    faces = -1;
    return 0;
}
constexpr bool havePeer = false;
#endif

// The child's side: loads the file `loads` times with one reader and prints
// the first time, the fastest later one and the face count.
int runChild(const char* reader, int loads, const char* path)
{
    double (*load)(const char*, int&) = strcmp(reader, "assimp") == 0 ? loadPeer : loadOurs;
    int faces = 0;
    double first = load(path, faces);
    double fastest = 0;
    for (int i = 1; i < loads && faces >= 0; i++) {
        double ms = load(path, faces);
        if (i == 1 || ms < fastest)
            fastest = ms;
    }
    printf("%.4f %.4f %d\n", first, fastest, faces);
    return faces >= 0 ? 0 : 1;
}

// Starts this program again as a fresh process that loads the file.
ChildResult runInFreshProcess(const char* reader, int loads, const std::string& path)
{
    ChildResult result;
    int channel[2];
    if (pipe(channel) != 0)
        return result;
    std::string count = std::to_string(loads);
    pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        execl("/proc/self/exe", "load_benchmark", "--child", reader, count.c_str(), path.c_str(), nullptr);
        _exit(127);
    }
    close(channel[1]);
    char text[128] = {};
    ssize_t got = child > 0 ? read(channel[0], text, sizeof text - 1) : -1;
    close(channel[0]);
    int status = 0;
    rusage usage{};
    if (child > 0)
        wait4(child, &status, 0, &usage);
    result.ok = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && sscanf(text, "%lf %lf %d", &result.first, &result.fastest, &result.faces) == 3;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

void pause(double seconds)
{
    usleep(useconds_t(seconds * 1e6));
}

std::string loadAverage()
{
    char text[128] = "?";
    FILE* file = fopen("/proc/loadavg", "r");
    if (file) {
        if (!fgets(text, sizeof text, file))
            strcpy(text, "?");
        fclose(file);
    }
    text[strcspn(text, "\n")] = '\0';
    return text;
}

struct Sample {
    std::vector<double> ms;
    long peakKiB = 0;
    int faces = -1;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Target {
    std::string name;
    std::string path;
};

std::string shortName(const std::string& path)
{
    return path.size() <= 36 ? path : "..." + path.substr(path.size() - 33);
}

void printFirstLoads(const std::vector<Target>& targets, const Options& options)
{
    printf("\nFirst load: each sample a fresh process after a %.1f s pause, ours and assimp alternating;"
           " median [min-max] of %d\n",
           options.pauseSeconds, options.samples);
    printf("%-36s %9s %24s %8s %24s %8s %7s\n", "file", "faces", "ours ms", "peak MB", "assimp ms", "peak MB",
           "ratio");
    for (const Target& target : targets) {
        Sample ours, peer;
        for (int i = 0; i < options.samples; i++) {
            for (Sample* sample : {&ours, &peer}) {
                if (sample == &peer && !havePeer)
                    continue;
                pause(options.pauseSeconds);
                ChildResult r = runInFreshProcess(sample == &ours ? "ours" : "assimp", 1, target.path);
                if (!r.ok)
                    continue;
                sample->ms.push_back(r.first);
                sample->peakKiB = std::max(sample->peakKiB, r.peakKiB);
                sample->faces = r.faces;
            }
        }
        auto cell = [](const Sample& s) {
            char text[64] = "-";
            if (!s.ms.empty())
                snprintf(text, sizeof text, "%.1f [%.1f-%.1f]", median(s.ms),
                         *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
            return std::string(text);
        };
        char ratio[32] = "-";
        if (!ours.ms.empty() && !peer.ms.empty())
            snprintf(ratio, sizeof ratio, "%.2fx", median(ours.ms) / median(peer.ms));
        printf("%-36s %9d %24s %8.0f %24s %8.0f %7s\n", shortName(target.name).c_str(), ours.faces,
               cell(ours).c_str(), ours.peakKiB / 1024.0, cell(peer).c_str(), peer.peakKiB / 1024.0, ratio);
        fflush(stdout);
    }
}

// Repeat loads: one process per reader, the fastest of `loads` - 1 loads
// after the first; three processes in turns, the fastest counts.
void printRepeatLoads(const std::vector<Target>& targets)
{
    printf("\nRepeat load: the fastest load after the first in one process (three processes per reader, in turns)\n");
    printf("%-36s %9s %10s %10s %7s %9s\n", "file", "faces", "ours ms", "assimp ms", "ratio", "ns/face");
    for (const Target& target : targets) {
        ChildResult probe = runInFreshProcess("ours", 1, target.path);
        if (!probe.ok) {
            printf("%-36s cannot be read\n", shortName(target.name).c_str());
            continue;
        }
        // About two seconds of loads per process, at least 5 and at most 50.
        int loads = std::clamp(int(2000 / std::max(probe.first, 1.0)), 5, 50) + 1;
        double ours = 0, peer = 0;
        for (int round = 0; round < 3; round++) {
            ChildResult a = runInFreshProcess("ours", loads, target.path);
            if (a.ok && (ours == 0 || a.fastest < ours))
                ours = a.fastest;
            ChildResult b = havePeer ? runInFreshProcess("assimp", loads, target.path) : ChildResult{};
            if (b.ok && (peer == 0 || b.fastest < peer))
                peer = b.fastest;
        }
        char peerText[32] = "-", ratio[32] = "-";
        if (peer > 0) {
            snprintf(peerText, sizeof peerText, "%.2f", peer);
            snprintf(ratio, sizeof ratio, "%.2fx", ours / peer);
        }
        printf("%-36s %9d %10.2f %10s %7s %9.1f\n", shortName(target.name).c_str(), probe.faces, ours, peerText,
               ratio, probe.faces > 0 ? ours * 1e6 / probe.faces : 0.0);
        fflush(stdout);
    }
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--samples" && i + 1 < argc)
            options.samples = std::max(1, atoi(argv[++i]));
        else if (arg == "--pause" && i + 1 < argc)
            options.pauseSeconds = std::max(0.0, atof(argv[++i]));
        else if (arg == "--match" && i + 1 < argc)
            options.match = argv[++i];
        else if (arg.rfind("-", 0) == 0) {
            fprintf(stderr, "usage: %s [--samples N] [--pause SECONDS] [--match TEXT] [object files]\n", argv[0]);
            exit(2);
        } else
            options.files.push_back(arg);
    }
    return options;
}

// A 3DS grid of about 1.2 MB, the size of a detailed real model.
std::vector<uint8_t> midSized3ds()
{
    int faces = 1000;
    std::vector<uint8_t> bytes;
    while ((bytes = synthetic3dsGrid(faces)).size() < 1200000)
        faces += faces / 8;
    return bytes;
}

}

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], atoi(argv[3]), argv[4]);
    Options options = parseOptions(argc, argv);
    printf("load average at start: %s\n", loadAverage().c_str());
    if (!havePeer)
        printf("assimp not found at build time: our loads only\n");

    std::vector<Target> written;
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes, const char* suffix) {
        std::string label = name + " (" + std::to_string(bytes.size() / 1024) + " KiB)";
        if (label.find(options.match) == std::string::npos)
            return;
        written.push_back({label, writeTempFile(bytes, suffix)});
    };
    for (int faces : {10000, 100000, 1000000}) {
        std::string size = faces >= 1000000 ? "1M" : std::to_string(faces / 1000) + "K";
        write("LWO2 layer " + size, syntheticLwo2Layer(faces), ".lwo");
        write("LWO2 layers " + size, syntheticLwo2Object(faces), ".lwo");
        write("3DS grid " + size, synthetic3dsGrid(faces), ".3ds");
    }
    write("3DS grid", midSized3ds(), ".3ds");
    std::vector<Target> named;
    for (const std::string& file : options.files)
        named.push_back({file, file});

    // First loads of the largest objects, the 1.2 MB 3DS and the named files.
    std::vector<Target> firstTargets;
    for (const Target& target : written)
        if (target.name.find(" 1M ") != std::string::npos || target.name.rfind("3DS grid (", 0) == 0)
            firstTargets.push_back(target);
    firstTargets.insert(firstTargets.end(), named.begin(), named.end());
    std::vector<Target> all = written;
    all.insert(all.end(), named.begin(), named.end());

    printFirstLoads(firstTargets, options);
    printRepeatLoads(all);
    for (const Target& target : written)
        unlink(target.path.c_str());
    printf("\nload average at end: %s\n", loadAverage().c_str());
    return 0;
}
