// Writes the ".nova" fuzz target's seeds when KAV_WRITE_FUZZ_CORPUS names the corpus folder (fuzz/corpus);
// otherwise skipped. Every seed must load.
#include "engine/particles/CParticleLibrary.h"
#include "tests/engine/particles/effectFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

using NovaFixtures::Bytes;

namespace
{

std::map<std::string, Bytes> NovaSeeds()
{
    NovaParticles::CParticleLibrary library;
    const NovaParticles::CEffectFile empty(&library);
    std::map<std::string, Bytes> seeds;
    seeds["empty_24000.nova"] = NovaFixtures::Written(empty, NovaParticles::CEffectFile::oldestVersion);
    seeds["empty_28000.nova"] = NovaFixtures::Written(empty, NovaParticles::CEffectFile::newestVersion);
    return seeds;
}

} // namespace

TEST(NovaFuzzCorpus, WritesSeeds)
{
    const char* folder = std::getenv("KAV_WRITE_FUZZ_CORPUS");
    if (folder == nullptr)
        GTEST_SKIP() << "set KAV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
    const std::filesystem::path directory = std::filesystem::path(folder) / "nova";
    std::filesystem::create_directories(directory);
    NovaParticles::CParticleLibrary library;
    for (const auto& [name, bytes] : NovaSeeds())
    {
        NovaFixtures::CMemoryUserFile file(bytes);
        EXPECT_NO_THROW(delete library.LoadFile(&file)) << name;
        std::ofstream(directory / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}
