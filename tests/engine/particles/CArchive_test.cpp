/*
 * Tests CArchive's binary format over an in-memory file. It checks fixed-width fields written
 * little-endian and read back, the escalating length prefix in front of strings, and the
 * exceptions thrown when a read or write moves fewer bytes than asked. Contents copies out what
 * was written, ReadError runs one read over given bytes and returns the thrown message, and
 * CShortFile caps writes to force a short write. A test reads back either by rewinding the file it
 * wrote or by building a file over literal bytes.
 */
#include "engine/particles/CArchive.h"

#include "engine/particles/CException.h"
#include "engine/particles/CMemoryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NovaParticles;

namespace
{

std::vector<unsigned char> Contents(const CMemoryFile& file)
{
    // The copy spans GetSize bytes from GetData, so it holds everything written, wherever the
    // file's position is.
    return std::vector<unsigned char>(file.GetData(), file.GetData() + const_cast<CMemoryFile&>(file).GetSize());
}

// Returns the CException text, or "" when the read finishes without throwing. That lets tests
// compare whole messages exactly; other exception types pass through.
std::string ReadError(const std::vector<unsigned char>& bytes, void (*read)(CArchive&))
{
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    CArchive archive(&file);
    try
    {
        read(archive);
    }
    catch (const Engine::CException& error)
    {
        return error.GetMessage().GetText();
    }
    return "";
}

// A file that accepts only so many bytes.
class CShortFile : public CMemoryFile
{
public:
    explicit CShortFile(int room) : m_room(room) {}
    // m_room falls by each accepted amount. With room 3, a 4-byte write passes only 3 bytes on,
    // and every later write passes none.
    int Write(const void* buffer, int count) override
    {
        const int n = std::min(count, m_room);
        m_room -= n;
        return CMemoryFile::Write(buffer, n);
    }

private:
    int m_room;
};

} // namespace

TEST(CArchive, FieldsAreLittleEndianAndRoundTrip)
{
    CMemoryFile file;
    CArchive writer(&file);
    writer.WriteUInt8(0xAB);
    writer.WriteUInt16(0x1234);
    writer.WriteInt32(-2);
    writer.WriteUInt32(0x89ABCDEF);
    writer.WriteFloat(1.5f);
    writer.WriteBool32(true);
    writer.WriteBool8(false);
    // Twenty bytes: 1 for the byte, 2 for 0x1234 as 34 12, 4 for -2 in two's complement (FE FF FF
    // FF), 4 for EF CD AB 89, 4 for 1.5f (bit pattern 0x3FC00000, low byte first), 4 for the
    // 32-bit true and 1 for the 8-bit false.
    const std::vector<unsigned char> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB,
                                                 0x89, 0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Contents(file), expected);

    // Rewinds the same file so the reader consumes exactly the bytes checked above.
    file.Seek(0, 0);
    CArchive reader(&file);
    EXPECT_EQ(reader.ReadUInt8(), 0xAB);
    EXPECT_EQ(reader.ReadUInt16(), 0x1234);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadUInt32(), 0x89ABCDEFu);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_TRUE(reader.ReadBool32());
    EXPECT_FALSE(reader.ReadBool8());
}

TEST(CArchive, StringLengthPrefixes)
{
    struct SCase
    {
        int length;
        std::vector<unsigned char> prefix;
    };
    // Lengths up to 254 take one byte. 255 escapes to a 16-bit length, which covers 255 and
    // 0xFFFD. 65534 is 0xFFFE, which the reader treats as a marker, so it needs the full form:
    // 255, the marker 0xFFFF, then a 32-bit length.
    const SCase cases[] = {
        {0, {0}},
        {254, {254}},
        {255, {255, 255, 0}},
        {0xFFFD, {255, 0xFD, 0xFF}},
        {65534, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string text(static_cast<std::size_t>(c.length), 'x');
        CMemoryFile file;
        CArchive archive(&file);
        archive.WriteString(CSharedString(text.c_str()));
        const std::vector<unsigned char> bytes = Contents(file);
        // The total is prefix plus characters, so no terminator is written.
        ASSERT_EQ(bytes.size(), c.prefix.size() + text.size());
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())),
                  c.prefix);

        file.Seek(0, 0);
        // The target is preloaded so the length check shows ReadString replaces the old text
        // rather than appending to it.
        CSharedString read("previous");
        archive.ReadString(read);
        EXPECT_EQ(read.GetLength(), c.length);
        EXPECT_EQ(std::string(read.GetText()), text);
        // The position ends exactly past the text, so the read consumed the prefix and characters
        // and nothing more.
        EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    }
}

TEST(CArchive, EveryLongPrefixReadsA32BitLength)
{
    for (unsigned char marker : {0xFE, 0xFF})
    {
        SCOPED_TRACE(int(marker));
        // After the 255 escape, the 16-bit value (low byte first) is 0xFFFE or 0xFFFF, and either
        // one means a 32-bit length of 3 follows.
        const std::vector<unsigned char> bytes = {255, marker, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'};
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(&file);
        CSharedString text;
        archive.ReadString(text);
        EXPECT_STREQ(text.GetText(), "abc");
    }
    // Zero in each of the three forms reads no characters.
    for (const std::vector<unsigned char>& bytes :
         {std::vector<unsigned char>{0, 'z'}, std::vector<unsigned char>{255, 0, 0, 'z'},
          std::vector<unsigned char>{255, 0xFF, 0xFF, 0, 0, 0, 0, 'z'}})
    {
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive archive(&file);
        CSharedString text("previous");
        archive.ReadString(text);
        EXPECT_EQ(text.GetLength(), 0);
        // Reading 'z' next shows the empty string consumed only its prefix.
        EXPECT_EQ(archive.ReadUInt8(), 'z');
    }
}

TEST(CArchive, ShortReadsAndWritesNameBothCounts)
{
    // The messages give the requested count, then the actual count, spelled "readed" and "writed"
    // as the code throws them.
    EXPECT_EQ(ReadError({1, 2, 3}, [](CArchive& a) { a.ReadUInt32(); }),
              "Archive serialization error: Cannot read 4 bytes, 3 readed");
    EXPECT_EQ(ReadError({}, [](CArchive& a) { a.ReadUInt8(); }),
              "Archive serialization error: Cannot read 1 bytes, 0 readed");
    // A string longer than the bytes left fails before anything is allocated for it.
    EXPECT_EQ(ReadError({255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                        [](CArchive& a) {
                            // The prefix decodes as 255, the marker 0xFFFF, then the 32-bit value
                            // 0x7FFFFFFF, which is 2147483647; only 'a' is left, so 1 byte was
                            // read.
                            CSharedString text;
                            a.ReadString(text);
                        }),
              "Archive serialization error: Cannot read 2147483647 bytes, 1 readed");
    // A one-byte prefix of 10 with only two characters left reports 2.
    EXPECT_EQ(ReadError({10, 'a', 'b'},
                        [](CArchive& a) {
                            CSharedString text;
                            a.ReadString(text);
                        }),
              "Archive serialization error: Cannot read 10 bytes, 2 readed");

    // Room 3 against the 4 bytes of WriteUInt32 makes the write come up one byte short.
    CShortFile file(3);
    CArchive archive(&file);
    try
    {
        archive.WriteUInt32(1);
        FAIL() << "a short write passed";
    }
    catch (const Engine::CException& error)
    {
        EXPECT_STREQ(error.GetMessage().GetText(), "Archive serialization error: Cannot write 4 bytes, 3 writed");
    }
}
