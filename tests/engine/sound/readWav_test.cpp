/*
 * Checks readWav against WAV files built in memory by the wav helpers. An accepted file must give
 * its channel count, sample rate, bit depth and exact sample bytes. A refused file must return
 * false and leave no sample buffer. Each case hands a cMemoryFile to readWav with a fresh
 * sWavData. The last test reuses one record, so a failed read must free what an earlier success
 * allocated.
 */
#include "engine/sound/readWav.h"

#include "tests/engine/sound/SoundFakes.h"

#include <gtest/gtest.h>

namespace
{

// One table row: the file bytes, the outcome expected, and the sWavData fields expected
// afterwards; data is the expected sample bytes, empty for refused rows.
struct sWavCase
{
    const char* name;
    std::string bytes;
    Bool ok;
    UInt channels;
    UInt frequency;
    UInt bits;
    std::string data;
};

} // namespace

TEST(ReadWav, AcceptedFiles)
{
    const std::string mono8 = wav::bytes(101);
    const std::string stereo16 = wav::bytes(400, 3);
    const sWavCase cases[] = {
        {"mono 8-bit", wav::file(1, 11025, 8, mono8), true, 1, 11025, 8, mono8},
        {"stereo 16-bit", wav::file(2, 44100, 16, stereo16), true, 2, 44100, 16, stereo16},
        {"18-byte format chunk",
         wav::riff({wav::chunk("fmt ", wav::format(2, 22050, 16, 2)), wav::chunk("data", stereo16)}), true, 2, 22050,
         16, stereo16},
        {"format chunk of 1024 bytes",
         wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8, 1024 - 16)), wav::chunk("data", mono8)}), true, 1, 8000,
         8, mono8},
        {"chunks after the data are not read",
         wav::riff(
             {wav::chunk("fmt ", wav::format(1, 8000, 16)), wav::chunk("data", stereo16), wav::chunk("LIST", "INFO")}),
         true, 1, 8000, 16, stereo16},
        {"empty data", wav::file(1, 8000, 8, ""), true, 1, 8000, 8, ""},
    };
    // SCOPED_TRACE tags every failure with the row's name, since all rows share these same
    // assertion lines.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMemoryFile file(c.bytes);
        sWavData data;
        // ASSERT_TRUE ends the whole test at the first refused file, so later rows are not checked
        // after one fails.
        ASSERT_TRUE(readWav(data, &file));
        EXPECT_EQ(data.channels, c.channels);
        EXPECT_EQ(data.frequency, c.frequency);
        EXPECT_EQ(data.bits, c.bits);
        // Size is asserted before the bytes are compared because the string below copies data.size
        // bytes from the buffer.
        ASSERT_EQ(data.size, c.data.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data.get()), data.size), c.data);
    }
}

// Bad input never reads past its bytes (the memory file throws if asked to) and leaves no data.
TEST(ReadWav, RefusedFiles)
{
    // Offsets 0 and 8 hold the RIFF and WAVE tags of the header, so each one-byte change breaks
    // exactly one tag.
    const std::string good = wav::file(1, 11025, 8, wav::bytes(64));
    std::string notRiff = good;
    notRiff[0] = 'X';
    std::string notWave = good;
    notWave[8] = 'X';
    // The data chunk states 4 bytes but carries only "abc", so its stated length runs one byte
    // past the file.
    std::string dataRunsPast = wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8)), wav::chunk("data", "abc", 4)});
    // 12 + 8 + 10 cuts the good file after the RIFF header, the format chunk's header and 10 bytes
    // of its body; 1025 - 16 makes the format chunk one byte over the 1024 accepted above.
    const sWavCase cases[] = {
        {"empty file", "", false, 0, 0, 0, ""},
        {"not RIFF", notRiff, false, 0, 0, 0, ""},
        {"not WAVE", notWave, false, 0, 0, 0, ""},
        {"truncated header", good.substr(0, 10), false, 0, 0, 0, ""},
        {"format not first", wav::riff({wav::chunk("LIST", "INFO"), wav::chunk("fmt ", wav::format(1, 8000, 8))}),
         false, 0, 0, 0, ""},
        {"format chunk over 1024 bytes",
         wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8, 1025 - 16)), wav::chunk("data", "ab")}), false, 0, 0, 0,
         ""},
        {"format chunk stated far past the end", wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8), 0xFFFFFFF0)}),
         false, 0, 0, 0, ""},
        {"format chunk too short for its fields", wav::riff({wav::chunk("fmt ", wav::u16(1) + wav::u16(1))}), false, 0,
         0, 0, ""},
        {"truncated format chunk", good.substr(0, 12 + 8 + 10), false, 0, 0, 0, ""},
        {"no data chunk", wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8))}), false, 1, 8000, 8, ""},
        {"LIST between format and data",
         wav::riff(
             {wav::chunk("fmt ", wav::format(2, 44100, 16)), wav::chunk("LIST", "INFO"), wav::chunk("data", "abcd")}),
         false, 2, 44100, 16, ""},
        {"data runs past the end", dataRunsPast, false, 1, 8000, 8, ""},
        {"data length of 4 GiB",
         wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8)), wav::chunk("data", "", 0xFFFFFFFF)}), false, 1, 8000,
         8, ""},
        {"24-bit samples", wav::file(1, 8000, 24, wav::bytes(6)), false, 1, 8000, 24, ""},
        {"six channels", wav::file(6, 8000, 16, wav::bytes(12)), false, 6, 8000, 16, ""},
        {"no channels", wav::file(0, 8000, 16, ""), false, 0, 8000, 16, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMemoryFile file(c.bytes);
        sWavData data;
        EXPECT_FALSE(readWav(data, &file));
        EXPECT_EQ(data.data, nullptr);
        EXPECT_EQ(data.size, 0u);
        // The shape read before the failure stays in the record.
        EXPECT_EQ(data.channels, c.channels);
        EXPECT_EQ(data.frequency, c.frequency);
        EXPECT_EQ(data.bits, c.bits);
    }
}

TEST(ReadWav, ShortReadIsAFailureAndOldDataIsFreed)
{
    // One record serves both reads, so the failing second read must release the 32-byte buffer the
    // first one filled.
    sWavData data;
    cMemoryFile first(wav::file(1, 8000, 8, wav::bytes(32)));
    ASSERT_TRUE(readWav(data, &first));
    ASSERT_EQ(data.size, 32u);

    // The stream states more than it delivers.
    cMemoryFile lying(wav::file(1, 8000, 8, wav::bytes(32)));
    lying.shortReadLimit = 16;
    EXPECT_FALSE(readWav(data, &lying));
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(data.size, 0u);

    // A null file is refused as well.
    EXPECT_FALSE(readWav(data, nullptr));
}
