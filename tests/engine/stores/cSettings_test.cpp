#include "engine/stores/cSettings.h"

#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/graphics/cGraphics.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

const WString declaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// The game's data with the given installed settings, and the stores over it (their files can be made to fail).
struct sSettingsWorld
{
    cTestWorld world;
    explicit sSettingsWorld(const String& installed)
    {
        world.writeSettings(installed);
        world.withFaultyFiles().withStores().start();
    }

    cSettings& settings() { return world.settings(); }
    fs::path saved() const { return world.user() / "sys" / "settings.xml"; }
};

} // namespace

TEST(Settings, SavedTextIsOneLineOfSectionsInByteOrder)
{
    {
        sSettingsWorld s("<main/>");
        s.settings().save();
        EXPECT_EQ(readBytes(s.saved()), utf16File(declaration + u"<main></main>"));
    }
    sSettingsWorld s("<main><graphics width='800'/><Sound Sound='1'/></main>");
    s.settings().save();
    EXPECT_EQ(readBytes(s.saved()),
              utf16File(declaration + u"<main><Sound Sound=\"1\" /><graphics width=\"800\" /></main>"));

    // Deleting the store saves what was set, placeholders of absent reads included.
    s.settings().setPropertyT("graphics", "fullscreen", true);
    s.settings().setPropertyT("New", "value", u"a\"<&'>\tb");
    Int missing = 3;
    EXPECT_FALSE(s.settings().getPropertyT("graphics", "missing", missing));
    s.world.stop();
    EXPECT_EQ(readUtf16File(s.saved()),
              declaration + u"<main><New value=\"a&quot;&lt;&amp;&apos;&gt;&#9;b\" /><Sound Sound=\"1\" />"
                            u"<graphics fullscreen=\"1\" missing=\"\" width=\"800\" /></main>");

    // The next start reads the saved copy: the texts come back unchanged, and the empty value keeps defaults.
    s.world.start();
    WString text;
    EXPECT_TRUE(s.settings().getPropertyT("New", "value", text));
    EXPECT_EQ(text, u"a\"<&'>\tb");
    EXPECT_TRUE(s.settings().getPropertyT("graphics", "missing", missing));
    EXPECT_EQ(missing, 3);
}

TEST(Settings, SettersWriteTextsThatReadBack)
{
    sSettingsWorld s("<main/>");
    cSettings& k = s.settings();
    k.setPropertyT("t", "bool", true);
    k.setPropertyT("t", "int", Int(-5));
    k.setPropertyT("t", "uint", UInt(4000000000u));
    k.setPropertyT("t", "float", 0.1234567f);
    k.setPropertyT("t", "half", 0.5f);
    k.setPropertyT("t", "million", 1e6f);
    k.setPropertyT("t", "vector", Vector3(1, 0.5f, -2));
    k.setPropertyT("t", "white", DXColor(1, 1, 1, 1));
    k.setPropertyT("t", "black", DXColor(0, 0, 0, 0));
    k.setPropertyT("t", "clamped", DXColor(2, -1, 0.5f, 0.25f));
    k.setPropertyT("t", "narrow", String("a b"));
    k.setPropertyT("t", "wide", WString(u"\u00e9\u4e2d"));
    const std::pair<const char*, WString> texts[] = {
        {"bool", u"1"},          {"int", u"-5"},
        {"uint", u"4000000000"}, {"float", u"0.123457"},
        {"half", u"0.5"},        {"million", u"1e+06"},
        {"vector", u"1 0.5 -2"}, {"white", u"0xffffffff"},
        {"black", u"0x0"},       {"clamped", u"0x40ff0080"},
        {"narrow", u"a b"},      {"wide", u"\u00e9\u4e2d"},
    };
    for (const auto& [name, text] : texts)
        EXPECT_EQ(k.getTable().at("t").at(name).text, text) << name;

    Bool b = false;
    Int i = 0;
    UInt u = 0;
    Float f = 0;
    Vector3 v;
    DXColor c(0, 0, 0, 0.75f);
    String narrow;
    EXPECT_TRUE(k.getPropertyT("t", "bool", b) && b);
    EXPECT_TRUE(k.getPropertyT("t", "int", i) && i == -5);
    EXPECT_TRUE(k.getPropertyT("t", "uint", u) && u == 4000000000u);
    EXPECT_TRUE(k.getPropertyT("t", "float", f) && f == 0.123457f);
    EXPECT_TRUE(k.getPropertyT("t", "vector", v) && v == Vector3(1, 0.5f, -2));
    EXPECT_TRUE(k.getPropertyT("t", "white", c) && c == DXColor(1, 1, 1, 1));
    // "0x0" is short, so it reads as RRGGBB and the target keeps its alpha.
    c.a = 0.75f;
    EXPECT_TRUE(k.getPropertyT("t", "black", c) && c == DXColor(0, 0, 0, 0.75f));
    EXPECT_TRUE(k.getPropertyT("t", "narrow", narrow) && narrow == "a b");
}

TEST(Settings, ADamagedSavedCopyGivesWayToTheInstalledSettingsAndIsKept)
{
    cTestWorld world;
    world.writeSettings("<main><graphics width='800'/></main>");
    writeBytes(world.user() / "sys" / "settings.xml", utf16File(u"<main><graphics width=\"1024\""));
    world.withConstants().start();
    cSettings settings("sys/settings.xml");
    Int width = 0;
    EXPECT_TRUE(settings.getPropertyT("graphics", "width", width));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(readBytes(world.user() / "sys" / "settings.xml.broken"), utf16File(u"<main><graphics width=\"1024\""));
    cLogManager::get().closeAll();
    EXPECT_NE(world.syslog().find("settings.xml.broken"), String::npos);
}

// Whatever the disk does, a save keeps the old copy, says why in the log once and never ends the game, nor does
// the last save as the settings go.
TEST(Settings, EveryRefusedSaveKeepsTheOldCopyIsLoggedOnceAndTheGameGoesOn)
{
    struct sCase
    {
        const char* name;
        // Whether a copy was saved before the fault: without one the folder "sys" is still to be made.
        Bool savedBefore;
        std::function<void(cFaultyFiles&, Bool)> fault;
        String logged;
    };
    const sCase cases[] = {
        {"failed rename", true, [](cFaultyFiles& f, Bool on) { f.failRename = on; },
         "File \"sys/settings.xml\" was not saved: the new copy could not replace the old."},
        {"read-only user folder without sys", false, [](cFaultyFiles& f, Bool on) { f.readOnly = on; },
         "File \"sys/settings.xml\" was not saved: the folder \"sys\" could not be made."},
        {"only making folders refused", false,
         [](cFaultyFiles& f, Bool on) {
             f.folderFault = on ? Platform::eFileFault::ReadOnly : Platform::eFileFault::None;
         },
         "File \"sys/settings.xml\" was not saved: the folder \"sys\" could not be made."},
        {"full disk without sys", false, [](cFaultyFiles& f, Bool on) { f.diskFull = on; },
         "File \"sys/settings.xml\" was not saved: the folder \"sys\" could not be made."},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        sSettingsWorld s("<main><Sound Music='1'/></main>");
        if (row.savedBefore)
            s.settings().save();
        const FOLDER_SNAPSHOT before = snapshot(s.world.user());
        s.settings().setPropertyT("Sound", "Music", 0.5f);
        row.fault(s.world.faults(), true);
        EXPECT_EQ(failureOf([&] { s.settings().save(); }), "no failure");
        EXPECT_EQ(failureOf([&] { s.settings().save(); }), "no failure");
        EXPECT_EQ(snapshot(s.world.user()), before);
        // The last save, as the program ends, fails the same way without a word beyond the log.
        EXPECT_EQ(failureOf([&] { s.world.stop(); }), "no failure");
        EXPECT_EQ(snapshot(s.world.user()), before);
        const String log = s.world.syslog();
        const size_t first = log.find(row.logged);
        EXPECT_NE(first, String::npos) << log;
        EXPECT_EQ(log.find(row.logged, first + 1), String::npos) << log;
        row.fault(s.world.faults(), false);
        // The next run saves again.
        s.world.start();
        s.settings().save();
        EXPECT_TRUE(std::filesystem::exists(s.saved()));
    }
}

// The engine keeps the full-screen choice across runs: the settings are saved when the engine shuts down.
TEST(Settings, TheFullScreenChoiceIsKeptAcrossRuns)
{
    cTestWorld world;
    for (Bool expected : {false, true})
    {
        sContext context;
        context.singleInstance = false;
        cEngine engine(context);
        Bool fullscreen = !expected;
        cSettings::getInstance()->getPropertyT("graphics", "fullscreen", fullscreen);
        EXPECT_EQ(fullscreen, expected);
        // The switch takes effect with the next drawn frame.
        engine.toggleFullscreen();
        cGraphics::getInstance()->beginRender();
        cGraphics::getInstance()->endRender();
        EXPECT_EQ(cGraphics::getInstance()->isFullscreen(), !expected);
    }
    EXPECT_NE(readUtf16File(world.user() / "sys" / "settings.xml").find(u"fullscreen=\"0\""), WString::npos);
}

TEST(Settings, AFullDiskOrAReadOnlyFolderKeepsTheOldCopyAndTheGameGoesOn)
{
    sSettingsWorld s("<main><Sound Music='1'/></main>");
    s.settings().save();
    const String before = readBytes(s.saved());
    s.settings().setPropertyT("Sound", "Music", 0.5f);
    for (Bool full : {true, false})
    {
        s.world.faults().diskFull = full;
        s.world.faults().readOnly = !full;
        EXPECT_EQ(failureOf([&] { s.settings().save(); }), "no failure");
        EXPECT_EQ(readBytes(s.saved()), before);
    }
    s.world.faults().readOnly = false;
    EXPECT_NE(s.world.syslog().find("File \"sys/settings.xml\" was not saved"), String::npos);
    // The next save tries again.
    s.settings().save();
    EXPECT_NE(readBytes(s.saved()), before);
}
