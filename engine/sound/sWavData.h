#pragma once
// The PCM data of one WAV file and its shape. The data is owned; freeing keeps the shape.
#include "engine/core/Types.h"

#include <memory>

struct sWavData
{
    std::unique_ptr<Byte[]> data;
    UInt size = 0;      // bytes of data
    UInt bits = 0;      // bits per sample
    UInt frequency = 0; // samples per second
    UInt channels = 0;

    void free()
    {
        data.reset();
        size = 0;
    }
};
