#pragma once
// The cached sound resource of one WAV file: its PCM data in one buffer of the sound device, or no buffer
// when there was no device or the file was missing or unreadable. Obtained through the resource cache.
// A sample made while the sound manager is still opening the output reads its file at once and makes its buffer
// when the output is open (settlePendingLoads), so the start does not wait for the output.
#include "engine/resources/cResource.h"
#include "engine/sound/iSoundBuffer.h"
#include "engine/sound/sWavData.h"

#include <memory>

class cSoundSample : public cResource
{
public:
    // Loads at once (the buffer waits for an output still opening); a sample that fails to load stays without a
    // buffer for its whole life.
    explicit cSoundSample(const String& path);
    ~cSoundSample() noexcept(false) override;

    eResourceType getType() const override { return RESOURCE_SOUND; }

    // Null when the sample cannot be played. A sample whose buffer waits for the output waits for it here.
    iSoundBuffer* getBuffer() const;
    void freeBuffer();

    // Called once the output has opened or failed (soundDevice tells which): every sample waiting for it makes its
    // buffer from the data it read, or, without a device, drops that data and stays without one.
    static void settlePendingLoads();

private:
    std::unique_ptr<iSoundBuffer> m_buffer;
    // The file's data while the buffer waits for the output; empty otherwise.
    std::unique_ptr<sWavData> m_pending;

    Bool load(const String& path);
    // Gives the buffer made for the sample the data's shape and bytes; false (and no buffer) when that fails.
    Bool fillBuffer(const sWavData& wav);
};
