#include "tests/support/buildPaths.h"

// The build names both folders on this file's compile line alone (KAV_SOURCE_DIR, KAV_BUILD_DIR).
namespace BuildPaths
{

const char* sourceDir()
{
    return KAV_SOURCE_DIR;
}

const char* bakedData()
{
    return KAV_BUILD_DIR "/Data";
}

const char* effectsData()
{
    return KAV_BUILD_DIR "/Data/Effects";
}

const char* testData()
{
    return KAV_BUILD_DIR "/test-data";
}

} // namespace BuildPaths
