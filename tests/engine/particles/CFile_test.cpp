/*
 * Exercises the particle library's file layer: a growable in-memory file, a stream over one, a
 * read-only window over another file, a disk file opened by name, and a file that forwards to a
 * caller's user-file object. Each test builds its file over ten known bytes, or over a temporary
 * copy of them on disk. It moves with Seek(offset, origin), where origin 0 counts from the start
 * and 1 from the current position. It then checks the counts that Read and Write return.
 * CSizedFile reports any size it is given, so the window can be tested against sizes a real file
 * never gives.
 */
#include "engine/particles/CFile.h"

#include "engine/particles/CException.h"
#include "engine/particles/CFileStream.h"
#include "engine/particles/CInFile.h"
#include "engine/particles/CMemoryFile.h"
#include "engine/particles/CMemoryStream.h"
#include "engine/particles/CTraceLog.h"
#include "engine/particles/CUserFile.h"
#include "tests/engine/particles/novaFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace NovaParticles;
using NovaFixtures::Bytes;

namespace
{

// Byte i holds i, so a byte read back names its own offset; after a seek to 8, buffer[0] is 8.
const Bytes tenBytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// A file that reports the size it is told to.
class CSizedFile : public CMemoryFile
{
public:
    // Passes the bytes on to CMemoryFile unchanged and replaces only GetSize, so the window's size
    // checks can be driven to -1 or -2 while the data stays ten bytes.
    CSizedFile(const Bytes& bytes, int size) : CMemoryFile(bytes.data(), static_cast<int>(bytes.size())), m_size(size)
    {
    }
    int GetSize() override { return m_size; }

private:
    int m_size;
};

} // namespace

TEST(CMemoryFile, ReadsWhatIsLeftAndNothingOutsideTheData)
{
    CMemoryFile file(tenBytes.data(), 10);
    unsigned char buffer[8] = {};
    file.Seek(8, 0);
    // Two bytes are left after offset 8 of 10, so asking for 5 gives 2, starting with byte 8.
    EXPECT_EQ(file.Read(buffer, 5), 2);
    EXPECT_EQ(buffer[0], 8);
    // At the end, a read returns 0 rather than failing.
    EXPECT_EQ(file.Read(buffer, 5), 0);
    // Seeks are not clamped, but a position outside the data reads nothing.
    EXPECT_EQ(file.Seek(-4, 1), 6);
    EXPECT_EQ(file.Seek(-20, 0), -20);
    EXPECT_EQ(file.Read(buffer, 5), 0);
    EXPECT_EQ(file.Seek(3, 2), 10);
}

TEST(CMemoryFile, GrowsFrom128ByDoubling)
{
    // An empty file allocates its first block on the first write: 128 bytes, though one is needed.
    CMemoryFile file;
    const unsigned char one = 1;
    EXPECT_EQ(file.Write(&one, 1), 1);
    EXPECT_EQ(file.GetCapacity(), 128);
    const Bytes block(200, 7);
    file.Seek(100, 0);
    EXPECT_EQ(file.Write(block.data(), 200), 200);
    // The write ends at 100 + 200 = 300, so the capacity doubles from 128 to 256 to 512, the first
    // size that holds 300.
    EXPECT_EQ(file.GetCapacity(), 512);
    EXPECT_EQ(file.GetSize(), 300);
    EXPECT_EQ(file.GetData()[0], 1);
    // The bytes a seek skipped read as zeros.
    EXPECT_EQ(file.GetData()[50], 0);
    EXPECT_EQ(file.GetData()[299], 7);
}

TEST(CMemoryFile, TheCallersBlockIsCopiedBeforeAnyWrite)
{
    Bytes callers = tenBytes;
    // The stream is built over the caller's vector, and a write at offset 8 runs past its ten
    // bytes; the vector must still compare equal to the original afterwards.
    CMemoryStream stream(callers.data(), 10);
    stream.Seek(8, 0);
    const Bytes more = {40, 41, 42, 43};
    EXPECT_EQ(stream.Write(more.data(), 4), 4);
    EXPECT_EQ(callers, tenBytes);
    // The size becomes 8 + 4 = 12: the write replaces bytes 8 and 9 and appends two more.
    EXPECT_EQ(stream.GetSize(), 12);
    const Bytes expected = {0, 1, 2, 3, 4, 5, 6, 7, 40, 41, 42, 43};
    EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + 12), expected);

    // Even a one-byte write that fits inside the caller's block makes the file take its own copy:
    // OwnsBlock turns true, the caller's byte 0 stays 0, and the file's byte 0 becomes 0xEE.
    CMemoryFile file(callers.data(), 10);
    const unsigned char zero = 0xEE;
    EXPECT_EQ(file.Write(&zero, 1), 1);
    EXPECT_TRUE(file.OwnsBlock());
    EXPECT_EQ(callers[0], 0);
    EXPECT_EQ(file.GetData()[0], 0xEE);
}

TEST(CInFile, ReadsAndSeeksStayInsideTheWindow)
{
    CMemoryFile inner(tenBytes.data(), 10);
    inner.Seek(5, 0);
    // The inner file's position of 5 does not carry over. The window's Tell starts at 0 and its
    // offsets match the inner file's, so reading from window offset 7 gives byte 7 and 10 - 7 = 3
    // bytes.
    CInFile window(&inner);
    EXPECT_EQ(window.Tell(), 0);
    unsigned char buffer[16] = {};
    window.Seek(7, 0);
    EXPECT_EQ(window.Read(buffer, 16), 3);
    EXPECT_EQ(buffer[0], 7);
    // Seeks outside the window are held to 0..size: 50 gives 10, and -30 from the current position
    // gives 0.
    window.Seek(50, 0);
    EXPECT_EQ(window.Tell(), 10);
    window.Seek(-3, 2);
    EXPECT_EQ(window.Tell(), 10);
    window.Seek(-30, 1);
    EXPECT_EQ(window.Tell(), 0);
    EXPECT_EQ(window.GetSize(), 10);
}

TEST(CInFile, ImpossibleSizes)
{
    // A size of -1 gives an empty window: reads give nothing.
    CSizedFile unknown(tenBytes, -1);
    CInFile empty(&unknown);
    unsigned char buffer[4] = {};
    EXPECT_EQ(empty.Read(buffer, 4), 0);

    // -2 is below -1, the smallest size the window accepts, so construction throws with both
    // numbers in the message.
    CSizedFile broken(tenBytes, -2);
    try
    {
        CInFile refused(&broken);
        FAIL() << "a size of -2 was taken";
    }
    catch (const Engine::CException& error)
    {
        EXPECT_STREQ(error.GetMessage().GetText(), "CInFile : Requested size is invalid (-2 < -1)");
    }
}

TEST(CFile, OpensReadOnlyWithSlashesForBackslashes)
{
    const NovaFixtures::CTempFile temp("effects/one.nova", tenBytes);
    const std::string slashed = temp.path.string();
    std::string backslashed = slashed;
    // The same path with every '/' turned to '\\' must open the same file and report the name
    // exactly as it was given.
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';

    for (const std::string& name : {slashed, backslashed})
    {
        SCOPED_TRACE(name);
        CFile file;
        ASSERT_TRUE(file.Open(name.c_str()));
        EXPECT_STREQ(file.GetName().GetText(), name.c_str());
        EXPECT_EQ(file.GetSize(), 10);
        unsigned char buffer[4] = {};
        EXPECT_EQ(file.Read(buffer, 4), 4);
        EXPECT_EQ(buffer[3], 3);
        // The file is opened read-only, so Write returns 0. A CFileStream over it starts at the
        // file's current position of 4 and cannot write either.
        EXPECT_EQ(file.Write(buffer, 4), 0);
        CFileStream stream(&file);
        EXPECT_EQ(stream.Tell(), 4);
        EXPECT_EQ(stream.Write(buffer, 1), 0);
        // Close clears the name as well as the open state.
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetName().GetLength(), 0);
    }
}

TEST(CFile, MissingAndOverlongNamesFailWithoutOutput)
{
    // Failed opens must leave both the trace log and the working directory as they were, so both
    // are recorded here and compared at the end.
    const std::filesystem::path before = std::filesystem::current_path();
    const int written = CTraceLog::Instance().GetWrittenCount();
    CFile file;
    EXPECT_FALSE(file.Open("no/such/file.nova"));
    // A name that fills the path buffer is refused, never cut to a shorter name that might exist.
    const NovaFixtures::CTempFile temp("x", tenBytes);
    std::string longName = temp.path.string();
    // The 300 slashes go before the last character. Repeated separators keep the path pointing at
    // the same file on disk, but the name grows past the path buffer.
    longName.insert(longName.size() - 1, std::string(300, '/'));
    ASSERT_TRUE(std::filesystem::exists(longName));
    EXPECT_FALSE(file.Open(longName.c_str()));
    // 255 characters and the terminator fit; one more does not.
    const std::string fits = std::string(255 - temp.path.string().size(), '/') + temp.path.string();
    EXPECT_TRUE(file.Open(fits.c_str()));
    EXPECT_FALSE(file.Open(("/" + fits).c_str()));
    EXPECT_EQ(CTraceLog::Instance().GetWrittenCount(), written);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(CUserFile, SizeComesFromTheCallersSeekAndTell)
{
    NovaFixtures::CMemoryUserFile user(tenBytes);
    // The first read leaves Tell at 3 even after GetSize, so finding the size through the user
    // object's seek and tell puts the position back.
    CUserFile file(&user);
    unsigned char buffer[3] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 3);

    // A user file built with false reports a size of 0 through CUserFile.
    NovaFixtures::CMemoryUserFile blind(tenBytes, false);
    CUserFile unknown(&blind);
    EXPECT_EQ(unknown.GetSize(), 0);
}
