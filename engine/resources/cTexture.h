#pragma once
// A picture to draw: one named frame of one atlas ("sheet.atlas:frame"), or the whole of a plain image. Holds
// one reference to its atlas, which it takes from the resource cache so that every frame of an atlas shares its
// device texture.
#include "engine/resources/cAtlas.h"

#include <cstddef>

class cTexture : public cResource
{
public:
    explicit cTexture(const String& name);
    // An image held in memory (a downloaded picture): a nameless texture over an atlas of its own.
    cTexture(const void* source, std::size_t sourceSize);
    ~cTexture() noexcept(false) override;

    eResourceType getType() const override { return RT_TEXTURE; }
    // Releases the atlas's device texture (for every texture sharing it); update resolves atlas and frame again.
    void preUpdate() override;
    void update() override;

    // Web addresses load nothing here. The name splits at its last ':' into the atlas and the frame; without one
    // it is the whole of the image's one-frame atlas (the cache key name + ">null_atlas").
    void load(const String& name);
    void loadFromMemory(const void* source, ULong sourceSize);

    cAtlas* getAtlas() const { return m_atlas; }
    Bool isFrameFound() const { return m_frame_found; }
    const sAtlasFrame& getFrame() const { return m_frame; }
    // The device texture the frame is drawn from; null while there is none.
    Platform::iDeviceTexture* getDeviceTexture() const { return m_atlas != nullptr ? m_atlas->getTexture() : nullptr; }

private:
    void releaseAtlas();

    cAtlas* m_atlas = nullptr;
    Bool m_frame_found = false;
    sAtlasFrame m_frame;
};
