// OpenAL source commands; errors are returned, never raised or logged.
#include "engine/sound/cALSource.h"

#include "engine/sound/cALBuffer.h"
#include "engine/sound/cALDevice.h"

#include <AL/al.h>

cALSource::~cALSource()
{
    // A name from an earlier session is not deleted, because it no longer belongs to the open
    // context.
    if (m_name != 0 && m_session == cALDevice::openSession())
    {
        ALuint name = m_name;
        alDeleteSources(1, &name);
        // Clears the delete's error so it is not returned by the next command on another source.
        alGetError();
    }
}

Bool cALSource::generate()
{
    // Clears earlier errors, so the check below reflects only alGenSources.
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR)
        return false;
    m_name = name;
    m_session = cALDevice::openSession();
    return true;
}

// Any library error is read and discarded; the caller gets the value written by the library, or
// the initial 0.
Int cALSource::getInt(Int parameter)
{
    ALint value = 0;
    alGetSourcei(m_name, parameter, &value);
    alGetError();
    return value;
}

Int cALSource::setBuffer(iSoundBuffer* buffer)
{
    // A null buffer, or one of another type, binds name 0, which leaves the source with no buffer.
    auto* alBuffer = dynamic_cast<cALBuffer*>(buffer);
    alSourcei(m_name, AL_BUFFER, alBuffer != nullptr ? static_cast<ALint>(alBuffer->getName()) : 0);
    return alGetError();
}

Int cALSource::detachBuffer()
{
    alSourcei(m_name, AL_BUFFER, 0);
    return alGetError();
}

Bool cALSource::hasBuffer()
{
    return getInt(AL_BUFFER) != 0;
}

Int cALSource::play()
{
    alSourcePlay(m_name);
    return alGetError();
}

Int cALSource::pause()
{
    alSourcePause(m_name);
    return alGetError();
}

Int cALSource::stop()
{
    alSourceStop(m_name);
    return alGetError();
}

Int cALSource::setLooping(Bool looping)
{
    alSourcei(m_name, AL_LOOPING, looping ? 1 : 0);
    return alGetError();
}

Bool cALSource::isLooping()
{
    // Compares with 1, the value setLooping writes for true.
    return getInt(AL_LOOPING) == 1;
}

Int cALSource::setGain(Float gain)
{
    alSourcef(m_name, AL_GAIN, gain);
    return alGetError();
}

Float cALSource::getGain()
{
    // As in getInt, an error is discarded and the initial 0 stands if nothing was written.
    ALfloat value = 0;
    alGetSourcef(m_name, AL_GAIN, &value);
    alGetError();
    return value;
}

Int cALSource::setPitch(Float pitch)
{
    alSourcef(m_name, AL_PITCH, pitch);
    return alGetError();
}

Float cALSource::getPitch()
{
    ALfloat value = 0;
    alGetSourcef(m_name, AL_PITCH, &value);
    alGetError();
    return value;
}

Bool cALSource::isPlaying()
{
    // A source that has stopped or never played is neither playing nor paused;
    // cSoundManager::update frees the slot of such a source.
    return getInt(AL_SOURCE_STATE) == AL_PLAYING;
}

Bool cALSource::isPaused()
{
    return getInt(AL_SOURCE_STATE) == AL_PAUSED;
}
