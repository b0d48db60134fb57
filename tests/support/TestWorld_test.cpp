// The test world itself: its parts come up in the engine's order, go down in reverse, and say clearly when a test
// uses one it did not choose.
#include "tests/support/TestWorld.h"

#include "engine/core/cScavenger.h"
#include "engine/sound/cSoundManager.h"
#include "engine/xml/iXML.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fs = std::filesystem;

// The parts are chosen out of order and the files, constants and settings parts are never named,
// yet start builds them all. Each global instance must be the world's own part, and stop must
// clear them again.
TEST(TestWorld, PartsComeUpTogetherAndGoDownTogether)
{
    cTestWorld world;
    world.withText().withInput().withFrames().withRenderer().start();
    EXPECT_EQ(cFileManager::getInstance(), &world.files());
    EXPECT_EQ(cResourceManager::getInstance(), &world.cache());
    EXPECT_EQ(cConstants::getInstance(), &world.constants());
    EXPECT_EQ(cSettings::getInstance(), &world.settings());
    EXPECT_EQ(cGraphics::getInstance(), &world.graphics());
    EXPECT_EQ(cInput::getInstance(), &world.input());
    EXPECT_EQ(cTimer::getInstance(), &world.timer());
    EXPECT_EQ(cStringManager::getInstance(), &world.strings());
    EXPECT_EQ(cLogic::getInstance(), &world.logic());
    // The renderer's window is the one input reads, and the game's own data is there.
    EXPECT_EQ(world.context().hWnd, world.windows().windows.begin()->first);
    // The default constructor copies the game's data, so the game's own string table is there.
    EXPECT_EQ(world.strings().getString(u"YESNO_YES"), u"Yes");

    // stop takes the parts down and keeps the choice; an accessor then throws like one for a part
    // never chosen.
    world.stop();
    EXPECT_EQ(cFileManager::getInstance(), nullptr);
    EXPECT_EQ(cGraphics::getInstance(), nullptr);
    EXPECT_EQ(cInput::getInstance(), nullptr);
    EXPECT_EQ(cLogic::getInstance(), nullptr);
    EXPECT_EQ(cStringManager::getInstance(), nullptr);
    EXPECT_THROW(world.graphics(), std::logic_error);
}

TEST(TestWorld, APartNotChosenIsAClearError)
{
    cTestWorld world;
    world.withFiles().start();
    try
    {
        world.graphics();
        FAIL() << "no error";
    }
    catch (const std::logic_error& error)
    {
        // The message names the with-call that chooses the missing part.
        EXPECT_NE(String(error.what()).find("withRenderer()"), String::npos) << error.what();
    }
    EXPECT_THROW(world.logic(), std::logic_error);
    EXPECT_THROW(world.device(), std::logic_error);
    // withFaultyFiles was never called, so there is nothing for faults() to return.
    EXPECT_THROW(world.faults(), std::logic_error);
    // The engine builds every part itself, so it does not mix with the others.
    cTestWorld mixed;
    // The engine builds every part itself, so start throws when other parts are chosen with it.
    EXPECT_THROW(mixed.withEngine().withFiles().start(), std::logic_error);
}

TEST(TestWorld, TheEnginePartIsTheWholeEngineOverTheContext)
{
    cTestWorld world;
    // Set before start, so the engine builds no sound manager.
    world.context().noSound = true;
    world.withEngine().start();
    EXPECT_EQ(world.context().hWnd, world.engine().getHWND());
    EXPECT_NE(cGraphics::getInstance(), nullptr);
    EXPECT_EQ(cSoundManager::getInstance(), nullptr);
    world.stop();
    EXPECT_EQ(cGraphics::getInstance(), nullptr);
}

TEST(TestWorld, AnEmptyDataFolderGetsSmallStores)
{
    // No game data, so start writes the small stores: app_directory "Test" and an 800 x 600
    // window.
    cTestWorld world(cTestWorld::emptyData);
    world.withStores().start();
    EXPECT_EQ(world.user(), world.appData / "Test");
    EXPECT_TRUE(fs::is_directory(world.user()));
    Int width = 0;
    EXPECT_TRUE(world.settings().getPropertyT("graphics", "width", width));
    EXPECT_EQ(width, 800);
}

TEST(TestWorld, RestartsKeepWhatTheStoresSavedAndNewFilesNeedANewIndex)
{
    cTestWorld world;
    world.withStores().start();
    // stop saves the settings as at shut-down, and the next start reads them back.
    world.settings().setPropertyT("graphics", "fullscreen", true);
    world.restart();
    Bool fullscreen = false;
    EXPECT_TRUE(world.settings().getPropertyT("graphics", "fullscreen", fullscreen));
    EXPECT_TRUE(fullscreen);

    world.writeData("late/file.xml", "<late/>");
    // The file index is made at start and does not see files written later.
    EXPECT_FALSE(world.files().isExist("late/file.xml"));
    world.reindexFiles();
    EXPECT_TRUE(world.files().isExist("late/file.xml"));
}

TEST(TestWorld, AnEmptiedCacheReadsTheFileAsItIsNow)
{
    cTestWorld world(cTestWorld::emptyData);
    world.writeData("doc.xml", "<doc><old/></doc>");
    // The frames part needs the constants, which need the files, so the cache is there; doc.xml is
    // written before the index is made.
    world.withFrames().start();
    iXML* first = world.cache().getXML("doc.xml");
    iXML* child = nullptr;
    EXPECT_TRUE(first->get("old", child));
    first->release();

    world.writeData("doc.xml", "<doc><new/></doc>");
    // The old cache still holds doc.xml; a new empty cache reads it anew, while the cache
    // singleton now points at the new one.
    world.emptyCache();
    EXPECT_EQ(cResourceManager::getInstance(), &world.cache());
    EXPECT_EQ(world.cache().getLoadedResource("doc.xml"), nullptr);
    iXML* second = world.cache().getXML("doc.xml");
    EXPECT_TRUE(second->get("new", child));
    EXPECT_FALSE(second->get("old", child));
    second->release();
    // The other parts ran on.
    EXPECT_EQ(cLogic::getInstance(), &world.logic());
}

TEST(TestWorld, FramesRunWithTheCursorWhereTheTestPutsIt)
{
    cTestWorld world;
    world.withRenderer().withFrames(0.25f).start();
    EXPECT_FLOAT_EQ(world.timer().getScaledFrameTime(), 0.25f);
    // The window sits at the screen's origin, so this point is also the screen point.
    world.moveCursor(120, 80);
    // Frames are drawn only because the renderer is there, so the count of presents must rise.
    const Int presented = world.device().presents;
    world.runFrames(3);
    EXPECT_FLOAT_EQ(world.logic().getCursorPosition().x, 120);
    EXPECT_FLOAT_EQ(world.logic().getCursorPosition().y, 80);
    EXPECT_GT(world.device().presents, presented);
}
