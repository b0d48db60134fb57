#pragma once
// PCM data held by the output library; the library keeps its own copy of what is uploaded.
#include "engine/core/Types.h"

class iSoundBuffer
{
public:
    virtual ~iSoundBuffer() = default;
    // Makes a fresh library buffer for data of this shape (frequency in samples per second); the size is
    // informative only. False when the library could not make one.
    virtual Bool create(UInt frequency, UInt bits, UInt channels, UInt size) = 0;
    // Copies size bytes of PCM data of the shape given to create; false on a library error.
    virtual Bool upload(const Byte* data, UInt size) = 0;
};
