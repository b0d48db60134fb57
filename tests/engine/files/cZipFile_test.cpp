/*
 * Tests reading members of zip packs built with writePack in a fresh test world. enumerate walks
 * findOpen, findFirstFile, findNextFile and findClose in that order and records each member's
 * cZipWrapper::ZIP_DIR. That record is then passed, with the pack path and member name, to the
 * cZipFile constructor. The tests check reads and seeks within a member, CRC failures on damaged
 * data, and the first line of each error for a missing, malformed or mismatched input, which
 * failureText captures.
 */
#include "engine/core/cString.h"
#include "engine/files/cZipFile.h"
#include "engine/text/utf.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace
{

// Returns the first line of any Engine::cTrace the action throws. It returns "no failure" when
// nothing is thrown, so a missing throw shows up as a mismatch in EXPECT_EQ.
String failureText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& error)
    {
        return error.substr(0, error.find('\n'));
    }
    return "no failure";
}

// Every member name of a pack with its recorded position.
std::map<String, cZipWrapper::ZIP_DIR> enumerate(const fs::path& pack)
{
    // std::map keeps the names sorted by bytes, so the test compares them in that order and not in
    // the order they are stored.
    std::map<String, cZipWrapper::ZIP_DIR> members;
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(pack.string());
    String name;
    for (Bool found = cZipFile::findFirstFile(zip, name); found; found = cZipFile::findNextFile(zip, name))
        EXPECT_TRUE(cZipFile::getFilePos(zip, members[name]));
    cZipFile::findClose(zip);
    return members;
}

} // namespace

TEST(ZipFile, EnumeratesMembersAsStored)
{
    cTestWorld world(cTestWorld::emptyData);
    fs::path pack = world.root / "a.pack";
    // Names come back exactly as stored. The trailing slash, the backslash and the mixed case are
    // kept, and a nested pack is listed as a plain member.
    writePack(pack, {{"Dir/", ""}, {"Dir\\Inner.XML", "<x/>"}, {"inner.pack", "not opened"}, {"z.txt", "z"}});
    auto members = enumerate(pack);
    std::vector<String> names;
    for (const auto& [name, position] : members)
        names.push_back(name);
    // Byte order: "/" (0x2F) sorts before "\" (0x5C), and uppercase "D" sorts before "i" and "z".
    EXPECT_EQ(names, (std::vector<String>{"Dir/", "Dir\\Inner.XML", "inner.pack", "z.txt"}));
    // number follows the order of writing: "Dir/" was written first and gets 0, "z.txt" fourth and
    // gets 3.
    EXPECT_EQ(members["Dir/"].number, 0u);
    EXPECT_EQ(members["z.txt"].number, 3u);

    fs::path empty = world.root / "empty.pack";
    writePack(empty, {});
    cZipFile::ZIP_FILE zip = cZipFile::findOpen(utf8ToWString(empty.string()));
    String name = "unchanged";
    // A pack with no members still opens, but it has no first member.
    EXPECT_FALSE(cZipFile::findFirstFile(zip, name));
    cZipFile::findClose(zip);

    // The full path and the reason: the file system's, or that the bytes are no zip archive.
    String missing = (world.root / "missing.pack").string();
    world.system().lastError = "No such file or directory\n";
    EXPECT_EQ(failureText([&] { cZipFile::findOpen(missing); }),
              missing + " is cannot be opened. No such file or directory");
    writeBytes(world.root / "junk.pack", "this is no zip at all");
    EXPECT_EQ(failureText([&] { cZipFile::findOpen(utf8ToWString((world.root / "junk.pack").string())); }),
              (world.root / "junk.pack").string() +
                  " is cannot be opened. It is not a zip archive, or its directory is damaged.");
    // Each search call given a null handle throws a message of its own.
    EXPECT_EQ(failureText([&] { cZipFile::findFirstFile(nullptr, name); }),
              "Pack finder raise error during begin of search.");
    EXPECT_EQ(failureText([&] { cZipFile::findNextFile(nullptr, name); }), "Pack finder raise error during search.");
    EXPECT_EQ(failureText([] { cZipFile::findClose(nullptr); }), "Error has occurred while closing zip find.");
}

TEST(ZipFile, MembersOpenAtTheirPositionAndSeekBothWays)
{
    cTestWorld world(cTestWorld::emptyData);
    fs::path pack = world.root / "a.pack";
    String text;
    // Holds 20000 letters cycling a to z, so the bytes at any offset can be checked against text.
    for (int i = 0; i < 20000; ++i)
        text += static_cast<char>('a' + i % 26);
    writePack(pack, {{"first.txt", "first"}, {"big.txt", text}, {"empty.txt", ""}});
    auto members = enumerate(pack);
    WString packPath = utf8ToWString(pack.string());

    // Opens the member using the position enumerate recorded for it.
    cZipFile big(packPath, "big.txt", &members["big.txt"]);
    EXPECT_EQ(big.getSize(), text.size());
    String buffer(text.size() + 10, '\0');
    EXPECT_EQ(big.read(buffer.data(), 100), 100u);
    EXPECT_EQ(buffer.substr(0, 100), text.substr(0, 100));
    // Seeking to the end returns the member's size, and a read from there gets nothing.
    EXPECT_EQ(big.seek(0, SEEK_FROM_END), text.size());
    EXPECT_EQ(big.read(buffer.data(), 10), 0u);
    EXPECT_EQ(big.seek(0, SEEK_FROM_BEGIN), 0u);
    // Asking for 10 bytes more than the member holds returns only its size.
    EXPECT_EQ(big.read(buffer.data(), static_cast<ULong>(buffer.size())), text.size());
    EXPECT_EQ(buffer.substr(0, text.size()), text);
    // From the end a positive distance counts back.
    EXPECT_EQ(big.seek(5, SEEK_FROM_END), text.size() - 5);
    // Only the last 5 bytes remain, so a 10-byte read returns 5.
    EXPECT_EQ(big.read(buffer.data(), 10), 5u);
    EXPECT_EQ(buffer.substr(0, 5), text.substr(text.size() - 5));
    // The previous read left the position at 20000, and 20000 - 19990 = 10.
    EXPECT_EQ(big.seek(-19990, SEEK_FROM_CURRENT), 10u);
    EXPECT_EQ(big.read(buffer.data(), 3), 3u);
    EXPECT_EQ(buffer.substr(0, 3), text.substr(10, 3));
    // Members only read, so write returns 0.
    EXPECT_EQ(big.write("x", 1), 0u);
    big.close();
    big.close();
    EXPECT_EQ(big.getSize(), 0u);
    EXPECT_EQ(big.read(buffer.data(), 3), 0u);
    // After the member is closed, the pack still reads back to its full size on disk.
    EXPECT_EQ(readBytes(pack).size(), fs::file_size(pack));

    cZipFile empty(packPath, "empty.txt", &members["empty.txt"]);
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_EQ(empty.read(buffer.data(), 3), 0u);

    String packText = pack.string();
    // Without a recorded position the member is not found.
    EXPECT_EQ(failureText([&] { cZipFile(packPath, "first.txt", nullptr); }),
              "Cant't find file 'first.txt' in the '" + packText + "' pack.");
    // A position recorded for another member is refused.
    EXPECT_EQ(failureText([&] { cZipFile(packPath, "first.txt", &members["big.txt"]); }),
              "Cant't find file 'first.txt' in the '" + packText + "' pack.");
    // A position that matches no member is refused with the same message.
    cZipWrapper::ZIP_DIR wrong{12345, 1};
    EXPECT_EQ(failureText([&] { cZipFile(packPath, "big.txt", &wrong); }),
              "Cant't find file 'big.txt' in the '" + packText + "' pack.");
    // A pack path that does not exist gives its own message, with the path in UTF-8.
    EXPECT_EQ(failureText([&] { cZipFile(utf8ToWString(packText + "x"), "big.txt", &members["big.txt"]); }),
              "Cant't open pack file '" + packText + "x'");
}

TEST(ZipFile, DamagedDataIsReportedWhenRead)
{
    cTestWorld world(cTestWorld::emptyData);
    fs::path pack = world.root / "a.pack";
    writePack(pack, {{"good.txt", "GOOD-DATA"}, {"bad.txt", "HELLO-CRC-DATA", true}});
    auto members = enumerate(pack);
    // The last byte of bad.txt's data changes after the pack is written, so the content no longer
    // matches its CRC.
    patchBytes(pack, "HELLO-CRC-DATA", "HELLO-CRC-DAT!");
    WString packPath = utf8ToWString(pack.string());

    cZipFile bad(packPath, "bad.txt", &members["bad.txt"]);
    char buffer[32] = {};
    // A short read still returns its bytes. The failure comes from the read that takes the rest of
    // the member.
    EXPECT_EQ(bad.read(buffer, 5), 5u);
    EXPECT_EQ(failureText([&] { bad.read(buffer, sizeof(buffer)); }),
              "File 'bad.txt' in the '" + pack.string() + "' pack fails its CRC check.");

    // Another member of the same pack still reads in full.
    cZipFile good(packPath, "good.txt", &members["good.txt"]);
    EXPECT_EQ(good.read(buffer, sizeof(buffer)), 9u);
    EXPECT_EQ(String(buffer, 9), "GOOD-DATA");
}
