#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/model/address_space.h"
#include "tests/model/load_outcome.h"
#include "tests/support/byte_writer.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Large objects loaded the way the viewport loads them, each load in a child
// process under a limit on its address space: whatever the limit, the load
// ends normally, with the whole object, or with the report that memory ran
// out (and what fitted, or null), never with a crash, an abort, an exception
// or a hang, and never with a part passed off as the whole.

namespace {

// What the load gave, and the address space the process had grown by with
// the object loaded.
struct Outcome {
    LoadOutcome load;
    size_t growth = 0;
};

// In the child: the load with room for extra bytes of address space beyond
// what the process holds after handing its free heap back; an extra of 0
// sets no limit, and the growth is measured.
Outcome loadInChild(const std::string& path, size_t extra)
{
    malloc_trim(0);
    size_t before = addressSpaceInUse();
    if (extra > 0) {
        rlimit limit = {before + extra, before + extra};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
    }
    Outcome outcome;
    outcome.load = loadAndRelease(path, [&] {
        if (extra == 0)
            outcome.growth = addressSpaceInUse() - before;
    });
    return outcome;
}

// Loads the file in a child process and returns its report; a child that
// crashes, aborts, exits otherwise or takes more than a minute fails the test.
bool loadUnderLimit(const std::string& path, size_t extra, Outcome& outcome)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return false;
    }
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Outcome report = loadInChild(path, extra);
        _exit(write(pipeEnds[1], &report, sizeof report) == sizeof report ? 0 : 3);
    }
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        ADD_FAILURE() << "no child process";
        return false;
    }
    pollfd ready = {pipeEnds[0], POLLIN, 0};
    bool answered = poll(&ready, 1, 60 * 1000) == 1;
    ssize_t got = answered ? read(pipeEnds[0], &outcome, sizeof outcome) : 0;
    close(pipeEnds[0]);
    if (!answered)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!answered) {
        ADD_FAILURE() << "the load hung with " << extra << " bytes to spare";
        return false;
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the load ended by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status))
                      << ") with " << extra << " bytes to spare";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != ssize_t(sizeof outcome)) {
        ADD_FAILURE() << "the child exited with " << WEXITSTATUS(status) << " with " << extra << " bytes to spare";
        return false;
    }
    return true;
}

struct LargeObject {
    const char* name;
    std::vector<uint8_t> (*bytes)(int faces);
    const char* suffix;
};

}  // namespace

// Limits from no room at all up to a little more than a whole load takes,
// in steps that are no multiple of a page, for a 3DS and an LWO2 object of
// 200,000 faces each: every allocation site of the readers and the
// processing after loading that takes real memory meets a limit somewhere.
TEST(LoadUnderMemoryLimits, EveryLimitEndsInTheWholeObjectOrAReport)
{
    if (UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
    const int faces = 200000;
    const int steps = 48;
    const LargeObject objects[] = {
        {"3DS", synthetic3dsGrid, ".3ds"},
        {"LWO2", syntheticLwo2Object, ".lwo"},
    };
    for (const LargeObject& large : objects) {
        SCOPED_TRACE(large.name);
        std::string path = writeTempFile(large.bytes(faces), large.suffix);
        Outcome unlimited;
        ASSERT_TRUE(loadUnderLimit(path, 0, unlimited));
        const LoadOutcome& whole = unlimited.load;
        ASSERT_TRUE(whole.object);
        ASSERT_EQ(whole.faces, faces);
        ASSERT_FALSE(whole.outOfMemory) << "a load without a limit ran out of memory";
        ASSERT_FALSE(whole.stoppedEarly);

        int reports = 0, partial = 0, wholeLoads = 0;
        // Steps up to a quarter more than the whole load took, each an odd byte count.
        size_t step = unlimited.growth * 5 / 4 / steps + 4099;
        for (int i = 0; i <= steps; i++) {
            // No limit at all is spelled 0: the first step allows one byte.
            size_t extra = i == 0 ? 1 : size_t(i) * step;
            SCOPED_TRACE(testing::Message() << extra << " bytes to spare");
            Outcome limited;
            if (!loadUnderLimit(path, extra, limited))
                break;
            const LoadOutcome& outcome = limited.load;
            expectWholeOrReported(outcome, whole);
            reports += outcome.outOfMemory;
            partial += outcome.object && outcome.outOfMemory;
            wholeLoads += outcome.object && !outcome.outOfMemory;
        }
        EXPECT_GT(reports, 0) << "no limit made the load run out of memory";
        EXPECT_GT(partial, 0) << "no limit ended the read part way";
        EXPECT_GT(wholeLoads, 0) << "no limit left room for the whole load";
        unlink(path.c_str());
    }
}
