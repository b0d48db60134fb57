/*
 * Makes a GL texture behave as a set of lockable levels. The constructor creates every level in GL
 * filled with zeros. lockRect hands out a byte buffer that is either freshly zeroed, read back
 * from GL, or already kept for a dynamic texture. unlockRect uploads the buffer unless the lock
 * was read-only, then frees it for non-dynamic textures. Each step that binds the texture tells
 * the device afterwards.
 */
#include "platform/gl/cGlTexture.h"

#include "platform/gl/cGlDevice.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Platform::gl
{

namespace
{

// How one device format reaches GL: the internal format, and the layout and type of the client
// bytes. opaque makes alpha read as one through a swizzle.
struct sUpload
{
    GLint internal;
    GLenum format;
    GLenum type;
    bool opaque;
    // One channel holding alpha: its colour reads as white.
    bool alphaOnly = false;
};

// Pixels stay in the device's memory layout (A8R8G8B8 is bytes B, G, R, A); GL reads them in place.
sUpload uploadOf(eFormat format)
{
    switch (format)
    {
    case eFormat::x8r8g8b8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true};
    case eFormat::r8g8b8:
        return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, true};
    case eFormat::r5g6b5:
        // GL's packed 5_6_5 type keeps red in the high bits, the same order as R5G6B5, so plain
        // GL_RGB fits here.
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    case eFormat::a4r4g4b4:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case eFormat::a1r5g5b5:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case eFormat::x1r5g5b5:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true};
    case eFormat::a8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, true};
    // Formats not listed are sent as 4-byte BGRA with their alpha kept.
    default:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
    }
}

} // namespace

bool cGlTexture::supports(eFormat format)
{
    return formatBytes(format) != 0;
}

cGlTexture::cGlTexture(cGlDevice& device, UInt width, UInt height, UInt levelCount, UInt usage, eFormat format,
                       ePool pool)
    : m_device(device), m_format(format), m_pool(pool), m_usage(usage)
{
    m_device.addRef();
    m_device.objectCreated(pool);
    // A count of zero asks for the full chain down to 1x1. For example, 8x2 gives 8x2, 4x1, 2x1
    // and 1x1, so four levels.
    UInt count = levelCount;
    if (count == 0)
    {
        count = 1;
        for (UInt w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
            ++count;
    }
    f.GenTextures(1, &m_name);
    f.BindTexture(GL_TEXTURE_2D, m_name);
    // Alignment 1 lets rows of 2- or 3-byte pixels at odd widths be read tightly packed, matching
    // the pitch that lockRect reports.
    f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    sUpload upload = uploadOf(format);
    // A new texture reads as zeros. The zeros come from calloc, whose large blocks are fresh pages the upload only
    // reads, so making a texture costs no written copy of it.
    const size_t largest = static_cast<size_t>(width) * height * formatBytes(format);
    // The largest level's block serves every smaller level. The size is at least one byte so a
    // zero-size texture still gets a buffer.
    std::unique_ptr<void, decltype(&std::free)> zeros(std::calloc(std::max<size_t>(largest, 1), 1), &std::free);
    for (UInt i = 0, w = width, h = height; i < count; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
    {
        sLevel level;
        level.width = w;
        level.height = h;
        if (keepsBytes())
            level.bytes.assign(static_cast<size_t>(w) * h * formatBytes(format), 0);
        f.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), upload.internal, static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, upload.format, upload.type, zeros.get());
        m_levels.push_back(std::move(level));
    }
    f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Limiting the levels to the ones made lets GL sample a texture whose chain stops short of
    // 1x1.
    f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
    if (upload.opaque)
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // The shaders sample every texture alike: an alpha-only texture gives (1, 1, 1, a) through the swizzle.
    if (upload.alphaOnly)
    {
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // The texture was left bound to the active unit, so the device is told that the binding
    // changed.
    m_device.textureBindingChanged();
}

cGlTexture::~cGlTexture()
{
    m_device.forget(this);
    f.DeleteTextures(1, &m_name);
    m_device.objectDestroyed(m_pool);
    m_device.release();
}

UInt cGlTexture::release()
{
    UInt left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

eResult cGlTexture::getLevelDesc(UInt level, sSurfaceDesc& desc)
{
    if (level >= m_levels.size())
        return eResult::invalidCall;
    desc.format = m_format;
    desc.pool = m_pool;
    desc.usage = m_usage;
    desc.width = m_levels[level].width;
    desc.height = m_levels[level].height;
    return eResult::ok;
}

eResult cGlTexture::lockRect(UInt level, sLockedRect& locked, UInt flags)
{
    // A level holds at most one lock; a second lock fails until the level is unlocked.
    if (level >= m_levels.size() || m_levels[level].locked)
        return eResult::invalidCall;
    sLevel& target = m_levels[level];
    // A blank level is given zeros matching what the constructor uploaded, without a GL read. A
    // dynamic texture's kept bytes skip both branches.
    if (target.bytes.empty() && target.blank)
        target.bytes.assign(static_cast<size_t>(target.width) * target.height * formatBytes(m_format), 0);
    else if (target.bytes.empty())
        readBack(level);
    target.locked = true;
    target.readOnly = (flags & lock::readOnly) != 0;
    // The pitch has no padding. For example, a 3-pixel-wide r8g8b8 level gives 9.
    locked.pitch = static_cast<Int>(target.width * formatBytes(m_format));
    locked.bits = target.bytes.data();
    return eResult::ok;
}

eResult cGlTexture::unlockRect(UInt level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return eResult::invalidCall;
    sLevel& target = m_levels[level];
    target.locked = false;
    // A read-only lock uploads nothing and leaves blank unchanged, so a later lock still skips the
    // read back.
    if (!target.readOnly)
    {
        upload(level);
        target.blank = false;
    }
    // GL holds the pixels now; a later lock reads them back.
    if (!keepsBytes())
        std::vector<Byte>().swap(target.bytes);
    return eResult::ok;
}

void cGlTexture::readBack(UInt level)
{
    sLevel& target = m_levels[level];
    // The buffer is sized for the whole level before GetTexImage writes into it.
    target.bytes.resize(static_cast<size_t>(target.width) * target.height * formatBytes(m_format));
    sUpload upload = uploadOf(m_format);
    f.BindTexture(GL_TEXTURE_2D, m_name);
    // Pack alignment 1 mirrors the unpack setting, so read-back rows have the pitch that the lock
    // reports.
    f.PixelStorei(GL_PACK_ALIGNMENT, 1);
    f.GetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), upload.format, upload.type, target.bytes.data());
    m_device.textureBindingChanged();
}

void cGlTexture::upload(UInt level)
{
    const sLevel& source = m_levels[level];
    sUpload upload = uploadOf(m_format);
    f.BindTexture(GL_TEXTURE_2D, m_name);
    f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(source.width),
                    static_cast<GLsizei>(source.height), upload.format, upload.type, source.bytes.data());
    m_device.textureBindingChanged();
}

} // namespace Platform::gl
