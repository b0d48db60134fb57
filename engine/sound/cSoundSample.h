#pragma once
// The cached sound resource of one WAV file: its PCM data in one buffer of the sound device, or no buffer
// when there was no device or the file was missing or unreadable. Obtained through the resource cache.
#include "engine/resources/cResource.h"
#include "engine/sound/iSoundBuffer.h"

#include <memory>

class cSoundSample : public cResource
{
public:
    // Loads at once; a sample that fails to load stays without a buffer for its whole life.
    explicit cSoundSample(const String& path);
    ~cSoundSample() noexcept(false) override;

    eResourceType getType() const override { return RESOURCE_SOUND; }

    // Null when the sample cannot be played.
    iSoundBuffer* getBuffer() const { return m_buffer.get(); }
    void freeBuffer();

private:
    std::unique_ptr<iSoundBuffer> m_buffer;
    Bool load(const String& path);
};
