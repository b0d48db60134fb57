#include "tests/e2e/driver/cDriver.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "platform/Platform.h"
#include "tests/e2e/driver/cDriverClock.h"
#include "tests/support/sFrame.h"

#include <chrono>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <regex>
#include <thread>

namespace
{

using tSteady = std::chrono::steady_clock;

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The platform's clock in a driven run: its milliseconds are the program time the frames made, counted from a fixed
// origin, so whatever seeds itself from them (the board's refills) starts the same way in every run that ran the
// same frames. Sleeping, yielding and the wall date stay the machine's.
class cProgramTimeClock : public Platform::iClock
{
public:
    explicit cProgramTimeClock(const cDriverClock& frames) : m_frames(frames), m_machine(Platform::createClock()) {}

    UInt milliseconds() override
    {
        return origin + static_cast<UInt>(static_cast<Double>(m_frames.getTotalTime()) * 1000.0 + 0.5);
    }
    void sleep(UInt ms) override { m_machine->sleep(ms); }
    void yield() override { m_machine->yield(); }
    LongLong wallSeconds() override { return m_machine->wallSeconds(); }

private:
    static constexpr UInt origin = 1000;
    const cDriverClock& m_frames;
    std::unique_ptr<Platform::iClock> m_machine;
};

void answer(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The lines of standard input, read on a thread of their own so the loop keeps taking the window's messages while
// the run is silent. The thread shares the queue, which outlives the loop: it is left blocked in its read when the
// program ends.
class cInputLines
{
public:
    cInputLines() : m_shared(std::make_shared<sShared>())
    {
        std::thread([shared = m_shared] {
            std::string line;
            while (std::getline(std::cin, line))
            {
                std::lock_guard lock(shared->mutex);
                shared->lines.push_back(line);
                shared->arrived.notify_one();
            }
            std::lock_guard lock(shared->mutex);
            shared->ended = true;
            shared->arrived.notify_one();
        }).detach();
    }

    enum class eTake
    {
        line,
        nothing,
        ended,
    };
    // The next line, waiting at most the given time for one.
    eTake take(std::string& line, std::chrono::milliseconds wait)
    {
        sShared& shared = *m_shared;
        std::unique_lock lock(shared.mutex);
        shared.arrived.wait_for(lock, wait, [&shared] { return !shared.lines.empty() || shared.ended; });
        if (!shared.lines.empty())
        {
            line = std::move(shared.lines.front());
            shared.lines.pop_front();
            return eTake::line;
        }
        return shared.ended ? eTake::ended : eTake::nothing;
    }

private:
    struct sShared
    {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::string> lines;
        Bool ended = false;
    };
    std::shared_ptr<sShared> m_shared;
};

// One pattern of an until condition.
struct sPattern
{
    std::regex expression;
    Bool negated = false;
};

Bool holds(const std::vector<sPattern>& condition, const std::vector<std::string>& lines)
{
    for (const sPattern& pattern : condition)
    {
        Bool found = false;
        for (const std::string& line : lines)
            if (std::regex_search(line, pattern.expression))
            {
                found = true;
                break;
            }
        if (found == pattern.negated)
            return false;
    }
    return true;
}

String hexColour(UInt rgb)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", rgb & 0xFFFFFFu);
    return text;
}

sFrame presentedFrame()
{
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr)
        return {};
    return sFrame::readPresented(*graphics->getDevice(), 0, 0, graphics->getWidth(), graphics->getHeight());
}

class cCommandLoop;
cCommandLoop* g_loop = nullptr;

// What the input layer delivered, counted by handlers of the driver's own bound next to the game's: key and
// mouse-button events, typed characters and wheel turns.
struct sInputCounts
{
    Long events = 0;
    Long characters = 0;
    Long wheel = 0;
};
sInputCounts g_input;
std::vector<std::string> g_events;

// What reached the program and waits for the next frame: the key and button records the input devices buffered
// (moved out of the backend's buffer between frames, so they are counted the moment they arrive), the typed
// characters and wheel turns among the window's messages, and whether the last activation message made the window
// active. A run waits for these without running frames ("await"), so its input lands in the frame it names.
struct sArrivals
{
    Long events = 0;
    Long characters = 0;
    Long wheel = 0;
    Bool active = false;
};
sArrivals g_arrived;

// The backend's input devices with their buffered records moved, between frames, into queues of the driver's own,
// which the input layer then reads as it would the backend's: the same records in the same order, with the same
// limit and the same overflow; a device that can no longer be read drops what it held, as the backend does.
class cArrivalInput : public Platform::iInputDevices
{
public:
    explicit cArrivalInput(std::unique_ptr<Platform::iInputDevices> backend) : m_backend(std::move(backend)) {}

    // Moves what the backend has buffered into the queues, counting the key and button records.
    void collect()
    {
        for (auto device :
             {Platform::eInputDevice::Keyboard, Platform::eInputDevice::Mouse, Platform::eInputDevice::Joystick})
            drain(device);
    }

    Bool open(Platform::WindowId window, UInt bufferSize) override
    {
        m_bufferSize = bufferSize;
        clearAll();
        return m_backend->open(window, bufferSize);
    }
    void close() override
    {
        clearAll();
        m_backend->close();
    }
    Platform::eDeviceResult acquire(Platform::eInputDevice device) override { return m_backend->acquire(device); }
    Platform::eDeviceResult unacquire(Platform::eInputDevice device) override
    {
        queue(device) = {};
        return m_backend->unacquire(device);
    }
    Platform::eDeviceResult setExclusive(Platform::eInputDevice device, Bool exclusive) override
    {
        return m_backend->setExclusive(device, exclusive);
    }
    Platform::eDeviceResult readBuffered(Platform::eInputDevice device, std::span<Platform::sDeviceRecord> records,
                                         UInt& count) override
    {
        count = 0;
        const Platform::eDeviceResult result = drain(device);
        if (!Platform::succeeded(result))
            return result;
        sQueue& kept = queue(device);
        const size_t taken = std::min(records.size(), kept.records.size());
        std::copy_n(kept.records.begin(), taken, records.begin());
        kept.records.erase(kept.records.begin(), kept.records.begin() + static_cast<std::ptrdiff_t>(taken));
        count = static_cast<UInt>(taken);
        if (kept.overflowed)
        {
            kept.overflowed = false;
            return Platform::eDeviceResult::BufferOverflow;
        }
        return Platform::eDeviceResult::Ok;
    }
    Platform::eDeviceResult readKeyboardState(std::span<Byte, 256> keys) override
    {
        return m_backend->readKeyboardState(keys);
    }
    Platform::eDeviceResult readMouseState(Platform::sMouseState& state) override
    {
        return m_backend->readMouseState(state);
    }
    Platform::eDeviceResult readJoystickState(Platform::sJoystickState& state) override
    {
        return m_backend->readJoystickState(state);
    }
    Bool mouseButtonsSwapped() override { return m_backend->mouseButtonsSwapped(); }
    Platform::CursorId getSystemCursor() override { return m_backend->getSystemCursor(); }
    void setSystemCursor(Platform::CursorId cursor) override { m_backend->setSystemCursor(cursor); }

private:
    struct sQueue
    {
        std::deque<Platform::sDeviceRecord> records;
        Bool overflowed = false;
    };

    sQueue& queue(Platform::eInputDevice device) { return m_queues[static_cast<size_t>(device)]; }
    void clearAll()
    {
        for (sQueue& each : m_queues)
            each = {};
    }

    // Whether a record is an event the input layer hands on: a key, a mouse button or a joystick button.
    static Bool isEvent(Platform::eInputDevice device, UInt offset)
    {
        switch (device)
        {
        case Platform::eInputDevice::Keyboard:
            return offset <= 255;
        case Platform::eInputDevice::Mouse:
            return offset >= 12 && offset < 20;
        case Platform::eInputDevice::Joystick:
            return offset >= 48 && offset < 80;
        }
        return false;
    }

    // Moves the device's buffered records into its queue: the backend's result, and nothing kept when the device
    // cannot be read.
    Platform::eDeviceResult drain(Platform::eInputDevice device)
    {
        sQueue& kept = queue(device);
        std::array<Platform::sDeviceRecord, 64> records;
        for (;;)
        {
            UInt count = 0;
            const Platform::eDeviceResult result = m_backend->readBuffered(device, records, count);
            if (!Platform::succeeded(result))
            {
                kept = {};
                return result;
            }
            kept.overflowed = kept.overflowed || result == Platform::eDeviceResult::BufferOverflow;
            for (UInt i = 0; i < count; ++i)
            {
                if (kept.records.size() >= m_bufferSize)
                {
                    kept.overflowed = true;
                    continue;
                }
                kept.records.push_back(records[i]);
                if (isEvent(device, records[i].offset))
                    ++g_arrived.events;
            }
            if (count < records.size())
                return result;
        }
    }

    std::unique_ptr<Platform::iInputDevices> m_backend;
    std::array<sQueue, 3> m_queues;
    UInt m_bufferSize = 0;
};
cArrivalInput* g_arrivalInput = nullptr;

void countEvent(cView*)
{
    ++g_input.events;
}

void countCharacter(UInt, cView*)
{
    ++g_input.characters;
}

void countWheel(eControl control, Long value, cView*)
{
    if (control == Control::mouseWheel && value != 0)
        ++g_input.wheel;
}

// What the run asked for and the driver still owes it.
class cCommandLoop
{
public:
    explicit cCommandLoop(const cDriver::sSetup& setup) : m_setup(setup)
    {
        if (!setup.frameLog.empty())
            m_frameLog = std::fopen(setup.frameLog.c_str(), "w");
    }
    ~cCommandLoop()
    {
        if (m_frameLog != nullptr)
            std::fclose(m_frameLog);
    }
    cCommandLoop(const cCommandLoop&) = delete;
    cCommandLoop& operator=(const cCommandLoop&) = delete;

    // The driven clock in place of the engine's, every presented frame kept and the input counted; the loop
    // starts.
    void begin()
    {
        delete cTimer::getInstance();
        m_clock = new cDriverClock();
        Platform::installClock(std::make_unique<cProgramTimeClock>(*m_clock));
        if (auto* graphics = cGraphics::getInstance(); graphics != nullptr && graphics->getDevice() != nullptr)
            graphics->getDevice()->keepPresentedFrames(true);
        if (auto* input = cInput::getInstance())
        {
            input->bind(Control::any, &countEvent, nullptr);
            input->bindKeyboard(&countCharacter, nullptr);
            input->bindMouse(&countWheel, nullptr);
        }
        if (m_frameLog != nullptr)
            std::fprintf(m_frameLog, "start %.6f\n", wallSeconds());
    }

    // Whether a frame is owed now; a paced run waits for its frame's wall-clock time first.
    Bool wantsFrame()
    {
        if (m_run == eRun::none || m_left <= 0)
            return false;
        if (m_paced)
        {
            std::this_thread::sleep_until(m_nextPaced);
            m_nextPaced = std::max(m_nextPaced + pacedFrame(), tSteady::now());
        }
        return true;
    }

    // One frame of the engine's loop: the frame driver, then the post-process.
    void runFrame(cEngineBase& engine)
    {
        const auto start = tSteady::now();
        auto* logic = cLogic::getInstance();
        if (logic != nullptr)
            logic->process();
        if (engine.postProcess != nullptr)
            engine.postProcess(engine.postProcessData);
        const double work = std::chrono::duration<double>(tSteady::now() - start).count();
        ++m_frame;
        if (m_frameLog != nullptr)
        {
            std::fprintf(m_frameLog, "%.6f %.3f %d %d\n", wallSeconds(), work * 1000.0,
                         logic != nullptr && logic->lastFrameDrawn ? 1 : 0,
                         logic != nullptr && logic->lastFramePresented ? 1 : 0);
            std::fflush(m_frameLog);
        }
        if (m_setup.frame != nullptr)
            m_setup.frame();
        --m_left;
        if (m_run == eRun::until && holds(m_condition, stateLines()))
            finish("frame");
        else if (m_left <= 0)
            finish(m_run == eRun::until ? "timeout" : "frame");
    }

    // Waits a moment for a command and carries it out. The end of the input asks the program to quit, once.
    void serve()
    {
        std::string line;
        switch (m_input.take(line, std::chrono::milliseconds(4)))
        {
        case cInputLines::eTake::line:
            command(line);
            break;
        case cInputLines::eTake::ended:
            if (!m_quitAsked)
                Platform::windows().postQuit(0);
            m_quitAsked = true;
            break;
        case cInputLines::eTake::nothing:
            break;
        }
    }

    // A message the loop takes, before the window procedure has it: typed characters, wheel turns and activation.
    void message(const Platform::sMessage& message)
    {
        switch (message.type)
        {
        case Platform::eMessage::Char:
            ++g_arrived.characters;
            break;
        case Platform::eMessage::MouseWheel:
            ++g_arrived.wheel;
            break;
        case Platform::eMessage::Activate:
            if (message.value <= 2)
                g_arrived.active = message.value != 0;
            break;
        case Platform::eMessage::ActivateApp:
            g_arrived.active = message.value == 1;
            break;
        default:
            break;
        }
    }

    // After the window's messages are taken: the buffered input counted, and an await that now holds (or ran out
    // of time) answered.
    void checkAwait()
    {
        if (g_arrivalInput != nullptr)
            g_arrivalInput->collect();
        if (m_run != eRun::await)
            return;
        if (holds(m_condition, stateLines()))
            finish("frame");
        else if (tSteady::now() >= m_awaitEnd)
            finish("timeout");
    }

    // The program quits: what the run waits for ends here.
    void quit()
    {
        if (m_run != eRun::none)
            finish("quit");
    }

    std::vector<std::string> stateLines() const
    {
        std::vector<std::string> lines;
        lines.push_back("frame " + std::to_string(m_frame));
        if (auto* logic = cLogic::getInstance())
        {
            lines.push_back(std::string("logic ") + (logic->isMinimized() ? "minimized"
                                                     : logic->isPaused()  ? "paused"
                                                                          : "running"));
            const Vector2& cursor = logic->getCursorPosition();
            lines.push_back("cursor " + std::to_string(Int(cursor.x)) + " " + std::to_string(Int(cursor.y)));
        }
        lines.push_back("input " + std::to_string(g_input.events) + " chars " + std::to_string(g_input.characters) +
                        " wheel " + std::to_string(g_input.wheel));
        lines.push_back("arrived " + std::to_string(g_arrived.events) + " chars " +
                        std::to_string(g_arrived.characters) + " wheel " + std::to_string(g_arrived.wheel));
        lines.push_back(std::string("window ") + (g_arrived.active ? "active" : "inactive"));
        if (auto* graphics = cGraphics::getInstance())
        {
            // Where the next frame will put the logical cursor, found as the frame driver finds it.
            Rect area;
            graphics->getScreenPosition(area);
            Int x = 0;
            Int y = 0;
            Platform::windows().getCursorScreenPos(x, y);
            Vector2 pointer(static_cast<Float>(x) - area.left, static_cast<Float>(y) - area.top);
            graphics->screenToLogical(pointer, pointer);
            lines.push_back("pointer " + std::to_string(Int(pointer.x)) + " " + std::to_string(Int(pointer.y)));
        }
        if (m_setup.state != nullptr)
            m_setup.state(lines);
        for (size_t i = 0; i < g_events.size(); ++i)
            lines.push_back("event " + std::to_string(i + 1) + " " + g_events[i]);
        return lines;
    }

    cDriverClock* clock() const { return m_clock; }
    Long frame() const { return m_frame; }

private:
    enum class eRun
    {
        none,
        frames,
        until,
        await,
    };

    static tSteady::duration pacedFrame()
    {
        return std::chrono::duration_cast<tSteady::duration>(std::chrono::duration<double>(1.0 / 60.0));
    }

    void finish(const char* word)
    {
        m_run = eRun::none;
        m_left = 0;
        answer(String(word) + " " + std::to_string(m_frame));
    }

    void command(const std::string& line)
    {
        std::istringstream arguments(line);
        std::string word;
        arguments >> word;
        if (word.empty())
            return;
        if (word == "frames" || word == "play")
        {
            Long count = 0;
            if (!(arguments >> count) || count < 0)
                return answer("error " + word + " needs a count");
            m_paced = word == "play";
            m_nextPaced = tSteady::now();
            if (count == 0)
                return answer("frame " + std::to_string(m_frame));
            m_run = eRun::frames;
            m_left = count;
            return;
        }
        if (word == "until")
            return until(arguments);
        if (word == "await")
            return awaitCondition(arguments);
        if (word == "state")
        {
            for (const std::string& each : stateLines())
                answer(each);
            return answer("end");
        }
        if (word == "frame")
        {
            std::string file;
            std::getline(arguments >> std::ws, file);
            return answer((!file.empty() && presentedFrame().savePng(file) ? "saved " : "unsaved ") + file);
        }
        if (word == "pixel")
            return pixels(arguments);
        if (word == "mean")
            return mean(arguments);
        if (word == "count")
            return count(arguments);
        if (word == "keep")
        {
            std::string name;
            if (!(arguments >> name))
                return answer("error keep needs a name");
            m_kept[name] = presentedFrame();
            return answer("kept " + name);
        }
        if (word == "changed")
            return changed(arguments);
        if (word == "diff")
            return diff(arguments);
        if (word == "seed")
        {
            LongLong seed = -1;
            if (!(arguments >> seed) || seed < 0 || seed > LongLong(0xFFFFFFFFu))
                return answer("error seed needs a number");
            Engine::srand(static_cast<UInt>(seed));
            return answer("seed " + std::to_string(seed));
        }
        if (word == "step")
        {
            Float seconds = -1;
            if (!(arguments >> seconds) || seconds < 0)
                return answer("error step needs seconds");
            m_clock->step = seconds;
            return answer("step " + std::to_string(seconds));
        }
        std::vector<std::string> lines;
        if (m_setup.command != nullptr && m_setup.command(word, arguments, lines))
        {
            for (const std::string& each : lines)
                answer(each);
            return;
        }
        answer("error unknown command: " + line);
    }

    // The limit (a count, not below zero) and the condition after it, into most and the condition waited on;
    // answers the error given, or the condition's own, and returns false when either is missing or wrong.
    Bool readLimitAndCondition(std::istringstream& arguments, Long& most, const char* error)
    {
        std::string text;
        if (!(arguments >> most) || most < 0 || !std::getline(arguments >> std::ws, text) || text.empty())
        {
            answer(error);
            return false;
        }
        return parseCondition(text);
    }

    void until(std::istringstream& arguments)
    {
        Long most = 0;
        if (!readLimitAndCondition(arguments, most, "error until needs a frame count and a condition"))
            return;
        m_paced = false;
        if (holds(m_condition, stateLines()))
            return answer("frame " + std::to_string(m_frame));
        if (most == 0)
            return answer("timeout " + std::to_string(m_frame));
        m_run = eRun::until;
        m_left = most;
    }

    // Waits, running no frame, until the condition holds: "frame F" then, or "timeout F" after the milliseconds
    // (a limit for input that never comes, never a measure of speed).
    void awaitCondition(std::istringstream& arguments)
    {
        Long most = 0;
        if (!readLimitAndCondition(arguments, most, "error await needs milliseconds and a condition"))
            return;
        m_run = eRun::await;
        m_left = 0;
        m_awaitEnd = tSteady::now() + std::chrono::milliseconds(most);
        checkAwait();
    }

    // The condition into m_condition; false, answered, when a pattern is bad.
    Bool parseCondition(const std::string& text)
    {
        m_condition.clear();
        try
        {
            for (size_t from = 0;;)
            {
                const size_t to = text.find(" && ", from);
                std::string part = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
                sPattern pattern;
                if (!part.empty() && part[0] == '!')
                {
                    pattern.negated = true;
                    part.erase(0, 1);
                }
                pattern.expression = std::regex(part, std::regex::ECMAScript);
                m_condition.push_back(std::move(pattern));
                if (to == std::string::npos)
                    break;
                from = to + 4;
            }
        }
        catch (const std::regex_error& error)
        {
            answer(std::string("error bad pattern: ") + error.what());
            return false;
        }
        return true;
    }

    void pixels(std::istringstream& arguments)
    {
        const sFrame frame = presentedFrame();
        std::string line = "pixel";
        Int x = 0, y = 0;
        while (arguments >> x >> y)
            line += " " + (frame.contains(x, y) ? hexColour(frame.rgb(x, y)) : String("-"));
        answer(line);
    }

    // The mean of each channel over a rectangle of the last presented frame, its corners included.
    void mean(std::istringstream& arguments)
    {
        Int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!(arguments >> x0 >> y0 >> x1 >> y1))
            return answer("error mean needs two corners");
        const sFrame frame = presentedFrame();
        Double sums[3] = {};
        Long count = 0;
        for (Int y = y0; y <= y1; ++y)
            for (Int x = x0; x <= x1; ++x)
                if (frame.contains(x, y))
                {
                    const UInt rgb = frame.rgb(x, y);
                    sums[0] += (rgb >> 16) & 0xFF;
                    sums[1] += (rgb >> 8) & 0xFF;
                    sums[2] += rgb & 0xFF;
                    ++count;
                }
        if (count == 0)
            return answer("error mean of no pixel");
        char line[64];
        std::snprintf(line, sizeof(line), "mean %.1f %.1f %.1f", sums[0] / count, sums[1] / count, sums[2] / count);
        answer(line);
    }

    // How many pixels of a rectangle of the last presented frame, corners included, have each channel inside its
    // range (both ends included).
    void count(std::istringstream& arguments)
    {
        Int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Int ranges[6] = {};
        if (!(arguments >> x0 >> y0 >> x1 >> y1))
            return answer("error count needs two corners and three ranges");
        for (Int& end : ranges)
            if (!(arguments >> end))
                return answer("error count needs two corners and three ranges");
        const sFrame frame = presentedFrame();
        Long found = 0;
        for (Int y = y0; y <= y1; ++y)
            for (Int x = x0; x <= x1; ++x)
            {
                if (!frame.contains(x, y))
                    continue;
                const UInt rgb = frame.rgb(x, y);
                const Int channels[3] = {Int((rgb >> 16) & 0xFF), Int((rgb >> 8) & 0xFF), Int(rgb & 0xFF)};
                Bool inside = true;
                for (Int c = 0; c < 3; ++c)
                    inside = inside && channels[c] >= ranges[2 * c] && channels[c] <= ranges[2 * c + 1];
                found += inside ? 1 : 0;
            }
        answer("count " + std::to_string(found));
    }

    // Whether the last presented frame differs from the kept one around each point: some pixel of the 9 x 9 square
    // round it changed by more than 90 over its three channels.
    void changed(std::istringstream& arguments)
    {
        std::string name;
        arguments >> name;
        const auto kept = m_kept.find(name);
        if (kept == m_kept.end())
            return answer("error no frame kept as " + name);
        const sFrame now = presentedFrame();
        std::string line = "changed";
        Int x = 0, y = 0;
        while (arguments >> x >> y)
        {
            Bool differs = false;
            for (Int dy = -4; dy <= 4 && !differs; ++dy)
                for (Int dx = -4; dx <= 4 && !differs; ++dx)
                {
                    if (!now.contains(x + dx, y + dy) || !kept->second.contains(x + dx, y + dy))
                        continue;
                    const UInt a = now.rgb(x + dx, y + dy), b = kept->second.rgb(x + dx, y + dy);
                    Int change = 0;
                    for (Int shift : {16, 8, 0})
                        change += std::abs(Int((a >> shift) & 0xFF) - Int((b >> shift) & 0xFF));
                    differs = change > 90;
                }
            line += differs ? " 1" : " 0";
        }
        answer(line);
    }

    // How many pixels of a rectangle, corners included, differ from the kept frame by more than the level in one
    // channel at least.
    void diff(std::istringstream& arguments)
    {
        std::string name;
        Int x0 = 0, y0 = 0, x1 = 0, y1 = 0, level = 0;
        if (!(arguments >> name >> x0 >> y0 >> x1 >> y1 >> level))
            return answer("error diff needs a kept frame, two corners and a level");
        const auto kept = m_kept.find(name);
        if (kept == m_kept.end())
            return answer("error no frame kept as " + name);
        const sFrame now = presentedFrame();
        Long count = 0;
        for (Int y = y0; y <= y1; ++y)
            for (Int x = x0; x <= x1; ++x)
            {
                if (!now.contains(x, y) || !kept->second.contains(x, y))
                    continue;
                const UInt a = now.rgb(x, y), b = kept->second.rgb(x, y);
                for (Int shift : {16, 8, 0})
                    if (std::abs(Int((a >> shift) & 0xFF) - Int((b >> shift) & 0xFF)) > level)
                    {
                        ++count;
                        break;
                    }
            }
        answer("diff " + std::to_string(count));
    }

    const cDriver::sSetup& m_setup;
    std::map<std::string, sFrame> m_kept;
    cInputLines m_input;
    cDriverClock* m_clock = nullptr;
    std::FILE* m_frameLog = nullptr;
    eRun m_run = eRun::none;
    Long m_left = 0;
    Long m_frame = 0;
    tSteady::time_point m_awaitEnd;
    Bool m_paced = false;
    tSteady::time_point m_nextPaced;
    std::vector<sPattern> m_condition;
    Bool m_quitAsked = false;
};

// The real engine whose loop takes the window's messages as the program's does, and runs a frame only when the
// run is owed one.
class cDrivenEngine : public cEngine
{
public:
    cDrivenEngine(sContext& context, cCommandLoop& loop) : cEngine(context), m_loop(loop) {}

    Bool process() override
    {
        return Engine::guard("Bool cDrivenEngine::process()", [&]() -> Bool {
            m_loop.begin();
            onInit();
            Platform::sMessage message;
            for (;;)
            {
                while (Platform::windows().peekMessage(message))
                {
                    if (message.type == Platform::eMessage::Quit)
                    {
                        m_loop.quit();
                        return onRelease();
                    }
                    m_loop.message(message);
                    windowProcedure(message);
                }
                m_loop.checkAwait();
                if (m_loop.wantsFrame())
                    m_loop.runFrame(*this);
                else
                    m_loop.serve();
            }
        });
    }

private:
    cCommandLoop& m_loop;
};

} // namespace

int cDriver::run(const sSetup& setup)
{
    try
    {
        cCommandLoop loop(setup);
        g_loop = &loop;
        sContext context;
        context.init = setup.start;
        context.release = setup.release;
        context.singleInstance = false;
        context.noSound = setup.noSound;
        context.dataFolder = setup.dataFolder.c_str();
        auto input = std::make_unique<cArrivalInput>(Platform::createInputDevices());
        g_arrivalInput = input.get();
        Platform::installInputDevices(std::move(input));
        std::unique_ptr<cDrivenEngine> engine;
        try
        {
            engine = std::make_unique<cDrivenEngine>(context, loop);
            engine->process();
        }
        catch (...)
        {
            g_loop = nullptr;
            throw;
        }
        engine.reset();
        g_loop = nullptr;
    }
    catch (...)
    {
        std::fprintf(stderr, "%s\n", Engine::getCallStack().c_str());
        Platform::windows().closeDisplay();
        return 1;
    }
    Platform::windows().closeDisplay();
    return 0;
}

void cDriver::event(const std::string& text)
{
    g_events.push_back(text);
}

cDriverClock* cDriver::clock()
{
    return g_loop != nullptr ? g_loop->clock() : nullptr;
}

Long cDriver::frame()
{
    return g_loop != nullptr ? g_loop->frame() : 0;
}
