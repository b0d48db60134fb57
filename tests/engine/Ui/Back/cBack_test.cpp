/*
 * Tests how cBack turns the Background, BackText and BackNova groups of a screen node into
 * background views. Each view made from a group's elements becomes a child of the screen and is
 * also kept in its background set. Loading again adds to that set rather than replacing it. A
 * slide group given those views moves them as its timer advances.
 */
#include "engine/Ui/Back/cBack.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cSlideGroup.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

class BackTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
    }
};

} // namespace

TEST_F(BackTest, ANodeWithoutGroupsOrWithEmptyOnesMakesNoBackground)
{
    // The first node has no groups at all; the second has groups with nothing in them.
    for (const char* text : {"<Screen Visible=\"1\"/>", "<Screen><Background/><BackText/></Screen>"})
    {
        cBack screen(nullptr);
        screen.loadXML(node(text));
        EXPECT_TRUE(screen.getBackgroundViews().empty()) << text;
        EXPECT_TRUE(screen.getChildren().empty()) << text;
    }
}

TEST_F(BackTest, TheBackgroundViewsAreChildrenKeptInTheSet)
{
    auto* screen = new cBack(nullptr);
    screen->loadXML(node(R"(<Screen Visible="1">
        <Background>
            <Grid anim_columns="4" anim_rows="2" sliceTopLeft="8,8" sliceBottomRight="8,8"/>
            <Frame sliceBottomRight="12,0" size="40,40"/>
        </Background>
        <BackText><Title String="Title"/></BackText>
        <BackNova><Glow/></BackNova>
    </Screen>)"));
    EXPECT_TRUE(screen->isVisible());
    // Two views come from Background and one each from BackText and BackNova.
    ASSERT_EQ(screen->getBackgroundViews().size(), 4u);
    EXPECT_EQ(screen->getChildren().size(), 4u);
    Int borders = 0, effects = 0;
    for (cView* view : screen->getBackgroundViews())
    {
        EXPECT_EQ(view->getParent(), screen);
        // Exactly one of the four must be a border, carrying the sliceBottomRight from the node.
        if (auto* border = dynamic_cast<cBorder*>(view))
        {
            ++borders;
            EXPECT_EQ(border->sliceBottomRight, Vector2(12, 0));
        }
        if (auto* effect = dynamic_cast<Engine::cNovaEffect*>(view))
        {
            ++effects;
            // The nova effect has been played on load but has not yet advanced.
            EXPECT_TRUE(effect->wasPlayed());
            EXPECT_FLOAT_EQ(effect->getLastLiveTime(), 0);
        }
    }
    EXPECT_EQ(borders, 1);
    EXPECT_EQ(effects, 1);

    // A second load adds a second layer beside the first.
    screen->loadXML(node(R"(<Screen><BackText><Other String="x"/></BackText></Screen>)"));
    EXPECT_EQ(screen->getBackgroundViews().size(), 5u);
    delete screen;
}

TEST_F(BackTest, ASlideGroupMovesTheScreensBackground)
{
    // The fixture's timer is advanced by hand, so only the changes to total move the slide.
    cFixedTimer* clock = timer;
    clock->total = 1;
    cBack screen(nullptr);
    screen.loadXML(node(R"(<Screen><Background><Panel position="100,200"/></Background></Screen>)"));
    auto* group = new cSlideGroup();
    screen.setSlideGroup(group);
    group->addScreen(&screen, screen.getBackgroundViews());
    auto* panel = dynamic_cast<cControl*>(*screen.getBackgroundViews().begin());
    ASSERT_NE(panel, nullptr);
    // The slide is measured from the loaded 100,200.
    group->setBasePosition(panel, panel->getPosition());
    group->grow(1000);
    for (int i = 0; i < 10; ++i)
    {
        clock->total += 0.1f;
        group->process();
    }
    // Ten steps of 0.1 take total from 1 to 2; by then the panel has moved up but not sideways.
    EXPECT_LT(panel->getPosition().y, 200);
    EXPECT_FLOAT_EQ(panel->getPosition().x, 100);
}
