#pragma once
// An OpenAL source; every call is followed by the library's error query, whose code commands return.
#include "engine/sound/iSoundSource.h"

class cALSource : public iSoundSource
{
public:
    cALSource() = default;
    // Deletes the library source while the session that made it is still open.
    ~cALSource() override;

    // Makes the library source; false on a library error. Called once by the device.
    Bool generate();

    Int setBuffer(iSoundBuffer* buffer) override;
    Int detachBuffer() override;
    Bool hasBuffer() override;
    Int play() override;
    Int pause() override;
    Int stop() override;
    Int setLooping(Bool looping) override;
    Bool isLooping() override;
    Int setGain(Float gain) override;
    Float getGain() override;
    Int setPitch(Float pitch) override;
    Float getPitch() override;
    Bool isPlaying() override;
    Bool isPaused() override;

private:
    UInt m_name = 0;
    UInt m_session = 0;
    Int getInt(Int parameter);
};
