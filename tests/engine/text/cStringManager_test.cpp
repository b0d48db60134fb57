#include "engine/text/cStringManager.h"

#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// The stores the table reads, over a test world whose constants set the flag; the test makes the table.
struct sStringsWorld
{
    explicit sStringsWorld(Bool dump) { world.writeConstants("", dump ? "DumpStrings=\"1\"" : "DumpStrings=\"0\""); }
    ~sStringsWorld() { delete cStringManager::getInstance(); }

    // Builds the stores and the table, as the engine does.
    cStringManager& start()
    {
        world.withConstants().start();
        return *new cStringManager();
    }
    void finish() { delete cStringManager::getInstance(); }

    fs::path dumpPath() const { return world.user() / cStringManager::dumpFileName; }
    WString readDump() const
    {
        String bytes = cTestWorld::readFile(dumpPath());
        WString text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<Byte>(bytes[i]) | static_cast<Byte>(bytes[i + 1]) << 8);
        return text;
    }

    cTestWorld world;
};

String narrow(const WString& text)
{
    return wstringToUtf8(text);
}

} // namespace

TEST(cStringManager, LoadsTheTableFromTheStringsFile)
{
    sStringsWorld strings(false);
    strings.world.writeData("sys/strings.xml", "<Strings>"
                                               "<s><text>HELLO</text><translation>Hallo</translation></s>"
                                               "<s><text>BLANK</text><translation></translation></s>"
                                               "<s><text>TWICE</text><translation>first</translation></s>"
                                               "<s><text>TWICE</text><translation>second</translation></s>"
                                               "<s><translation>no source</translation></s>"
                                               "<s><text>NO_TRANSLATION</text></s>"
                                               "<s><text>Caf\xC3\xA9 &amp; &lt;b&gt;</text>"
                                               "<translation>\xD0\x9A\xD0\xB0\xD1\x84\xD0\xB5</translation></s>"
                                               "</Strings>");
    cStringManager& table = strings.start();
    EXPECT_FALSE(table.getDumpStrings());

    struct Case
    {
        const char16_t* source;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"HELLO", u"Hallo"},
        {u"BLANK", u""},          // an empty translation shows an empty text
        {u"TWICE", u"second"},    // the later entry replaces the earlier
        {u"NO_TRANSLATION", u""}, // a missing translation element is an empty translation
        {u"Caf\u00E9 & <b>", u"\u041A\u0430\u0444\u0435"},
        {u"Unknown text", u"Unknown text"},
        {u"Hallo", u"Hallo"}, // a translation is not itself a key
        {u"", u""},           // never looked up, though a child without a text element keys it
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.getString(c.source), c.shown) << narrow(c.source);

    strings.finish();
    EXPECT_FALSE(fs::exists(strings.dumpPath()));
}

TEST(cStringManager, WithoutAStringsFileTextsShowUnchanged)
{
    sStringsWorld strings(false);
    fs::remove(strings.world.data() / "sys" / "strings.xml");
    cStringManager& table = strings.start();

    const WString first = table.getString(u"Play");
    EXPECT_EQ(first, u"Play");
    EXPECT_EQ(table.getString(u"Play"), u"Play");
    EXPECT_TRUE(table.makeDump().find(u"Play") == WString::npos);
    strings.finish();
    EXPECT_FALSE(fs::exists(strings.dumpPath()));
}

TEST(cStringManager, CollectsMissingTextsAndDumpsThemAtShutDown)
{
    sStringsWorld strings(true);
    strings.world.writeData("sys/strings.xml",
                            "<Strings><s><text>KNOWN</text><translation>Known</translation></s></Strings>");
    cStringManager& table = strings.start();
    ASSERT_TRUE(table.getDumpStrings());

    EXPECT_EQ(table.getString(u"KNOWN"), u"Known");
    EXPECT_EQ(table.getString(u"Play"), u"!!!!!!!Play");
    EXPECT_EQ(table.getString(u"Play"), u"!!!!!!!Play");
    EXPECT_EQ(table.getString(u"Exit"), u"!!!!!!!Exit");
    // A text line looks its translation up once more: that is a miss too, and shows a second prefix.
    EXPECT_EQ(table.getString(table.getString(u"Score")), u"!!!!!!!!!!!!!!Score");
    EXPECT_EQ(table.getString(u""), u"");
    EXPECT_EQ(table.getString(u"a<b & \"c\""), u"!!!!!!!a<b & \"c\"");
    strings.finish();

    // The set's order (by UTF-16 units): "!" before letters, "E" before "P"; every text once; markup escaped.
    const WString expected =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>"
        u"<s>\n<text>!!!!!!!Score</text>\n<translation>!!!!!!!Score</translation>\n</s>"
        u"<s>\n<text>Exit</text>\n<translation>Exit</translation>\n</s>"
        u"<s>\n<text>Play</text>\n<translation>Play</translation>\n</s>"
        u"<s>\n<text>Score</text>\n<translation>Score</translation>\n</s>"
        u"<s>\n<text>a&lt;b &amp; &quot;c&quot;</text>\n<translation>a&lt;b &amp; &quot;c&quot;</translation>\n</s>"
        u"</Strings>";
    EXPECT_EQ(strings.readDump(), expected);
    // UTF-16 little-endian without a byte-order mark.
    EXPECT_EQ(cTestWorld::readFile(strings.dumpPath()).substr(0, 4), String("<\0?\0", 4));
}

TEST(cStringManager, TheDumpReadsBackAsATable)
{
    const WString russian = u"\u041F\u0440\u0438\u0432\u0435\u0442 'x'";
    sStringsWorld strings(true);
    cStringManager& table = strings.start();
    table.getString(u"Tom & Jerry <3");
    table.getString(russian);
    strings.finish();
    fs::copy_file(strings.dumpPath(), strings.world.data() / "sys" / "strings.xml",
                  fs::copy_options::overwrite_existing);
    fs::remove(strings.dumpPath());

    // A fresh start over the copied file, without collecting.
    strings.world.stop();
    strings.world.writeConstants();
    cStringManager& again = strings.start();
    EXPECT_FALSE(again.getDumpStrings());
    EXPECT_EQ(again.getString(u"Tom & Jerry <3"), u"Tom & Jerry <3");
    EXPECT_EQ(again.getString(russian), russian);
}

TEST(cStringManager, TheFlagCanBeSwitchedWhileRunning)
{
    sStringsWorld strings(false);
    cStringManager& table = strings.start();
    EXPECT_EQ(table.getString(u"Before"), u"Before");
    table.setDumpStrings(true);
    EXPECT_EQ(table.getString(u"After"), u"!!!!!!!After");
    EXPECT_EQ(table.getString(u"Before"), u"!!!!!!!Before");
    table.setDumpStrings(false);
    // A text collected before stays prefixed through its table entry; nothing is written at shut-down.
    EXPECT_EQ(table.getString(u"After"), u"!!!!!!!After");
    strings.finish();
    EXPECT_FALSE(fs::exists(strings.dumpPath()));
}

TEST(cStringManager, AStringsFileThatDoesNotParseIsAClearError)
{
    sStringsWorld strings(false);
    strings.world.writeData("sys/strings.xml", "<Strings><s><text>open</s>");
    try
    {
        strings.start();
        FAIL() << "no error";
    }
    catch (const Engine::cTrace& trace)
    {
        EXPECT_NE(trace.find("sys/strings.xml"), String::npos) << trace;
        EXPECT_NE(trace.find("cStringManager::cStringManager()"), String::npos) << trace;
    }
    // The failed construction left no instance behind: the table can be built again.
    EXPECT_EQ(cStringManager::getInstance(), nullptr);
    strings.world.writeData("sys/strings.xml", "<Strings/>");
    strings.world.restart();
    EXPECT_NO_THROW(new cStringManager());
}

TEST(cStringManager, ADumpThatCannotBeWrittenDoesNotStopTheShutDown)
{
    sStringsWorld strings(true);
    cStringManager& table = strings.start();
    table.getString(u"Lost");
    // A folder where the file should go makes the creation fail.
    fs::create_directories(strings.dumpPath());
    EXPECT_NO_THROW(strings.finish());
    EXPECT_EQ(cStringManager::getInstance(), nullptr);
    EXPECT_NE(strings.world.syslog().find("The string dump was not written"), String::npos);
}

TEST(cStringManager, TheGameStringsLoad)
{
    cTestWorld world;
    world.withText().start();
    EXPECT_EQ(world.strings().getString(u"YESNO_YES"), u"Yes");
    EXPECT_EQ(world.strings().getString(u"MENU_PLAY"), u"Play");
    EXPECT_FALSE(world.strings().getDumpStrings());
}
