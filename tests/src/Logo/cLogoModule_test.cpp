#include "src/Logo/cLogoModule.h"

#include "engine/Ui/cProgressFloat.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/iResource.h"
#include "src/MainMenu/cMainMenu.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

class LogoModuleTest : public cShellFixture
{
protected:
    // The application and the logo and menu modules of the shipped files; the logo module is started.
    void startLogo()
    {
        begin();
        new cApplication();
        new cLogoModule();
        new cMenuModule(nullptr);
        cApplication::getInstance()->startModule(cLogoModule::getInstance());
    }

    // The show ends inside the logo module's first creation step, so that module finishes before its second: the
    // loading screen is never made, and the menu loads and runs without it.
    void expectMenuWithoutLogos()
    {
        startLogo();
        auto* menu = cMenuModule::getInstance();
        ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
        EXPECT_EQ(cPreloader::getInstance(), nullptr);
        EXPECT_EQ(cShowLogo::getInstance(), nullptr);
        EXPECT_EQ(cLogoModule::getInstance()->getStatus(), eModuleStatus::Hibernating);
    }

    // Frames until the condition holds; false when it does not within the limit.
    template <class F> bool runUntil(F&& condition, Int limit = 400)
    {
        for (Int i = 0; i < limit && !condition(); ++i)
            frames(1);
        return condition();
    }
};

} // namespace

TEST_F(LogoModuleTest, TheShippedLogosLeadToTheMenuUnderTheLoadingScreen)
{
    startLogo();
    auto* logo = cLogoModule::getInstance();
    auto* menu = cMenuModule::getInstance();
    ASSERT_TRUE(runUntil([&] { return logo->getStatus() == eModuleStatus::Creating; }));
    // The first step makes the show, hidden; the second the loading screen, hidden.
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
    frames(1);
    ASSERT_NE(cShowLogo::getInstance(), nullptr);
    EXPECT_FALSE(cShowLogo::getInstance()->isVisible());
    EXPECT_EQ(cPreloader::getInstance(), nullptr);
    frames(1);
    ASSERT_NE(cPreloader::getInstance(), nullptr);
    EXPECT_FALSE(cPreloader::getInstance()->isVisible());

    // Running, the show is shown and the frame driver keeps loading on, so the show runs while minimised.
    ASSERT_TRUE(runUntil([&] { return logo->getStatus() == eModuleStatus::Running; }));
    // Its lists were loaded first: the logos' and the loading screen's pictures and the two layouts.
    std::set<String> loaded;
    for (const iResource* resource : logo->getLoadedResources())
        loaded.insert(cFileManager::toKey(resource->getName()));
    EXPECT_EQ(loaded.count("logo/showlogo.xml"), 1u);
    EXPECT_EQ(loaded.count("preloader.xml"), 1u);
    EXPECT_GE(logo->getFileCount(), 4u) << "the pictures of the two folders come with the two layouts";
    EXPECT_TRUE(cShowLogo::getInstance()->isVisible());
    EXPECT_TRUE(logic().loading);
    EXPECT_EQ(cShowLogo::getInstance()->getCurrentLogo(), 0);
    ASSERT_EQ(cShowLogo::getInstance()->getLogos().size(), 3u);

    // The show ends by itself after its three logos; the menu loads under the loading screen.
    ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Loading; }));
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
    EXPECT_EQ(logo->getStatus(), eModuleStatus::Hibernating);
    EXPECT_TRUE(logo->getLoadedResources().empty());
    EXPECT_TRUE(cPreloader::getInstance()->isVisible());
    ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Prepared; }));
    EXPECT_FALSE(cPreloader::getInstance()->isVisible());
    EXPECT_FLOAT_EQ(cPreloader::getInstance()->getProgress()->getCurrentValue(), 1);
    ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
    EXPECT_FALSE(logic().loading);
    EXPECT_FALSE(cApplication::getInstance()->getFadeEffect()->isVisible());
    // The menu shows the backdrop of its module file under its five screens: the main menu, the options dialog,
    // the credits, more games and the achievements screen. On a first run the menu waits for a player's name.
    ASSERT_EQ(menu->getChildren().size(), 6u);
    cView* backdrop = *menu->getChildren().begin();
    EXPECT_TRUE(backdrop->isVisible());
    ASSERT_NE(firstPicture(backdrop), nullptr);
    EXPECT_TRUE(cMainMenu::getInstance()->isVisible());
    EXPECT_FALSE(cMainMenu::getInstance()->isEnabled());
    EXPECT_NE(cNewProfile::getInstance(), nullptr);
    EXPECT_EQ(world.syslog().find("nknown"), String::npos) << world.syslog();
    EXPECT_EQ(world.syslog().find("not found"), String::npos) << world.syslog();
}

TEST_F(LogoModuleTest, WithAnEmptyListTheMenuStillStartsAndNothingFailsWithoutALoadingScreen)
{
    world.writeData("Logo/ShowLogo.xml", R"(<ShowLogo Visible="1" Enable="1"><List/></ShowLogo>)");
    expectMenuWithoutLogos();
}

TEST_F(LogoModuleTest, WithoutAListTheMenuStillStarts)
{
    world.writeData("Logo/ShowLogo.xml", "<ShowLogo/>");
    expectMenuWithoutLogos();
}

TEST_F(LogoModuleTest, HibernatingDiscardsAShowThatHasNotEnded)
{
    startLogo();
    auto* logo = cLogoModule::getInstance();
    ASSERT_TRUE(runUntil([&] { return logo->getStatus() == eModuleStatus::Running; }));
    ASSERT_NE(cShowLogo::getInstance(), nullptr);
    cApplication::getInstance()->startModuleForce(cMenuModule::getInstance());
    frames(1);
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
    // The loading screen lives on for the other modules.
    EXPECT_NE(cPreloader::getInstance(), nullptr);
}
