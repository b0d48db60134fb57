#pragma once
// The unit tests' world (tests/support/TestWorld.h) for a fuzz target: made once for the run, its data folder
// empty, its folders gone when the run ends. The world moves into a current folder of its own, but the fuzzer names
// its corpus, its new inputs and the inputs it saves relative to the folder it was started in: that one stays.
// The world alone (fuzzWorld()) is the null platform and the folders, where the log "syslog" goes; a target adds
// only the parts its readers use (files and cache, a frame clock, the frame driver), each made once for the run.
//
// The run reads nothing of the event trace, and the world's record would keep every line of every input for the
// whole run: a line kept past its input counts as memory the input did not give back, which the fuzzer takes for
// a leak and answers by running the input again and searching the heap. The run therefore traces to no record, as
// the game does.
#include "engine/core/EventTrace.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/cXML.h"
#include "tests/support/TestWorld.h"
#include "tests/support/cFixedTimer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>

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

// The world's kind of frame clock, every frame lasting its step, alone: for targets that step their views
// themselves. The world's frames part would bring the constants and the frame driver with it, and then every text
// line, button and enemy an input makes reads the constants and the cursor: work the readers under test do not
// need, paid on every input (the shop and scroll targets ran about a sixth fewer executions per second). Made once
// for the run, after the world.
inline cFixedTimer& fuzzClock()
{
    fuzzWorld();
    static cFixedTimer clock;
    return clock;
}

// The frame driver over that clock, for targets whose views the frames step: made once for the run, after the
// clock, without the constants.
inline cLogic& fuzzFrames()
{
    fuzzClock();
    static cLogic logic;
    return logic;
}

// The world's file index and cache over its data folder as it is now, with the constants file that names the user
// folder (the constants themselves are not made). No frame clock: a view that asks for one finds none, and its
// timed steps stand still.
inline void startFuzzFiles()
{
    cTestWorld& world = fuzzWorld();
    world.writeConstants();
    world.withFiles().start();
}

// The files and cache as above, and the clock of the given step.
inline void startFuzzFiles(Float step)
{
    startFuzzFiles();
    fuzzClock().step = step;
}

// Layouts that hold an empty root, for screens that are made from a layout of their own and then loaded from the
// fuzzed node (written before the file index is made).
inline void writeEmptyLayouts(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        fuzzWorld().writeData(name, "<Screen/>");
}

// The fuzzer's bytes read as a document; false when they are none.
inline Bool readFuzzXml(cXML& document, const std::uint8_t* data, std::size_t size)
{
    String error;
    return cXML::readFromMemory(error, &document, reinterpret_cast<const char*>(data), static_cast<UInt>(size));
}

// What an input leaves for later goes before the next: the views deleted during it, and the resources they
// released, so that the fuzzer sees no memory kept past its input.
inline void freeFuzzInput()
{
    cScavenger::freeAll();
    cResourceManager::getInstance()->freeReleasedResources();
}

// The fuzzer's bytes become the data file of the path, whose folder is there (the file index knows the files
// written before the world started; a later file needs a new index).
inline void writeFuzzData(const String& relative, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(fuzzWorld().data() / relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The bytes become the data file of the path, and the cache forgets the document it read from the last ones.
inline void replaceFuzzData(const String& relative, const std::uint8_t* data, std::size_t size)
{
    writeFuzzData(relative, data, size);
    if (iResource* cached = cResourceManager::getInstance()->getLoadedResource(relative))
        cached->destroy();
}
