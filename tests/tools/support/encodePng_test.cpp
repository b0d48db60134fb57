// The shared PNG writer; its pixel layouts round-trip through the engine's decoder in decodeImage_test.cpp.
#include "tools/support/encodePng.h"

#include "engine/graphics/decode/decodePng.h"
#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace fs = std::filesystem;

TEST(EncodePng, RefusesWhatItCannotWriteWithAReason)
{
    // One byte per pixel of a 2 by 2 image; each case below breaks one thing.
    const std::uint8_t pixels[4] = {0, 1, 2, 3};
    // Five bytes end inside the second four-byte RGBA palette entry.
    const std::uint8_t fivePaletteBytes[5] = {};
    // 257 RGBA entries, one more than a PNG palette can hold.
    const std::array<std::uint8_t, 257 * 4> tooManyEntries{};
    struct sCase
    {
        const char* name;
        sPngImage image;
    };
    const sCase cases[] = {
        {"no pixels", {nullptr, 2, 2, ePngPixels::rgba}},
        {"no width", {pixels, 0, 1, ePngPixels::gray}},
        {"no palette", {pixels, 2, 2, ePngPixels::rgbaPalette}},
        {"a palette cut inside an entry", {pixels, 2, 2, ePngPixels::rgbaPalette, fivePaletteBytes}},
        {"a palette of 257 entries", {pixels, 2, 2, ePngPixels::rgbaPalette, tooManyEntries}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        String error;
        // A refusal must return no bytes and also give a reason.
        EXPECT_TRUE(encodePng(c.image, &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(EncodePng, WritesAFileWholeOrLeavesNone)
{
    cTestWorld world;
    const std::uint8_t bgra[8] = {10, 20, 30, 255, 40, 50, 60, 128};
    const fs::path written = world.root / "two.png";
    String error;
    // The second pixel's alpha of 128 checks that partial transparency survives the round trip.
    ASSERT_TRUE(writePng(written, {bgra, 2, 1, ePngPixels::bgra}, &error)) << error;
    const String bytes = cTestWorld::readFile(written);
    // The engine's own decoder reads the written file, so the test checks the bytes on disk rather
    // than only the encoder's result.
    const sDecodedImage image = decodePng(std::span(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
    EXPECT_EQ(Fixtures::bgra(image, 0, 0), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(Fixtures::bgra(image, 1, 0), (std::array<int, 4>{40, 50, 60, 128}));

    // A folder that does not exist: the reason names the file; a picture that cannot be encoded makes no file.
    EXPECT_FALSE(writePng(world.root / "missing" / "x.png", {bgra, 2, 1, ePngPixels::bgra}, &error));
    EXPECT_NE(error.find("missing/x.png"), String::npos) << error;
    // No error pointer is passed, so writePng must also fail cleanly without one.
    EXPECT_FALSE(writePng(world.root / "none.png", {bgra, 0, 1, ePngPixels::bgra}));
    // A refused encode leaves no file behind.
    EXPECT_FALSE(fs::exists(world.root / "none.png"));
}
