#pragma once
// Test doubles for the sound layer: a device, sources and buffers that record what they are asked, an
// in-memory file, a builder of WAV bytes, and the settings the sound layer reads.
#include "engine/files/iFile.h"
#include "engine/sound/iSoundBuffer.h"
#include "engine/sound/iSoundDevice.h"
#include "engine/sound/iSoundSource.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <vector>

// What the fakes of one device made and deleted; lives in the test so it outlives the fakes.
struct sFakeAudit
{
    int sourcesMade = 0;
    int sourcesDeleted = 0;
    int buffersMade = 0;
    int buffersDeleted = 0;
    int opens = 0;
    int closes = 0;
};

class cFakeBuffer : public iSoundBuffer
{
public:
    explicit cFakeBuffer(sFakeAudit& audit) : m_audit(audit) { ++m_audit.buffersMade; }
    ~cFakeBuffer() override { ++m_audit.buffersDeleted; }

    Bool create(UInt frequency_, UInt bits_, UInt channels_, UInt) override
    {
        ++creates;
        if (failCreate)
            return false;
        frequency = frequency_;
        bits = bits_;
        channels = channels_;
        return true;
    }
    Bool upload(const Byte* data, UInt size) override
    {
        bytes.assign(data, data + size);
        return !failUpload;
    }

    Bool failCreate = false;
    Bool failUpload = false;
    int creates = 0;
    UInt frequency = 0;
    UInt bits = 0;
    UInt channels = 0;
    std::vector<Byte> bytes;

private:
    sFakeAudit& m_audit;
};

// A source whose state moves as the library's does; finish() is the end of its data.
class cFakeSource : public iSoundSource
{
public:
    enum eState
    {
        INITIAL,
        PLAYING,
        PAUSED,
        STOPPED
    };

    explicit cFakeSource(sFakeAudit& audit) : m_audit(audit) { ++m_audit.sourcesMade; }
    ~cFakeSource() override { ++m_audit.sourcesDeleted; }

    Int setBuffer(iSoundBuffer* buffer_) override
    {
        buffer = buffer_;
        return 0;
    }
    Int detachBuffer() override
    {
        buffer = nullptr;
        return 0;
    }
    Bool hasBuffer() override { return buffer != nullptr; }
    // Playing starts over unless paused, where it resumes.
    Int play() override
    {
        ++plays;
        if (state != PAUSED)
            ++starts;
        state = buffer != nullptr ? PLAYING : STOPPED;
        if (onPlay)
            onPlay();
        return 0;
    }
    Int pause() override
    {
        ++pauses;
        if (state == PLAYING)
            state = PAUSED;
        return 0;
    }
    Int stop() override
    {
        ++stops;
        state = STOPPED;
        return 0;
    }
    Int setLooping(Bool looping_) override
    {
        looping = looping_;
        return 0;
    }
    Bool isLooping() override { return looping; }
    Int setGain(Float gain_) override
    {
        ++gainSets;
        gain = gain_;
        return 0;
    }
    Float getGain() override { return gain; }
    Int setPitch(Float pitch_) override
    {
        pitch = pitch_;
        return 0;
    }
    Float getPitch() override { return pitch; }
    Bool isPlaying() override { return state == PLAYING; }
    Bool isPaused() override { return state == PAUSED; }

    void finish() { state = STOPPED; }

    // Told after every play, on the thread that asked for it.
    std::function<void()> onPlay;
    iSoundBuffer* buffer = nullptr;
    Bool looping = false;
    Float gain = 1.0f;
    Float pitch = 1.0f;
    eState state = INITIAL;
    int plays = 0;
    int starts = 0;
    int pauses = 0;
    int stops = 0;
    int gainSets = 0;

private:
    sFakeAudit& m_audit;
};

// Sources and buffers are listed in creation order; the lists do not own them.
class cFakeDevice : public iSoundDevice
{
public:
    explicit cFakeDevice(sFakeAudit& audit) : m_audit(audit) {}

    Bool open() override
    {
        ++m_audit.opens;
        return openResult;
    }
    String failureReason() const override { return "no device in this test"; }
    void close() override { ++m_audit.closes; }
    iSoundSource* createSource() override
    {
        int index = static_cast<int>(sources.size());
        if (index >= sourceLimit || index == failingSource)
        {
            sources.push_back(nullptr);
            return nullptr;
        }
        sources.push_back(new cFakeSource(m_audit));
        return sources.back();
    }
    iSoundBuffer* createBuffer() override
    {
        buffers.push_back(new cFakeBuffer(m_audit));
        return buffers.back();
    }
    void suspend() override {}
    void resume() override {}

    Bool openResult = true;
    int sourceLimit = 1000; // requests from this index on fail
    int failingSource = -1; // this one request fails
    std::vector<cFakeSource*> sources;
    std::vector<cFakeBuffer*> buffers;

private:
    sFakeAudit& m_audit;
};

// A device whose open holds until the test lets it go (or a long while, so that a wait in the wrong place fails a
// test instead of hanging it): for a manager that opens its output in the background.
class cGatedDevice : public cFakeDevice
{
public:
    explicit cGatedDevice(sFakeAudit& audit) : cFakeDevice(audit), m_gate(m_release.get_future().share()) {}

    Bool open() override
    {
        m_gate.wait_for(std::chrono::seconds(10));
        passed = true;
        return cFakeDevice::open();
    }
    void release() { m_release.set_value(); }
    // Its sources tell waitForPlay when one of them plays, on whichever thread.
    iSoundSource* createSource() override
    {
        auto* source = static_cast<cFakeSource*>(cFakeDevice::createSource());
        if (source != nullptr)
            source->onPlay = [this] {
                std::lock_guard<std::mutex> hold(m_playLock);
                m_played = true;
                m_playSeen.notify_all();
            };
        return source;
    }
    // Waits, without calling the manager, until a source of this device has been played; false after a long
    // while (so that a play that never comes fails a test instead of hanging it).
    bool waitForPlay()
    {
        std::unique_lock<std::mutex> hold(m_playLock);
        return m_playSeen.wait_for(hold, std::chrono::seconds(10), [this] { return m_played; });
    }

    // Whether the open has gone past the gate.
    std::atomic<bool> passed = false;

private:
    std::promise<void> m_release;
    std::shared_future<void> m_gate;
    std::mutex m_playLock;
    std::condition_variable m_playSeen;
    bool m_played = false;
};

// A file held in memory. A read asking for more than is left is a fault of the reader and throws.
class cMemoryFile : public iFile
{
public:
    explicit cMemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    ULong getSize() const override { return static_cast<ULong>(m_bytes.size()); }
    ULong seek(Long distance, eSeekFrom from) override
    {
        Long base = from == SEEK_FROM_BEGIN     ? 0
                    : from == SEEK_FROM_CURRENT ? static_cast<Long>(m_position)
                                                : static_cast<Long>(m_bytes.size());
        m_position = static_cast<std::size_t>(std::clamp<Long>(base + distance, 0, static_cast<Long>(m_bytes.size())));
        return static_cast<ULong>(m_position);
    }
    ULong read(void* buffer, ULong length) override
    {
        if (length > m_bytes.size() - m_position)
            throw std::logic_error("read past the end of the file");
        ULong count = length > shortReadLimit ? shortReadLimit : length;
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }
    ULong write(const void*, ULong) override { return 0; }
    void close() override {}

    // Reads deliver at most this many bytes, as a stream that comes back short.
    ULong shortReadLimit = 0xFFFFFFFFu;

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};

namespace wav
{

inline std::string u16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string u32(unsigned value)
{
    return u16(value & 0xFFFF) + u16(value >> 16);
}

// One chunk; the stated length is the body's unless given.
inline std::string chunk(const std::string& id, const std::string& body, long statedLength = -1)
{
    return id + u32(statedLength < 0 ? static_cast<unsigned>(body.size()) : static_cast<unsigned>(statedLength)) + body;
}

// A PCM format body of 16 bytes plus padding bytes.
inline std::string format(unsigned channels, unsigned frequency, unsigned bits, unsigned padding = 0)
{
    unsigned align = channels * bits / 8;
    return u16(1) + u16(channels) + u32(frequency) + u32(frequency * align) + u16(align) + u16(bits) +
           std::string(padding, '\0');
}

inline std::string riff(std::initializer_list<std::string> chunks)
{
    std::string body = "WAVE";
    for (const std::string& c : chunks)
        body += c;
    return "RIFF" + u32(static_cast<unsigned>(body.size())) + body;
}

// A whole PCM file of the given data bytes.
inline std::string file(unsigned channels, unsigned frequency, unsigned bits, const std::string& data)
{
    return riff({chunk("fmt ", format(channels, frequency, bits)), chunk("data", data)});
}

inline std::string bytes(std::size_t count, unsigned seed = 1)
{
    std::string result(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        result[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return result;
}

} // namespace wav

// Installed settings with the given "Sound" element, e.g. R"(<Sound Sound="0.5"/>)". A copy of the settings that
// an earlier stop saved in the user folder would hide them, so that copy goes.
inline void writeSoundSettings(cTestWorld& world, const String& soundElement)
{
    std::filesystem::remove(world.user() / "sys" / "settings.xml");
    world.writeSettings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>\n  <graphics width=\"800\" height=\"600\"/>\n  " +
        soundElement + "\n</main>\n");
}
