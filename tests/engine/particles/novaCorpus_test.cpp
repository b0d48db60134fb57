// Writes the seeds of the ".nova" and TGA fuzz targets when KAV_WRITE_FUZZ_CORPUS names the corpus folder
// (fuzz/corpus); otherwise skipped. Every ".nova" seed loads and every TGA seed decodes.
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "engine/particles/NovaImage.h"
#include "tests/engine/particles/effectFixtures.h"
#include "tests/support/buildPaths.h"
#include "tools/effectgen/effectDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

using NovaFixtures::Bytes;
using namespace NovaParticles;

namespace
{

// Small TGA files: raw and run-length 32-bit, 24-bit bottom-up, 16-bit, grey, colour-mapped.
std::map<std::string, Bytes> TgaSeeds()
{
    // Builds the 18-byte header. Width, height and map length fill only the low byte of their
    // two-byte fields, so each must stay below 256. A map length above zero also sets byte 1 to 1.
    const auto header = [](int type, int depth, int width, int height, int descriptor, int mapLength = 0,
                           int mapEntry = 0) {
        return Bytes{0,
                     static_cast<unsigned char>(mapLength > 0 ? 1 : 0),
                     static_cast<unsigned char>(type),
                     0,
                     0,
                     static_cast<unsigned char>(mapLength),
                     0,
                     static_cast<unsigned char>(mapEntry),
                     0,
                     0,
                     0,
                     0,
                     static_cast<unsigned char>(width),
                     0,
                     static_cast<unsigned char>(height),
                     0,
                     static_cast<unsigned char>(depth),
                     static_cast<unsigned char>(descriptor)};
    };
    // Takes the header by value, appends the pixel or packet bytes and returns the joined copy.
    const auto join = [](Bytes head, const Bytes& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // A std::map keeps the seeds in name order, and NovaSeeds relies on that order when it takes
    // the first four as frames.
    std::map<std::string, Bytes> seeds;
    seeds["raw32_2x2.tga"] = join(header(2, 32, 2, 2, 0x28), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    seeds["rle32_4x2.tga"] = join(header(10, 32, 4, 2, 0x38),
                                  {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 9, 9, 9, 1, 1, 1, 1, 0x81, 0, 0, 0, 0});
    seeds["raw24_3x1.tga"] = join(header(2, 24, 3, 1, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    seeds["raw16_2x1.tga"] = join(header(2, 16, 2, 1, 0x10), {0xFF, 0x7F, 0x1F, 0x00});
    seeds["grey_2x2.tga"] = join(header(11, 8, 2, 2, 0), {0x83, 0x80});
    seeds["palette24_2x1.tga"] = join(header(1, 8, 2, 1, 0, 2, 24), {1, 2, 3, 4, 5, 6, 0, 1});
    return seeds;
}

// Effect files: two of the game's own and fixtures of what those do not use.
std::map<std::string, Bytes> NovaSeeds()
{
    std::map<std::string, Bytes> seeds;
    // Both of the game's effect files are read whole from the build's effects folder. A file that
    // fails to open gives an empty seed rather than an error.
    for (const char* name : {"MatchDust0.nova", "Flare.nova"})
    {
        std::ifstream in(std::filesystem::path(BuildPaths::effectsData()) / name, std::ios::binary);
        seeds[name] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One library serves both effect files, and each file is turned into bytes before the function
    // returns.
    CParticleLibrary library;
    const CEffectFile empty(&library);
    // Writes the same empty effect in the writer's oldest and newest layouts, so the corpus holds
    // both.
    seeds["empty_24000.nova"] = NovaFixtures::Written(empty, CEffectFile::oldestVersion);
    seeds["empty_28000.nova"] = NovaFixtures::Written(empty, CEffectFile::newestVersion);

    // Sub-emitters of both roles, a four-frame ping-pong shape and a mesh, in the oldest and the newest layout.
    CEffectFile nested(&library);
    CShape& shape = nested.AddShape();
    shape.id = 1;
    shape.pingPong = true;
    // TGA seeds arrive in name order, so the frames are grey_2x2, palette24_2x1, raw16_2x1 and
    // raw24_3x1. The count check then skips raw32_2x2 and rle32_4x2.
    for (const auto& [name, bytes] : TgaSeeds())
        if (shape.GetNumFrames() < 4)
            shape.AddFrame().bytes = bytes;
    CMeshSet& set = nested.GetMeshSet();
    // The mesh object holds one triangle over three positions plus one extra channel. The set
    // takes ownership through the unique pointers.
    auto object = std::make_unique<CMeshObject>(&set);
    object->id = 2;
    object->geometry.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    object->geometry.faces = {0, 1, 2};
    object->geometry.channels.push_back({{0, 0, 1, 0, 0, 1}, {0, 1, 2}});
    set.objects.push_back(std::move(object));
    auto reference = std::make_unique<CMeshReference>(&set);
    reference->id = 3;
    // The reference points at the object by its id, 2.
    reference->objectId = 2;
    set.references.push_back(std::move(reference));
    CEmitterTemplate& root = nested.AddEmitterTemplate();
    root.name = "Root";
    CLayerTemplate& layer = root.AddLayer();
    layer.shape = &shape;
    layer.meshShapes.entries.push_back({nullptr, 3, 1, 1.0f, true});
    // The first sub-emitter keeps its default role and reuses the shape, so two layers now point
    // at that shape.
    layer.AddSubEmitter().AddLayer().shape = &shape;
    CEmitterTemplate& death = layer.AddSubEmitter();
    // Only the second sub-emitter sets a role, and its one layer stays at defaults.
    death.subEmitterRole = 1;
    death.AddLayer();
    seeds["nested_24000.nova"] = NovaFixtures::Written(nested, CEffectFile::oldestVersion);
    seeds["nested_28000.nova"] = NovaFixtures::Written(nested, CEffectFile::newestVersion);
    return seeds;
}

// Creates the folder and any missing parents. It then writes each seed as a file named by its key,
// replacing any file of that name.
void WriteSeeds(const std::filesystem::path& directory, const std::map<std::string, Bytes>& seeds)
{
    std::filesystem::create_directories(directory);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(directory / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(NovaFuzzCorpus, WritesSeeds)
{
    // Without the variable the test is skipped, so an ordinary run writes nothing.
    const char* folder = std::getenv("KAV_WRITE_FUZZ_CORPUS");
    if (folder == nullptr)
        GTEST_SKIP() << "set KAV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
    NovaGraphics::CRecordingNovaDevice device;
    CParticleLibrary library;
    // Every effect seed loads through this one library, which has the recording device attached.
    library.AttachDevice(&device, nullptr);
    const auto novaSeeds = NovaSeeds();
    // These checks are non-fatal, so a seed that fails to load is still written and the test
    // reports the failure.
    for (const auto& [name, bytes] : novaSeeds)
        EXPECT_NO_THROW(effectgen::loadEffect(library, bytes)) << name;
    const auto tgaSeeds = TgaSeeds();
    for (const auto& [name, bytes] : tgaSeeds)
    {
        CImageRecord image;
        // Each TGA seed decodes into a fresh image record, with its byte count passed as an int.
        EXPECT_TRUE(DecodeTga(bytes.data(), static_cast<int>(bytes.size()), image)) << name;
    }
    // Effect seeds go to the nova subfolder and TGA seeds go to tga.
    WriteSeeds(std::filesystem::path(folder) / "nova", novaSeeds);
    WriteSeeds(std::filesystem::path(folder) / "tga", tgaSeeds);
}
