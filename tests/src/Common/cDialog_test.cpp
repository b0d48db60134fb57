/*
 * Exercises cDialog's modal behaviour. showModal takes an owner out of play, and a close by click,
 * Escape or close() gives the owner back, runs the callback and then starts the fade-out, in that
 * order. A global journal records each step: the owner notes its enabled and showed notifications,
 * the test dialog notes its fade-out and deletion, and onClose notes the label passed as callback
 * data. The fixture shows and enables a fresh owner and builds hidden dialogs covering x 300-500
 * and y 250-350. open lets the fade-in finish, then clears the journal so only the close steps
 * remain.
 */
#include "src/Common/cDialog.h"

#include "tests/src/Common/widgetFixture.h"

#include <gtest/gtest.h>

namespace
{

// Points at the running test's journal only between SetUp and TearDown; at any other time notes
// are dropped.
std::vector<String>* g_journal = nullptr;

void note(const String& line)
{
    if (g_journal != nullptr)
        g_journal->push_back(line);
}

// The owner notes when it comes back into play.
class cOwner : public cView
{
public:
    using cView::cView;
    // Calls the base first and only then notes, so the note follows whatever the base notification
    // does.
    void enabled() override
    {
        cView::enabled();
        note("owner enabled");
    }
    void showed() override
    {
        cView::showed();
        note("owner shown");
    }
};

class cTestDialog : public cDialog
{
public:
    using cDialog::cDialog;
    // The note lets tests see whether and when the dialog is deleted, for example at the end of
    // the closing frame with DiscardOnClose.
    ~cTestDialog() noexcept(false) override { note("deleted"); }
    // Notes before the base call, so fade-out is recorded at the moment hiding starts, after the
    // callback.
    void hideTransparently() override
    {
        note("fade-out");
        cDialog::hideTransparently();
    }
    // Exposes the protected close-on-press and pending-close flags so tests can set and check
    // them.
    void setCloseOnPress(Bool value) { m_closeOnPress = value; }
    Bool isClosePending() const { return m_closePending; }
};

// Clicks outside never close it; Escape still does.
class cNoMouseDialog : public cTestDialog
{
public:
    using cTestDialog::cTestDialog;
    // An empty override makes outside clicks do nothing, while Escape still closes the normal way.
    void closedByMouse() override {}
};

void onClose(void* data)
{
    // The callback data is a C string label, so the journal shows which opening was closed, A or
    // B.
    note(String("callback ") + static_cast<const char*>(data));
}

// The dialog covers x 300-500, y 250-350.
constexpr Float insideX = 400, insideY = 300, outsideX = 100, outsideY = 100;

class DialogTest : public cWidgetFixture
{
protected:
    void SetUp() override
    {
        cWidgetFixture::SetUp();
        startWidgets();
        // The journal is hooked up after the widgets start. The owner starts shown and enabled, so
        // a test can see showModal take it out of play.
        g_journal = &journal;
        owner = new cOwner(root.get());
        owner->show();
        owner->enable();
    }

    void TearDown() override
    {
        // Unhooks the journal before the base teardown, so nothing deleted there is recorded.
        g_journal = nullptr;
        cWidgetFixture::TearDown();
    }

    template <class T = cTestDialog> T* make(const String& attributes = "")
    {
        auto* dialog = new T(root.get());
        dialog->loadXML(
            node("<Dialog Visible=\"1\" Enable=\"1\" position=\"400,300\" size=\"200,100\" " + attributes + "/>"));
        // Hidden right after loading, so each test opens it through showModal.
        dialog->hide();
        return dialog;
    }

    // Opens the dialog over the owner and lets its fade-in end (a fading view is not processed).
    void open(cDialog* dialog)
    {
        // The callback data parameter takes a non-const pointer, hence the const_cast of the
        // literal label.
        dialog->showModal(owner, &onClose, const_cast<char*>("A"));
        frames(10, insideX, insideY);
        journal.clear();
    }

    // A close is recognised by the callback's note for label A.
    Bool closed() const { return std::find(journal.begin(), journal.end(), "callback A") != journal.end(); }

    std::vector<String> journal;
    cOwner* owner = nullptr;
};

} // namespace

TEST_F(DialogTest, ClicksAndEscapeCloseItAtItsNextFrameStep)
{
    enum ePlace
    {
        none,
        inside,
        outside
    };
    struct sCase
    {
        const char* name;
        Bool closeOnPress;
        Bool closeByMouse;
        Bool closeByEscape;
        ePlace pressAt;
        ePlace releaseAt;
        Bool escapeWithRelease;
        // The frame in which it closes: 0 the press, 1 the release, -1 never.
        Int closingFrame;
    };
    // For example, out-out closes in the release frame. With close on press, a press outside
    // closes in the press frame even if the release is inside. A click that starts or ends inside
    // never closes.
    const sCase cases[] = {
        {"out-out", false, true, true, outside, outside, false, 1},
        {"out-in", false, true, true, outside, inside, false, -1},
        {"in-out", false, true, true, inside, outside, false, -1},
        {"in-in", false, true, true, inside, inside, false, -1},
        {"out-out, not by mouse", false, false, true, outside, outside, false, -1},
        {"press out closes", true, true, true, outside, inside, false, 0},
        {"press in, on press", true, true, true, inside, outside, false, -1},
        {"press out, on press, not by mouse", true, false, true, outside, outside, false, -1},
        {"escape", false, true, true, none, none, true, 1},
        {"escape refused", false, true, false, none, none, true, -1},
        {"escape, not by mouse", false, false, true, none, none, true, 1},
        {"escape with a click inside", false, true, true, inside, inside, true, 1},
    };
    // none maps to the inside point, so frames without a click still keep the mouse over the
    // dialog.
    auto at = [](ePlace place) { return place == outside ? Vector2(outsideX, outsideY) : Vector2(insideX, insideY); };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* dialog = make(String("CloseByMouse=\"") + (c.closeByMouse ? "1" : "0") + "\" CloseByEscape=\"" +
                            (c.closeByEscape ? "1" : "0") + "\"");
        dialog->setCloseOnPress(c.closeOnPress);
        open(dialog);
        ASSERT_FALSE(owner->isEnabled());

        Int closedIn = -1;
        // The button change is set before the frame that moves the mouse, so the press and its
        // position arrive in the same frame.
        if (c.pressAt != none)
            m_devices->mouseButton(0, true);
        frame(at(c.pressAt).x, at(c.pressAt).y);
        if (closed())
            closedIn = 0;
        if (c.releaseAt != none)
            m_devices->mouseButton(0, false);
        // Escape is pressed and released between the two frames, so it is seen in the release
        // frame.
        if (c.escapeWithRelease)
        {
            m_devices->key(escapeKey, true);
            m_devices->key(escapeKey, false);
        }
        frame(at(c.releaseAt).x, at(c.releaseAt).y);
        if (closedIn < 0 && closed())
            closedIn = 1;
        EXPECT_EQ(closedIn, c.closingFrame);
        if (c.closingFrame >= 0)
        {
            // The owner is back before the callback, and the fade-out starts after it.
            const std::vector<String> order = {"owner enabled", "callback A", "fade-out"};
            EXPECT_EQ(journal, order);
            EXPECT_TRUE(owner->isEnabled());
            EXPECT_EQ(dialog->getOwner(), nullptr);
            EXPECT_EQ(dialog->getFadeState(), 2);
            // Already unbound: nothing reacts while it fades out.
            journal.clear();
            // After the close the dialog is unbound, so Escape and an outside click add no notes
            // and leave no close pending.
            escape();
            press(outsideX, outsideY);
            release(outsideX, outsideY);
            EXPECT_TRUE(journal.empty());
            EXPECT_FALSE(dialog->isClosePending());
        }
        else
        {
            EXPECT_TRUE(journal.empty());
            EXPECT_FALSE(owner->isEnabled());
            EXPECT_EQ(dialog->getOwner(), owner);
            // Cases that never close are closed by hand, so the dialog can fade out and be
            // deleted.
            dialog->close();
        }
        // Ten frames let the fade-out end before the visibility check and the delete.
        frames(10);
        EXPECT_FALSE(dialog->isVisible());
        delete dialog;
    }
}

TEST_F(DialogTest, TheCloseWaitsForTheDialogsFrameStep)
{
    auto* dialog = make();
    open(dialog);
    m_devices->key(escapeKey, true);
    m_devices->key(escapeKey, false);
    // Input processing alone only marks the close as pending; nothing runs until the dialog's own
    // process step.
    input->process();
    EXPECT_TRUE(dialog->isClosePending());
    EXPECT_TRUE(journal.empty());
    dialog->process();
    EXPECT_FALSE(dialog->isClosePending());
    EXPECT_EQ(journal, (std::vector<String>{"owner enabled", "callback A", "fade-out"}));

    // A second opening without an owner or a callback leaves those steps out.
    journal.clear();
    // With no owner and no callback, closing skips the enable and callback steps and leaves only
    // the fade-out.
    dialog->showModal(nullptr, nullptr, nullptr);
    frames(10);
    escape();
    EXPECT_EQ(journal, std::vector<String>{"fade-out"});
}

TEST_F(DialogTest, AHiddenOwnerIsShownAgain)
{
    auto* dialog = make();
    // With HideOwner set, the owner is hidden while the dialog is open but stays enabled.
    dialog->setHideOwner(true);
    open(dialog);
    EXPECT_FALSE(owner->isVisible());
    EXPECT_TRUE(owner->isEnabled());
    escape();
    // Showing the owner brings it back into play (its enabled notification runs inside showed).
    EXPECT_EQ(journal, (std::vector<String>{"owner enabled", "owner shown", "callback A", "fade-out"}));
    EXPECT_TRUE(owner->isVisible());
}

TEST_F(DialogTest, ReopeningReplacesTheOwnerWithoutGivingTheFirstBack)
{
    auto* dialog = make();
    open(dialog);
    auto* second = new cOwner(root.get());
    second->show();
    second->enable();
    // Reopening over a second owner replaces the first, which is not enabled again, either here or
    // at the close.
    dialog->showModal(second, &onClose, const_cast<char*>("B"));
    frames(10);
    EXPECT_FALSE(owner->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    escape();
    EXPECT_EQ(dialog->getOwner(), nullptr);
    EXPECT_TRUE(second->isEnabled());
    // The first owner stays out of play.
    EXPECT_FALSE(owner->isEnabled());
}

TEST_F(DialogTest, ASubclassCanRefuseOutsideClicks)
{
    auto* dialog = make<cNoMouseDialog>();
    open(dialog);
    press(outsideX, outsideY);
    release(outsideX, outsideY);
    EXPECT_TRUE(journal.empty());
    escape();
    EXPECT_TRUE(closed());
}

TEST_F(DialogTest, DiscardOnCloseDeletesItAtTheEndOfThatFrame)
{
    auto* dialog = make();
    // The deleted note comes right after fade-out, within the frame of the Escape.
    dialog->setDiscardOnClose(true);
    open(dialog);
    escape();
    EXPECT_EQ(journal, (std::vector<String>{"owner enabled", "callback A", "fade-out", "deleted"}));
}

TEST_F(DialogTest, ADialogDeletedWhileOpenLeavesNoHandlerBound)
{
    auto* dialog = make();
    open(dialog);
    // Deleting the open dialog must unbind its handlers, so later input reaches nothing that
    // notes.
    delete dialog;
    journal.clear();
    escape();
    press(outsideX, outsideY);
    release(outsideX, outsideY);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DialogTest, AnOwnerDeletedWhileTheDialogIsOpenIsLeftAlone)
{
    auto* dialog = make();
    open(dialog);
    // The owner is deleted while out of play. The close then skips it, so no owner note appears
    // and getOwner is null.
    delete owner;
    owner = nullptr;
    escape();
    EXPECT_EQ(journal, (std::vector<String>{"callback A", "fade-out"}));
    EXPECT_EQ(dialog->getOwner(), nullptr);
}

TEST_F(DialogTest, KeysDefaultToOnAndAreKnown)
{
    // Without attributes, both close keys are on and DiscardOnClose and HideOwner are off.
    auto* plain = make();
    EXPECT_TRUE(plain->getCloseByMouse());
    EXPECT_TRUE(plain->getCloseByEscape());
    EXPECT_FALSE(plain->getDiscardOnClose());
    EXPECT_FALSE(plain->getHideOwner());
    auto* off = make("CloseByMouse=\"0\" CloseByEscape=\"0\"");
    EXPECT_FALSE(off->getCloseByMouse());
    EXPECT_FALSE(off->getCloseByEscape());
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
}

TEST_F(DialogTest, ADisabledDialogTakesNoInput)
{
    auto* dialog = new cTestDialog(root.get());
    // Loaded without Enable, so after showModal the dialog ignores Escape and clicks until enable
    // binds its handlers.
    dialog->loadXML(node(R"(<Dialog Visible="1" position="400,300" size="200,100"/>)"));
    dialog->hide();
    dialog->showModal(owner, &onClose, const_cast<char*>("A"));
    frames(10);
    journal.clear();
    escape();
    press(outsideX, outsideY);
    release(outsideX, outsideY);
    EXPECT_TRUE(journal.empty());
    // Enabling it binds the handlers.
    dialog->enable();
    escape();
    EXPECT_TRUE(closed());
}
