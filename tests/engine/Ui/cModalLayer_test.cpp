// One modal window at a time over a dimmed screen, under the real frame driver with scripted input: the veil lies
// just beneath the window that takes the screen and over the screen, fading in with it; a second window puts the
// first aside (hidden, deaf to keys) until it goes, and a window opened between frames takes that frame's keys
// alone.
#include "engine/Ui/cModalLayer.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

std::vector<String> answers;

template <char Name> void answerNo(cView* dialog)
{
    answers.push_back(String(1, Name) + ":no");
    discard(dialog);
}

class ModalLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        answers.clear();
        world.writeTestPictures();
        world.writeData("ui/question.xml", R"(<Question Visible="1" Enable="1" Picture="ui/white.png"
            position="400,300" size="300,200" deep="50" sliceTopLeft="2,2" sliceBottomRight="2,2">
          <YesButton Visible="1" Enable="1" Picture="ui/white.png" position="350,350" size="60,30" deep="51"/>
          <NoButton Visible="1" Enable="1" Picture="ui/white.png" position="450,350" size="60,30" deep="51"/>
        </Question>)");
        world.withRenderer().withInput().withFrames().start();
        screen = std::make_unique<cPicture>(nullptr);
        cXML xml;
        const String text = R"(<Screen Visible="1" Enable="1" Picture="ui/white.png" position="400,300"
            size="800,600" deep="20"/>)";
        String error;
        ASSERT_TRUE(cXML::readFromMemory(error, &xml, text.data(), static_cast<UInt>(text.size()))) << error;
        screen->loadXML(&xml);
        modalLayer = std::make_unique<cModalLayer>();
    }
    void TearDown() override
    {
        modalLayer.reset();
        screen.reset();
        cScavenger::freeAll();
    }

    // A question over the screen, opened as the game opens one: hidden, enabled, faded in.
    template <char Name> cYesNo* open()
    {
        auto* question = new cYesNo(nullptr, "ui/question.xml");
        question->setOnNo(&answerNo<Name>);
        question->hide();
        question->enable();
        question->showTransparently();
        return question;
    }

    void escape()
    {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
    }

    cModalLayer& layer() { return *modalLayer; }

    // The controls' places in the last drawn frame's order.
    static std::ptrdiff_t drawnAt(const cControl* control)
    {
        const auto& drawn = UI::getControls();
        return std::find(drawn.begin(), drawn.end(), control) - drawn.begin();
    }

    cTestWorld world;
    std::unique_ptr<cPicture> screen;
    // As the program makes it: added to the frame driver for as long as it lives.
    std::unique_ptr<cModalLayer> modalLayer;
};

} // namespace

TEST_F(ModalLayerTest, AWindowOverTheScreenDimsItFromJustBeneathTheWindow)
{
    world.runFrames(1);
    EXPECT_EQ(layer().getTop(), nullptr);
    EXPECT_TRUE(layer().getVeil() == nullptr || !layer().getVeil()->isVisible());

    cYesNo* question = open<'A'>();
    world.runFrames(1);
    EXPECT_EQ(layer().getTop(), question);
    cPicture* veil = layer().getVeil();
    ASSERT_NE(veil, nullptr);
    ASSERT_TRUE(veil->isVisible());
    // Fading in with the window, then at the shipped look: black, a little over half alpha.
    const UInt fadingAlpha = veil->getSprite().corner[0].color >> 24;
    world.runFrames(10);
    const UInt alpha = veil->getSprite().corner[0].color >> 24;
    EXPECT_LT(fadingAlpha, alpha);
    EXPECT_EQ(alpha, 140u);
    EXPECT_EQ(veil->getSprite().corner[0].color & 0xFFFFFFu, 0u);
    // Drawn over the screen and just beneath the window's lowest control, over the whole screen.
    EXPECT_GT(veil->getDeep(), screen->getDeep());
    EXPECT_LT(veil->getDeep(), question->getDeep());
    EXPECT_GT(veil->getDeep(), question->getDeep() - 0.1f);
    EXPECT_LT(drawnAt(screen.get()), drawnAt(veil));
    EXPECT_LT(drawnAt(veil), drawnAt(question));
    EXPECT_LT(drawnAt(veil), drawnAt(question->getNoButton()));
    EXPECT_GE(veil->getSize().x, 800.0f);
    EXPECT_GE(veil->getSize().y, 600.0f);

    // Answered: the window goes at the end of the frame, and the next shows the screen undimmed.
    escape();
    world.runFrames(2);
    EXPECT_EQ(answers, std::vector<String>{"A:no"});
    EXPECT_EQ(layer().getTop(), nullptr);
    EXPECT_FALSE(veil->isVisible());
}

TEST_F(ModalLayerTest, TwoWindowsNeverShowStackedAndTheOlderComesBackAsItWas)
{
    cYesNo* first = open<'A'>();
    world.runFrames(4);
    EXPECT_EQ(layer().getTop(), first);

    // The second opens between frames, as a window message opens one, and the frame's keys reach it alone.
    cYesNo* second = open<'B'>();
    escape();
    world.runFrames(1);
    EXPECT_EQ(answers, std::vector<String>{"B:no"});
    EXPECT_FALSE(first->isVisible());

    // A third over the first: the first stays aside, the third takes the screen and the veil.
    cYesNo* third = open<'C'>();
    world.runFrames(2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(layer().getTop(), third);
    EXPECT_LT(layer().getVeil()->getDeep(), third->getDeep());
    EXPECT_EQ(drawnAt(first), static_cast<std::ptrdiff_t>(UI::getControls().size()));

    // When it goes, the first comes back, takes the keys and the veil again.
    escape();
    world.runFrames(2);
    EXPECT_EQ(answers, (std::vector<String>{"B:no", "C:no"}));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(layer().getTop(), first);
    EXPECT_TRUE(layer().getVeil()->isVisible());
    escape();
    world.runFrames(1);
    EXPECT_EQ(answers, (std::vector<String>{"B:no", "C:no", "A:no"}));
    (void)second;
}
