#pragma once
// One image on the device plus its named frames: a texture atlas read from an ".atlas" description, or a plain
// image whose only frame is the whole picture. Keeps the renderer's texture-memory count while its texture
// exists. Every cTexture naming one of its frames shares its one device texture.
#include "engine/resources/cResource.h"
#include "platform/iRenderDevice.h"

#include <map>
#include <vector>

class iXML;

// A frame of an atlas, in image pixels: the first column and row, one past the last column and row, the size of
// the untrimmed source picture, and the margins cut from its left, top, right and bottom.
struct sAtlasFrame
{
    Float left = 0;
    Float top = 0;
    Float right = 0;
    Float bottom = 0;
    Float sourceWidth = 0;
    Float sourceHeight = 0;
    Float offsetX = 0;
    Float offsetY = 0;
    Float trimRight = 0;
    Float trimBottom = 0;
    bool operator==(const sAtlasFrame&) const = default;
};

class cAtlas : public cResource
{
public:
    using FRAME_MAP = std::map<String, sAtlasFrame>;

    // The description or image file of the name; raises when it cannot be read or decoded.
    explicit cAtlas(const String& name);
    // An image held in memory (a downloaded picture): no description, no file.
    cAtlas(const void* source, ULong sourceSize, const String& name);
    ~cAtlas() noexcept(false) override;

    eResourceType getType() const override { return RT_ATLAS; }
    // Releases the device texture (its memory leaves the count); update makes it again from the file.
    void preUpdate() override;
    void update() override;
    virtual Bool isLoaded() const { return m_texture != nullptr && m_resident; }
    virtual void setTexture(Platform::iDeviceTexture* texture) { m_texture = texture; }

    void load(const String& name);
    // Expects the atlas to hold no texture.
    void loadFromMemory(const void* source, ULong sourceSize);
    // Drops the texture until reloadTexture, keeping its size for the count (web images stay).
    void unloadTexture();
    void reloadTexture();

    const String& getTextureName() const { return m_texture_name; }
    Bool isResident() const { return m_resident; }
    // The device texture; an atlas made while images load on first use makes it now, on its first request.
    Platform::iDeviceTexture* getTexture() const
    {
        if (m_madeOnFirstUse) [[unlikely]]
            makeOnFirstUse();
        return m_texture;
    }
    // Whether the texture waits for its first request (its sizes are known already).
    Bool waitsForFirstUse() const { return m_madeOnFirstUse; }
    UInt getMemorySize() const { return m_memory_size; }
    // Whether the frames come from a description: controls then draw by the frame's rectangle.
    Bool hasDocument() const { return m_has_document; }
    // Image width / texture width and image height / texture height: the used part of a larger texture.
    Float getUScale() const { return m_u_scale; }
    Float getVScale() const { return m_v_scale; }
    UInt getTextureWidth() const { return m_texture_width; }
    UInt getTextureHeight() const { return m_texture_height; }
    UInt getImageWidth() const { return m_image_width; }
    UInt getImageHeight() const { return m_image_height; }
    const FRAME_MAP& getFrames() const { return m_frames; }
    // The frame a whole image is: its right and bottom are the last column and row.
    sAtlasFrame wholeImageFrame() const;

    // Reads the frames of an atlas description; the image path is its root's "texture" attribute. Frames of an
    // id already read are replaced.
    static void readFrames(const iXML& document, String& textureName, FRAME_MAP& frames);

private:
    // Creates the texture from an image file in memory, reporting the image's size; counts it when a renderer
    // exists (without one the image is only measured).
    void createTexture(const std::vector<Byte>& bytes, Bool measure);
    // Takes the image's size from its header when the cache asks for images on first use and a renderer exists;
    // false (nothing changed) when it does not, or the header is not one it reads.
    Bool measureForFirstUse(const std::vector<Byte>& bytes);
    // Decodes and makes the texture a measured atlas waits for. The cache's objects are never const: the texture
    // is made through a const request because drawing asks for it so.
    void makeOnFirstUse() const;

    String m_texture_name;
    Bool m_resident = true;
    Platform::iDeviceTexture* m_texture = nullptr;
    UInt m_memory_size = 0;
    Bool m_has_document = false;
    Float m_u_scale = 1.0f;
    Float m_v_scale = 1.0f;
    UInt m_texture_width = 0;
    UInt m_texture_height = 0;
    UInt m_image_width = 0;
    UInt m_image_height = 0;
    FRAME_MAP m_frames;
    Bool m_madeOnFirstUse = false;
};

// The frame of the name in the atlas: the whole image when the atlas has no frames (whatever the name), else the
// frame of the lower-cased name; false, out untouched, when there is none.
Bool getAtlasFrame(const String& frameName, const cAtlas* atlas, sAtlasFrame& out);
