#include "src/Common/cAchievementPopup.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "src/Common/iLevelScreen.h"
#include "tests/src/Common/AchievementWorld.h"

#include <memory>

namespace
{

class AchievementPopup : public cAchievementFixture
{
protected:
    // Runs the pop-up's own step after a frame of the given length.
    void advance(Float seconds)
    {
        timer->step = seconds;
        popup().process();
    }
};

// A level screen that only shows or hides its view; registered while it lives.
class cShownLevel : public iLevelScreen
{
public:
    cShownLevel() { iLevelScreen::set(this); }
    ~cShownLevel() override { iLevelScreen::set(nullptr); }
    cView* getView() override { return view.get(); }
    Bool isScreenEnabled() override { return true; }
    Bool isBoardPlaying() override { return true; }
    void setupEnabling(Bool, cView*) override {}
    Bool isSaveGameExist() override { return false; }
    void deleteSaveGame() override {}

    std::unique_ptr<cView> view = std::make_unique<cView>(nullptr);
};

} // namespace

TEST_F(AchievementPopup, OverAShownLevelItRestsByItsGameOffset)
{
    manager(achievementsXml(defaultThresholds()), popupXml(R"(game_offset="-150,40")"));
    cAchievementPopup& shown = popup();
    cShownLevel level;
    level.view->show();
    shown.show(ACHIEVE_X_COMBO_MATCH);
    advance(0.0f);
    EXPECT_EQ(shown.getPosition(), Vector2(250, 98 - 100)) << "coming in from above its place over the level";
    advance(1.0f);
    EXPECT_EQ(shown.getPosition(), Vector2(250, 98));
    // The level hidden (another screen over it): the pop-up rests at its own place.
    level.view->hide();
    advance(0.5f);
    EXPECT_EQ(shown.getPosition(), Vector2(400, 58));
}

TEST_F(AchievementPopup, ItSlidesInRestsAndSlidesOutAlongItsHeight)
{
    manager();
    cAchievementPopup& shown = popup();
    EXPECT_EQ(shown.shownPosition, Vector2(400, 58));
    EXPECT_EQ(shown.hiding_offset, Vector2(0, 100));
    shown.show(ACHIEVE_X_COMBO_MATCH);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(shown.isEnabled());

    struct sStep
    {
        Float frame; // the frame that brings the announcement to the time
        Float time;
        Float y;
    };
    const sStep steps[] = {
        {0.0f, 0.0f, 58 - 100},          // the hidden place
        {0.5f, 0.5f, 58 - 100 * 0.875f}, // slow at first: still seven eighths away
        {0.5f, 1.0f, 58},                // at rest
        {1.5f, 2.5f, 58},
        {1.5f, 4.0f, 58},                      // the last moment at rest
        {0.08f, 4.08f, 58 - 100 * 0.5f},       // half way back, linearly
        {0.075f, 4.155f, 58 - 100 * 0.96875f}, // nearly gone
    };
    for (const sStep& s : steps)
    {
        SCOPED_TRACE(s.time);
        advance(s.frame);
        EXPECT_NEAR(shown.elapsed, s.time, 1e-5);
        EXPECT_FLOAT_EQ(shown.getPosition().x, 400);
        EXPECT_NEAR(shown.getPosition().y, s.y, 1e-3);
        // The icon moves with the pop-up.
        EXPECT_NEAR(shown.FieldIcon->getPosition().x, 250, 1e-4);
        EXPECT_NEAR(shown.FieldIcon->getPosition().y, s.y, 1e-3);
        EXPECT_TRUE(shown.isVisible());
    }
    // Past 4.16 s it is hidden and disabled where it stood.
    const Vector2 last = shown.getPosition();
    advance(0.01f);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(shown.isEnabled());
    EXPECT_EQ(shown.getPosition(), last);
}

TEST_F(AchievementPopup, TheHiddenPlaceComesFromItsOffsetOrItsHeight)
{
    struct sCase
    {
        const char* attributes;
        Vector2 offset;
        Vector2 hidden;  // the position at the start of the slide
        Vector2 halfway; // at 4.08 s
    };
    const sCase cases[] = {
        {"", Vector2(0, 100), Vector2(400, -42), Vector2(400, 8)},
        {R"(hiding_offset="0,0")", Vector2(0, 100), Vector2(400, -42), Vector2(400, 8)},
        {R"(hiding_offset="30,0")", Vector2(30, 0), Vector2(370, 58), Vector2(385, 58)},
        {R"(hiding_offset="0,-80")", Vector2(0, -80), Vector2(400, 138), Vector2(400, 98)},
        {R"(hiding_offset="-20,40")", Vector2(-20, 40), Vector2(420, 18), Vector2(410, 38)},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        manager(achievementsXml(defaultThresholds()), popupXml(c.attributes));
        cAchievementPopup& shown = popup();
        EXPECT_EQ(shown.hiding_offset, c.offset);
        Bool hidden = true;
        const Vector2 start = shown.positionAt(0.0f, hidden);
        EXPECT_FALSE(hidden);
        EXPECT_NEAR(start.x, c.hidden.x, 1e-4);
        EXPECT_NEAR(start.y, c.hidden.y, 1e-4);
        const Vector2 halfway = shown.positionAt(4.08f, hidden);
        EXPECT_NEAR(halfway.x, c.halfway.x, 1e-3);
        EXPECT_NEAR(halfway.y, c.halfway.y, 1e-3);
        shown.positionAt(4.2f, hidden);
        EXPECT_TRUE(hidden);
    }
}

TEST_F(AchievementPopup, TimingsFromTheLayoutIncludingNone)
{
    struct sCase
    {
        const char* attributes;
        Float time;
        Float y;
        Bool hidden;
    };
    const sCase cases[] = {
        {R"(time_show="2" time_display="1" time_showdown="0.5")", 1.0f, 58 - 100 * 0.875f, false},
        {R"(time_show="2" time_display="1" time_showdown="0.5")", 3.25f, 58 - 50, false},
        {R"(time_show="0")", 0.0f, 58, false}, // no slide in: at rest from the start
        {R"(time_showdown="0")", 4.0f, 58, false},
        {R"(time_showdown="0")", 4.001f, 0, true}, // no slide out: gone right after the rest
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.attributes << " at " << c.time);
        manager(achievementsXml(defaultThresholds()), popupXml(c.attributes));
        Bool hidden = false;
        const Vector2 position = popup().positionAt(c.time, hidden);
        EXPECT_EQ(hidden, c.hidden);
        if (!c.hidden)
        {
            EXPECT_NEAR(position.y, c.y, 1e-3);
        }
    }
}

TEST_F(AchievementPopup, AShowFillsTheFieldsAndRestartsTheAnnouncement)
{
    manager();
    cAchievementPopup& shown = popup();
    shown.show(ACHIEVE_UPGRADE_ALL);
    EXPECT_EQ(shown.FieldName->getText(), u"Yes");
    EXPECT_EQ(shown.FieldText1->getText(), u"Plain text 8");
    EXPECT_EQ(shown.FieldText2->getText(), u"");
    // Sliding out, a new show starts again from the hidden place with the new contents.
    advance(4.1f);
    EXPECT_LT(shown.getPosition().y, 58);
    shown.show(ACHIEVE_BUSY_FROG);
    EXPECT_EQ(shown.FieldText1->getText(), u"Plain text 4");
    advance(0.0f);
    EXPECT_NEAR(shown.getPosition().y, -42, 1e-4);
    advance(1.0f);
    EXPECT_NEAR(shown.getPosition().y, 58, 1e-4);
    EXPECT_TRUE(shown.isVisible());
}

TEST_F(AchievementPopup, TheFramesOfTheGameDriveIt)
{
    manager();
    popup().show(ACHIEVE_MATCH_X_ELEMENTS);
    // Sixty frames a second for five seconds: shown until the announcement is over, then gone.
    int shownFrames = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        step(1.0f / 60);
        shownFrames += popup().isVisible() ? 1 : 0;
    }
    EXPECT_NEAR(shownFrames, 4.16 * 60, 2);
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(popup().isEnabled());
}
