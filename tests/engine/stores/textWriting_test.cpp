/*
 * Tests the text writers: raw UTF-16LE units, XML escaping for text and for attribute values, and
 * saving a document as a signed UTF-16 file in the user folder. The save tests run over a test
 * world with faulty files. Its hooks cut a save off at a chosen point or record its steps:
 * afterStep, writeBudget, failRename, diskFull, readOnly, folderFault and the steps log. The tests
 * then check the disk with readBytes and the snapshot helpers, and read each failure as the first
 * line of its trace through failureOf.
 */
#include "engine/stores/textWriting.h"

#include "engine/files/cRealFile.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(TextWriting, RawUnitsAreLittleEndianWithoutTerminator)
{
    cTestWorld world;
    fs::path path = world.root / "raw.bin";
    {
        cRealFile file(path.string(), FileAccess::write, FileCreation::createAlways);
        const char16_t text[] = u"A\u20AC";
        // Two units give four bytes, low byte first: "A" is 41 00 and U+20AC is AC 20. A count of
        // zero writes nothing and returns 0.
        EXPECT_EQ(writeWStringAsRaw(&file, text, 2), 4u);
        EXPECT_EQ(writeWStringAsRaw(&file, text, 0), 0u);
    }
    // No terminating zero unit follows, so the file is exactly the four bytes of the first call.
    EXPECT_EQ(readBytes(path), String("A\0\xAC\x20", 4));
}

TEST(TextWriting, EscapingForAttributes)
{
    struct Case
    {
        WString text, escaped, escapedValue;
    };
    // Each case holds the text, escapeXml's result and escapeXmlValue's result. Only the value
    // form turns tab, line feed and carriage return into references 9, 10 and 13. Only the value
    // form turns lone surrogate halves and characters XML cannot hold into U+FFFD. An existing
    // entity such as "&amp;" is escaped again rather than kept.
    const Case cases[] = {
        {u"a&b<c>", u"a&amp;b&lt;c&gt;", u"a&amp;b&lt;c&gt;"},
        {u"\"", u"&quot;", u"&quot;"},
        {u"it's", u"it&apos;s", u"it&apos;s"},
        {u"&amp;", u"&amp;amp;", u"&amp;amp;"},
        {u"", u"", u""},
        {u"a\tb\nc\rd", u"a\tb\nc\rd", u"a&#9;b&#10;c&#13;d"},
        // A lone surrogate half would pair with the next unit on reading ("&" here); a whole pair stays.
        {u"0\xD866&gt;", u"0\xD866&amp;gt;", u"0\uFFFD&amp;gt;"},
        {u"\xDC00"
         u"b\xD800",
         u"\xDC00"
         u"b\xD800",
         u"\uFFFD"
         u"b\uFFFD"},
        {u"\U0001F600", u"\U0001F600", u"\U0001F600"},
        // Characters an XML file cannot hold at all.
        {u"a\x19"
         u"b\x01\xFFFF",
         u"a\x19"
         u"b\x01\xFFFF",
         u"a\uFFFD"
         u"b\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(escapeXml(c.text), c.escaped);
        EXPECT_EQ(escapeXmlValue(c.text), c.escapedValue);
    }
}

TEST(TextWriting, DocumentsAreSavedAsUtf16FilesOfTheUserFolder)
{
    cTestWorld world;
    world.withFaultyFiles().withConstants().start();
    // An empty text still writes the signature FF FE, so the count returned is 2.
    EXPECT_EQ(writeWStringAsXml(u"", "empty.xml"), 2u);
    EXPECT_EQ(readBytes(world.user() / "empty.xml"), "\xFF\xFE");
    // The backslash acts as a folder separator and the file is read back at sub/one.xml: 2
    // signature bytes plus 2 for "A".
    EXPECT_EQ(writeWStringAsXml(u"A", "Sub\\One.XML"), 4u);
    EXPECT_EQ(readBytes(world.user() / "sub" / "one.xml"), String("\xFF\xFE"
                                                                  "A\0",
                                                                  4));
    // The index knows the new user file at once.
    EXPECT_TRUE(world.files().isCommonExist("SUB/one.xml"));
    std::unique_ptr<iFile> file(world.files().open("sub/one.xml"));
    EXPECT_EQ(file->getSize(), 4u);
    // Only the saved file is left: the temporary one was renamed into place.
    EXPECT_EQ(std::distance(fs::directory_iterator(world.user() / "sub"), fs::directory_iterator()), 1);

    // A name that climbs out of the user folder and a name ending in a slash are both refused with
    // these messages, and nothing appears beside the user folder.
    EXPECT_EQ(failureOf([] { writeWStringAsXml(u"x", "../outside.xml"); }),
              "File name \"../outside.xml\" leaves the user folder.");
    EXPECT_EQ(failureOf([] { writeWStringAsXml(u"x", "sub/"); }), "\"sub/\" does not name a file.");
    EXPECT_FALSE(fs::exists(world.appData / "outside.xml"));
}

// A save that is cut off at any step leaves the old file whole: the disk is checked after every step of the
// save, and the save is made to fail by a short write at every byte count and by a failing rename.
TEST(TextWriting, ASaveLeavesTheOldFileOrTheNewOneNeverAPart)
{
    cTestWorld world;
    world.withFaultyFiles().withConstants().start();
    const WString oldText = u"<old/>";
    const WString newText = u"<a much longer new document/>";
    writeWStringAsXml(oldText, "doc.xml");
    const fs::path target = world.user() / "doc.xml";

    std::vector<String> seen;
    // The hook records the target's bytes after every step of the save, so each state the disk
    // passes through is kept in seen.
    world.faults().afterStep = [&] { seen.push_back(readBytes(target)); };
    writeWStringAsXml(newText, "doc.xml");
    // Cleared so the saves below record nothing more.
    world.faults().afterStep = [] {};
    ASSERT_FALSE(seen.empty());
    // Every state seen is one whole file, the old or the new, never a truncated or mixed copy.
    for (const String& bytes : seen)
        EXPECT_TRUE(bytes == utf16File(oldText) || bytes == utf16File(newText));
    EXPECT_EQ(seen.back(), utf16File(newText));

    // oldText "<old/>" is 6 units, so its file is 2 + 12 = 14 bytes.
    const size_t total = utf16File(oldText).size();
    // Budgets 0 to 13 let only that many bytes through, so the save is cut at every possible byte;
    // a budget of 14 would let it finish.
    for (size_t budget = 0; budget < total; ++budget)
    {
        SCOPED_TRACE(budget);
        // Restores newText first, so each round starts from the same old file.
        writeWStringAsXml(newText, "doc.xml");
        world.faults().writeBudget = budget;
        String failure = failureOf([&] { writeWStringAsXml(oldText, "doc.xml"); });
        // Writing is unlimited again before the checks and the next round's restoring save.
        world.faults().writeBudget = std::numeric_limits<size_t>::max();
        // For example, budget 5 gives "5 of 14 bytes were written."
        EXPECT_EQ(failure, "File \"doc.xml\" was not saved: " + std::to_string(budget) + " of " +
                               std::to_string(total) + " bytes were written.");
        EXPECT_EQ(readBytes(target), utf16File(newText));
        // Only doc.xml is left: no partial copy remains beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(world.user()), fs::directory_iterator()), 1);
    }

    // failRename stays set for the rest of the test and is the only fault active when new.xml is
    // saved below.
    world.faults().failRename = true;
    EXPECT_EQ(failureOf([&] { writeWStringAsXml(oldText, "doc.xml"); }),
              "File \"doc.xml\" was not saved: the new copy could not replace the old.");
    EXPECT_EQ(readBytes(target), utf16File(newText));
    EXPECT_EQ(std::distance(fs::directory_iterator(world.user()), fs::directory_iterator()), 1);
    // A first save that fails leaves no name behind in the index.
    EXPECT_NE(failureOf([&] { writeWStringAsXml(oldText, "new.xml"); }), "no failure");
    EXPECT_FALSE(world.files().isExist("new.xml"));
}

TEST(TextWriting, ASaveReachesTheDiskBeforeItsNameMovesAndTheFolderAfter)
{
    cTestWorld world;
    world.withFaultyFiles().withConstants().start();
    // Cleared so only this save's steps are compared.
    world.faults().steps.clear();
    writeWStringAsXml(u"<doc/>", "sub/doc.xml");
    // The data is flushed and the file closed before the rename moves the name, and the folder is
    // flushed last.
    EXPECT_EQ(world.faults().steps,
              (std::vector<String>{"open+", "write", "write", "flush", "close", "rename", "flushFolder"}));
    EXPECT_EQ(readBytes(world.user() / "sub" / "doc.xml"), utf16File(u"<doc/>"));
}

TEST(TextWriting, AFailedSaveSaysWhyAndLeavesTheOldFile)
{
    struct sCase
    {
        const char* name;
        std::function<void(cFaultyFiles&)> fault;
        // The file saved: "doc.xml" beside the old copy, or one in a folder not made yet.
        String file;
        Platform::eFileFault kind;
        String failure;
    };
    // The old file is 14 bytes, as are the new texts, hence "of 14". In the last row, doc.xml is
    // already a file, so no folder of that name can be made.
    const sCase cases[] = {
        {"full disk", [](cFaultyFiles& f) { f.diskFull = true; }, "doc.xml", Platform::eFileFault::Full,
         "File \"doc.xml\" was not saved: 0 of 14 bytes were written."},
        {"disk full during the write", [](cFaultyFiles& f) { f.writeBudget = 5; }, "doc.xml",
         Platform::eFileFault::Full, "File \"doc.xml\" was not saved: 5 of 14 bytes were written."},
        {"read-only folder", [](cFaultyFiles& f) { f.readOnly = true; }, "doc.xml", Platform::eFileFault::ReadOnly,
         "File \"doc.xml\" was not saved: the file could not be made."},
        {"failed rename", [](cFaultyFiles& f) { f.failRename = true; }, "doc.xml", Platform::eFileFault::Other,
         "File \"doc.xml\" was not saved: the new copy could not replace the old."},
        // The system refuses making the folder; the file's open would only find the folder missing.
        {"read-only folder, a new folder in it", [](cFaultyFiles& f) { f.readOnly = true; }, "sub/deeper/doc.xml",
         Platform::eFileFault::ReadOnly,
         "File \"sub/deeper/doc.xml\" was not saved: the folder \"sub\" could not be made."},
        {"only making folders refused", [](cFaultyFiles& f) { f.folderFault = Platform::eFileFault::ReadOnly; },
         "sub/doc.xml", Platform::eFileFault::ReadOnly,
         "File \"sub/doc.xml\" was not saved: the folder \"sub\" could not be made."},
        {"full disk, a new folder", [](cFaultyFiles& f) { f.diskFull = true; }, "sub/doc.xml",
         Platform::eFileFault::Full, "File \"sub/doc.xml\" was not saved: the folder \"sub\" could not be made."},
        {"a file in the way of the folder", [](cFaultyFiles&) {}, "doc.xml/doc.xml", Platform::eFileFault::Other,
         "File \"doc.xml/doc.xml\" was not saved: the folder \"doc.xml\" could not be made."},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A fresh world for each row, so no fault carries over to the next row.
        cTestWorld world;
        world.withFaultyFiles().withConstants().start();
        writeWStringAsXml(u"<old/>", "doc.xml");
        row.fault(world.faults());
        // saveWStringAsXml reports the kind of fault in its result, while writeWStringAsXml below
        // raises it as a trace.
        const sUserFileWrite outcome = saveWStringAsXml(u"<new/>", row.file);
        EXPECT_EQ(outcome.fault, row.kind);
        // Applied again so the raising save meets the fault as set, whatever the first save did to
        // it.
        row.fault(world.faults());
        EXPECT_EQ(failureOf([&] { writeWStringAsXml(u"<new/>", row.file); }), row.failure);
        // After both failed saves the user folder holds only the untouched old doc.xml: no
        // temporary file and no new folder.
        EXPECT_EQ(snapshot(world.user()), (FOLDER_SNAPSHOT{{"doc.xml", utf16File(u"<old/>")}}));
    }
}
