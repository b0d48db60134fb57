// OpenAL buffer: one generated name per create, filled by upload.
#include "engine/sound/cALBuffer.h"

#include "engine/sound/cALDevice.h"

#include <AL/al.h>

cALBuffer::~cALBuffer()
{
    deleteName();
}

void cALBuffer::deleteName()
{
    // The name is deleted only while the session that generated it is still the open one; after
    // close, or a later open, the name is simply dropped.
    if (m_name != 0 && m_session == cALDevice::openSession())
    {
        ALuint name = m_name;
        alDeleteBuffers(1, &name);
    }
    // Clears any pending error, so that the check after alGenBuffers in create sees only its own
    // failure.
    alGetError();
    m_name = 0;
}

Int cALBuffer::formatOf(UInt channels, UInt bits)
{
    if (channels == 1)
        return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

Bool cALBuffer::create(UInt frequency, UInt bits, UInt channels, UInt)
{
    // Any earlier name is freed first, so create may be called again on the same object.
    deleteName();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR)
    {
        m_name = 0;
        return false;
    }
    m_name = name;
    // Recorded for the session check in deleteName.
    m_session = cALDevice::openSession();
    m_frequency = frequency;
    m_bits = bits;
    m_channels = channels;
    return true;
}

Bool cALBuffer::upload(const Byte* data, UInt size)
{
    // The format comes from the shape given to create: for example 2 channels at 16 bits gives
    // AL_FORMAT_STEREO16.
    alBufferData(m_name, formatOf(m_channels, m_bits), data, static_cast<ALsizei>(size),
                 static_cast<ALsizei>(m_frequency));
    return alGetError() == AL_NO_ERROR;
}
