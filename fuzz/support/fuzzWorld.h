#pragma once
// The unit tests' world (tests/support/TestWorld.h) for a fuzz target: made once for the run, its data folder
// empty, its folders gone when the run ends. The world moves into a current folder of its own, but the fuzzer names
// its corpus, its new inputs and the inputs it saves relative to the folder it was started in: that one stays.
#include "tests/support/TestWorld.h"

#include <filesystem>

inline cTestWorld& fuzzWorld()
{
    static cTestWorld* made = [] {
        const std::filesystem::path start = std::filesystem::current_path();
        static cTestWorld world(cTestWorld::emptyData);
        std::filesystem::current_path(start);
        return &world;
    }();
    return *made;
}
