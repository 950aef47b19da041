#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/load_object.h"
#include "tests/support/object_checksum.h"

// What a load gave, in plain values that a child process can send whole.
struct LoadOutcome {
    bool object = false;
    bool outOfMemory = false;
    bool stoppedEarly = false;
    int faces = 0;
    uint64_t checksum = 0;
};

// Loads the file the way the viewport does, runs whileHeld with the object
// loaded, and releases it.
template <typename WhileHeld>
LoadOutcome loadAndRelease(const std::string& path, WhileHeld whileHeld)
{
    LoadOutcome outcome;
    Object3D* object = loadObjectFile(path.c_str(), &outcome.stoppedEarly, &outcome.outOfMemory);
    if (object) {
        whileHeld();
        outcome.object = true;
        outcome.faces = object->faceCount;
        outcome.checksum = objectChecksum(object);
        freeObject(object);
    }
    return outcome;
}

inline LoadOutcome loadAndRelease(const std::string& path)
{
    return loadAndRelease(path, [] {});
}

// What may come of loading a whole file when memory runs short: the object
// a load with memory to spare gives, or the report that memory ran out (with
// what fitted, or null); never a part without the report, and never the
// report of a damaged file.
inline void expectWholeOrReported(const LoadOutcome& outcome, const LoadOutcome& whole)
{
    EXPECT_FALSE(outcome.stoppedEarly) << "memory that ran out was taken for a damaged file";
    if (!outcome.object) {
        EXPECT_TRUE(outcome.outOfMemory) << "a null object for a whole file, without the report";
    } else if (!outcome.outOfMemory) {
        EXPECT_EQ(outcome.faces, whole.faces) << "a part passed off as the whole object";
        EXPECT_EQ(outcome.checksum, whole.checksum) << "a part passed off as the whole object";
    }
}
