#include "src/main/initializeAll.h"

#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cLogic.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cPreloader.h"
#include "src/Game/cGameModule.h"
#include "src/Logo/cLogoModule.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;

// The real engine on the null platform over the shipped data with the baked fonts and generated pictures.
class StartAndReleaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        context.noSound = true;
        engine = std::make_unique<cEngine>(context);
    }

    // One frame 1/8 s after the last one.
    void frame()
    {
        world.clock().now += 125;
        cLogic::getInstance()->process();
        cApplication::postProcess(nullptr);
    }

    template <class F> bool runUntil(F&& condition, Int limit = 600)
    {
        for (Int i = 0; i < limit && !condition(); ++i)
            frame();
        return condition();
    }

    static void expectNothingLeft()
    {
        EXPECT_EQ(cApplication::getInstance(), nullptr);
        EXPECT_EQ(cBalance::getInstance(), nullptr);
        EXPECT_EQ(cLogoModule::getInstance(), nullptr);
        EXPECT_EQ(cMenuModule::getInstance(), nullptr);
        EXPECT_EQ(cShopModule::getInstance(), nullptr);
        EXPECT_EQ(cGameModule::getInstance(), nullptr);
        EXPECT_EQ(cComicsModule::getInstance(), nullptr);
        EXPECT_EQ(cPreloader::getInstance(), nullptr);
        EXPECT_EQ(cShowLogo::getInstance(), nullptr);
        EXPECT_EQ(cPlayer::getInstance(), nullptr);
    }

    String syslog() const
    {
        return cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    }

    cTestWorld world;
    sContext context;
    std::unique_ptr<cEngine> engine;
};

} // namespace

TEST_F(StartAndReleaseTest, TheGameStartsOnTheLogoReachesTheMenuAndReleasesEverything)
{
    ASSERT_TRUE(initializeAll(nullptr));
    ASSERT_NE(cApplication::getInstance(), nullptr);
    EXPECT_EQ(engine->postProcess, &cApplication::postProcess);
    EXPECT_EQ(engine->postProcessData, nullptr);
    EXPECT_NE(cBalance::getInstance(), nullptr);
    for (cModule* module : std::initializer_list<cModule*>{cLogoModule::getInstance(), cMenuModule::getInstance(),
                                                           cShopModule::getInstance(), cGameModule::getInstance(),
                                                           cComicsModule::getInstance()})
    {
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->getStatus(), eModuleStatus::Hibernating);
    }
    // The logo module is entered behind the fade.
    EXPECT_FALSE(cApplication::getInstance()->getFadeEffect()->finished);
    auto* menu = cMenuModule::getInstance();
    ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), menu);
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
    EXPECT_NE(cPreloader::getInstance(), nullptr);
    const cView* fade = cApplication::getInstance()->getFadeEffect();

    ASSERT_TRUE(releaseAll(nullptr));
    expectNothingLeft();
    // Nothing waits for a frame that will not come.
    EXPECT_FALSE(cView::isValid(fade));
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
    EXPECT_EQ(syslog().find("not found"), String::npos) << syslog();
}

TEST_F(StartAndReleaseTest, ClosingOnTheLogoReleasesWithoutAPlayer)
{
    ASSERT_TRUE(initializeAll(nullptr));
    ASSERT_TRUE(runUntil([] { return cShowLogo::getInstance() != nullptr && cShowLogo::getInstance()->isVisible(); }));
    ASSERT_TRUE(releaseAll(nullptr));
    expectNothingLeft();
    EXPECT_FALSE(fs::exists(world.appData / "ColourCascade" / "profiles"));
}
