/*
 * Tests a yes/no dialog that is laid out from "UI/YesNo.xml" over an owner view and answered
 * through keys or its buttons. SetUp writes the layout, installs null input devices, builds the
 * cInput that reads them, and creates a shown, enabled owner. open() makes a cWatchedYesNo whose
 * two callbacks append "yes" or "no" to g_answers. press() feeds one key to those devices and
 * processes input. TearDown deletes the dialog first, then frees the scavenger, the owner, the
 * input and the devices.
 */
#include "engine/Ui/YesNo/cYesNo.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/sContext.h"
#include "engine/input/cInput.h"
#include "platform/null/cNullInputDevices.h"
#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

// The answers in the order the callbacks gave them. SetUp clears it, and so does each case that
// opens a dialog of its own.
std::vector<String> g_answers;

void answeredYes(cView*)
{
    g_answers.push_back("yes");
}

void answeredNo(cView*)
{
    g_answers.push_back("no");
}

// Tells when the dialog is deleted.
class cWatchedYesNo : public cYesNo
{
public:
    using cYesNo::cYesNo;
    // Counts the destructor runs across every dialog of a test. It is static and shared, so SetUp
    // resets it.
    ~cWatchedYesNo() noexcept(false) override { ++deleted; }
    static inline Int deleted = 0;
};

constexpr UInt enter = Control::key::enter;
constexpr UInt space = Control::key::space;
constexpr UInt escape = Control::key::escape;

class YesNoTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        g_answers.clear();
        cWatchedYesNo::deleted = 0;
        startText();
        world.writeData("UI/YesNo.xml", R"(<YesNo Visible="1" Enable="1" Picture="ui/white.png" position="400,300"
                size="200,100" sliceTopLeft="2,2" sliceBottomRight="2,2" PauseYes="0.2">
            <Background size="300,150"/>
            <Text Visible="1" Enable="1" Font="fonts/test.fnt" Texture="fonts/test.png" String="HELLO"
                  position="400,280" size="180,60"/>
            <YesButton Visible="1" Enable="1" Picture="ui/white.png" position="350,320" size="40,20"/>
            <NoButton Visible="1" Enable="1" Picture="ui/white.png" position="450,320" size="40,20"/>
        </YesNo>)");
        // The installer takes ownership of the devices, and the raw pointer kept here lets press()
        // feed them keys afterwards.
        auto devices = std::make_unique<Platform::cNullInputDevices>();
        m_devices = devices.get();
        Platform::installInputDevices(std::move(devices));
        sContext context;
        context.hWnd = 7;
        input = std::make_unique<cInput>(context);
        input->acquireDevices();
        owner = std::make_unique<cView>(nullptr);
        owner->show();
        owner->enable();
    }

    void TearDown() override
    {
        // The dialog goes while the owner it was made over still exists. It is set to null because
        // some tests delete it themselves.
        delete dialog;
        dialog = nullptr;
        cScavenger::freeAll();
        owner.reset();
        input.reset();
        Platform::installInputDevices(nullptr);
        cTextFixture::TearDown();
    }

    // A dialog over the owner, shown and enabled, with both callbacks set.
    void open(Float pause, Bool enterIsYes = true)
    {
        // The second argument is null, yet the first test expects the sizes and positions from
        // UI/YesNo.xml.
        dialog = new cWatchedYesNo(owner.get(), nullptr);
        dialog->PauseYes = pause;
        dialog->enterIsYes = enterIsYes;
        dialog->setOnYes(answeredYes);
        dialog->setOnNo(answeredNo);
        dialog->show();
        dialog->enable();
    }

    void press(UInt key)
    {
        // Down and up are both recorded before the one process() call, so a key is a whole tap
        // within a single input pass.
        m_devices->key(key, true);
        m_devices->key(key, false);
        input->process();
    }

    Platform::cNullInputDevices* m_devices = nullptr;
    std::unique_ptr<cInput> input;
    std::unique_ptr<cView> owner;
    cYesNo* dialog = nullptr;
};

} // namespace

TEST_F(YesNoTest, ARootViewLaidOutFromItsFileWithTheOwnerKeptDisabled)
{
    open(0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getOwner(), owner.get());
    // "Background" overrides the root's keys.
    EXPECT_EQ(dialog->getSize(), Vector2(300, 150));
    EXPECT_EQ(dialog->getYesButton()->getParent(), dialog);
    EXPECT_EQ(dialog->getNoButton()->getPosition(), Vector2(450, 320));
    EXPECT_EQ(dialog->getText()->getParent(), dialog);
    // Opening the dialog over the owner leaves the owner disabled.
    EXPECT_FALSE(owner->isEnabled());

    // Someone enabling the owner is undone in the next frame.
    owner->enable();
    dialog->process();
    EXPECT_FALSE(owner->isEnabled());

    // Disabling gives the owner back and unbinds the keys.
    press(escape);
    EXPECT_EQ(g_answers, std::vector<String>{"no"});
    dialog->disable();
    EXPECT_TRUE(owner->isEnabled());
    press(escape);
    press(space);
    EXPECT_EQ(g_answers.size(), 1u);
}

TEST_F(YesNoTest, KeysAndButtonsAnswer)
{
    struct sCase
    {
        Bool enterIsYes;
        Int key; // -1 clicks yes, -2 clicks no
        std::vector<String> answers;
    };
    // With enterIsYes off, enter answers nothing, while space still answers yes and escape still
    // answers no.
    const sCase cases[] = {
        {true, enter, {"yes"}},  {true, space, {"yes"}},  {true, escape, {"no"}}, {false, enter, {}},
        {false, space, {"yes"}}, {false, escape, {"no"}}, {true, -1, {"yes"}},    {true, -2, {"no"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        g_answers.clear();
        open(0, c.enterIsYes);
        // The codes -1 and -2 call the button's click callback directly instead of going through
        // input.
        if (c.key == -1)
            dialog->getYesButton()->getOnClick()(dialog->getYesButton());
        else if (c.key == -2)
            dialog->getNoButton()->getOnClick()(dialog->getNoButton());
        else
            press(static_cast<UInt>(c.key));
        EXPECT_EQ(g_answers, c.answers);
        // Each case needs a fresh dialog. Clearing the pointer keeps TearDown from deleting it
        // again.
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(YesNoTest, ThePauseHoldsYesAgainstMouseAndKeys)
{
    // Each process() takes 0.1 from the pause. With a pause of 0.2, the first frame leaves 0.1 and
    // yes stays held.
    timer->step = 0.1f;
    open(0.2f);
    EXPECT_FLOAT_EQ(dialog->pauseLeft, 0.2f);
    auto* yes = dialog->getYesButton();

    dialog->process();
    EXPECT_FALSE(yes->isEnabled());
    press(enter);
    press(space);
    EXPECT_TRUE(g_answers.empty());

    // A frame that leaves exactly nothing of the pause still holds it.
    dialog->pauseLeft = 0.1f;
    dialog->process();
    EXPECT_EQ(dialog->pauseLeft, 0.0f);
    EXPECT_FALSE(yes->isEnabled());

    dialog->process();
    EXPECT_TRUE(yes->isEnabled());
    EXPECT_FLOAT_EQ(dialog->pauseLeft, -0.1f);
    dialog->process();
    EXPECT_FLOAT_EQ(dialog->pauseLeft, -0.1f);
    press(enter);
    EXPECT_EQ(g_answers, std::vector<String>{"yes"});

    // Showing again restarts the pause.
    dialog->hide();
    dialog->show();
    dialog->process();
    EXPECT_FALSE(yes->isEnabled());
}

TEST_F(YesNoTest, WithoutAPauseTheYesButtonIsLeftAlone)
{
    open(0);
    dialog->getYesButton()->disable();
    dialog->process();
    EXPECT_FALSE(dialog->getYesButton()->isEnabled());
    dialog->getYesButton()->enable();
    dialog->process();
    EXPECT_TRUE(dialog->getYesButton()->isEnabled());
}

TEST_F(YesNoTest, WithoutCallbacksEitherAnswerDeletesTheDialogAtTheEndOfTheFrame)
{
    // The delete counter keeps growing across both keys. For enter it goes from 0 to 1 only at
    // freeAll, and for escape from 1 to 2, so both answers put off the delete to the end of the
    // frame.
    for (UInt key : {enter, escape})
    {
        // The owner is enabled before each dialog, so the check after the delete shows the dialog
        // gave it back.
        owner->enable();
        auto* plain = new cWatchedYesNo(owner.get(), "UI/YesNo.xml");
        plain->show();
        plain->enable();
        press(key);
        EXPECT_EQ(cWatchedYesNo::deleted, key == enter ? 0 : 1);
        cScavenger::freeAll();
        EXPECT_EQ(cWatchedYesNo::deleted, key == enter ? 1 : 2);
        // Deleted while enabled: the owner is back and the keys lead nowhere.
        EXPECT_TRUE(owner->isEnabled());
        press(key);
        EXPECT_TRUE(g_answers.empty());
    }
}
