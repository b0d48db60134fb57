#include "engine/input/cInput.h"

#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/input/KeyNames.h"
#include "platform/Platform.h"
#include "platform/null/cNullInputDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Platform::eDeviceResult;
using Platform::eInputDevice;

namespace
{

struct sCall
{
    Int tag;          // the handler's own number (for control handlers: the code it was bound to)
    Long control = 0; // mouse and joystick handlers: the control; character and key handlers: the value
    Long value = 0;
    cView* view = nullptr;
    bool operator==(const sCall&) const = default;
};

std::vector<sCall> g_calls;

template <int Tag> void control(cView* view)
{
    g_calls.push_back({Tag, 0, 0, view});
}

template <int Tag> void character(UInt value, cView* view)
{
    g_calls.push_back({Tag, static_cast<Long>(value), 0, view});
}

template <int Tag> void motion(eControl code, Long value, cView* view)
{
    g_calls.push_back({Tag, code, value, view});
}

std::vector<Int> tags()
{
    std::vector<Int> result;
    for (const auto& call : g_calls)
        result.push_back(call.tag);
    return result;
}

class cInputTest : public ::testing::Test
{
protected:
    void start(bool joystick = false)
    {
        auto devices = std::make_unique<Platform::cNullInputDevices>();
        m_devices = devices.get();
        m_devices->joystickAttached = joystick;
        Platform::installInputDevices(std::move(devices));
        sContext context;
        context.hWnd = 7;
        m_input = std::make_unique<cInput>(context);
        m_input->acquireDevices();
        g_calls.clear();
    }
    void SetUp() override { start(); }
    void TearDown() override
    {
        m_input.reset();
        Platform::installInputDevices(nullptr);
    }

    Platform::cNullInputDevices& devices() { return *m_devices; }
    cInput& input() { return *m_input; }

    Platform::cNullInputDevices* m_devices = nullptr;
    std::unique_ptr<cInput> m_input;
    // Created in this order, so m_first's pairs come before m_second's.
    std::unique_ptr<cView> m_firstView = std::make_unique<cView>(nullptr);
    std::unique_ptr<cView> m_secondView = std::make_unique<cView>(nullptr);
    cView& m_first = *m_firstView;
    cView& m_second = *m_secondView;
};

} // namespace

TEST_F(cInputTest, ConstructionOpensDevicesUnacquired)
{
    EXPECT_TRUE(devices().isOpen);
    EXPECT_EQ(devices().window, 7u);
    EXPECT_EQ(devices().bufferSize, 1024u);
    EXPECT_FALSE(input().hasJoystick());
    EXPECT_THROW(cInput another(*std::make_unique<sContext>()), const char*);

    m_input.reset();
    EXPECT_FALSE(devices().isOpen);
    sContext context;
    cInput fresh(context);
    EXPECT_FALSE(devices().device(eInputDevice::Keyboard).acquired);
}

TEST_F(cInputTest, PairsAreBoundOnceAndCalledInOrder)
{
    // Twice bound, once unbound: gone.
    input().bind(520, &control<1>, &m_first);
    input().bind(520, &control<1>, &m_first);
    input().unbind(520, &control<1>, &m_first);
    // One handler with two views: called once with each, in the views' creation order.
    input().bind(1, &control<2>, &m_second);
    input().bind(1, &control<2>, &m_first);
    input().bind(1, &control<2>, nullptr);
    // Unbinding another view's pair leaves this one.
    input().bind(28, &control<3>, &m_first);
    input().unbind(28, &control<3>, &m_second);
    // Null handlers and codes out of range are ignored.
    input().bind(28, nullptr, &m_first);
    input().bind(1101, &control<9>, nullptr);
    input().bind(-1, &control<9>, nullptr);
    input().unbind(1101, &control<9>, nullptr);

    devices().mouseButton(0, true);
    devices().key(1, false);
    devices().key(28, false);
    input().process();
    EXPECT_EQ(g_calls,
              (std::vector<sCall>{{2, 0, 0, nullptr}, {2, 0, 0, &m_first}, {2, 0, 0, &m_second}, {3, 0, 0, &m_first}}));

    // Different handlers of one code run in the order of their addresses.
    g_calls.clear();
    input().bind(57, &control<10>, nullptr);
    input().bind(57, &control<11>, nullptr);
    devices().key(57, false);
    input().process();
    bool tenFirst = reinterpret_cast<std::uintptr_t>(&control<10>) < reinterpret_cast<std::uintptr_t>(&control<11>);
    EXPECT_EQ(tags(), tenFirst ? (std::vector<Int>{10, 11}) : (std::vector<Int>{11, 10}));

    // unbindControl empties one code; unbindAll every code but leaves the other sets bound.
    g_calls.clear();
    input().unbindControl(57);
    input().bindKeyboard(&character<20>, nullptr);
    input().bindKey(&character<21>, nullptr);
    input().bindMouse(&motion<22>, nullptr);
    input().unbindAll();
    devices().key(1, false);
    devices().key(57, false);
    devices().mouseMove(3, 0);
    input().insertChar(u'x');
    input().insertKey(65);
    input().process();
    EXPECT_EQ(tags(), (std::vector<Int>{20, 21, 22}));

    g_calls.clear();
    input().unbindKeyboard(&character<20>, nullptr);
    input().unbindKey(&character<21>, nullptr);
    input().unbindMouse(&motion<22>, nullptr);
    input().insertChar(u'x');
    input().insertKey(65);
    devices().mouseMove(3, 0);
    input().process();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(cInputTest, KeyboardEventsAndTheAnyCode)
{
    // Key code 30 is the A key.
    constexpr eControl aPressed = Control::keyPressed(30);
    input().bind(aPressed, &control<aPressed>, nullptr);
    input().bind(30, &control<30>, nullptr);
    input().bind(Control::any, &control<Control::any>, nullptr);
    input().bind(Control::primaryPressed, &control<Control::primaryPressed>, nullptr);

    // Pressed and released within one frame: both, in order, each followed by the any-code handlers.
    devices().key(30, true);
    devices().key(30, false);
    devices().mouseButton(0, true);
    devices().mouseMove(5, 5);
    input().process();
    EXPECT_EQ(tags(),
              (std::vector<Int>{aPressed, Control::any, 30, Control::any, Control::primaryPressed, Control::any}));
    EXPECT_EQ(aPressed, 286);

    // The click made by clickCursor comes after the device events and skips the any-code and the swap.
    g_calls.clear();
    input().bind(Control::primaryReleased, &control<Control::primaryReleased>, nullptr);
    devices().swapped = true;
    devices().key(30, false);
    input().clickCursor();
    input().process();
    EXPECT_EQ(tags(), (std::vector<Int>{30, Control::any, Control::primaryPressed, Control::primaryReleased}));
    g_calls.clear();
    input().process();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(cInputTest, MouseButtonsAndSwap)
{
    input().bind(512, &control<512>, nullptr);
    input().bind(513, &control<513>, nullptr);
    input().bind(514, &control<514>, nullptr);
    input().bind(520, &control<520>, nullptr);
    input().bind(521, &control<521>, nullptr);
    input().bind(522, &control<522>, nullptr);
    input().bind(527, &control<527>, nullptr);

    auto clickAll = [&] {
        for (UInt button : {0u, 1u, 2u})
        {
            devices().mouseButton(button, true);
            devices().mouseButton(button, false);
        }
        devices().mouseButton(7, true);
        input().process();
    };
    clickAll();
    EXPECT_EQ(tags(), (std::vector<Int>{520, 512, 521, 513, 522, 514, 527}));
    EXPECT_EQ(devices().swapQueries, 1);

    // Swapped in the user's settings: the physical right button is the primary one; the others stay.
    g_calls.clear();
    devices().swapped = true;
    clickAll();
    EXPECT_EQ(tags(), (std::vector<Int>{521, 513, 520, 512, 522, 514, 527}));

    // The settings are asked only in frames with mouse events.
    input().process();
    EXPECT_EQ(devices().swapQueries, 2);
}

TEST_F(cInputTest, MouseMotionWheelAndCursorChange)
{
    input().bindMouse(&motion<1>, &m_second);
    input().bindMouse(&motion<1>, &m_first);

    input().process(); // no motion: no call
    EXPECT_TRUE(g_calls.empty());

    devices().mouseMove(4, -2);
    devices().mouseMove(1, 0);
    devices().mouseWheel(-120); // one notch towards the user
    input().process();
    EXPECT_EQ(g_calls, (std::vector<sCall>{{1, 528, 5, &m_first},
                                           {1, 529, -2, &m_first},
                                           {1, 530, -120, &m_first},
                                           {1, 528, 5, &m_second},
                                           {1, 529, -2, &m_second},
                                           {1, 530, -120, &m_second}}));

    g_calls.clear();
    devices().mouseMove(0, 7);
    input().changeCursor();
    input().process();
    EXPECT_EQ(g_calls,
              (std::vector<sCall>{
                  {1, 530, 0, &m_first}, {1, 530, 0, &m_second}, {1, 529, 7, &m_first}, {1, 529, 7, &m_second}}));
}

TEST_F(cInputTest, CharactersKeysAndLeftAlt)
{
    input().bindKeyboard(&character<1>, nullptr);
    input().bindKey(&character<2>, nullptr);

    // Control characters reach the character handlers like any other.
    for (char16_t c : {u'a', u'\b', u'\t', u'\r', u'\x1b'})
        input().insertChar(c);
    input().insertKey(13);
    input().process();
    EXPECT_EQ(g_calls, (std::vector<sCall>{{1, 'a'}, {1, 8}, {1, 9}, {1, 13}, {1, 27}, {2, 13}}));

    // While left Alt is down the frame's characters and keys are dropped, not kept for later.
    g_calls.clear();
    devices().key(56, true);
    input().insertChar(u'\r');
    input().insertKey(13);
    input().process();
    devices().key(56, false);
    input().process();
    EXPECT_TRUE(g_calls.empty());

    // Queues hold 1024 entries; later ones are dropped.
    for (int i = 0; i < 1025; ++i)
    {
        input().insertChar(static_cast<char16_t>(i));
        input().insertKey(static_cast<UInt>(i));
    }
    input().process();
    ASSERT_EQ(g_calls.size(), 2048u);
    EXPECT_EQ(g_calls[1023], (sCall{1, 1023}));
    EXPECT_EQ(g_calls[2047], (sCall{2, 1023}));
}

TEST_F(cInputTest, KeyStateSnapshotServesAFrame)
{
    EXPECT_FALSE(input().isKeyPresed(57));
    devices().keys[57] = 0x80;
    EXPECT_FALSE(input().isKeyPresed(57)); // the snapshot taken above still holds
    input().process();
    EXPECT_TRUE(input().isKeyPresed(57));
    EXPECT_FALSE(input().isKeyPresed(256));
    EXPECT_FALSE(input().isKeyPresed(-1));

    // A keyboard that cannot be acquired reads as all keys up.
    devices().loseFocus();
    input().process();
    EXPECT_FALSE(input().isKeyPresed(57));
}

TEST_F(cInputTest, BufferOverflowStillDelivers)
{
    input().bind(1100, &control<1100>, nullptr);
    for (int i = 0; i < 1030; ++i)
        devices().key(static_cast<UInt>(i % 200), true);
    input().process();
    EXPECT_EQ(g_calls.size(), 1024u);
}

TEST_F(cInputTest, ReadsOfUnacquiredDevices)
{
    input().bind(1100, &control<1100>, nullptr);
    input().bindMouse(&motion<2>, nullptr);

    // Not acquired (or taken away): acquired again, nothing delivered this frame.
    for (eDeviceResult result : {eDeviceResult::NotAcquired, eDeviceResult::InputLost})
    {
        g_calls.clear();
        devices().key(1, true);
        devices().mouseMove(1, 0);
        auto& keyboard = devices().device(eInputDevice::Keyboard);
        auto& mouse = devices().device(eInputDevice::Mouse);
        keyboard.forcedRead = result;
        mouse.forcedRead = result;
        Int before = keyboard.acquireCalls;
        input().process();
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(keyboard.acquireCalls, before + 1);
        keyboard.forcedRead.reset();
        mouse.forcedRead.reset();
        input().process();
        EXPECT_EQ(g_calls.size(), 2u);
    }

    // Any other failure: nothing delivered, nothing acquired.
    g_calls.clear();
    devices().key(1, true);
    auto& keyboard = devices().device(eInputDevice::Keyboard);
    keyboard.forcedRead = eDeviceResult::Other;
    Int before = keyboard.acquireCalls;
    input().process();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(keyboard.acquireCalls, before);
    keyboard.forcedRead.reset();

    // Events that come while the window has no focus are lost; acquiring fails until it has it again.
    devices().loseFocus();
    devices().key(1, true);
    EXPECT_FALSE(input().acquireDevices());
    input().process();
    EXPECT_TRUE(g_calls.empty());
    devices().focused = true;
    EXPECT_TRUE(input().acquireDevices());
    input().process();
    EXPECT_TRUE(g_calls.empty());
    devices().key(1, false);
    input().process();
    EXPECT_EQ(tags(), std::vector<Int>{1100});
    EXPECT_TRUE(input().unacquireDevices());
}

TEST_F(cInputTest, BindingChangesDuringDelivery)
{
    // A handler that unbinds its own pair still gets the frame's remaining events; one it binds waits for the
    // next frame.
    static cInput* s_input = nullptr;
    s_input = &input();
    struct sLocal
    {
        static void once(cView* view)
        {
            g_calls.push_back({1, 0, 0, view});
            s_input->unbind(1100, &once, view);
            s_input->bind(1100, &control<2>, view);
        }
    };
    input().bind(1100, &sLocal::once, nullptr);
    devices().key(1, true);
    devices().key(1, false);
    input().process();
    EXPECT_EQ(tags(), (std::vector<Int>{1, 1}));
    g_calls.clear();
    devices().key(1, true);
    input().process();
    EXPECT_EQ(tags(), std::vector<Int>{2});
}

TEST_F(cInputTest, HandlerFailureGetsTheCallLabel)
{
    struct sLocal
    {
        static void fail(cView*) { throw "boom"; }
    };
    input().bind(1, &sLocal::fail, nullptr);
    input().bind(1, &control<1>, nullptr);
    input().bindMouse(&motion<2>, nullptr);
    devices().key(1, false);
    devices().key(1, false);
    devices().mouseMove(1, 1);
    EXPECT_THROW(input().process(), Engine::cTrace);
    EXPECT_EQ(Engine::getCallStack(),
              "boom\nhandler.m_handler(handler.m_instance) \"input\\\\InputWin\" 519\nvoid cInput::process()");
    // The rest of the frame did not run.
    for (const auto& call : g_calls)
        EXPECT_NE(call.tag, 2);
}

TEST_F(cInputTest, ExclusiveModesAndCursor)
{
    EXPECT_FALSE(input().isExclusiveMouse());
    input().exclusiveMouse(true);
    EXPECT_TRUE(input().isExclusiveMouse());
    EXPECT_TRUE(devices().device(eInputDevice::Mouse).exclusive);
    EXPECT_TRUE(devices().device(eInputDevice::Mouse).acquired);
    input().exclusiveMouse(false);
    EXPECT_FALSE(devices().device(eInputDevice::Mouse).exclusive);

    // Without a joystick nothing changes.
    input().exclusiveJoystick(true);
    EXPECT_FALSE(input().isExclusiveJoystick());

    EXPECT_EQ(input().getCursor(), 0u);
    input().setCursor(5);
    input().setCursor(5);
    EXPECT_EQ(devices().cursor, 5u);
    EXPECT_EQ(devices().cursorSets, 1);
    input().restoreCursor();
    EXPECT_EQ(input().getCursor(), 1u);
    EXPECT_EQ(devices().cursor, 1u);
    input().setCursor(9);
    m_input.reset(); // restores the cursor found at construction
    EXPECT_EQ(devices().cursor, 1u);
}

TEST_F(cInputTest, Joystick)
{
    // Without a joystick its steps are skipped: no read at all.
    input().bindJoystick(&motion<1>, nullptr);
    input().process();
    EXPECT_EQ(devices().device(eInputDevice::Joystick).bufferedReads, 0);
    EXPECT_EQ(devices().device(eInputDevice::Joystick).stateReads, 0);
    EXPECT_TRUE(g_calls.empty());

    m_input.reset();
    start(true);
    ASSERT_TRUE(input().hasJoystick());
    input().bindJoystick(&motion<1>, nullptr);
    input().bind(1024, &control<1024>, nullptr);
    input().bind(1056 + 31, &control<1056 + 31>, nullptr);
    input().bind(1100, &control<1100>, nullptr);

    // Every axis every frame, moved or not; only hats that are not centred.
    devices().joystick.axes = {32768, -32768, 0, 1, 2, 3};
    devices().joystick.sliders = {4, 5};
    devices().joystick.hats[2] = 27000;
    devices().joystickButton(0, false);
    devices().joystickButton(31, true);
    input().process();
    EXPECT_EQ(g_calls, (std::vector<sCall>{{1024},
                                           {1100},
                                           {1087},
                                           {1100},
                                           {1, 1088, 32768},
                                           {1, 1089, -32768},
                                           {1, 1090, 0},
                                           {1, 1091, 1},
                                           {1, 1092, 2},
                                           {1, 1093, 3},
                                           {1, 1094, 4},
                                           {1, 1095, 5},
                                           {1, 1098, 27000}}));

    // A joystick that is gone cannot be acquired again: its reads deliver nothing, without error.
    g_calls.clear();
    devices().device(eInputDevice::Joystick).exists = false;
    devices().device(eInputDevice::Joystick).acquired = false;
    input().process();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(input().acquireDevices());

    input().exclusiveJoystick(true);
    EXPECT_TRUE(input().isExclusiveJoystick());
}

TEST(KeyNames, Table)
{
    EXPECT_EQ(keyNameTable().size(), 144u);
    auto devices = std::make_unique<Platform::cNullInputDevices>();
    Platform::installInputDevices(std::move(devices));
    {
        sContext context;
        cInput input(context);
        const std::pair<eControl, String> cases[] = {
            {1, "Esc"},           {14, "Back"},      {28, "Enter"},       {29, "L Ctr"},         {30, "A"},
            {56, "L Menu"},       {57, "Space"},     {70, "Scrol"},       {83, "NumPad ."},      {86, "OEM_102"},
            {88, "F12"},          {102, "F15"},      {144, "Pre Vtrack"}, {156, "NumPad Enter"}, {157, "R Ctr"},
            {179, "NumPad ."},    {181, "NumPad /"}, {183, "SYSRQ"},      {184, "R Alt"},        {221, "Menu"},
            {237, "MediaSelect"}, {43, "\\"}};
        for (const auto& [code, name] : cases)
            EXPECT_EQ(input.getKeyName(code), name) << code;
        // A code without a name gets an empty one, pressed-key codes included.
        EXPECT_EQ(input.getKeyName(84), "");
        EXPECT_EQ(input.getKeyName(256 + 30), "");
    }
    Platform::installInputDevices(nullptr);
}
