/*
 * Checks cLog and cLogManager against the fake world. It covers the header and entry formats, the
 * line counter shared by every log, rewrite versus append on an existing file, where log files are
 * placed, a log that cannot be opened, sysLog's two forms, and the wide printf rules. Each cLog
 * opens its file in its constructor, so the file's contents are read back after the log goes out
 * of scope or after a write.
 */
#include "engine/core/Guard.h"
#include "engine/core/cLog.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogManager.h"
#include "engine/text/conversions.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

TEST(Log, HeaderAndEntryFormatsWithOneCounter)
{
    cTestWorld world;
    {
        cLog first(u"first", false);
        cLog second(u"second", false);
        Int start = cLog::lineCounter();
        first.printf("hello %d", 5);
        second.printf("%s", "world");
        // Entry numbers are shared by both logs: first takes start, second start+1, and this write
        // start+2. The newline splits the text into \r\n-ended lines under one number.
        first.write("two\nlines");

        String text = cTestWorld::readFile(world.appData / "first.log");
        std::smatch match;
        std::regex format(R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\r\n)"
                          R"(\[\d\d:\d\d:\d\d - (\d{5})\]\thello 5\r\n)"
                          R"(\[\d\d:\d\d:\d\d - (\d{5})\]\ttwo\r\nlines\r\n)");
        ASSERT_TRUE(std::regex_match(text, match, format)) << text;
        EXPECT_EQ(std::stoi(match[1]), start);
        EXPECT_EQ(std::stoi(match[2]), start + 2);

        String other = cTestWorld::readFile(world.appData / "second.log");
        EXPECT_NE(other.find("[", 0), String::npos);
        char number[64];
        std::snprintf(number, sizeof(number), " - %05d]\tworld\r\n", start + 1);
        EXPECT_NE(other.find(number), String::npos) << other;
    }
    // Appending: a second opening adds a header to the same file.
    {
        cLog again(u"first", false);
    }
    String text = cTestWorld::readFile(world.appData / "first.log");
    // Each header has a run of 56 dashes, so two headers in the file mean at least 112.
    EXPECT_EQ(std::count(text.begin(), text.end(), '-') >= 112, true);
}

TEST(Log, NumbersPastFiveDigitsAndRewrite)
{
    cTestWorld world;
    Int saved = cLog::lineCounter();
    // lineCounter() returns a reference, so the next entry's number can be set directly. A %05d
    // width pads short numbers but does not cut 123456.
    cLog::lineCounter() = 123456;
    {
        cLog log(u"wide", true);
        log.write("x");
    }
    // Restored so tests after this one see the counter they would have seen.
    cLog::lineCounter() = saved;
    EXPECT_NE(cTestWorld::readFile(world.appData / "wide.log").find(" - 123456]\tx"), String::npos);
}

// A log file left by an earlier run: the rewrite mode starts it afresh, the other mode writes after what it holds.
// Only the first opening of a name decides; asking the manager again for that log leaves its file alone.
TEST(Log, AnExistingFileIsRewrittenOrAppendedTo)
{
    struct sCase
    {
        Bool rewrite;
        Bool keepsOld;
    };
    // The rewrite mode drops the old text, while the append mode keeps it and adds a fresh header
    // after it.
    const sCase cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rewrite);
        cTestWorld world;
        const fs::path path = world.appData / "earlier.log";
        const String old = "01/02/2003 - 04:05:06 old header\r\n[04:05:06 - 00007]\tfrom the earlier run\r\n";
        {
            std::ofstream file(path, std::ios::binary);
            file << old;
        }
        {
            cLog log(u"earlier", c.rewrite);
            log.write("from this run");
        }
        const String text = cTestWorld::readFile(path);
        const std::regex fresh(R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d -{56}\r\n)"
                               R"(\[\d\d:\d\d:\d\d - \d{5}\]\tfrom this run\r\n)");
        if (c.keepsOld)
        {
            ASSERT_EQ(text.substr(0, old.size()), old) << text;
            EXPECT_TRUE(std::regex_match(text.substr(old.size()), fresh)) << text;
        }
        else
        {
            EXPECT_EQ(text.find("earlier run"), String::npos) << text;
            EXPECT_TRUE(std::regex_match(text, fresh)) << text;
        }

        // Through the manager: the mode of the first request holds, a later one with the other mode changes
        // nothing on disk.
        cLogManager::get().closeAll();
        cLog* first = cLogManager::get().getLog(u"earlier", false);
        first->write("kept");
        // A second request with the other mode returns the open log, not a new one, so the file is
        // not rewritten.
        EXPECT_EQ(cLogManager::get().getLog(u"earlier", true), first);
        first->write("after");
        const String managed = cTestWorld::readFile(path);
        EXPECT_EQ(managed.substr(0, text.size()), text);
        EXPECT_NE(managed.find("\tkept\r\n"), String::npos) << managed;
        EXPECT_NE(managed.find("\tafter\r\n"), String::npos) << managed;
        cLogManager::get().closeAll();
    }
}

// Logs go to the user folder once the file index has named it, to the application-data folder before; never to
// the current folder, whatever folder the program was started from.
TEST(Log, LogsGoToTheUserFolderNeverToTheCurrentFolder)
{
    for (Bool indexed : {false, true})
    {
        SCOPED_TRACE(indexed);
        cTestWorld world;
        if (indexed)
            world.withFiles().start();
        {
            cLog log(u"placed", false);
            log.write("kept");
        }
        const fs::path expected = (indexed ? world.user() : world.appData) / "placed.log";
        EXPECT_NE(cTestWorld::readFile(expected).find("kept"), String::npos);
        EXPECT_FALSE(fs::exists(world.current / "placed.log"));
        EXPECT_EQ(fs::exists(world.appData / "placed.log"), !indexed);
    }
}

TEST(Log, UnopenableEverywhereFails)
{
    cTestWorld world;
    // With the application-data folder unreachable and no file index started, the constructor
    // throws a trace naming the full path.
    world.system().appData = u"/nonexistent-folder-for-logs";
    try
    {
        cLog log(u"nowhere", false);
        FAIL();
    }
    catch (const Engine::cTrace& error)
    {
        EXPECT_EQ(String(error), "Unable to open [/nonexistent-folder-for-logs/nowhere.log] log file.\n");
    }
}

TEST(Log, SysLogWritesTextAsItStandsAndCutsFormattedText)
{
    cTestWorld world;
    cLogManager::get().closeAll();
    cLog* log = cLogManager::get().getLog(u"syslog", false);
    // The manager hands back the same log for the same name.
    ASSERT_EQ(log, cLogManager::get().getLog(u"syslog", false));
    String path = toString(log->getPath());
    // A String argument is written as it stands, so %d is kept literally.
    sysLog(String("100%d literal"));
    // Formatted text is cut: 2000 characters become 1023.
    sysLog("%s", String(2000, 'y').c_str());
    String text = cTestWorld::readFile(path);
    EXPECT_NE(text.find("]\t100%d literal\r\n"), String::npos);
    EXPECT_NE(text.find("]\t" + String(1023, 'y') + "\r\n"), String::npos);
    EXPECT_EQ(text.find(String(1024, 'y')), String::npos);
}

TEST(Log, TheWideFormFormatsByTheWideRules)
{
    cTestWorld world;
    struct sCase
    {
        const char* expected;
        std::function<void(cLog&)> write;
    };
    // Here %s and %ls take wide text, while %S, %hs, %C and %hc take narrow text. A negative
    // precision prints everything, and null prints (null). Characters outside Latin-1 become '?',
    // unlike sysWideToNarrow. %n prints nothing, and a lone % at the end is kept.
    const sCase cases[] = {
        {"wide text", [](cLog& log) { log.printf(u"%s", u"wide text"); }},
        {"[  abc|ab   |xyz]", [](cLog& log) { log.printf(u"[%5s|%-5.2s|%ls]", u"abc", u"abcdef", u"xyz"); }},
        {"narrow and narrow", [](cLog& log) { log.printf(u"%S and %hs", "narrow", "narrow"); }},
        {"x y z", [](cLog& log) { log.printf(u"%c %C %hc", u'x', 'y', 'z'); }},
        {"-42 42 2a 00255 3.14 1e+06 100%",
         [](cLog& log) { log.printf(u"%d %u %x %05ld %.2f %g 100%%", -42, 42u, 42u, 255L, 3.14159, 1e6); }},
        {"  7|-9 12345678901 all",
         [](cLog& log) { log.printf(u"%*d|%-*d %I64d %.*s", 3, 7, 2, -9, 12345678901LL, -1, u"all"); }},
        {"caf\xe9 ? ?", [](cLog& log) { log.printf(u"%s %s \u20ac", u"caf\u00e9", u"\u4e2d"); }},
        {"(null) end", [](cLog& log) { log.printf(u"%s end", static_cast<const char16_t*>(nullptr)); }},
        {"stored: ",
         [](cLog& log) {
             int count = 5;
             log.printf(u"stored: %n", &count);
         }},
        {"cut %", [](cLog& log) { log.printf(u"cut %"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        {
            // Rewrite mode, so each case's line is the only entry in the file when it is searched.
            cLog log(u"wide", true);
            c.write(log);
        }
        String text = cTestWorld::readFile(world.appData / "wide.log");
        EXPECT_NE(text.find(String("]\t") + c.expected + "\r\n"), String::npos) << text;
    }
}
