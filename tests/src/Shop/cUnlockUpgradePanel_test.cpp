/*
 * Checks that the unlock panel shows exactly one medal picture and a localized caption for a
 * colour, or for a colour looked up from an act in the layout's ActsMedal table. It also covers
 * how that table is read and how a delayed show counts down before fading in. Each test builds a
 * shop world first, which supplies the layout files, strings and timer.
 */
#include "src/Shop/cUnlockUpgradePanel.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/text/conversions.h"
#include "tests/src/Shop/ShopWorld.h"

#include <gtest/gtest.h>

namespace
{

// Returns the indices of the medal pictures whose own visibility flag is set, so tests can compare
// them with the expected colour.
std::vector<Int> shownPictures(const cUnlockUpgradePanel& panel)
{
    std::vector<Int> shown;
    for (size_t i = 0; i < panel.getMedalPictures().size(); ++i)
        if (panel.getMedalPictures()[i]->isOwnVisible())
            shown.push_back(static_cast<Int>(i));
    return shown;
}

} // namespace

TEST(UnlockUpgradePanelTest, ShowsTheMedalAndCaptionOfTheColour)
{
    cShopWorld world;
    for (UInt color : {0u, 2u, 5u})
    {
        SCOPED_TRACE(color);
        // With an act of -1, the colour argument picks the picture directly.
        auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", color, -1);
        EXPECT_EQ(shownPictures(*panel), std::vector<Int>{static_cast<Int>(color)});
        EXPECT_TRUE(panel->getCaption()->isOwnVisible());
        EXPECT_EQ(panel->getCaption()->getText(),
                  cStringManager::getInstance()->getString(u"UNLOCK_COLOR_" + toWString(static_cast<Int>(color))));
        delete panel;
    }
    // A colour beyond the pictures shows none, and the caption stays hidden.
    auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", 9, -1);
    EXPECT_TRUE(shownPictures(*panel).empty());
    EXPECT_FALSE(panel->getCaption()->isOwnVisible());
    // A null layout path is reported by throwing a C string.
    EXPECT_THROW(new cUnlockUpgradePanel(nullptr, 0, -1), const char*);
    delete panel;
}

TEST(UnlockUpgradePanelTest, ActsMapToTheirColours)
{
    cShopWorld world;
    struct sCase
    {
        Int act;
        std::vector<Int> shown;
    };
    // Acts 1, 2 and 3 give colours 0, 3 and 5. Act 7 has no entry, so no picture shows and
    // hasPicture is false.
    for (const sCase& row : {sCase{1, {0}}, sCase{2, {3}}, sCase{3, {5}}, sCase{7, {}}})
    {
        SCOPED_TRACE(row.act);
        // The colour the caller passes plays no part.
        auto* panel = new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 4, row.act);
        EXPECT_EQ(shownPictures(*panel), row.shown);
        EXPECT_EQ(panel->hasPicture(), !row.shown.empty());
        delete panel;
    }
}

TEST(UnlockUpgradePanelTest, AGapInTheActsEndsTheTableAndAMissingColourCountsZero)
{
    cShopWorld world(
        tShopFiles{{"Shop/Gap.xml", R"(<P><ActsMedal><Act0 medalColor="4"/><Act2 medalColor="3"/></ActsMedal>
        <MedalPictures><M0/><M1/><M2/><M3/><M4/></MedalPictures></P>)"},
                   {"Shop/NoColour.xml", R"(<P><ActsMedal><Act0/><Act1 medalColor="2"/></ActsMedal></P>)"}});
    // Act1 is absent, so reading stops after Act0 and the table is just {4}. Act 0 then shows
    // picture M4, whatever colour is passed.
    cUnlockUpgradePanel* gap = new cUnlockUpgradePanel("Shop/Gap.xml", 0, 0);
    EXPECT_EQ(gap->getActColors(), std::vector<UInt>{4});
    EXPECT_EQ(shownPictures(*gap), std::vector<Int>{4});
    delete gap;
    // Act0 has no medalColor, so it gets colour 0 rather than being skipped.
    cUnlockUpgradePanel* none = new cUnlockUpgradePanel("Shop/NoColour.xml", 0, 0);
    EXPECT_EQ(none->getActColors(), (std::vector<UInt>{0, 2}));
    delete none;
}

TEST(UnlockUpgradePanelTest, TheDelayedPanelFadesInAfterItsDelay)
{
    cShopWorld world;
    // This sets a frame step of 0.2, which drives the countdown traced below.
    world.step(0.2f);
    auto* panel = new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 0, 1);
    panel->hide();
    panel->showDelayed(0.5f);
    std::vector<Int> fade;
    for (Int i = 0; i < 5; ++i)
    {
        panel->absoluteProcess();
        fade.push_back(panel->getFadeState());
    }
    // 0.5, 0.3, 0.1, -0.1: the fade starts in the frame that finds the countdown at or below 0.
    EXPECT_EQ(fade, (std::vector<Int>{0, 0, 0, 1, 1}));
    // Once the fade has begun, no show is left pending.
    EXPECT_FALSE(panel->isShowPending());
    delete panel;
}
