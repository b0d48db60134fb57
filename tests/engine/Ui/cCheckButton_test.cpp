/*
 * Tests a check button. Each release toggles its checked flag and fires callbacks, the tick
 * picture follows the flag only at the next process call, and a click callback that deletes the
 * button ends the release. The free callback functions append to a global journal that the fixture
 * points at its events vector in SetUp and clears in TearDown. take swaps the events out, so each
 * check sees only what happened since the previous one. The shared layout gives the button a Tick
 * child picture at depth 1.
 */
#include "engine/Ui/cCheckButton.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

// Plain function callbacks cannot capture the fixture, so they reach its events through this
// pointer. It is null outside a test, and a callback firing then would dereference null.
std::vector<String>* journal = nullptr;

void onCheck(cCheckButton*, Bool checked)
{
    journal->push_back(checked ? "checked" : "unchecked");
}

void onClick(cButtonPrototype*)
{
    journal->push_back("click");
}

void deleteOnClick(cButtonPrototype* button)
{
    journal->push_back("deleting");
    // The button is deleted from inside its own click callback. The last test checks that no check
    // callback follows.
    delete button;
}

class CheckButtonTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
        journal = &events;
    }
    void TearDown() override
    {
        journal = nullptr;
        cUiFixture::TearDown();
    }

    void at(Float x, Float y)
    {
        cursor(x, y);
        cButtonPrototype::Process();
    }

    std::vector<String> take()
    {
        std::vector<String> taken;
        // Swapping leaves events empty for the next step.
        taken.swap(events);
        return taken;
    }

    std::vector<String> events;
};

// The Tick child becomes the button's tick picture, parented to the button, with its own depth 1.
const char* layout = R"(<c Visible="1" Enable="1" Picture="ui/white.png" position="50,50" size="20,20">
                            <Tick Picture="ui/other.png" position="50,50" size="16,16" deep="1"/>
                        </c>)";

} // namespace

TEST_F(CheckButtonTest, EveryReleaseTogglesAndTheTickFollowsAtTheNextProcess)
{
    cCheckButton check(nullptr);
    check.loadXML(node(layout));
    check.setOnCheck(&onCheck);
    check.setOnClick(&onClick);
    cPicture* tick = check.getTick();
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->getParent(), &check);
    EXPECT_EQ(tick->getDeep(), 1);
    EXPECT_FALSE(check.getChecked());
    EXPECT_FALSE(tick->isVisible());

    // Pressed and released inside: a click and a toggle.
    at(50, 50);
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    // On a release inside, the click callback comes before the check callback.
    EXPECT_EQ(take(), (std::vector<String>{"click", "checked"}));
    EXPECT_TRUE(check.getChecked());
    // The flag has already changed, but the tick stays hidden until process runs.
    EXPECT_FALSE(tick->isVisible());
    check.process();
    EXPECT_TRUE(tick->isVisible());
    EXPECT_TRUE(tick->isInDrawList());

    // Pressed, moved away and released outside: a toggle without a click.
    cButtonPrototype::click(nullptr);
    at(200, 200);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(take(), std::vector<String>{"unchecked"});
    // Releasing outside leaves the button normal rather than hovered.
    EXPECT_EQ(check.getState(), BS_NORMAL);
    check.process();
    EXPECT_FALSE(tick->isVisible());

    // setChecked only stores: no callback, and the tick waits for the next process.
    check.setChecked(true);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(tick->isVisible());
    check.process();
    EXPECT_TRUE(tick->isVisible());
}

TEST_F(CheckButtonTest, ACheckedLayoutShowsItsTickAtOnce)
{
    cCheckButton check(nullptr);
    // The tick's Visible="0" is overridden. A checked layout shows the tick during loadXML without
    // waiting for process.
    check.loadXML(node(R"(<c Visible="1" Enable="1" Checked="1"><Tick Visible="0" size="8,8"/></c>)"));
    EXPECT_TRUE(check.getChecked());
    EXPECT_TRUE(check.getTick()->isVisible());
    // Loading a node without "Checked" keeps the flag.
    check.loadXML(node(R"(<c Visible="1" Enable="1"/>)"));
    EXPECT_TRUE(check.getChecked());
    // Checked and Tick are known keys, so neither is logged as unknown.
    EXPECT_EQ(syslog().find("unknown key"), String::npos);
}

TEST_F(CheckButtonTest, AClickThatDeletesTheButtonEndsTheRelease)
{
    auto* check = new cCheckButton(nullptr);
    check->loadXML(node(layout));
    check->setOnCheck(&onCheck);
    check->setOnClick(&deleteOnClick);
    at(50, 50);
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    // Only the deletion is recorded. After onClick deletes the button, no check callback runs on
    // it.
    EXPECT_EQ(take(), std::vector<String>{"deleting"});
}
