/*
 * Tests a real-file wrapper on files in a fresh test world. Opening a missing path or a folder
 * throws an Engine::cTrace whose first line names the file and gives the system's reason.
 * createAlways empties a file while openExisting keeps its bytes, and reads, writes and seeks
 * return byte counts and positions. After close, size, seek, read and write all return zero.
 */
#include "engine/core/cString.h"
#include "engine/files/cRealFile.h"
#include "engine/text/utf.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

String firstLine(const String& trace)
{
    // A trace may carry more lines after its message. When there is no newline, find returns npos
    // and substr keeps the whole string.
    return trace.substr(0, trace.find('\n'));
}

} // namespace

TEST(RealFile, OpeningAndCreating)
{
    cTestWorld world(cTestWorld::emptyData);
    String missing = (world.root / "missing.bin").string();
    // The system's reason follows the message (the test system words it as given here).
    world.system().lastError = "No such file or directory\n";
    try
    {
        cRealFile file(missing, FileAccess::read, FileCreation::openExisting);
        FAIL() << "opened a missing file";
    }
    catch (const Engine::cTrace& error)
    {
        // The system's reason ends in a newline, so it also ends the first line: the message is
        // the quoted path, a full stop, then the reason.
        EXPECT_EQ(firstLine(error), "Can't open file \"" + missing + "\". No such file or directory");
    }
    EXPECT_THROW(cRealFile(utf8ToWString(missing), FileAccess::read, FileCreation::openExisting), Engine::cTrace);
    // A folder does not open as a file either.
    EXPECT_THROW(cRealFile(world.root.string(), FileAccess::read, FileCreation::openExisting), Engine::cTrace);

    fs::path path = world.root / "made.bin";
    {
        cRealFile file(utf8ToWString(path.string()), FileAccess::read | FileAccess::write, FileCreation::createAlways);
        EXPECT_EQ(file.getSize(), 0u);
        // write returns the count of bytes written, all 11 here.
        EXPECT_EQ(file.write("hello world", 11), 11u);
    }
    EXPECT_EQ(readBytes(path), "hello world");
    {
        // Without createAlways an existing file keeps its content.
        cRealFile file(path.string(), FileAccess::write, FileCreation::openExisting);
        EXPECT_EQ(file.write("J", 1), 1u);
    }
    // The write starts at position 0, so the single byte replaces the "h" of "hello".
    EXPECT_EQ(readBytes(path), "Jello world");
    {
        cRealFile file(path.string(), FileAccess::write, FileCreation::createAlways);
    }
    // createAlways empties an existing file even when nothing is written to it.
    EXPECT_EQ(readBytes(path), "");
}

TEST(RealFile, ReadingSeekingAndClosing)
{
    cTestWorld world(cTestWorld::emptyData);
    fs::path path = world.root / "data.bin";
    writeBytes(path, "0123456789");
    cRealFile file(path.string(), FileAccess::read, FileCreation::openExisting);

    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 4), 4u);
    EXPECT_EQ(String(buffer, 4), "0123");
    EXPECT_EQ(file.getSize(), 10u);
    EXPECT_EQ(file.read(buffer, 2), 2u); // the size was taken without moving
    EXPECT_EQ(String(buffer, 2), "45");
    EXPECT_EQ(file.read(buffer, 0), 0u);
    EXPECT_EQ(file.write("x", 1), 0u); // opened for reading only

    struct Case
    {
        Long distance;
        eSeekFrom from;
        ULong position;
    };
    // seek returns the new position from the start: -1 from the end of 10 bytes gives 9. A
    // distance that lands before the start gives 0xFFFFFFFF, not 0.
    const Case cases[] = {{2, SEEK_FROM_BEGIN, 2},
                          {3, SEEK_FROM_CURRENT, 5},
                          {-1, SEEK_FROM_END, 9},
                          {0, SEEK_FROM_END, 10},
                          {-20, SEEK_FROM_BEGIN, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(file.seek(c.distance, c.from), c.position) << c.distance;
    file.seek(0, SEEK_FROM_END);
    // At the end of the file a read returns 0 bytes.
    EXPECT_EQ(file.read(buffer, 4), 0u);
    file.seek(8, SEEK_FROM_BEGIN);
    // From position 8 only 2 of the 10 bytes remain, so a 16-byte read returns 2.
    EXPECT_EQ(file.read(buffer, 16), 2u);

    file.close();
    // A second close does not throw.
    file.close();
    EXPECT_EQ(file.getSize(), 0u);
    EXPECT_EQ(file.seek(1, SEEK_FROM_BEGIN), 0u);
    EXPECT_EQ(file.read(buffer, 4), 0u);
    EXPECT_EQ(file.write("x", 1), 0u);
}
