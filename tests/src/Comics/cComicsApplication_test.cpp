// The end of a comics in the application shell: the closing fade's end is the application's turn, which starts the
// next screen once, whether the comics played to its last scene's end or was ended at once for want of its node.
// The player here has seen the introduction, so the ending's end leads to the main menu.
#include "src/Comics/cComics.h"

#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

namespace
{

class ComicsApplicationTest : public cShellFixture
{
protected:
    void TearDown() override
    {
        delete cComics::getInstance();
        cShellFixture::TearDown();
    }

    // Runs frames until the module runs; false when it does not within the limit.
    bool runUntilRunning(const cModule& module, Int limit = 100)
    {
        for (Int i = 0; i < limit && module.getStatus() != eModuleStatus::Running; ++i)
            frames(1);
        return module.getStatus() == eModuleStatus::Running;
    }

    // The comics of the number, played to its end or ended at once when the file does not hold it: after the
    // introduction the application goes on to the menu, and only once.
    void endsOnce(Int number)
    {
        world.writeData("Comics/Comics.xml", R"(<Comics>
          <NextButton deep="20"/>
          <Comics1><Scene1 TimeShowing="0.5"/><Scene2 TimeShowing="0.5"/></Comics1>
        </Comics>)");
        begin();
        auto* application = new cApplication();
        new cShopModule(nullptr);
        auto* game = new cMenuModule(nullptr);
        new cPlayer(u"Tester");
        cPlayer::getInstance()->setComicsState(1);
        auto* comics = new cComics(number);
        const Bool played = comics->isFound();
        if (played)
        {
            comics->loadScenes();
            comics->start();
        }
        else
            comics->finish();
        ASSERT_TRUE(runUntilRunning(*game));
        EXPECT_EQ(application->getCurrentModule(), game);
        // A second turn would take the menu down again to start it anew.
        for (Int i = 0; i < 40; ++i)
        {
            frames(1);
            ASSERT_EQ(game->getStatus(), eModuleStatus::Running) << "frame " << i;
        }
        // A comics that played waits for its module to delete it; one ended at once is gone.
        EXPECT_EQ(cComics::getInstance() != nullptr, played);
    }
};

} // namespace

TEST_F(ComicsApplicationTest, AComicsPlayedToItsEndStartsTheNextScreenOnce)
{
    endsOnce(0);
}

TEST_F(ComicsApplicationTest, AComicsTheFileDoesNotHoldStartsTheNextScreenOnce)
{
    endsOnce(1);
}
