#pragma once
// One voice of the output: plays the buffer attached to it with its gain, pitch and loop flag.
// Commands and setters return the library's error code (0 = none); getters report 0 or false on error.
#include "engine/core/Types.h"

class iSoundBuffer;

class iSoundSource
{
public:
    virtual ~iSoundSource() = default;
    // Attaches the buffer (null detaches); the buffer must outlive the attachment.
    virtual Int setBuffer(iSoundBuffer* buffer) = 0;
    virtual Int detachBuffer() = 0;
    virtual Bool hasBuffer() = 0;
    // Starts from the beginning, or resumes when paused.
    virtual Int play() = 0;
    virtual Int pause() = 0;
    virtual Int stop() = 0;
    virtual Int setLooping(Bool looping) = 0;
    virtual Bool isLooping() = 0;
    virtual Int setGain(Float gain) = 0;
    virtual Float getGain() = 0;
    virtual Int setPitch(Float pitch) = 0;
    virtual Float getPitch() = 0;
    virtual Bool isPlaying() = 0;
    virtual Bool isPaused() = 0;
};
