// OpenAL Soft device: opens the default output and keeps its one context current while open.
// Not implemented: choosing a device by name, context attributes, capture.
#include "engine/sound/cALDevice.h"

#include "engine/core/Guard.h"
#include "engine/sound/cALBuffer.h"
#include "engine/sound/cALSource.h"

#include <AL/al.h>

namespace
{
UInt s_session = 0;
UInt s_lastSession = 0;

// The library's words for its last error on the device.
String errorText(ALCdevice* device)
{
    const ALCenum error = alcGetError(device);
    const ALCchar* text = alcGetString(device, error);
    return text != nullptr && *text != '\0' ? String(text) : "error " + std::to_string(error);
}
} // namespace

UInt cALDevice::openSession()
{
    return s_session;
}

Bool cALDevice::open()
{
    return Engine::guard("bool cALDevice::open()", [&]() -> Bool {
        m_device = alcOpenDevice(nullptr);
        if (m_device == nullptr)
        {
            m_failure = "no sound output device could be opened (" + errorText(nullptr) + ")";
            return false;
        }
        m_context = alcCreateContext(m_device, nullptr);
        if (m_context == nullptr)
        {
            m_failure = "the sound output device took no context (" + errorText(m_device) + ")";
            alcCloseDevice(m_device);
            m_device = nullptr;
            return false;
        }
        alcMakeContextCurrent(m_context);
        alDistanceModel(AL_NONE);
        alcProcessContext(m_context);
        s_session = ++s_lastSession;
        return true;
    });
}

void cALDevice::close()
{
    Engine::guard("void cALDevice::close()", [&] {
        if (m_device == nullptr)
            return;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
        alcCloseDevice(m_device);
        m_device = nullptr;
        s_session = 0;
    });
}

iSoundSource* cALDevice::createSource()
{
    return Engine::guard("iSoundSource * cALDevice::createSource()", [&]() -> iSoundSource* {
        auto* source = new cALSource();
        if (!source->generate())
        {
            delete source;
            return nullptr;
        }
        return source;
    });
}

iSoundBuffer* cALDevice::createBuffer()
{
    return Engine::guard("iSoundBuffer * cALDevice::createBuffer()",
                         [&]() -> iSoundBuffer* { return new cALBuffer(); });
}

void cALDevice::suspend()
{
    alcSuspendContext(m_context);
    alcMakeContextCurrent(nullptr);
}

void cALDevice::resume()
{
    alcMakeContextCurrent(m_context);
    alcProcessContext(m_context);
}
