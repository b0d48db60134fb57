#pragma once
// An OpenAL buffer of 8- or 16-bit mono or stereo PCM.
#include "engine/sound/iSoundBuffer.h"

class cALBuffer : public iSoundBuffer
{
public:
    cALBuffer() = default;
    // Deletes the library buffer while the session that made it is still open: samples are freed by the
    // resource cache after the sound layer has closed its device.
    ~cALBuffer() override;

    Bool create(UInt frequency, UInt bits, UInt channels, UInt size) override;
    Bool upload(const Byte* data, UInt size) override;

    // The library name, 0 while there is none.
    UInt getName() const { return m_name; }
    // The library's format for this shape: one channel is mono, any other count stereo; 8 bits is 8-bit,
    // any other width 16-bit.
    static Int formatOf(UInt channels, UInt bits);

private:
    UInt m_name = 0;
    UInt m_frequency = 0;
    UInt m_bits = 0;
    UInt m_channels = 0;
    UInt m_session = 0;
    void deleteName();
};
