#pragma once
// What the shop layouts' fuzz targets share: the fuzz run's world (fuzz/support/fuzzWorld.h) whose data folder
// holds the shipped files the target names, its file index, resource cache and a frame clock of a fixed step, and
// the shipped tuning table; a layout file becomes the fuzzer's bytes through replaceFuzzData.
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "tests/support/buildPaths.h"

#include <filesystem>
#include <vector>

namespace shopFuzz
{

// The repository's data folder, named by the build (a compiler cache may make this file's own path relative).
inline String sourceData(const String& file)
{
    return cTestWorld::readFile(std::filesystem::path(BuildPaths::sourceDir()) / "data" / file);
}

// The world's files with the shipped files given (written before the file index is made, which then knows them),
// a frame clock of a twentieth of a second, and the shipped tuning table.
inline void start(const std::vector<String>& shippedFiles)
{
    cTestWorld& world = fuzzWorld();
    for (const String& file : shippedFiles)
        world.writeData(file, sourceData(file));
    startFuzzFiles(0.05f);
    const String balance = sourceData("Balance.xml");
    cXML document;
    String error;
    cXML::readFromMemory(error, &document, balance.data(), static_cast<UInt>(balance.size()));
    new cBalance(&document);
}

inline Bool isBroken(Float v)
{
    return v != v;
}

} // namespace shopFuzz
