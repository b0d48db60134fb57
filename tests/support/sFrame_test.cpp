// The shared frame sampler: colours and tolerances, the Xvfb screen file, and what a probe's checks print.
#include "tests/support/sFrame.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace
{

// A screen file as Xvfb writes it: the 100-byte header, two colour-map entries, rows of 32-bit pixels with
// padding at the end of each row, in the given byte order (0: least significant byte first).
std::vector<Byte> screenFile(UInt width, UInt height, UInt byteOrder, const std::vector<UInt>& pixels)
{
    // Header fields are always put big-endian, whatever byte order the pixels use, matching how
    // the reader decodes them.
    std::vector<Byte> bytes;
    auto put32 = [&bytes](UInt value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<Byte>(value >> shift));
    };
    // Each row carries 8 bytes of padding after its pixels, so the reader has to step by
    // bytesPerLine rather than width * 4.
    const UInt rowBytes = width * 4 + 8;
    // The fields the reader uses are the header size of 100, width, height, byte order, 32 bits a
    // pixel, rowBytes, the three masks and a colour-map count of 2; the reader ignores the rest.
    const UInt header[25] = {100, 7,        2,      24,   width, height, 0, byteOrder, 32,     0, 32, 32, rowBytes,
                             4,   0xFF0000, 0xFF00, 0xFF, 8,     256,    2, width,     height, 0, 0,  0};
    for (UInt field : header)
        put32(field);
    // The two colour-map entries are left as zero bytes, 12 each, to match the count in the
    // header.
    bytes.resize(bytes.size() + 2 * 12);
    for (UInt y = 0; y < height; ++y)
    {
        for (UInt x = 0; x < width; ++x)
        {
            const UInt value = pixels[y * width + x];
            // With byte order 0 the shifts run 0, 8, 16, 24 and put the low byte first; otherwise
            // they run 24 down to 0 and put the high byte first.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<Byte>(value >> (byteOrder == 0 ? 8 * i : 24 - 8 * i)));
        }
        bytes.resize(bytes.size() + 8);
    }
    return bytes;
}

// Replaces any earlier file of the same name in the world's root folder, so the cases can all
// reuse one name.
fs::path write(const cTestWorld& world, const String& name, const std::vector<Byte>& bytes)
{
    const fs::path path = world.root / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

TEST(Frame, ColoursAndTolerances)
{
    // Two pixels in BGRA order; the second has alpha 0x80, which rgb leaves out and alpha returns.
    const sFrame frame{2, 1, {0x30, 0x20, 0x10, 0xFF, 0xCC, 0x66, 0x33, 0x80}};
    EXPECT_EQ(frame.rgb(0, 0), 0x102030u);
    EXPECT_EQ(frame.rgb(1, 0), 0x3366CCu);
    EXPECT_EQ(frame.alpha(1, 0), 0x80);
    // Column 2 is past the width of 2, so rgb gives 0.
    EXPECT_EQ(frame.rgb(2, 0), 0u);
    EXPECT_TRUE(frame.near(1, 0, 0x3569CA, 3));
    EXPECT_FALSE(frame.near(1, 0, 0x3A66CC, 3));
    // A pixel outside the frame fails even at the widest tolerance.
    EXPECT_FALSE(frame.near(-1, 0, 0, 255));
    EXPECT_TRUE(sFrame{}.empty());
}

TEST(Frame, ReadsTheXvfbScreenInEitherByteOrder)
{
    cTestWorld world;
    for (UInt byteOrder : {0u, 1u})
    {
        SCOPED_TRACE(byteOrder);
        const fs::path path = write(
            world, "screen", screenFile(3, 2, byteOrder, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000001}));
        String error;
        const sFrame screen = sFrame::readXvfbScreen(path, &error);
        ASSERT_FALSE(screen.empty()) << error;
        EXPECT_EQ(screen.width, 3);
        EXPECT_EQ(screen.height, 2);
        // Reaching 0xAABBCC at the start of row 1 requires skipping the padding at the end of row
        // 0.
        EXPECT_EQ(screen.rgb(1, 0), 0x445566u);
        EXPECT_EQ(screen.rgb(0, 1), 0xAABBCCu);
        EXPECT_EQ(screen.rgb(2, 1), 0x000001u);
    }
}

TEST(Frame, RefusesWhatIsNotAWholeScreen)
{
    cTestWorld world;
    std::vector<Byte> whole = screenFile(3, 2, 0, std::vector<UInt>(6, 0));
    // Ten bytes short of the whole file, so the last row loses its 8 bytes of padding and 2 bytes
    // of its last pixel.
    std::vector<Byte> cut(whole.begin(), whole.end() - 10);
    std::vector<Byte> sixteenBits = whole;
    // The last byte of field 11, the bits per pixel, because fields are big-endian: 32 becomes 16.
    sixteenBits[11 * 4 + 3] = 16;
    const struct
    {
        const char* name;
        std::vector<Byte> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "too short"},
        {"cut inside the last row", cut, "cut short"},
        {"16 bits a pixel", sixteenBits, "32 bits"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        String error;
        EXPECT_TRUE(sFrame::readXvfbScreen(write(world, "screen", c.bytes), &error).empty());
        EXPECT_NE(error.find(c.reason), String::npos) << error;
    }
}

TEST(Frame, ChecksCountAndNameEachFailure)
{
    const sFrame frame{1, 1, {0, 0, 0xFF, 0xFF}};
    cPixelChecks checks;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(checks.expect("red", frame, 0, 0, 0xFF0000));
    EXPECT_FALSE(checks.expect("blue", frame, 0, 0, 0x0000FF));
    EXPECT_FALSE(checks.expect("outside", frame, 1, 0, 0));
    EXPECT_FALSE(checks.expectThat("a count", false, "2, not 3"));
    // One pass and three failures, so finish returns 1.
    EXPECT_EQ(checks.finish(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FAIL blue: pixel 0,0 is FF0000, expected 0000FF\n"
                                                      "FAIL outside: pixel 1,0 is outside the 1x1 frame\n"
                                                      "FAIL a count: 2, not 3\n"
                                                      "1 passed, 3 failed\n");
}
