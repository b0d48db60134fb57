#pragma once
// A texture of the GL device. GL holds the pixels; a level's bytes are in memory only while it is locked (read
// back from GL at the lock, uploaded at the unlock), except for dynamic textures, which keep them between locks.
#include "platform/gl/glFunctions.h"
#include "platform/iRenderDevice.h"

namespace Platform::gl
{

class cGlDevice;

class cGlTexture : public iDeviceTexture
{
public:
    cGlTexture(cGlDevice& device, UInt width, UInt height, UInt levels, UInt usage, eFormat format, ePool pool);
    ~cGlTexture() override;

    UInt addRef() override { return ++m_refs; }
    UInt release() override;
    UInt getLevelCount() override { return static_cast<UInt>(m_levels.size()); }
    eResult getLevelDesc(UInt level, sSurfaceDesc& desc) override;
    eResult lockRect(UInt level, sLockedRect& locked, UInt flags) override;
    eResult unlockRect(UInt level) override;

    GLuint name() const { return m_name; }
    // The formats the device can hold.
    static bool supports(eFormat format);

private:
    struct sLevel
    {
        UInt width = 0;
        UInt height = 0;
        // Empty while the level is not locked (a dynamic texture's stay).
        std::vector<Byte> bytes;
        bool locked = false;
        // Nothing was written since the level was made: it holds zeros, and a lock needs no read back.
        bool blank = true;
        bool readOnly = false;
    };
    void upload(UInt level);
    // Fills the level's bytes from GL.
    void readBack(UInt level);
    // A dynamic texture is locked often: its bytes stay, so a lock reads nothing back.
    bool keepsBytes() const { return (m_usage & usage::dynamic) != 0; }

    cGlDevice& m_device;
    UInt m_refs = 1;
    eFormat m_format;
    ePool m_pool;
    UInt m_usage;
    std::vector<sLevel> m_levels;
    GLuint m_name = 0;
};

} // namespace Platform::gl
