/*
 * Checks isImageData against a table of byte blocks. Each case pairs a leading signature and a
 * total length with the expected answer, so the table fixes both the marks the function recognises
 * and the least length each one needs.
 */
#include "engine/graphics/decode/imageSignatures.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageSignatures, IsImageData)
{
    // Builds a zero-filled block of the given size with the signature copied to its start. The
    // size must be at least the signature's length, because the copy writes through bytes.begin().
    auto block = [](std::initializer_list<Byte> head, std::size_t size) {
        std::vector<Byte> bytes(size, 0);
        std::copy(head.begin(), head.end(), bytes.begin());
        return bytes;
    };
    // Puts the four-byte mark at offsets 44 to 47. The 48- and 49-byte cases show that a PVR block
    // is only accepted with at least one byte after the mark.
    auto pvr = [](std::size_t size) {
        std::vector<Byte> bytes(size, 0);
        const char mark[] = "PVR!";
        std::copy(mark, mark + 4, bytes.begin() + 44);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<Byte> data;
        bool expected;
    };
    const Case cases[] = {
        {"RAW alone", block({'R', 'A', 'W'}, 3), false},
        {"RAW and one byte", block({'R', 'A', 'W'}, 4), true},
        {"JPEG", block({0xFF, 0xD8}, 4), true},
        {"JPEG in 2 bytes", block({0xFF, 0xD8}, 2), false},
        {"PNG", block({0x89, 'P', 'N', 'G'}, 4), true},
        {"JNG", block({0x8B, 'J', 'N', 'G'}, 4), true},
        {"PNG misspelt", block({0x89, 'P', 'N', 'X'}, 8), false},
        {"PVR in 48 bytes", pvr(48), false},
        {"PVR in 49 bytes", pvr(49), true},
        {"text", block({'G', 'I', 'F', '8'}, 64), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isImageData(c.data.data(), c.data.size()), c.expected) << c.name;
    // A null pointer is rejected even when it comes with a nonzero size.
    EXPECT_FALSE(isImageData(nullptr, 100));
}
