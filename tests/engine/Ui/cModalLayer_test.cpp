// One modal window at a time over a dimmed screen, under the real frame driver with scripted input: the veil lies
// just beneath the window that takes the screen and over the screen, fading in with it; a second window puts the
// first aside (hidden, deaf to keys, its time running on) until it goes, and a window opened between frames takes
// that frame's keys alone; a question put aside keeps its owner out of play; a window its program put out of play
// stays beneath the veil; a window its program closes while aside stays closed.
#include "engine/Ui/cModalLayer.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cButtonPrototype.h"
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

// A view that counts its frame steps: the time of the window it belongs to.
class cStepCounter : public cView
{
public:
    explicit cStepCounter(cView* parent) : cView(parent)
    {
        show();
        enable();
    }
    void process() override { ++steps; }
    Int steps = 0;
};

// A view whose next frame step closes a window with a fade, as a window's program closes it.
class cCloser : public cView
{
public:
    cCloser(cView* parent, cView* window) : cView(parent), m_window(window)
    {
        show();
        enable();
    }
    void process() override
    {
        if (armed)
            m_window->hideTransparently();
        armed = false;
    }
    Bool armed = false;

private:
    cView* m_window;
};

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
        // The same question drawn higher, over the other's panel, and lower, beneath it.
        world.writeData("ui/highQuestion.xml", R"(<Question Visible="1" Enable="1" Picture="ui/white.png"
            position="400,300" size="300,200" deep="80" sliceTopLeft="2,2" sliceBottomRight="2,2">
          <YesButton Visible="1" Enable="1" Picture="ui/white.png" position="350,350" size="60,30" deep="81"/>
          <NoButton Visible="1" Enable="1" Picture="ui/white.png" position="450,350" size="60,30" deep="81"/>
        </Question>)");
        world.writeData("ui/lowQuestion.xml", R"(<Question Visible="1" Enable="1" Picture="ui/white.png"
            position="400,300" size="300,200" deep="30" sliceTopLeft="2,2" sliceBottomRight="2,2">
          <YesButton Visible="1" Enable="1" Picture="ui/white.png" position="350,350" size="60,30" deep="31"/>
          <NoButton Visible="1" Enable="1" Picture="ui/white.png" position="450,350" size="60,30" deep="31"/>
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
    template <char Name> cYesNo* open(cView* owner = nullptr, const char* layout = "ui/question.xml")
    {
        auto* question = new cYesNo(owner, layout);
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
    // A press and a release of the primary button at a place, both read by the next frame's input.
    void click(Int x, Int y)
    {
        world.moveCursor(x, y);
        world.inputDevices().mouseButton(0, true);
        world.inputDevices().mouseButton(0, false);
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

TEST_F(ModalLayerTest, AQuestionPutAsideKeepsItsOwnerOutOfPlayUntilItIsAnswered)
{
    // The owner is a button of the screen, left of the questions' panels; its clicks are counted.
    static Int ownerClicks = 0;
    ownerClicks = 0;
    auto* owner = new cButtonPrototype(screen.get());
    owner->setPosition(Vector2(100, 100));
    owner->setSize(Vector2(60, 30));
    owner->setDeep(21);
    owner->setOnClick([](cButtonPrototype*) { ++ownerClicks; });
    owner->show();
    owner->enable();

    cYesNo* first = open<'A'>(owner);
    world.runFrames(4);
    EXPECT_FALSE(owner->isEnabled());

    // A newer question opens between frames and puts the first aside: the owner stays out of play at once, and a
    // click on it in that very frame does nothing.
    open<'B'>();
    layer().process();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(owner->isEnabled());
    click(100, 100);
    world.runFrames(2);
    EXPECT_FALSE(owner->isEnabled());
    EXPECT_EQ(ownerClicks, 0);

    // The newer one answered, the first is back, its owner still out of play.
    escape();
    world.runFrames(2);
    EXPECT_EQ(answers, std::vector<String>{"B:no"});
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(owner->isEnabled());
    click(100, 100);
    world.runFrames(2);
    EXPECT_EQ(ownerClicks, 0);

    // The first answered: the owner is given back and takes clicks.
    escape();
    world.runFrames(2);
    EXPECT_EQ(answers, (std::vector<String>{"B:no", "A:no"}));
    EXPECT_TRUE(owner->isEnabled());
    click(100, 100);
    world.runFrames(2);
    EXPECT_EQ(ownerClicks, 1);

    // A question deleted while aside gives its owner back too.
    cYesNo* third = open<'C'>(owner);
    world.runFrames(2);
    open<'D'>();
    world.runFrames(2);
    ASSERT_FALSE(third->isVisible());
    EXPECT_FALSE(owner->isEnabled());
    delete third;
    EXPECT_TRUE(owner->isEnabled());
    escape();
    world.runFrames(2);
}

TEST_F(ModalLayerTest, AWindowPutAsideKeepsItsTimeOnlyItsInputWaits)
{
    cYesNo* first = open<'A'>();
    auto* clock = new cStepCounter(first);
    auto* stopped = new cStepCounter(first);
    stopped->hide();
    world.runFrames(4);
    const Int before = clock->steps;
    EXPECT_EQ(before, 4);

    open<'B'>();
    world.runFrames(10);
    ASSERT_FALSE(first->isVisible());
    ASSERT_TRUE(cModalLayer::isPutAside(first));
    // One step a frame while aside, as while shown; a view its window keeps hidden stays still.
    EXPECT_EQ(clock->steps, before + 10);
    EXPECT_EQ(stopped->steps, 0);

    // Only the newer one hears the key.
    escape();
    world.runFrames(1);
    EXPECT_EQ(answers, std::vector<String>{"B:no"});
    world.runFrames(1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(clock->steps, before + 12);
    escape();
    world.runFrames(1);
    EXPECT_EQ(answers, (std::vector<String>{"B:no", "A:no"}));
}

TEST_F(ModalLayerTest, AWindowItsProgramPutOutOfPlayStaysBeneathTheVeilUnlessItWouldCoverTheNewer)
{
    struct sCase
    {
        const char* name;
        const char* newerLayout;
        Bool olderShows;
    };
    const sCase cases[] = {
        {"the newer drawn above it", "ui/highQuestion.xml", true},
        {"the newer drawn beneath it", "ui/lowQuestion.xml", false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        cYesNo* older = open<'A'>();
        world.runFrames(4);
        // Its program takes it out of play, as the quit question does with the screen in front.
        older->disable();
        cYesNo* newer = open<'B'>(nullptr, c.newerLayout);
        world.runFrames(4);
        EXPECT_EQ(layer().getTop(), newer);
        EXPECT_EQ(older->isVisible(), c.olderShows);
        if (c.olderShows)
        {
            EXPECT_LT(drawnAt(older), drawnAt(layer().getVeil()));
        }
        escape();
        world.runFrames(2);
        EXPECT_EQ(answers, std::vector<String>{"B:no"});
        EXPECT_TRUE(older->isVisible());
        EXPECT_EQ(layer().getTop(), older);
        delete older;
        world.runFrames(1);
    }
}

TEST_F(ModalLayerTest, AWindowItsProgramClosesWhileAsideStaysClosedWhenTheNewerGoes)
{
    enum class eCloser
    {
        BetweenFrames,
        ItsOwnStep,
        AnotherViewsStep
    };
    struct sCase
    {
        const char* name;
        eCloser closer;
    };
    const sCase cases[] = {
        {"between frames", eCloser::BetweenFrames},
        {"in a frame step of its own view", eCloser::ItsOwnStep},
        // Stepped after the views the layer steps for the windows aside, before the frame's fades.
        {"in another view's frame step", eCloser::AnotherViewsStep},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        cYesNo* older = open<'A'>();
        auto* own = new cCloser(older, older);
        world.runFrames(4);
        open<'B'>();
        world.runFrames(2);
        ASSERT_TRUE(cModalLayer::isPutAside(older));

        auto* other = new cCloser(screen.get(), older);
        switch (c.closer)
        {
        case eCloser::BetweenFrames:
            older->hideTransparently();
            break;
        case eCloser::ItsOwnStep:
            own->armed = true;
            break;
        case eCloser::AnotherViewsStep:
            other->armed = true;
            break;
        }
        world.runFrames(2);
        EXPECT_FALSE(cModalLayer::isPutAside(older));

        // The newer one answered, nothing comes back: the screen shows undimmed and takes the keys.
        escape();
        world.runFrames(2);
        EXPECT_EQ(answers, std::vector<String>{"B:no"});
        EXPECT_FALSE(older->isVisible());
        EXPECT_EQ(layer().getTop(), nullptr);
        EXPECT_FALSE(layer().getVeil()->isVisible());
        escape();
        world.runFrames(1);
        EXPECT_EQ(answers, std::vector<String>{"B:no"});
        delete other;
        delete older;
        world.runFrames(1);
    }
}
