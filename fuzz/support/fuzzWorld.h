#pragma once
// The unit tests' world (tests/support/TestWorld.h) for a fuzz target: made once for the run, its data folder
// empty, its folders gone when the run ends. The world moves into a current folder of its own, but the fuzzer names
// its corpus, its new inputs and the inputs it saves relative to the folder it was started in: that one stays.
//
// The run reads nothing of the event trace, and the world's record would keep every line of every input for the
// whole run: a line kept past its input counts as memory the input did not give back, which the fuzzer takes for
// a leak and answers by running the input again and searching the heap. The run therefore traces to no record, as
// the game does.
#include "engine/core/EventTrace.h"
#include "tests/support/TestWorld.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

inline cTestWorld& fuzzWorld()
{
    static cTestWorld* made = [] {
        const std::filesystem::path start = std::filesystem::current_path();
        static cTestWorld world(cTestWorld::emptyData);
        std::filesystem::current_path(start);
        Engine::setEventRecorder(nullptr);
        return &world;
    }();
    return *made;
}

// The fuzzer's bytes become the data file of the path, whose folder is there (the file index knows the files
// written before the world started; a later file needs a new index).
inline void writeFuzzData(const String& relative, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(fuzzWorld().data() / relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
