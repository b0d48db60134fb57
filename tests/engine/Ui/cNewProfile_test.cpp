/*
 * Drives the new-player dialog through a cInput fed by null input devices: typed characters are
 * handed in with insertChar and read by one process call, and confirming is a key press and
 * release followed by another process call. The tests check that only one dialog exists at a time
 * and that it is laid out from UI/NewUser.xml. They also check which characters OnConfirmChar
 * accepts and that the OK button is enabled only while the name is not empty. Confirming creates
 * the profile, calls the user-ok hook once and lets the dialog remove itself over later frames.
 */
#include "engine/Ui/cNewProfile.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/sContext.h"
#include "engine/input/cInput.h"
#include "engine/stores/cProfile.h"
#include "platform/null/cNullInputDevices.h"
#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

// Counts calls of the hook given to the dialog by setUserOk; reset in SetUp and again for each
// confirming case.
Int g_userOk = 0;

Int userOk()
{
    ++g_userOk;
    // The result 5 lets the first test check that callUserOk returns what the hook returned.
    return 5;
}

class NewProfileTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        g_userOk = 0;
        startText();
        // The test font has no space; it has the Hebrew letters.
        world.writeData("UI/NewUser.xml", R"(<NewUser Visible="1" Enable="1">
            <Background><Panel Visible="1" Picture="ui/white.png" position="400,300" size="300,200"/></Background>
            <Texts>
                <Prompt Visible="1" Font="fonts/test.fnt" Texture="fonts/test.png" String="HELLO"/>
                <Second Visible="1" Font="fonts/test.fnt" Texture="fonts/test.png" String="LONG"/>
            </Texts>
            <NameEdit Visible="1" Enable="1" Font="fonts/test.fnt" Texture="fonts/test.png" String=""
                      position="400,300" MaxLength="200"/>
            <OkButton Visible="1" Enable="0" Picture="ui/white.png" position="400,360" size="60,30"/>
        </NewUser>)");
        // The platform takes ownership of the devices on install; m_devices keeps a raw pointer
        // only to script key presses, and TearDown resets the input before uninstalling them.
        auto devices = std::make_unique<Platform::cNullInputDevices>();
        m_devices = devices.get();
        Platform::installInputDevices(std::move(devices));
        sContext context;
        context.hWnd = 7;
        input = std::make_unique<cInput>(context);
        input->acquireDevices();
    }

    void TearDown() override
    {
        // Deletes a dialog a test left open; after a confirmed dialog removed itself getInstance
        // is null and the delete does nothing.
        delete cNewProfile::getInstance();
        cScavenger::freeAll();
        // The profile is deleted after the scavenger has freed what it holds.
        delete cProfile::getInstance();
        input.reset();
        Platform::installInputDevices(nullptr);
        cTextFixture::TearDown();
    }

    cNewProfile* open()
    {
        auto* dialog = new cNewProfile();
        dialog->setFlag(false);
        dialog->setUserOk(userOk);
        dialog->show();
        dialog->enable();
        return dialog;
    }

    void type(const std::u16string& characters)
    {
        for (char16_t c : characters)
            input->insertChar(c);
        // All the characters are queued before a single process call reads them.
        input->process();
    }

    void enter()
    {
        m_devices->key(28, true);
        m_devices->key(28, false);
        input->process();
    }

    Platform::cNullInputDevices* m_devices = nullptr;
    std::unique_ptr<cInput> input;
};

} // namespace

TEST_F(NewProfileTest, OneDialogLaidOutFromItsFile)
{
    cNewProfile* dialog = open();
    EXPECT_EQ(cNewProfile::getInstance(), dialog);
    // While a dialog exists, constructing another throws a const char*.
    EXPECT_THROW(cNewProfile(), const char*);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(dialog->getFlag());
    // The panel and both text lines are the background.
    EXPECT_EQ(dialog->getBackgroundViews().size(), 3u);
    EXPECT_EQ(dialog->getNameEdit()->getPosition(), Vector2(400, 300));
    EXPECT_FALSE(dialog->getOkButton()->isEnabled());
    EXPECT_TRUE(cNewProfile::isNameEmpty());
    EXPECT_EQ(cNewProfile::callUserOk(), 5);
}

TEST_F(NewProfileTest, TheFilterTakesLettersDigitsAndHyphensWithGlyphs)
{
    open();
    const std::pair<char16_t, Bool> cases[] = {
        {u'a', true},  {u'Z', true},   {u'7', true},    {u'-', true},  {8, true},       {0x5D0, true},
        {u'_', false}, {u'.', false},  {u'@', false},   {u'<', false}, {u'&', false},   {u'"', false},
        {u'/', false}, {u'\\', false}, {u':', false},   {u'~', false}, {u'`', false},   {0xA9, false},
        {0x84, false}, {0x96, false},  {0x2116, false}, {u' ', false}, {0x4E00, false},
    };
    for (auto [character, accepted] : cases)
    {
        SCOPED_TRACE(static_cast<int>(character));
        char16_t c = character;
        EXPECT_EQ(cNewProfile::OnConfirmChar(c), accepted);
    }
}

TEST_F(NewProfileTest, TypingEnablesOkAndEmptyingDisablesIt)
{
    cNewProfile* dialog = open();
    // The filter rejects all three characters, so the name stays empty and OK stays disabled.
    type(u"_.@");
    EXPECT_TRUE(cNewProfile::isNameEmpty());
    EXPECT_FALSE(dialog->getOkButton()->isEnabled());

    type(u"A");
    EXPECT_EQ(cNewProfile::getName(), u"A");
    EXPECT_TRUE(dialog->getOkButton()->isEnabled());
    // Character 8 is backspace; it removes the only letter and the button is disabled again.
    type(u"\b");
    EXPECT_TRUE(cNewProfile::isNameEmpty());
    EXPECT_FALSE(dialog->getOkButton()->isEnabled());

    // Enter and OK with an empty name do nothing.
    enter();
    // Calls the OK button's click handler directly, bypassing the button's disabled state, to show
    // the handler itself refuses an empty name.
    dialog->getOkButton()->getOnClick()(dialog->getOkButton());
    EXPECT_EQ(cProfile::getInstance(), nullptr);
    EXPECT_EQ(g_userOk, 0);
    EXPECT_EQ(cNewProfile::getInstance(), dialog);
}

TEST_F(NewProfileTest, ConfirmingCreatesThePlayerAndEndsTheDialog)
{
    // The first run confirms "Ann-2" by the key, the second confirms "Bob" by OK; the profile made
    // by the first is still current when the second replaces it.
    for (bool byEnter : {true, false})
    {
        SCOPED_TRACE(byEnter);
        g_userOk = 0;
        cNewProfile* dialog = open();
        const std::u16string name = byEnter ? u"Ann-2" : u"Bob";
        type(name);
        if (byEnter)
            enter();
        else
            dialog->getOkButton()->getOnClick()(dialog->getOkButton());
        ASSERT_NE(cProfile::getInstance(), nullptr);
        EXPECT_EQ(cProfile::getCurrentUserName(), name);
        EXPECT_EQ(g_userOk, 1);
        // Further keys reach nothing while the dialog fades out.
        enter();
        EXPECT_EQ(g_userOk, 1);

        // Up to 600 frames for the fade-out; the loop stops as soon as the dialog has deleted
        // itself.
        for (int i = 0; i < 600 && cNewProfile::getInstance() != nullptr; ++i)
            frame(0, 0);
        EXPECT_EQ(cNewProfile::getInstance(), nullptr);
    }
    // The earlier player was saved when the second replaced it; both are in the header.
    delete cProfile::getInstance();
    EXPECT_TRUE(cProfile::isHeadersExist());
    // Opening a store under "Bob" reads the shared header, whose name list should hold both
    // players in order.
    cProfile store(u"Bob");
    NAME_LIST names;
    store.getNames(names);
    EXPECT_EQ(names, (NAME_LIST{u"Ann-2", u"Bob"}));
}
