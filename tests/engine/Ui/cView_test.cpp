/*
 * Checks cView's visibility and enable rules through the notifications its overrides receive and
 * through the sets UI keeps: the process set, the absolute process set, the control set and the
 * transparency set. cJournalView writes each notification into whatever vector the global journal
 * points at, and ViewTest aims that pointer at its own events for the length of a test. FadeTest
 * instead runs whole frames of the frame driver, so timed fades, deletion at the end of a fade and
 * per-frame process calls can be counted with cCountingView. Set changes made while UI's process
 * walk is locked take effect only when applyProcessChanges runs.
 */
#include "engine/Ui/cView.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cControl.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Null outside a ViewTest, so journal views made under other fixtures record nothing; TearDown
// clears it before events is destroyed.
std::vector<String>* journal = nullptr;

// Writes every notification it receives as "name:event".
struct cJournalView : cView
{
    cJournalView(const char* name, cView* parent) : cView(parent), name(name) {}
    // Each override below writes before it calls the base, so anything the base sets off, such as
    // a child's notification, lands after its cause in the journal.
    void note(const char* event)
    {
        if (journal != nullptr)
            journal->push_back(name + ":" + event);
    }
    void showed() override
    {
        note("showed");
        cView::showed();
    }
    void hid() override
    {
        note("hid");
        cView::hid();
    }
    void enabled() override
    {
        note("enabled");
        cView::enabled();
    }
    void disabled() override
    {
        note("disabled");
        cView::disabled();
    }
    void parentTransparenty() override
    {
        note("transparency");
        cView::parentTransparenty();
    }
    String name;
};

class ViewTest : public ::testing::Test
{
protected:
    std::vector<String> events;
    void SetUp() override { journal = &events; }
    void TearDown() override { journal = nullptr; }
    // Membership in the set of views that UI processes each frame.
    bool inProcess(cView* view) { return UI::getProcess().count(view) != 0; }
};

} // namespace

TEST_F(ViewTest, AHiddenParentHoldsBackItsChild)
{
    auto parent = std::make_unique<cJournalView>("p", nullptr);
    auto* child = new cJournalView("c", parent.get());
    parent->enable();
    child->enable();
    child->show();
    // The child's own show and enable flags are set, yet with the parent hidden only the
    // transparency notice reaches it.
    EXPECT_EQ(events, std::vector<String>{"c:transparency"}) << "no showed() while an ancestor is hidden";
    EXPECT_FALSE(inProcess(child));

    events.clear();
    parent->show();
    // Notifications are journaled on entry: the child hears enabled() before its showed(), whose default body
    // repeats enabled() (set insertions are idempotent).
    EXPECT_EQ(events, (std::vector<String>{"p:transparency", "c:transparency", "p:showed", "p:enabled", "c:enabled",
                                           "c:showed", "c:enabled"}));
    EXPECT_TRUE(inProcess(child));
    EXPECT_TRUE(inProcess(parent.get()));
}

TEST_F(ViewTest, ShowAndHideAlwaysNotify)
{
    cJournalView view("v", nullptr);
    view.show();
    events.clear();
    // A show on a view that is already shown still calls showed().
    view.show();
    EXPECT_EQ(events, std::vector<String>{"v:showed"});

    // Owned by view and destroyed with its subtree, as the deletion test below checks.
    new cJournalView("c", &view);
    events.clear();
    view.hide();
    view.hide();
    // The first hide sends transparency to both views and hid to the child twice; the second sends
    // no transparency but repeats the hids, giving 2 + 3 + 3 = 8 entries.
    EXPECT_EQ(events, (std::vector<String>{"v:transparency", "c:transparency", "v:hid", "c:hid", "c:hid", "v:hid",
                                           "c:hid", "c:hid"}));
}

TEST_F(ViewTest, EnablingAHiddenViewWaitsForItToShow)
{
    cJournalView view("v", nullptr);
    // Enabling a hidden view sends nothing and leaves it out of the process set; the flag takes
    // effect on show.
    view.enable();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(inProcess(&view));
    view.show();
    EXPECT_TRUE(inProcess(&view));
    view.disable();
    EXPECT_FALSE(inProcess(&view));

    // The absolute flag does not depend on visibility.
    cJournalView hidden("h", nullptr);
    hidden.absoluteEnable();
    EXPECT_EQ(UI::getAbsoluteProcess().count(&hidden), 1u);
}

TEST_F(ViewTest, LoadingWithoutFlagsHidesAndDisables)
{
    cXML node;
    const char text[] = "<v TranparencySpeed=\"2.5\"/>";
    String error;
    // sizeof counts the terminating null, which the reader is not given.
    ASSERT_TRUE(cXML::readFromMemory(error, &node, text, sizeof(text) - 1)) << error;
    cJournalView view("v", nullptr);
    view.show();
    view.enable();
    view.absoluteEnable();
    // The node has neither Visible nor Enable, so loading clears both flags while the absolute
    // flag stays; the speed attribute is read under the name spelled as it stands.
    view.loadXML(&node);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(view.isEnabled());
    EXPECT_TRUE(view.isAbsoluteEnabled());
    EXPECT_FLOAT_EQ(view.getTransparencySpeed(), 2.5f);
}

TEST_F(ViewTest, DeletingAParentDeletesItsSubtreeAndLeavesEverySet)
{
    auto* root = new cView(nullptr);
    auto* a = new cControl(root);
    auto* b = new cView(a);
    root->show();
    root->enable();
    a->show();
    a->enable();
    b->show();
    b->enable();
    EXPECT_TRUE(inProcess(b));
    // Only a, the cControl, is in the control set; plain views never enter it.
    EXPECT_EQ(UI::getControls().size(), 1u);
    // Queues a for later deletion; the freeAll at the end passes only if deleting root dropped
    // that entry along with the view.
    discard(a);
    delete root;
    // isValid checks an address against live views, so it can be asked about views already
    // deleted.
    EXPECT_FALSE(cView::isValid(a));
    EXPECT_FALSE(cView::isValid(b));
    EXPECT_TRUE(UI::getControls().empty());
    EXPECT_TRUE(UI::getProcess().empty());
    cScavenger::freeAll(); // the queued entry went with the view
}

TEST_F(ViewTest, SetParentToNoneShowsAHiddenChain)
{
    cJournalView parent("p", nullptr);
    auto* child = new cJournalView("c", &parent);
    child->show();
    // Shown under a hidden parent, the child is not visible.
    EXPECT_FALSE(child->isVisible());
    events.clear();
    child->setParent(nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(events, std::vector<String>{"c:showed"});
    // Once detached, the child is no longer in the parent's subtree, so the test deletes it
    // itself.
    delete child;
}

TEST_F(ViewTest, ChangesDuringALockedWalkAreQueued)
{
    cView view(nullptr);
    UI::lockProcess();
    // While the walk is locked, insertions and erasures are queued and applied in call order:
    // insert then erase ends absent, erase then insert ends present.
    UI::insertProcess(&view);
    UI::eraseProcess(&view);
    UI::applyProcessChanges();
    EXPECT_FALSE(inProcess(&view));

    UI::lockProcess();
    UI::eraseProcess(&view);
    UI::insertProcess(&view);
    UI::applyProcessChanges();
    EXPECT_TRUE(inProcess(&view));
}

TEST_F(ViewTest, DrawOrderIsDepthThenCreation)
{
    cControl first(nullptr);
    cControl second(nullptr);
    cControl deep(nullptr);
    deep.setDeep(5);
    first.setDeep(1);
    second.setDeep(1);
    // Equal depth falls back to creation order; a lower depth comes before a higher one whatever
    // the creation order.
    EXPECT_TRUE(UI::compareControls(&first, &second));
    EXPECT_FALSE(UI::compareControls(&second, &first));
    EXPECT_TRUE(UI::compareControls(&second, &deep));
    // Showing alone, without enable, puts a control in the set, and a second show adds no
    // duplicate.
    deep.show();
    deep.show();
    EXPECT_EQ(UI::getControls().size(), 1u);
    deep.hide();
    EXPECT_TRUE(UI::getControls().empty());
}

namespace
{

struct cCountingView : cView
{
    // deaths, when given, counts destructions so a test can see when a fade deleted the view;
    // processed counts process calls.
    explicit cCountingView(cView* parent, Int* deaths = nullptr) : cView(parent), deaths(deaths) {}
    ~cCountingView() noexcept(false) override
    {
        if (deaths != nullptr)
            ++*deaths;
    }
    void process() override { ++processed; }
    Int processed = 0;
    Int* deaths;
};

class FadeTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // No renderer: fades and processing need only the frame driver.
        start(false);
    }
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }
};

} // namespace

TEST_F(FadeTest, HidingTransparentlyTakesFiveFramesAt60Hz)
{
    cCountingView view(nullptr);
    view.show();
    view.enable();
    frames(1);
    EXPECT_EQ(view.processed, 1);
    // At the 13.3 per second in the expectation below, each 1/60 s frame takes off about 0.222, so
    // four frames leave about 0.113 and the fifth passes zero and ends the fade.
    view.hideTransparently();
    EXPECT_EQ(UI::getProcess().count(&view), 0u) << "not processed from the call on";
    frames(4);
    EXPECT_TRUE(view.isVisible());
    EXPECT_NEAR(view.getTransparency(), 1 - 4 * 13.3f / 60, 1e-4);
    // State 2 is the fade out, 1 the fade in and 0 no fade, as the checks in this test show.
    EXPECT_EQ(view.getFadeState(), 2);
    frames(1);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.getFadeState(), 0);
    EXPECT_EQ(view.getTransparency(), 0);
    EXPECT_TRUE(UI::getTransparenty().empty()) << "the finished fade leaves the set in the same frame";
    EXPECT_EQ(view.processed, 1);

    // Shown again with a fade: from 0 up, processed once the fade is over; the own enable flag stayed on.
    view.showTransparently();
    frames(4);
    EXPECT_EQ(view.getFadeState(), 1);
    EXPECT_EQ(view.processed, 1);
    frames(1);
    EXPECT_EQ(view.getFadeState(), 0);
    EXPECT_GE(view.getTransparency(), 1);
    // Processing resumes only on the frame after the fade ends.
    frames(1);
    EXPECT_EQ(view.processed, 2);
}

TEST_F(FadeTest, DiscardingTransparentlyDeletesAtTheEndOfTheLastFadeFrame)
{
    Int deaths = 0;
    auto* parent = new cCountingView(nullptr, &deaths);
    auto* child = new cCountingView(parent, &deaths);
    parent->show();
    parent->enable();
    parent->absoluteEnable();
    child->show();
    // Leaves the absolute process set at once; the view and its child are deleted together on the
    // fifth frame, as deaths goes from 0 to 2.
    parent->discardTransparently();
    EXPECT_EQ(UI::getAbsoluteProcess().count(parent), 0u);
    frames(4);
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(UI::getTransparenty().empty());

    // A view the program deletes in the middle of its fade leaves the fade behind.
    auto* early = new cCountingView(nullptr, &deaths);
    early->show();
    early->discardTransparently();
    frames(2);
    // Deleting mid-fade removes the view from the transparency set, so later frames neither touch
    // nor delete it again: deaths rises by one, from this delete alone.
    delete early;
    EXPECT_TRUE(UI::getTransparenty().empty());
    frames(4);
    EXPECT_EQ(deaths, 3);
}

TEST_F(ViewTest, AViewDeletedByItsOwnHidIsLeftAlone)
{
    struct cSelfDeleting : cView
    {
        cSelfDeleting() : cView(nullptr) {}
        void hid() override
        {
            cView::hid();
            delete this;
        }
    };
    auto* view = new cSelfDeleting();
    // A child gives hide a subtree still to walk after the parent's hid() has deleted the parent;
    // the check is that hide returns and the view is gone.
    new cView(view);
    view->show();
    view->hide();
    EXPECT_FALSE(cView::isValid(view));
}
