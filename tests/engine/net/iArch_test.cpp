/*
 * Checks the binary archives: cMemoryOutArch writes typed values with operator<<, and
 * cMemoryInArch reads them back with the same operator from a held packet. Both keep a position
 * that seek moves. A read that runs past the packet leaves its target partly or wholly unchanged,
 * and reaching the end sets the ReadToEnd state.
 */
#include "engine/net/iArch.h"

#include "engine/net/cMemoryInArch.h"
#include "engine/net/cMemoryOutArch.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// What was written, held as a received packet.
cMemoryInArch readBack(const cMemoryOutArch& out)
{
    cMemoryInArch in;
    // The reading archive is given the writer's bytes and size, as if they had arrived as a
    // packet.
    in.holdPacket(out.data(), static_cast<UInt>(out.getSize()));
    return in;
}

} // namespace

TEST(Archives, EveryTypedValueReadsBackAsWritten)
{
    unsigned char byte = 0xFE;
    char letter = 'q';
    unsigned short word = 0xBEEF;
    short negative = -12345;
    std::uint32_t big = 0xDEADBEEF;
    Int integer = std::numeric_limits<Int>::min();
    float single = -0.15625f;
    double precise = 1.0 / 3.0;
    std::uint64_t huge = 0x0123456789ABCDEFull;
    LongLong signedHuge = -9876543210LL;
    String text = "caf\xE9";
    WString wide = u"\u0416x";
    Vector2 point(1.5f, -2.25f);

    cMemoryOutArch out;
    out << byte << letter << word << negative << big << integer << single << precise << huge << signedHuge << text
        << wide << point << "abc" << u"de";
    // Strings are a 4-byte length followed by their characters, two bytes per wide character;
    // "caf\xE9" takes 4 + 4 and u"de" 4 + 4.
    EXPECT_EQ(out.getSize(), 1 + 1 + 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8 + (4 + 4) + (4 + 4) + 8 + (4 + 3) + (4 + 4));
    // Numbers are little-endian.
    EXPECT_EQ(out.data()[2], 0xEF);
    EXPECT_EQ(out.data()[3], 0xBE);

    cMemoryInArch in = readBack(out);
    unsigned char byte2 = 0;
    char letter2 = 0;
    unsigned short word2 = 0;
    short negative2 = 0;
    std::uint32_t big2 = 0;
    Int integer2 = 0;
    float single2 = 0;
    double precise2 = 0;
    std::uint64_t huge2 = 0;
    LongLong signedHuge2 = 0;
    String text2;
    WString wide2;
    Vector2 point2;
    String narrowLiteral;
    WString wideLiteral;
    in << byte2 << letter2 << word2 << negative2 << big2 << integer2 << single2 << precise2 << huge2 << signedHuge2
       << text2 << wide2 << point2 << narrowLiteral << wideLiteral;
    EXPECT_EQ(byte2, byte);
    EXPECT_EQ(letter2, letter);
    EXPECT_EQ(word2, word);
    EXPECT_EQ(negative2, negative);
    EXPECT_EQ(big2, big);
    EXPECT_EQ(integer2, integer);
    EXPECT_EQ(single2, single);
    EXPECT_EQ(precise2, precise);
    EXPECT_EQ(huge2, huge);
    EXPECT_EQ(signedHuge2, signedHuge);
    EXPECT_EQ(text2, text);
    EXPECT_EQ(wide2, wide);
    EXPECT_EQ(point2, point);
    EXPECT_EQ(narrowLiteral, "abc");
    EXPECT_EQ(wideLiteral, u"de");
    EXPECT_TRUE(in.atEnd());
    // Reading exactly to the end also sets ReadToEnd.
    EXPECT_EQ(in.getState(), cMemoryInArch::ReadToEnd);
}

TEST(Archives, ReadingStopsAtThePacketsEnd)
{
    const Byte bytes[] = {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    cMemoryInArch in;
    in.holdPacket(bytes, 2);
    std::uint32_t value = 0xAAAAAAAA;
    in << value;
    // Only two bytes were there; the rest of the value stays as it was.
    EXPECT_EQ(value, 0xAAAA1234u);
    EXPECT_TRUE(in.atEnd());

    // A text length from outside is cut to what is left, never allocated as announced.
    in.holdPacket(bytes + 2, 5);
    String text = "old";
    in << text;
    EXPECT_EQ(text, "x");
    EXPECT_EQ(in.getState(), cMemoryInArch::ReadToEnd);

    cMemoryInArch empty;
    empty.holdPacket(bytes, 0);
    WString wide = u"kept";
    empty << wide;
    // With nothing held the text is left as it was.
    EXPECT_EQ(wide, u"kept");
}

TEST(Archives, SeekAndPositions)
{
    const Byte bytes[] = {1, 2, 3, 4};
    cMemoryInArch in;
    in.holdPacket(bytes, 4);
    struct Case
    {
        Int seekTo;
        Int position;
    };
    // A target past the end, 100 or -1, lands on the last byte, 3; 4 lands there too.
    for (Case c : {Case{2, 2}, Case{0, 0}, Case{4, 3}, Case{100, 3}, Case{-1, 3}})
    {
        in.seek(c.seekTo);
        EXPECT_EQ(in.getPos(), c.position) << c.seekTo;
    }
    Byte last = 0;
    in << last;
    // Reading from position 3 gives the fourth byte.
    EXPECT_EQ(last, 4);

    cMemoryInArch none;
    none.holdPacket(bytes, 0);
    none.seek(5);
    // With nothing held, seek stays at 0.
    EXPECT_EQ(none.getPos(), 0);

    // A writing archive grows to any position; its size is the furthest byte written.
    cMemoryOutArch out;
    out.seek(1000);
    unsigned char byte = 9;
    out << byte;
    EXPECT_EQ(out.getPos(), 1001);
    // The writer grows to cover position 1000, so one byte written there makes the size 1001.
    EXPECT_EQ(out.getSize(), 1001);
    out.seek(0);
    out << byte;
    // Writing at 0 afterwards does not shrink the size.
    EXPECT_EQ(out.getSize(), 1001);
    EXPECT_EQ(out.data()[0], 9);
    EXPECT_EQ(out.data()[1000], 9);

    iArch base;
    // The base archive reports no position, -1, and never reports its end.
    EXPECT_EQ(base.getPos(), -1);
    EXPECT_FALSE(base.atEnd());
}

TEST(Archives, TheSpareSlotsDoNothingAndTheModeBitIsReported)
{
    cMemoryOutArch out;
    Byte bytes[] = {7, 8};
    out.transferBlock(bytes, 2);
    out.beginBlock();
    out.endBlock();
    // The block calls on the writer change neither size nor position.
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(out.getPos(), 0);

    cMemoryInArch in;
    in.holdPacket(bytes, 2);
    Byte read[2] = {0, 0};
    in.transferBlock(read, 2);
    // transferBlock on the reader neither moves its position nor fills the buffer.
    EXPECT_EQ(in.getPos(), 0);
    EXPECT_EQ(read[0], 0);

    // Only bit 4 counts: 5 reports set, while 3 and 0xFFFFFFFB, which has every bit but that one,
    // do not.
    for (UInt mode : {0u, 3u, 4u, 5u, 0xFFFFFFFBu, 0xFFFFFFFFu})
    {
        out.setMode(mode);
        EXPECT_EQ(out.isModeFlagSet(), (mode & 4u) != 0) << mode;
    }
}
