#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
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
// files, and our loader a second time in processes that the system gives no
// transparent huge pages (plain pages, as assimp's memory is), so that the
// table shows what the choice of page size saves or costs on this machine,
// in two ways:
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
// not. "huge MB" is how much of our first load's memory lay in huge pages:
// what the loader chose on this machine. The objects are written by the tests' file writers into temporary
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
    long hugeKiB = 0;        // anonymous memory in huge pages with the first object loaded
};

// Anonymous memory of this process that lies in transparent huge pages.
long hugePagesKiB()
{
    long kib = 0;
    FILE* file = fopen("/proc/self/smaps_rollup", "r");
    if (!file)
        return 0;
    char line[256];
    while (fgets(line, sizeof line, file))
        if (sscanf(line, "AnonHugePages: %ld", &kib) == 1)
            break;
    fclose(file);
    return kib;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One timed load; the object is released outside the clock. Faces -1: not
// read. hugeKiB: the huge pages held with the object loaded.
double loadOurs(const char* path, int& faces, long& hugeKiB)
{
    auto start = std::chrono::steady_clock::now();
    Object3D* object = loadObjectFile(path);
    double ms = millisecondsSince(start);
    faces = object ? object->faceCount : -1;
    hugeKiB = hugePagesKiB();
    freeObject(object);
    return ms;
}

#ifdef VELTRANE_PEER_ASSIMP
double loadPeer(const char* path, int& faces, long& hugeKiB)
{
    Assimp::Importer importer;
    auto start = std::chrono::steady_clock::now();
    const aiScene* scene = importer.ReadFile(path, 0);
    double ms = millisecondsSince(start);
    faces = scene ? 0 : -1;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; m++)
        faces += int(scene->mMeshes[m]->mNumFaces);
    hugeKiB = hugePagesKiB();
    importer.FreeScene();
    return ms;
}
constexpr bool havePeer = true;
#else
double loadPeer(const char*, int& faces, long& hugeKiB)
{
    faces = -1;
    hugeKiB = 0;
    return 0;
}
constexpr bool havePeer = false;
#endif

// The child's side: loads the file `loads` times with one reader and prints
// the first time, the fastest later one, the face count and the huge pages
// of the first load.
int runChild(const char* reader, int loads, const char* path)
{
    double (*load)(const char*, int&, long&) = strcmp(reader, "assimp") == 0 ? loadPeer : loadOurs;
    int faces = 0;
    long hugeKiB = 0, laterHugeKiB = 0;
    double first = load(path, faces, hugeKiB);
    double fastest = 0;
    for (int i = 1; i < loads && faces >= 0; i++) {
        double ms = load(path, faces, laterHugeKiB);
        if (i == 1 || ms < fastest)
            fastest = ms;
    }
    printf("%.4f %.4f %d %ld\n", first, fastest, faces, hugeKiB);
    return faces >= 0 ? 0 : 1;
}

// The readers as the table runs them: ours as built, ours on plain pages,
// and assimp.
enum class Reader { ours, oursOnPlainPages, assimp };

// Starts this program again as a fresh process that loads the file; on
// plain pages, the process is refused transparent huge pages (inherited
// through exec).
ChildResult runInFreshProcess(Reader reader, int loads, const std::string& path)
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
        if (reader == Reader::oursOnPlainPages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0)
            _exit(126);
        const char* name = reader == Reader::assimp ? "assimp" : "ours";
        execl("/proc/self/exe", "load_benchmark", "--child", name, count.c_str(), path.c_str(), nullptr);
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
        && sscanf(text, "%lf %lf %d %ld", &result.first, &result.fastest, &result.faces, &result.hugeKiB) == 4;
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
    long hugeKiB = 0;   // the largest of the samples
    int faces = -1;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string ratioText(double a, double b)
{
    char text[32] = "-";
    if (a > 0 && b > 0)
        snprintf(text, sizeof text, "%.2fx", a / b);
    return text;
}

struct Target {
    std::string name;
    std::string path;
};

std::string shortName(const std::string& path)
{
    return path.size() <= 32 ? path : "..." + path.substr(path.size() - 29);
}

void printFirstLoads(const std::vector<Target>& targets, const Options& options)
{
    printf("\nFirst load: each sample a fresh process after a %.1f s pause, ours as built, ours on plain pages"
           " and assimp in turns; median [min-max] of %d\n",
           options.pauseSeconds, options.samples);
    printf("%-32s %8s %22s %7s %7s %22s %22s %7s %7s %7s\n", "file", "faces", "ours ms", "peak MB", "huge MB",
           "ours, plain pages ms", "assimp ms", "peak MB", "ratio", "/plain");
    for (const Target& target : targets) {
        Sample samples[3];
        for (int i = 0; i < options.samples; i++) {
            for (Reader reader : {Reader::ours, Reader::oursOnPlainPages, Reader::assimp}) {
                if (reader == Reader::assimp && !havePeer)
                    continue;
                Sample& sample = samples[int(reader)];
                pause(options.pauseSeconds);
                ChildResult r = runInFreshProcess(reader, 1, target.path);
                if (!r.ok)
                    continue;
                sample.ms.push_back(r.first);
                sample.peakKiB = std::max(sample.peakKiB, r.peakKiB);
                sample.hugeKiB = std::max(sample.hugeKiB, r.hugeKiB);
                sample.faces = r.faces;
            }
        }
        auto cell = [](const Sample& s) {
            char text[64] = "-";
            if (!s.ms.empty())
                snprintf(text, sizeof text, "%.1f [%.1f-%.1f]", median(s.ms),
                         *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
            return std::string(text);
        };
        auto middle = [](const Sample& s) { return s.ms.empty() ? 0.0 : median(s.ms); };
        const Sample& ours = samples[int(Reader::ours)];
        const Sample& plain = samples[int(Reader::oursOnPlainPages)];
        const Sample& peer = samples[int(Reader::assimp)];
        printf("%-32s %8d %22s %7.0f %7.0f %22s %22s %7.0f %7s %7s\n", shortName(target.name).c_str(), ours.faces,
               cell(ours).c_str(), ours.peakKiB / 1024.0, ours.hugeKiB / 1024.0, cell(plain).c_str(),
               cell(peer).c_str(), peer.peakKiB / 1024.0, ratioText(middle(ours), middle(peer)).c_str(),
               ratioText(middle(ours), middle(plain)).c_str());
        fflush(stdout);
    }
}

// Repeat loads: one process per reader, the fastest of `loads` - 1 loads
// after the first; three processes per reader in turns, the fastest counts.
void printRepeatLoads(const std::vector<Target>& targets)
{
    printf("\nRepeat load: the fastest load after the first in one process (three processes per reader, in turns)\n");
    printf("%-32s %8s %10s %14s %10s %7s %7s %9s\n", "file", "faces", "ours ms", "ours plain ms", "assimp ms",
           "ratio", "/plain", "ns/face");
    for (const Target& target : targets) {
        ChildResult probe = runInFreshProcess(Reader::ours, 1, target.path);
        if (!probe.ok) {
            printf("%-32s cannot be read\n", shortName(target.name).c_str());
            continue;
        }
        // About two seconds of loads per process, at least 5 and at most 50.
        int loads = std::clamp(int(2000 / std::max(probe.first, 1.0)), 5, 50) + 1;
        double fastest[3] = {0, 0, 0};
        for (int round = 0; round < 3; round++) {
            for (Reader reader : {Reader::ours, Reader::oursOnPlainPages, Reader::assimp}) {
                if (reader == Reader::assimp && !havePeer)
                    continue;
                ChildResult r = runInFreshProcess(reader, loads, target.path);
                double& best = fastest[int(reader)];
                if (r.ok && (best == 0 || r.fastest < best))
                    best = r.fastest;
            }
        }
        double ours = fastest[int(Reader::ours)], plain = fastest[int(Reader::oursOnPlainPages)];
        double peer = fastest[int(Reader::assimp)];
        char peerText[32] = "-";
        if (peer > 0)
            snprintf(peerText, sizeof peerText, "%.2f", peer);
        printf("%-32s %8d %10.2f %14.2f %10s %7s %7s %9.1f\n", shortName(target.name).c_str(), probe.faces, ours,
               plain, peerText, ratioText(ours, peer).c_str(), ratioText(ours, plain).c_str(),
               probe.faces > 0 ? ours * 1e6 / probe.faces : 0.0);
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
