#include "engine/sound/cSoundSample.h"

#include "engine/core/Guard.h"
#include "engine/sound/readWav.h"
#include "engine/sound/soundDevice.h"

cSoundSample::cSoundSample(const String& path) : cResource(path)
{
    Engine::guard("cSoundSample::cSoundSample(const String &path)", [&] { load(path); });
}

cSoundSample::~cSoundSample() noexcept(false)
{
    Engine::guard("cSoundSample::~cSoundSample()", [&] { freeBuffer(); });
}

void cSoundSample::freeBuffer()
{
    m_buffer.reset();
}

Bool cSoundSample::load(const String& path)
{
    return Engine::guard("bool cSoundSample::load(const String &path)", [&]() -> Bool {
        awaitSoundDevice();
        if (soundDevice == nullptr)
            return false;
        m_buffer.reset(soundDevice->createBuffer());
        sWavData wav;
        if (m_buffer == nullptr || !loadWav(path, wav) ||
            !m_buffer->create(wav.frequency, wav.bits, wav.channels, wav.size) ||
            !m_buffer->upload(wav.data.get(), wav.size))
        {
            freeBuffer();
            return false;
        }
        return true;
    });
}
