// OpenAL Soft device: opens the default output and keeps its one context current while open.
// Not implemented: choosing a device by name, context attributes other than the source and send counts, capture.
#include "engine/sound/cALDevice.h"

#include "engine/core/Guard.h"
#include "engine/sound/cALBuffer.h"
#include "engine/sound/cALSource.h"
#include "platform/Platform.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <array>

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
// Every source may play a mono or a stereo buffer, so both counts are the whole number; the game sends nothing to
// effect slots. A library may give more than asked, never less.
std::array<ALCint, 7> contextAttributes(UInt sourceCount)
{
    const auto count = static_cast<ALCint>(sourceCount);
    return {ALC_MONO_SOURCES, count, ALC_STEREO_SOURCES, count, ALC_MAX_AUXILIARY_SENDS, 0, 0};
}
} // namespace

UInt cALDevice::openSession()
{
    return s_session;
}

String cALDevice::describeFailure(const String& libraryOutput, const String& libraryError)
{
    // The library's own error line names the backend and the system's reason; the sound system's lines below it
    // come next; the error code alone is the last resort (a failed open reports "Out of Memory" whatever the cause).
    String errorLine;
    String systemLine;
    size_t start = 0;
    while (start < libraryOutput.size())
    {
        size_t end = libraryOutput.find('\n', start);
        if (end == String::npos)
            end = libraryOutput.size();
        String line = libraryOutput.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const size_t mark = line.find("(EE) ");
        if (mark != String::npos && mark + 5 < line.size())
            errorLine = line.substr(mark + 5);
        else if (line.rfind("ALSA lib ", 0) == 0)
        {
            // "ALSA lib <file>:<line>:(<function>) <reason>"
            const size_t close = line.find(") ");
            systemLine = close != String::npos ? line.substr(close + 2) : line.substr(9);
        }
    }
    if (!errorLine.empty())
        return errorLine;
    if (!systemLine.empty())
        return systemLine;
    return libraryError;
}

Bool cALDevice::open()
{
    return Engine::guard("bool cALDevice::open()", [&]() -> Bool {
        // The library and the sound system it opens explain a failure only on the error stream, at length and
        // before anything the program says: their words are taken in and the reason given once, in the log.
        String libraryError;
        const String libraryOutput = Platform::system().captureErrorOutput([&] {
            m_device = alcOpenDevice(nullptr);
            if (m_device == nullptr)
            {
                libraryError = errorText(nullptr);
                return;
            }
            m_context = alcCreateContext(m_device, contextAttributes(m_sourceCount).data());
            if (m_context == nullptr)
                libraryError = errorText(m_device);
        });
        if (m_device == nullptr)
        {
            m_failure = "no sound output device could be opened (" + describeFailure(libraryOutput, libraryError) + ")";
            return false;
        }
        if (m_context == nullptr)
        {
            m_failure =
                "the sound output device took no context (" + describeFailure(libraryOutput, libraryError) + ")";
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
