#include "engine/sound/cSoundSample.h"

#include "engine/core/Guard.h"
#include "engine/sound/readWav.h"
#include "engine/sound/soundDevice.h"

#include <algorithm>
#include <vector>

namespace
{

// The samples whose buffers wait for the output, in the order they were made (main thread only).
std::vector<cSoundSample*>& pendingSamples()
{
    static std::vector<cSoundSample*> samples;
    return samples;
}

} // namespace

cSoundSample::cSoundSample(const String& path) : cResource(path)
{
    Engine::guard("cSoundSample::cSoundSample(const String &path)", [&] { load(path); });
}

cSoundSample::~cSoundSample() noexcept(false)
{
    Engine::guard("cSoundSample::~cSoundSample()", [&] {
        if (m_pending != nullptr)
            std::erase(pendingSamples(), this);
        m_pending.reset();
        freeBuffer();
    });
}

iSoundBuffer* cSoundSample::getBuffer() const
{
    // Settling the open settles this sample with every other one waiting.
    if (m_pending != nullptr)
        awaitSoundDevice();
    return m_buffer.get();
}

void cSoundSample::freeBuffer()
{
    m_buffer.reset();
}

Bool cSoundSample::load(const String& path)
{
    return Engine::guard("bool cSoundSample::load(const String &path)", [&]() -> Bool {
        if (soundDeviceOpening())
        {
            // The file is read now, as it would be with the output open; only the buffer waits for the output.
            auto wav = std::make_unique<sWavData>();
            if (!loadWav(path, *wav))
                return false;
            m_pending = std::move(wav);
            pendingSamples().push_back(this);
            return true;
        }
        // An open that has ended was finished by the question above, so soundDevice says whether there is one.
        if (soundDevice == nullptr)
            return false;
        m_buffer.reset(soundDevice->createBuffer());
        sWavData wav;
        if (m_buffer == nullptr || !loadWav(path, wav))
        {
            freeBuffer();
            return false;
        }
        return fillBuffer(wav);
    });
}

Bool cSoundSample::fillBuffer(const sWavData& wav)
{
    if (m_buffer == nullptr || !m_buffer->create(wav.frequency, wav.bits, wav.channels, wav.size) ||
        !m_buffer->upload(wav.data.get(), wav.size))
    {
        freeBuffer();
        return false;
    }
    return true;
}

void cSoundSample::settlePendingLoads()
{
    Engine::guard("void cSoundSample::settlePendingLoads()", [&] {
        // Taken off the list first, so a failing buffer leaves no sample behind on it.
        std::vector<cSoundSample*> samples;
        samples.swap(pendingSamples());
        for (cSoundSample* sample : samples)
        {
            std::unique_ptr<sWavData> wav = std::move(sample->m_pending);
            if (soundDevice == nullptr)
                continue;
            sample->m_buffer.reset(soundDevice->createBuffer());
            sample->fillBuffer(*wav);
        }
    });
}
