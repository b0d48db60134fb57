/*
 * Checks the hearts button that the shop and the finish panel share, as loaded from
 * Shop/HeartsButton.xml. Its caption and background pictures sit at offsets from the button and
 * follow it when it moves. Only one instance lives at a time, and a screen reparents it rather
 * than making another. It goes with the screen holding it, and play() reaches the game module only
 * after some frames. The fixture writes the file, starts the shell and makes two parentless views
 * standing for the two screens.
 */
#include "src/Common/cHeartsButton.h"

#include "engine/text/cTextLine.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

namespace
{

// A button at (400, 300) with its caption and two pictures given relative to it.
const String buttonXml = R"(<HeartsButton Visible="1" Enable="1" Picture="textures/menus/hearts_button.png"
    anim_columns="4" frames_count="4" position="400,300" size="200,64" deep="20">
  <Caption Visible="1" Enable="1" Font="fonts/sans24.fnt" Texture="fonts/fonts.atlas:sans24" String="Play"
           position="16,0" deep="22"/>
  <Background>
    <Picture Visible="1" Enable="1" Picture="textures/menus/heart.png" position="10,-5" size="28,28" deep="21"/>
    <Picture Visible="1" Enable="1" Picture="textures/menus/heart.png" position="-100,0" size="28,28" deep="21"/>
  </Background>
</HeartsButton>)";

class HeartsButtonTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        // Written before begin() so the file is there when a test first builds a button from it.
        world.writeData("Shop/HeartsButton.xml", buttonXml);
        begin();
        shop = std::make_unique<cView>(nullptr);
        panel = std::make_unique<cView>(nullptr);
    }
    void TearDown() override
    {
        // The screens go before the shell is torn down; whichever of them holds the button
        // destroys it, so no instance is left for the next test.
        shop.reset();
        panel.reset();
        cShellFixture::TearDown();
    }

    // A screen takes the button as the shop and the finish panel do: the one there is, or a new one.
    static cHeartsButton* take(cView* screen)
    {
        // A second constructor throws while an instance exists, so the existing button is
        // reparented instead.
        cHeartsButton* button = cHeartsButton::getInstance();
        if (button == nullptr)
            return new cHeartsButton(screen);
        button->setParent(screen);
        return button;
    }

    std::unique_ptr<cView> shop;
    std::unique_ptr<cView> panel;
};

TEST_F(HeartsButtonTest, PicturesAndCaptionStandRelativeToTheButtonAndFollowIt)
{
    cHeartsButton* button = take(shop.get());
    ASSERT_EQ(button->getBackground().size(), 2u);
    const cPicture* heart = button->getBackground().front();
    EXPECT_EQ(heart->getParent(), button);
    // Each offset is added to the button's (400, 300): (10, -5) gives (410, 295), (-100, 0) gives
    // (300, 300) and the caption's (16, 0) gives (416, 300); after the move to (500, 200) they
    // become (510, 195) and (516, 200).
    EXPECT_EQ(heart->getPosition(), Vector2(410, 295));
    EXPECT_EQ(button->getBackground().back()->getPosition(), Vector2(300, 300));
    ASSERT_NE(button->getCaption(), nullptr);
    EXPECT_EQ(button->getCaption()->getParent(), button);
    EXPECT_EQ(button->getCaption()->getText(), u"Play");
    EXPECT_EQ(button->getCaption()->getPosition(), Vector2(416, 300));
    button->setPosition(Vector2(500, 200));
    EXPECT_EQ(heart->getPosition(), Vector2(510, 195));
    EXPECT_EQ(button->getCaption()->getPosition(), Vector2(516, 200));
}

TEST_F(HeartsButtonTest, OneButtonMovesBetweenScreensAndANewOneComesAfterItsScreenGoes)
{
    cHeartsButton* first = take(shop.get());
    EXPECT_EQ(cHeartsButton::getInstance(), first);
    // The constructor throws a const char* while the first button lives.
    EXPECT_THROW(new cHeartsButton(panel.get()), const char*);
    // The finish panel takes the same button.
    EXPECT_EQ(take(panel.get()), first);
    EXPECT_EQ(first->getParent(), panel.get());
    // Reparenting also takes the button out of the old screen's children.
    EXPECT_EQ(shop->getChildren().count(first), 0u);
    // The screen holding it goes: so does the button; the next screen loads a new one.
    panel.reset();
    EXPECT_EQ(cHeartsButton::getInstance(), nullptr);
    cHeartsButton* second = take(shop.get());
    EXPECT_EQ(second->getParent(), shop.get());
    EXPECT_EQ(second->getBackground().size(), 2u);
}

TEST_F(HeartsButtonTest, PlayStartsTheLevelModuleBehindTheFade)
{
    auto* application = new cApplication();
    auto* game = new cGameModule();
    cHeartsButton* button = take(shop.get());
    button->play(3);
    // The switch is not immediate; the loop below gives the fade up to 40 frames and stops as soon
    // as the game module is current.
    EXPECT_NE(application->getCurrentModule(), game);
    for (Int i = 0; i < 40 && application->getCurrentModule() != game; ++i)
        frames(1);
    EXPECT_EQ(application->getCurrentModule(), game);
}

} // namespace
