// The player dialogs over their shipped layouts: every button the dialogs hold off while the player looks on (OK
// with no name, Delete for a new name, Cancel for a known one, and Close beside them) shows, while it takes no
// click, a frame of its picture other than its normal one, so that the player sees which buttons work.
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

namespace
{

class DialogButtonLooksTest : public cShellFixture
{
protected:
    void SetUp() override { begin(); }

    static void open(cView* dialog)
    {
        dialog->hide();
        dialog->enable();
        dialog->showTransparently();
    }

    // The disabled look is a frame of the picture of its own; the button is left in the state it was in.
    static void expectDisabledLook(cTextAnimButton* button)
    {
        ASSERT_NE(button, nullptr);
        const eButtonState was = button->getState();
        button->setState(BS_NORMAL);
        const UInt normal = button->getAnimFrame();
        button->setState(BS_DISABLED);
        const UInt disabled = button->getAnimFrame();
        EXPECT_NE(disabled, normal);
        EXPECT_LT(disabled, button->framesCount());
        button->setState(was);
    }
};

} // namespace

TEST_F(DialogButtonLooksTest, TheNewPlayerOkShowsItsDisabledLookUntilANameIsTyped)
{
    auto* dialog = new cNewProfile();
    open(dialog);
    frames(4);
    cTextAnimButton* ok = dialog->getOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(ok->getState(), BS_DISABLED);
    expectDisabledLook(ok);
    delete dialog;
    cScavenger::freeAll();
}

TEST_F(DialogButtonLooksTest, ThePlayerListButtonsHaveADisabledLook)
{
    new cPlayer(u"Ann");
    auto* dialog = new cScrollableSelectProfile();
    open(dialog);
    frames(4);
    const struct
    {
        const char* name;
        cTextAnimButton* button;
    } buttons[] = {{"OK", dialog->getOkButton()},
                   {"Delete", dialog->getDeleteButton()},
                   {"Cancel", dialog->getCancelButton()},
                   {"Close", dialog->getExitButton()}};
    for (const auto& row : buttons)
    {
        SCOPED_TRACE(row.name);
        expectDisabledLook(row.button);
    }
    delete dialog;
    cScavenger::freeAll();
}
