#include "src/Logo/cShowLogo.h"

#include "src/Logo/cLogoInfo.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr Int FadingIn = cShowLogo::FadingIn;
constexpr Int Showing = cShowLogo::Showing;
constexpr Int FadingOut = cShowLogo::FadingOut;

class ShowLogoTest : public cShellFixture
{
protected:
    // The show's layout with one logo entry per set of attributes.
    static String showXml(const std::vector<String>& logos)
    {
        String text = R"(<ShowLogo Visible="1" Enable="1"><List>)";
        for (const String& attributes : logos)
            text += R"(<Logo Picture="textures/logo/logo1.png" size="256,256" )" + attributes + "/>";
        return text + "</List></ShowLogo>";
    }

    // The application and the menu module the show starts at its end.
    void beginWithMenu()
    {
        begin();
        new cApplication();
        new cMenuModule(nullptr);
    }

    // The menu module has been asked for: the application's fade to opaque runs towards it, or, with no screen
    // before it to cover, has already handed it the screen.
    static bool menuRequested()
    {
        const cApplication* application = cApplication::getInstance();
        const cFadeEffect* fade = application->getFadeEffect();
        return (!fade->finished && fade->isEnabled()) ||
               (application->getCurrentModule() != nullptr &&
                application->getCurrentModule() == cMenuModule::getInstance());
    }
};

} // namespace

TEST_F(ShowLogoTest, EachLogoFadesInStaysAndFadesOutThenTheMenuStarts)
{
    struct sState
    {
        Int logo;
        Int phase;
        Float alpha;
    };
    struct sTimelineCase
    {
        const char* name;
        std::vector<String> logos;
        // After each frame, up to the frame that ends the show.
        std::vector<sState> frames;
    };
    // Frames of 1/8 s against the default times 0.2, 1.0 and 0.2: the time beyond a phase's end is dropped.
    std::vector<sState> defaults;
    for (Int logo : {0, 1})
    {
        defaults.push_back({logo, FadingIn, 0.625f});
        defaults.push_back({logo, Showing, 1});
        for (int i = 0; i < 8; ++i)
            defaults.push_back({logo, Showing, 1});
        defaults.push_back({logo, FadingOut, 1});
        defaults.push_back({logo, FadingOut, 0.375f});
        if (logo == 0)
            defaults.push_back({1, FadingIn, 0});
    }
    const std::vector<sTimelineCase> cases = {
        {"two logos with the default times", {"", ""}, defaults},
        // A show time of 0 still keeps the logo for one frame after its fade-in; fades of no length end at full
        // and at nothing.
        {"times of 0", {R"(FadeUpTime="0" ShowTime="0" FadeDownTime="0")"}, {{0, Showing, 1}, {0, FadingOut, 1}}},
    };
    beginWithMenu();
    for (const sTimelineCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        rewrite("Logo/ShowLogo.xml", showXml(row.logos));
        auto* show = new cShowLogo();
        ASSERT_EQ(show->getLogos().size(), row.logos.size());
        EXPECT_EQ(show->getCurrentLogo(), 0);
        EXPECT_EQ(show->getLogoPhase(), FadingIn);
        EXPECT_FLOAT_EQ(show->getLogos()[0]->getAlpha(), 0);
        for (size_t f = 0; f < row.frames.size(); ++f)
        {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            frames(1);
            ASSERT_EQ(cShowLogo::getInstance(), show);
            const sState& want = row.frames[f];
            EXPECT_EQ(show->getCurrentLogo(), want.logo);
            EXPECT_EQ(show->getLogoPhase(), want.phase);
            EXPECT_FLOAT_EQ(show->getLogos()[static_cast<size_t>(want.logo)]->getAlpha(), want.alpha);
            for (size_t other = 0; other < show->getLogos().size(); ++other)
                EXPECT_EQ(show->getLogos()[other]->isVisible(), static_cast<Int>(other) == want.logo);
        }
        EXPECT_FALSE(menuRequested());
        // The frame that ends the last fade-out ends the show: gone at the end of that frame, the menu asked for.
        frames(1);
        EXPECT_EQ(cShowLogo::getInstance(), nullptr);
        EXPECT_TRUE(menuRequested());
        delete cApplication::getInstance();
        cScavenger::freeAll();
        new cApplication();
    }
}

TEST_F(ShowLogoTest, AKeyOrAClickSkipsOneLogoExceptTheFirst)
{
    enum eInput
    {
        Key,
        Click,
        TwoKeys,
    };
    struct sSkipCase
    {
        const char* name;
        Int startAt;
        eInput input;
        // The logo on screen after the frame; -1: the show has ended.
        Int logo;
    };
    const std::vector<sSkipCase> cases = {
        {"a key stroke during the first logo does nothing", 0, Key, 0},
        {"a key stroke during logo 2 of 3 starts logo 3", 1, Key, 2},
        {"a key stroke during the last logo ends the show", 2, Key, -1},
        {"one click skips one logo", 1, Click, 2},
        {"two key strokes skip two logos", 1, TwoKeys, -1},
    };
    beginWithMenu();
    rewrite("Logo/ShowLogo.xml", showXml({R"(FadeUpTime="1" ShowTime="100")", R"(FadeUpTime="1" ShowTime="100")",
                                          R"(FadeUpTime="1" ShowTime="100")"}));
    for (const sSkipCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto* show = new cShowLogo();
        show->startLogo(row.startAt);
        frames(1);
        switch (row.input)
        {
        case Key:
            world.inputDevices().key(57, true);
            world.inputDevices().key(57, false);
            break;
        case Click:
            world.inputDevices().mouseButton(0, true);
            world.inputDevices().mouseButton(0, false);
            break;
        case TwoKeys:
            for (int i = 0; i < 2; ++i)
            {
                world.inputDevices().key(28, true);
                world.inputDevices().key(28, false);
            }
            break;
        }
        frames(1);
        if (row.logo < 0)
        {
            EXPECT_EQ(cShowLogo::getInstance(), nullptr);
            EXPECT_TRUE(menuRequested());
        }
        else
        {
            ASSERT_EQ(cShowLogo::getInstance(), show);
            EXPECT_EQ(show->getCurrentLogo(), row.logo);
            // A skipped logo is dropped without its fade-out; the next fades in from the start.
            if (row.logo != row.startAt)
            {
                EXPECT_EQ(show->getLogoPhase(), FadingIn);
                EXPECT_FLOAT_EQ(show->getLogos()[static_cast<size_t>(row.logo)]->getAlpha(), 0.125f);
                EXPECT_FALSE(show->getLogos()[static_cast<size_t>(row.startAt)]->isVisible());
            }
            EXPECT_FALSE(menuRequested());
            delete show;
        }
        EXPECT_TRUE(cShowLogo::skipToggle);
        delete cApplication::getInstance();
        cScavenger::freeAll();
        new cApplication();
    }
}

TEST_F(ShowLogoTest, AHiddenOrDisabledShowNeitherRunsNorHears)
{
    beginWithMenu();
    rewrite("Logo/ShowLogo.xml", showXml({"", "", ""}));
    auto* show = new cShowLogo();
    show->hide();
    frames(3);
    EXPECT_FLOAT_EQ(show->getPhaseTime(), 0);
    show->show();
    frames(1);
    EXPECT_FLOAT_EQ(show->getPhaseTime(), 0.125f);
    show->startLogo(1);
    show->disable();
    world.inputDevices().key(1, true);
    world.inputDevices().key(1, false);
    frames(1);
    EXPECT_EQ(show->getCurrentLogo(), 1);
    EXPECT_TRUE(cShowLogo::skipToggle);
    // An index outside the list ends the show.
    show->enable();
    show->startLogo(3);
    frames(1);
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
}
