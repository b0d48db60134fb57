#include "engine/Ui/cButtonPrototype.h"

#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/engine/sound/SoundFakes.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

std::vector<String>* journal = nullptr;
// What a callback does to buttons besides writing its line: delete the button itself, or another one.
std::map<cButtonPrototype*, cButtonPrototype*> deletions;

void note(cButtonPrototype* button, const char* event)
{
    journal->push_back(String(1, static_cast<char>('A' + button->getTag())) + ":" + event);
    auto found = deletions.find(button);
    if (found != deletions.end())
    {
        cButtonPrototype* victim = found->second;
        deletions.erase(found);
        delete victim;
    }
}

void onClick(cButtonPrototype* b)
{
    note(b, "click");
}
void onPress(cButtonPrototype* b)
{
    note(b, "press");
}
void onHover(cButtonPrototype* b)
{
    note(b, "hover");
}
void onUnhover(cButtonPrototype* b)
{
    note(b, "unhover");
}

class ButtonTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        world.writeData("sounds/click.wav", wav::file(1, 11025, 8, wav::bytes(40)));
        world.writeData("sounds/hover.wav", wav::file(1, 11025, 8, wav::bytes(40, 2)));
        // Left half transparent, right half opaque.
        Fixtures::Bytes pixels(10 * 10 * 4, 0xFF);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 5; ++x)
                pixels[(y * 10 + x) * 4 + 3] = 0;
        writeFile("ui/half.png", Fixtures::makePng(pixels, 10, 10, ePngPixels::rgba));
        start();
        journal = &events;
        deletions.clear();
    }
    void TearDown() override
    {
        buttons.clear();
        delete cSoundManager::getInstance();
        journal = nullptr;
        cUiFixture::TearDown();
    }

    // A shown, enabled button of the layout attributes with its callbacks; tags name it A, B, C, ...
    cButtonPrototype* button(const String& attributes, cView* parent = nullptr)
    {
        buttons.push_back(std::make_unique<cButtonPrototype>(parent));
        cButtonPrototype* b = buttons.back().get();
        b->setTag(static_cast<Int>(buttons.size() - 1));
        b->loadXML(node("<b Visible=\"1\" Enable=\"1\" " + attributes + "/>"));
        b->setOnClick(&onClick);
        b->setOnPress(&onPress);
        b->setOnHover(&onHover);
        b->setOnUnhover(&onUnhover);
        return b;
    }

    // Hands a button over to the test: deleted by a callback rather than by the fixture.
    cButtonPrototype* release(cButtonPrototype* b)
    {
        for (auto& owned : buttons)
            if (owned.get() == b)
                owned.release();
        return b;
    }

    void startSound()
    {
        auto fake = std::make_unique<cFakeDevice>(audit);
        sounds = fake.get();
        (new cSoundManager(std::move(fake)))->init();
    }

    // How many times the sample started playing.
    Int plays(cSoundSample* sample) const
    {
        Int count = 0;
        for (cFakeSource* source : sounds->sources)
            if (source != nullptr && sample != nullptr && source->buffer == sample->getBuffer())
                count += source->starts;
        return count;
    }

    void at(Float x, Float y)
    {
        cursor(x, y);
        cButtonPrototype::Process();
    }

    std::vector<String> take()
    {
        std::vector<String> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<String> events;
    std::vector<std::unique_ptr<cButtonPrototype>> buttons;
    sFakeAudit audit;
    cFakeDevice* sounds = nullptr;
};

const char* box = R"(position="100,100" size="50,50")";

} // namespace

TEST_F(ButtonTest, StatesAndCallbacksFollowTheMouse)
{
    cButtonPrototype* a = button(box);
    EXPECT_EQ(a->getState(), BS_NORMAL);
    EXPECT_EQ(a->getViewType(), 4);

    struct sStep
    {
        const char* what;
        std::function<void()> act;
        eButtonState state;
        std::vector<String> callbacks;
    } steps[] = {
        // A press before any hover pass has seen the cursor there counts where it lands: the button is hovered
        // and pressed at once.
        {"press unseen",
         [&] { cursor(100, 100), cButtonPrototype::click(nullptr); },
         BS_PRESSED,
         {"A:hover", "A:unhover", "A:press"}},
        {"its release", [&] { cButtonPrototype::unclick(nullptr); }, BS_HOVER, {"A:hover", "A:click"}},
        {"hover again", [&] { at(110, 110); }, BS_HOVER, {}},
        {"press", [&] { cButtonPrototype::click(nullptr); }, BS_PRESSED, {"A:unhover", "A:press"}},
        {"pressed, the pass leaves it", [&] { at(100, 100); }, BS_PRESSED, {}},
        {"release inside", [&] { cButtonPrototype::unclick(nullptr); }, BS_HOVER, {"A:hover", "A:click"}},
        {"press again", [&] { cButtonPrototype::click(nullptr); }, BS_PRESSED, {"A:unhover", "A:press"}},
        {"away while pressed", [&] { at(300, 300); }, BS_PRESSED, {}},
        {"release outside", [&] { cButtonPrototype::unclick(nullptr); }, BS_NORMAL, {"A:unhover"}},
        {"a second release", [&] { cButtonPrototype::unclick(nullptr); }, BS_NORMAL, {}},
        {"back", [&] { at(100, 100); }, BS_HOVER, {"A:hover"}},
        {"away", [&] { at(0, 0); }, BS_NORMAL, {"A:unhover"}},
        {"locked", [&] { a->lock(), at(100, 100); }, BS_NORMAL, {}},
        {"unlocked", [&] { a->unlock(), at(100, 100); }, BS_HOVER, {"A:hover"}},
        {"locked press", [&] { a->lock(), cButtonPrototype::click(nullptr), a->unlock(); }, BS_HOVER, {}},
        {"hidden", [&] { a->hide(); }, BS_DISABLED, {}},
        {"hidden, no pass", [&] { at(100, 100), cButtonPrototype::click(nullptr); }, BS_DISABLED, {}},
        {"shown", [&] { a->show(); }, BS_NORMAL, {}},
        {"disabled", [&] { a->disable(), at(100, 100); }, BS_DISABLED, {}},
        {"enabled", [&] { a->enable(), at(100, 100); }, BS_HOVER, {"A:hover"}},
    };
    for (const sStep& step : steps)
    {
        step.act();
        EXPECT_EQ(a->getState(), step.state) << step.what;
        EXPECT_EQ(take(), step.callbacks) << step.what;
    }
}

TEST_F(ButtonTest, OverlappingButtonsAndTheDeepPass)
{
    // Two deep-processing buttons, B above A, overlapping between x 125 and 150.
    cButtonPrototype* a = button(R"(position="100,100" size="100,50" deep="1" IsDeepProcessing="1")");
    button(R"(position="175,100" size="100,50" deep="2" IsDeepProcessing="1")");
    EXPECT_TRUE(a->getIsDeepProcessing());
    at(60, 100);
    EXPECT_EQ(take(), std::vector<String>{"A:hover"});
    // Into the overlap: only the upper one is hovered, and the lower one leaves the hover in the same pass.
    at(140, 100);
    EXPECT_EQ(take(), (std::vector<String>{"B:hover", "A:unhover"}));
    EXPECT_EQ(a->getState(), BS_NORMAL);
    // A pressed upper button still shadows the lower one.
    cButtonPrototype::click(nullptr);
    at(140, 100);
    EXPECT_EQ(take(), (std::vector<String>{"B:unhover", "B:press"}));
    cButtonPrototype::unclick(nullptr);
    take();

    // Without the flag, both buttons under the cursor are hovered and a press presses both.
    cButtonPrototype* c = button(R"(position="400,100" size="100,50" deep="1")");
    cButtonPrototype* d = button(R"(position="420,100" size="100,50" deep="2")");
    at(410, 100);
    EXPECT_EQ(take(), (std::vector<String>{"B:unhover", "D:hover", "C:hover"}));
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(c->getState(), BS_PRESSED);
    EXPECT_EQ(d->getState(), BS_PRESSED);

    // A pending press is cancelled silently; the release that follows finds nothing.
    cButtonPrototype::ClearStateAll();
    EXPECT_EQ(c->getState(), BS_NORMAL);
    take();
    cButtonPrototype::unclick(nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(ButtonTest, MasksRefineTheRectangleInTheButtonsOwnFrame)
{
    cButtonPrototype* masked = button(R"(position="50,50" size="100,100" texture_mask="ui/half.png")");
    ASSERT_TRUE(masked->hasMask());
    EXPECT_EQ(masked->getMask().width, 10u);
    struct sCase
    {
        Float angle;
        Vector2 point;
        bool inside;
    } cases[] = {
        {0, {20, 50}, false},  {0, {80, 50}, true},    {0, {100, 100}, true}, {0, {101, 50}, false},
        {180, {20, 50}, true}, {180, {80, 50}, false}, {90, {50, 20}, true},  {90, {50, 80}, false},
    };
    for (const sCase& c : cases)
    {
        masked->setAngle(c.angle);
        EXPECT_EQ(masked->pointInRect(c.point), c.inside) << c.angle << " " << c.point.x << "," << c.point.y;
    }

    // The copy keeps the mask; a missing mask file leaves the rectangle, with a line in the log.
    cButtonPrototype copy(*masked);
    copy.setAngle(0);
    EXPECT_FALSE(copy.pointInRect(Vector2(20, 50)));
    cButtonPrototype* missing = button(R"(position="50,50" size="100,100" texture_mask="ui/gone.png")");
    EXPECT_FALSE(missing->hasMask());
    EXPECT_TRUE(missing->pointInRect(Vector2(20, 50)));
    EXPECT_NE(syslog().find("mask \"ui/gone.png\" not found"), String::npos);
    // Loading a node without a mask turns the mask test off.
    masked->loadXML(node(R"(<b position="50,50" size="100,100"/>)"));
    EXPECT_FALSE(masked->hasMask());
}

TEST_F(ButtonTest, ACallbackMayDeleteItsButtonOrAnother)
{
    // A release that deletes the button it reaches.
    cButtonPrototype* a = release(button(box));
    at(100, 100);
    cButtonPrototype::click(nullptr);
    deletions[a] = a;
    take();
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(take(), (std::vector<String>{"A:hover"}));

    // The press's first callback deletes the button: the second is not called.
    cButtonPrototype* b = release(button(box));
    at(100, 100);
    take();
    deletions[b] = b;
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(take(), (std::vector<String>{"B:unhover"}));

    // In the hover pass the upper button deletes the lower one, which is also under the cursor.
    cButtonPrototype* c = button(R"(position="300,300" size="50,50" deep="2")");
    cButtonPrototype* d = release(button(R"(position="300,300" size="50,50" deep="1")"));
    deletions[c] = d;
    at(300, 300);
    EXPECT_EQ(take(), (std::vector<String>{"C:hover"}));
    EXPECT_EQ(cButtonPrototype::getRegistry().size(), 1u);
}

TEST_F(ButtonTest, SoundsAtThePressOrAtTheRelease)
{
    startSound();
    const char* sounds = R"(<Sounds Click="sounds/click.wav" Hover="sounds/hover.wav"/>)";
    auto load = [&](cButtonPrototype* b, const String& attributes) {
        b->loadXML(node("<b Visible=\"1\" Enable=\"1\" " + attributes + ">" + sounds + "</b>"));
    };
    cButtonPrototype* a = button("");
    load(a, box);
    cSoundSample* click = a->getClickSound();
    cSoundSample* hover = a->getHoverSound();
    ASSERT_NE(click, nullptr);
    ASSERT_NE(click->getBuffer(), nullptr);

    at(100, 100);
    EXPECT_EQ(plays(hover), 1);
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(plays(click), 1);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(plays(click), 1);

    // With SoundOnUnclick the click sounds at the release, inside or outside. Loading the sounds again keeps
    // one reference each: the old ones are let go (playing sounds hold references of their own).
    auto references = [](cSoundSample* sample) { return static_cast<cResource*>(sample)->getRefCount(); };
    const Int held = references(click);
    load(a, String(box) + R"( SoundOnUnclick="1")");
    EXPECT_EQ(references(click), held);
    at(100, 100);
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(plays(click), 1);
    at(300, 300);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(plays(click), 2);
    EXPECT_EQ(a->getState(), BS_NORMAL);

    // Silenced, then copied: the copy plays.
    EXPECT_EQ(plays(hover), 2);
    a->setSoundsEnabled(false);
    at(0, 0);
    at(100, 100);
    EXPECT_EQ(plays(hover), 2);
    at(0, 0);
    auto* copy = new cButtonPrototype(*a);
    EXPECT_TRUE(copy->getSoundsEnabled());
    const Int withCopy = references(click);
    copy->show();
    copy->enable();
    at(100, 100);
    EXPECT_EQ(plays(hover), 3);
    delete copy;
    EXPECT_EQ(references(click), withCopy - 1);

    // ClearStateAll plays nothing, nor does the release after it.
    load(a, box);
    a->setSoundsEnabled(true);
    a->setSoundOnUnclick(true);
    at(0, 0);
    at(100, 100);
    cButtonPrototype::click(nullptr);
    const Int clicks = plays(click);
    cButtonPrototype::ClearStateAll();
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(plays(click), clicks);
}

TEST_F(ButtonTest, TheRegistryKeepsEveryLiveButton)
{
    cButtonPrototype* a = button("");
    cButtonPrototype* b = button("");
    cButtonPrototype* c = button("");
    auto* copy = new cButtonPrototype(*a);
    EXPECT_EQ(cButtonPrototype::getRegistry(), (std::vector<cButtonPrototype*>{a, b, c, copy}));
    EXPECT_EQ(copy->getState(), BS_NORMAL);
    // A removal moves the last button into the gap.
    buttons.erase(buttons.begin());
    EXPECT_EQ(cButtonPrototype::getRegistry(), (std::vector<cButtonPrototype*>{copy, b, c}));
    delete copy;
    EXPECT_EQ(cButtonPrototype::getRegistry(), (std::vector<cButtonPrototype*>{c, b}));
}

namespace
{

// The buttons under the real frame driver and scripted input: the cursor is read at the start of each frame, the
// buffered mouse records are dispatched, then the frame's hover pass runs.
class ButtonInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeTestPictures();
        world.withRenderer().withInput().withFrames().start();
        journal = &events;
        deletions.clear();
    }
    void TearDown() override
    {
        buttons.clear();
        journal = nullptr;
    }

    cButtonPrototype* button(const char* at)
    {
        buttons.push_back(std::make_unique<cButtonPrototype>(nullptr));
        cButtonPrototype* b = buttons.back().get();
        b->setTag(static_cast<Int>(buttons.size() - 1));
        const String text = String("<b Visible=\"1\" Enable=\"1\" size=\"50,50\" position=\"") + at + "\"/>";
        cXML xml;
        String error;
        EXPECT_TRUE(cXML::readFromMemory(error, &xml, text.data(), static_cast<UInt>(text.size()))) << error;
        b->loadXML(&xml);
        b->setOnClick(&onClick);
        return b;
    }

    // One frame whose buffer holds the pointer's jump to (x, y) and the given primary-button records.
    void frame(Int x, Int y, std::initializer_list<Bool> presses)
    {
        const Int fromX = world.windows().cursorX, fromY = world.windows().cursorY;
        world.inputDevices().mouseMove(x - fromX, y - fromY);
        world.moveCursor(x, y);
        for (Bool pressed : presses)
            world.inputDevices().mouseButton(0, pressed);
        world.runFrames(1);
    }

    cTestWorld world;
    std::vector<String> events;
    std::vector<std::unique_ptr<cButtonPrototype>> buttons;
};

} // namespace

TEST_F(ButtonInputTest, APressCountsWhereItLandsInTheFrameOfTheJump)
{
    button("100,100"); // A
    button("300,100"); // B
    struct sCase
    {
        const char* what;
        Vector2 before;  // where the previous frames left the pointer (and the hover)
        Vector2 landing; // where it jumps in the frame of the press
        Bool tap;        // the release comes in the same frame as the press
        const char* clicked;
    } cases[] = {
        {"onto A, press, release later", {500, 500}, {100, 100}, false, "A:click"},
        {"a tap on A", {500, 500}, {110, 90}, true, "A:click"},
        {"from A onto B", {100, 100}, {300, 100}, true, "B:click"},
        {"off A onto nothing", {100, 100}, {500, 500}, true, nullptr},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        frame(static_cast<Int>(c.before.x), static_cast<Int>(c.before.y), {});
        frame(static_cast<Int>(c.before.x), static_cast<Int>(c.before.y), {});
        events.clear();
        const Int x = static_cast<Int>(c.landing.x), y = static_cast<Int>(c.landing.y);
        if (c.tap)
            frame(x, y, {true, false});
        else
        {
            frame(x, y, {true});
            frame(x, y, {false});
        }
        EXPECT_EQ(events, c.clicked != nullptr ? std::vector<String>{c.clicked} : std::vector<String>{});
    }
}
