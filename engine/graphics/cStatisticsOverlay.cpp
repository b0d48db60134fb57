/*
 * Builds and draws the text overlay. statisticsText formats the figures into lines, and textOut
 * collects lines in m_text. draw lays each character into a grid of cells, creates the font
 * texture and buffers on first need, writes four vertices per visible character and draws them as
 * indexed triangles. makeFont builds the texture once from overlayGlyphs; makeBuffers grows the
 * vertex and index buffers to a power-of-two capacity and writes the fixed indices once. If a
 * state block can be created, the device states are captured before drawing and reapplied
 * afterwards. releaseFont drops every device object and zeroes the capacity, so the next draw
 * recreates them.
 */
#include "engine/graphics/cStatisticsOverlay.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/overlayFont.h"
#include "engine/text/conversions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>

using namespace Platform;

namespace
{

// The font texture: 16 x 6 cells of 8 x 8 texels, each glyph in the top-left 5 x 7 of its cell.
constexpr UInt textureWidth = 128;
constexpr UInt textureHeight = 64;
constexpr UInt cellTexels = 8;
constexpr UInt cellsPerRow = 16;
// The part of a cell one character shows: the glyph and one column and one row of space.
constexpr Float shownWidth = 6;
constexpr Float shownHeight = 8;
// Each vertex is 24 bytes: three position floats, a 4-byte colour and two texture floats, six
// 4-byte values in all. This matches xyz | diffuse | tex1 and the put calls in draw.
constexpr UInt vertexSize = 24;
constexpr UInt vertexFormat = fvf::xyz | fvf::diffuse | fvf::tex1;

// Floats as a narrow stream writes them by default (six significant digits), widened.
WString number(Float value)
{
    // Uses the default stream precision, so 59.94 stays as written and 1234567.0 becomes
    // "1.23457e+06".
    std::ostringstream text;
    text << value;
    return toWString(text.str());
}

WString number(UInt value)
{
    return toWString(std::to_string(value));
}

void putFloat(Byte*& out, Float value)
{
    // memcpy writes into the locked bytes without needing Float alignment, then advances the
    // pointer by 4.
    std::memcpy(out, &value, 4);
    out += 4;
}

void putUInt(Byte*& out, UInt value)
{
    std::memcpy(out, &value, 4);
    out += 4;
}

} // namespace

cStatisticsOverlay::~cStatisticsOverlay()
{
    releaseFont();
}

WString cStatisticsOverlay::statisticsText(const sFigures& figures)
{
    WString text;
    if (figures.showTextureMemory)
    {
        // Each unit shift truncates, so 500000 bytes shows as 488 KBytes and 1536000 bytes as 1
        // MBytes.
        const UInt n = figures.textureMemory;
        text += u"Tex mem: ";
        if (n < 1024u)
            text += number(n) + u" Bytes\n";
        else if (n < 1048576u)
            text += number(n >> 10) + u" KBytes\n";
        else if (n < 1073741824u)
            text += number(n >> 20) + u" MBytes\n";
        else
            text += number(n >> 30) + u" GBytes\n";
    }
    if (figures.showFps)
        text += u"FPS: " + number(figures.fps) + u"\nPPS: " + number(figures.processRate) + u"\nTPS: " +
                number(figures.ticksPerSecond) + u"\n";
    if (figures.showTriangles)
        text += u"Triangles: " + number(figures.triangles) + u"\nChunks: " + number(figures.chunks) + u"\n";
    // The cursor lines need both the switch and hasCursor.
    if (figures.showCursorPos && figures.hasCursor)
        text += u"X: " + number(figures.cursor.x) + u"\nY: " + number(figures.cursor.y) + u"\n";
    return text;
}

void cStatisticsOverlay::releaseFont()
{
    if (m_font != nullptr)
        m_font->release();
    if (m_vertices != nullptr)
        m_vertices->release();
    if (m_indices != nullptr)
        m_indices->release();
    m_font = nullptr;
    m_vertices = nullptr;
    m_indices = nullptr;
    // With the capacity at zero, draw's capacity check recreates the buffers on the next draw.
    m_capacity = 0;
}

void cStatisticsOverlay::makeFont(iRenderDevice& device)
{
    iDeviceTexture* texture = nullptr;
    // Creates a 128 x 64 A8R8G8B8 texture with a single level in the managed pool.
    eResult result =
        device.createTexture(textureWidth, textureHeight, 1, 0, eFormat::a8r8g8b8, ePool::managed, texture);
    if (!succeeded(result) || texture == nullptr)
        raiseDirectXError(static_cast<Long>(result), "CreateTexture(...)");
    sLockedRect locked;
    if (!succeeded(texture->lockRect(0, locked, 0)))
    {
        // The texture is not yet stored in m_font, so it must be released here before raising.
        texture->release();
        raiseDirectXError(static_cast<Long>(eResult::invalidCall), "LockRect(...)");
    }
    auto* bytes = static_cast<Byte*>(locked.bits);
    // Rows start at multiples of the pitch, which can exceed 128 * 4 bytes. Only the first 512
    // bytes of each row are cleared, and those are the only bytes the texture coordinates reach.
    for (UInt y = 0; y < textureHeight; ++y)
        std::memset(bytes + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch), 0, textureWidth * 4);
    // A set glyph bit is opaque white; the vertex colour tints it.
    for (UInt glyph = 0; glyph < overlayGlyphCount; ++glyph)
    {
        // For example, glyph 17 has its cell at texel column 8 and row 8.
        UInt left = (glyph % cellsPerRow) * cellTexels;
        UInt top = (glyph / cellsPerRow) * cellTexels;
        // Each glyph row reads its five columns from bit 0x10 down to bit 0x01, so column 0 is
        // leftmost.
        for (UInt row = 0; row < overlayGlyphHeight; ++row)
            for (UInt column = 0; column < overlayGlyphWidth; ++column)
                if (overlayGlyphs[glyph][row] & (0x10u >> column))
                    std::memset(bytes + static_cast<size_t>(top + row) * static_cast<size_t>(locked.pitch) +
                                    (left + column) * 4,
                                0xFF, 4);
    }
    texture->unlockRect(0);
    m_font = texture;
}

void cStatisticsOverlay::makeBuffers(iRenderDevice& device, UInt glyphs)
{
    if (m_vertices != nullptr)
        m_vertices->release();
    if (m_indices != nullptr)
        m_indices->release();
    m_vertices = nullptr;
    m_indices = nullptr;
    m_capacity = 0;
    eResult result =
        device.createVertexBuffer(glyphs * 4 * vertexSize, usage::writeOnly, vertexFormat, ePool::managed, m_vertices);
    if (!succeeded(result) || m_vertices == nullptr)
        raiseDirectXError(static_cast<Long>(result), "CreateVertexBuffer(...)");
    // Allocates six 16-bit indices, 12 bytes, per character.
    result = device.createIndexBuffer(glyphs * 6 * 2, usage::writeOnly, eFormat::index16, ePool::managed, m_indices);
    if (!succeeded(result) || m_indices == nullptr)
        raiseDirectXError(static_cast<Long>(result), "CreateIndexBuffer(...)");
    // The indices never change: two triangles per character.
    Byte* data = nullptr;
    if (!succeeded(m_indices->lock(0, glyphs * 12, data, 0)))
        raiseDirectXError(static_cast<Long>(eResult::invalidCall), "Lock(...)");
    for (UInt i = 0; i < glyphs; ++i)
    {
        // Character i uses vertices 4i to 4i + 3 as triangles (0, 1, 2) and (0, 2, 3) of its quad.
        // At 16384 characters the last vertex is 65535, the largest value a 16-bit index holds.
        const UInt16 first = static_cast<UInt16>(4 * i);
        const UInt16 corners[6] = {first, static_cast<UInt16>(first + 1), static_cast<UInt16>(first + 2),
                                   first, static_cast<UInt16>(first + 2), static_cast<UInt16>(first + 3)};
        std::memcpy(data + 12 * i, corners, 12);
    }
    m_indices->unlock();
    m_capacity = glyphs;
}

void cStatisticsOverlay::setState(iRenderDevice& device, eRenderState state, UInt value)
{
    UInt current = 0;
    // If the read fails, the value is written anyway.
    if (!succeeded(device.getRenderState(state, current)) || current != value)
        device.setRenderState(state, value);
}

void cStatisticsOverlay::setStage(iRenderDevice& device, eStageState state, UInt value)
{
    UInt current = 0;
    if (!succeeded(device.getTextureStageState(0, state, current)) || current != value)
        device.setTextureStageState(0, state, value);
}

void cStatisticsOverlay::draw(iRenderDevice& device, Int width, Int height, UInt color)
{
    Engine::guard("void cStatisticsOverlay::draw()", [&] {
        WString text;
        // Swapping leaves m_text empty before anything can raise, so the text is used once whether
        // or not it is drawn.
        text.swap(m_text);
        m_drawn = 0;
        // Counts whole cells only: 800 x 600 pixels gives 66 columns and 37 rows. A negative size
        // gives no cells.
        const Int columns = std::max(width, 0) / cellWidth;
        const Int rows = std::max(height, 0) / cellHeight;
        // The characters that land inside the area; the rest is clipped.
        struct sGlyph
        {
            Int column;
            Int row;
            UInt index;
        };
        std::vector<sGlyph> glyphs;
        Int column = 0, row = 0;
        // Every character other than a line break advances the column, including spaces and
        // clipped characters, so the positions on a line do not depend on clipping.
        for (char16_t c : text)
        {
            if (c == u'\n')
            {
                column = 0;
                ++row;
                continue;
            }
            if (c == u'\t')
                c = u' ';
            if (c < 32 || c > 126)
                c = u'?';
            // A space takes a cell but gets no quad. The glyph index counts from
            // overlayFirstGlyph, and the glyph list never exceeds maxGlyphs.
            if (c != u' ' && column < columns && row < rows && glyphs.size() < maxGlyphs)
                glyphs.push_back({column, row, static_cast<UInt>(c) - overlayFirstGlyph});
            ++column;
        }
        // When no character is visible, no device object is created and m_drawn stays 0.
        if (glyphs.empty())
            return;

        if (m_font == nullptr)
            makeFont(device);
        // Capacity grows to a power of two, at least 256 and at most maxGlyphs. For example, 300
        // characters get 512 and 10 get 256.
        if (m_capacity < glyphs.size())
            makeBuffers(device, std::min<UInt>(maxGlyphs,
                                               std::max<UInt>(256, std::bit_ceil(static_cast<UInt>(glyphs.size())))));
        Byte* out = nullptr;
        // Locks only the bytes of this draw's characters.
        if (!succeeded(m_vertices->lock(0, static_cast<UInt>(glyphs.size()) * 4 * vertexSize, out, 0)))
            raiseDirectXError(static_cast<Long>(eResult::invalidCall), "Lock(...)");
        for (const sGlyph& glyph : glyphs)
        {
            // Pixel centres lie on whole numbers: the quad starts half a pixel before its first pixel.
            const Float left = static_cast<Float>(glyph.column * cellWidth) - 0.5f;
            const Float top = static_cast<Float>(glyph.row * cellHeight) - 0.5f;
            // For example, glyph 33 lies in cell column 1, row 2, so u0 = 8 / 128 = 0.0625, v0 =
            // 16 / 64 = 0.25, u1 = 0.109375 and v1 = 0.375. The 12 x 16 pixel cell shows 6 x 8
            // texels, each texel 2 x 2 pixels.
            const Float u0 = static_cast<Float>((glyph.index % cellsPerRow) * cellTexels) / textureWidth;
            const Float v0 = static_cast<Float>((glyph.index / cellsPerRow) * cellTexels) / textureHeight;
            const Float u1 = u0 + shownWidth / textureWidth;
            const Float v1 = v0 + shownHeight / textureHeight;
            const Float corners[4][4] = {{left, top, u0, v0},
                                         {left + cellWidth, top, u1, v0},
                                         {left + cellWidth, top + cellHeight, u1, v1},
                                         {left, top + cellHeight, u0, v1}};
            for (const auto& corner : corners)
            {
                // The write order (x, y, z, colour, u, v) must match vertexFormat and the 24-byte
                // vertexSize.
                putFloat(out, corner[0]);
                putFloat(out, corner[1]);
                putFloat(out, 0.0f);
                putUInt(out, color);
                putFloat(out, corner[2]);
                putFloat(out, corner[3]);
            }
        }
        m_vertices->unlock();

        // Everything the overlay changes is put back afterwards, so the next frame starts as this one ended.
        UInt block = 0;
        // Without a state block the text is still drawn, but the changed states are not put back.
        Bool saved = succeeded(device.createStateBlock(block));
        setState(device, eRenderState::alphaBlendEnable, 1);
        setState(device, eRenderState::srcBlend, static_cast<UInt>(eBlend::srcAlpha));
        setState(device, eRenderState::destBlend, static_cast<UInt>(eBlend::invSrcAlpha));
        // An alpha test with reference 0 skips the fully clear texels around each glyph.
        setState(device, eRenderState::alphaTestEnable, 1);
        setState(device, eRenderState::alphaFunc, static_cast<UInt>(eCompare::greater));
        setState(device, eRenderState::alphaRef, 0);
        // Depth and stencil are off, so the text is drawn over everything regardless of depth.
        setState(device, eRenderState::zEnable, 0);
        setState(device, eRenderState::zWriteEnable, 0);
        setState(device, eRenderState::stencilEnable, 0);
        setState(device, eRenderState::cullMode, static_cast<UInt>(eCull::none));
        setState(device, eRenderState::lighting, 0);
        setState(device, eRenderState::vertexBlend, static_cast<UInt>(eVertexBlend::disable));
        setState(device, eRenderState::indexedVertexBlendEnable, 0);
        // Modulating the diffuse colour with the texture gives glyph texels the passed colour,
        // while clear texels stay transparent.
        setStage(device, eStageState::colorOp, static_cast<UInt>(eTextureOp::modulate));
        setStage(device, eStageState::colorArg1, textureArg::diffuse);
        setStage(device, eStageState::colorArg2, textureArg::texture);
        setStage(device, eStageState::alphaOp, static_cast<UInt>(eTextureOp::modulate));
        setStage(device, eStageState::alphaArg1, textureArg::diffuse);
        setStage(device, eStageState::alphaArg2, textureArg::texture);
        setStage(device, eStageState::texCoordIndex, 0);
        // Point filtering keeps each doubled texel as a sharp 2 x 2 block.
        setStage(device, eStageState::magFilter, static_cast<UInt>(eFilter::point));
        setStage(device, eStageState::minFilter, static_cast<UInt>(eFilter::point));
        setStage(device, eStageState::addressU, static_cast<UInt>(eAddress::clamp));
        setStage(device, eStageState::addressV, static_cast<UInt>(eAddress::clamp));
        device.setTransform(transform::world, sMatrix::identity());
        device.setTransform(transform::view, sMatrix::identity());
        device.setTexture(0, m_font);
        device.setStreamSource(0, m_vertices, vertexSize);
        device.setIndices(m_indices, 0);
        device.setVertexShader(vertexFormat);
        const UInt count = static_cast<UInt>(glyphs.size());
        // Draws 4 * count vertices from index 0 as 2 * count triangles.
        device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4 * count, 0, 2 * count);
        m_drawn = count;
        if (saved)
        {
            // The block is applied to restore the states, then deleted so each draw creates its
            // own.
            device.applyStateBlock(block);
            device.deleteStateBlock(block);
        }
    });
}
