// The renderer's sprite batching: sprites and elements become the frame's vertices and indices at once, records
// of one device state share a chunk, and renderScene draws the chunks with the states their RenderType asks for.
#include "engine/graphics/cGraphics.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/iShaderHandle.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Platform;

namespace
{

// The RenderType bits the renderer reads.
namespace renderBit
{
constexpr UInt destColorBlend = 0x1;
constexpr UInt opaque = 0x2;
constexpr UInt mask = 0x4;
constexpr UInt stencilTest = 0x8;
constexpr UInt clearStencil = 0x10;
constexpr UInt linear = 0x20;
constexpr UInt destColorBlend2 = 0x40;
constexpr UInt anisotropic = 0x80;
constexpr UInt alphaRef160 = 0x100;
constexpr UInt wrap = 0x200;
constexpr UInt ownAlphaRef = 0x400;
constexpr UInt noColour = 0x2000;
constexpr UInt mirror = 0x4000;
constexpr UInt mask2 = 0x8000;
} // namespace renderBit

// Texels whose alpha is above this mark the stencil in a mask pass.
constexpr UInt maskAlphaRef = 136;
constexpr UInt alphaRef160 = 160;

// The frame's vertex: position, colour, texture coordinates (24 bytes).
struct sVertex
{
    Float x, y, z;
    UInt color;
    Float u, v;
};
static_assert(sizeof(sVertex) == cGraphics::spriteVertexSize);

// 16-bit indices reach this many vertices.
constexpr std::uint64_t maxFrameVertices = 65536;

// Writes one frame vertex into the locked buffer from plain values: a vertex built elsewhere and copied in would
// make every sprite wait for its own stores to be read back. z (0.0f, all bits clear) and the colour go in one
// store, the texture coordinates in another: a frame of sprites is bound by its stores.
inline void putVertex(Byte* out, Float x, Float y, UInt color, Float u, Float v)
{
    std::memcpy(out, &x, 4);
    std::memcpy(out + 4, &y, 4);
    const std::uint64_t zColor = static_cast<std::uint64_t>(color) << 32;
    std::memcpy(out + 8, &zColor, 8);
    const std::uint64_t uv =
        static_cast<std::uint64_t>(std::bit_cast<UInt>(u)) | static_cast<std::uint64_t>(std::bit_cast<UInt>(v)) << 32;
    std::memcpy(out + 16, &uv, 8);
}

inline void putIndex(Byte* out, UInt16 index)
{
    std::memcpy(out, &index, 2);
}

// Where sprite corners land on the screen: scaled and moved into the letterbox when full screen, else moved half a
// pixel so that texel centres meet pixel centres.
struct sPlacement
{
    Float sx, sy, ox, oy;
};

// Writes a one-cell sprite: its corners in the order top-left, top-right, bottom-left, bottom-right at base, and
// the two triangles that cover them. The one writer of both the common sprite and the general path.
[[gnu::always_inline]] inline void putQuad(Byte* vertexOut, Byte* indexOut, UInt base, const iGraphics::sSprite& sprite,
                                           Float ku, Float kv, const sPlacement& at)
{
    const auto& c = sprite.corner;
    const auto& uv = sprite.uv;
    const Float left = uv.left * ku, top = uv.top * kv, right = uv.right * ku, bottom = uv.bottom * kv;
    constexpr std::size_t size = cGraphics::spriteVertexSize;
    putVertex(vertexOut, c[0].x * at.sx + at.ox, c[0].y * at.sy + at.oy, c[0].color, left, top);
    putVertex(vertexOut + size, c[1].x * at.sx + at.ox, c[1].y * at.sy + at.oy, c[1].color, right, top);
    putVertex(vertexOut + 2 * size, c[2].x * at.sx + at.ox, c[2].y * at.sy + at.oy, c[2].color, left, bottom);
    putVertex(vertexOut + 3 * size, c[3].x * at.sx + at.ox, c[3].y * at.sy + at.oy, c[3].color, right, bottom);
    // The six indices b, b+2, b+1, b+1, b+2, b+3 in two stores, as the 16-bit stores of a little-endian host
    // would lay them out.
    static_assert(std::endian::native == std::endian::little);
    const auto index = [base](UInt step) { return static_cast<std::uint64_t>(static_cast<UInt16>(base + step)); };
    const std::uint64_t first = index(0) | index(2) << 16 | index(1) << 32 | index(1) << 48;
    const auto second = static_cast<std::uint32_t>(index(2) | index(3) << 16);
    std::memcpy(indexOut, &first, 8);
    std::memcpy(indexOut + 8, &second, 4);
}

UInt mixColor(const UInt (&colors)[4], Float s, Float t)
{
    const Float w0 = (1 - t) * (1 - s), w1 = (1 - t) * s, w2 = t * (1 - s), w3 = t * s;
    UInt result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        auto channel = [&](UInt color) { return static_cast<Float>((color >> shift) & 0xFF) / 255.0f; };
        Float value =
            w0 * channel(colors[0]) + w1 * channel(colors[1]) + w2 * channel(colors[2]) + w3 * channel(colors[3]);
        UInt byte = value >= 1.0f ? 255u : value <= 0.0f ? 0u : static_cast<UInt>(value * 255.0f + 0.5f);
        result |= byte << shift;
    }
    return result;
}

Bool isListType(UInt drawType)
{
    return drawType == 0 || drawType == static_cast<UInt>(ePrimitive::triangleList);
}

// The rectangle around some vertices of the frame's buffer, in the space both the mask and the stencil test draw
// in; none when a coordinate is not a finite number (nothing can then be said of where they land).
std::optional<cGraphics::sArea> areaOf(const Byte* vertices, UInt first, UInt count)
{
    constexpr Float far = std::numeric_limits<Float>::infinity();
    cGraphics::sArea area{far, far, -far, -far};
    for (UInt i = first; i - first < count; ++i)
    {
        Float x = 0, y = 0;
        std::memcpy(&x, vertices + static_cast<std::size_t>(i) * cGraphics::spriteVertexSize, 4);
        std::memcpy(&y, vertices + static_cast<std::size_t>(i) * cGraphics::spriteVertexSize + 4, 4);
        if (!std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        area.left = std::min(area.left, x);
        area.top = std::min(area.top, y);
        area.right = std::max(area.right, x);
        area.bottom = std::max(area.bottom, y);
    }
    return area;
}

// Whether two rectangles may share a pixel; a pixel of margin keeps rounding at the edges on the safe side.
Bool mayMeet(const cGraphics::sArea& a, const cGraphics::sArea& b)
{
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

} // namespace

SHADER cGraphics::shaderHandleOf(const iResource* shader)
{
    const auto* handle = dynamic_cast<const iShaderHandle*>(shader);
    return handle != nullptr ? handle->getShaderHandle() : 0;
}

void cGraphics::lockBuffers()
{
    m_locked_indices = nullptr;
    m_locked_vertices = nullptr;
    if (!succeeded(m_indices->lock(0, m_index_capacity * 2, m_locked_indices, lock::discard)) ||
        !succeeded(m_vertices->lock(0, m_vertex_capacity * spriteVertexSize, m_locked_vertices, lock::discard)) ||
        m_locked_indices == nullptr || m_locked_vertices == nullptr)
        raiseDirectXError(static_cast<Long>(eResult::invalidCall), "Lock(...)");
}

void cGraphics::unlockBuffers()
{
    m_indices->unlock();
    m_vertices->unlock();
    m_locked_indices = nullptr;
    m_locked_vertices = nullptr;
}

void cGraphics::openScene()
{
    if (m_scene_open)
        return;
    m_device->clear(clear::target | clear::zBuffer | clear::stencil, m_show_triangles ? 0xFF000000u : m_back_color,
                    0.0f, 0);
    m_device->beginScene();
    m_scene_open = true;
}

void cGraphics::flushChunks()
{
    Engine::guard("void cGraphics::flushChunks()", [&] {
        unlockBuffers();
        if (m_chunk.primitive_count != 0 || m_chunk.unit != nullptr || m_chunk.nova != nullptr)
            m_chunks.push_back(m_chunk);
        openScene();
        renderScene();
        m_flushed_chunks += static_cast<UInt>(m_chunks.size());
        m_chunks.clear();
        m_chunk = sChunk{};
        m_frame_vertices += m_output_vertex_counter;
        m_frame_indices += m_output_index_counter;
        m_output_vertex_counter = 0;
        m_output_index_counter = 0;
        lockBuffers();
    });
}

Bool cGraphics::reserveGeometry(std::uint64_t vertices, std::uint64_t indices)
{
    if (m_output_vertex_counter + vertices <= m_vertex_capacity && m_output_index_counter + indices <= m_index_capacity)
        return true;
    if (vertices > maxFrameVertices || indices > 6ull * maxReserveSpriteCount)
    {
        if (!m_overflow_logged)
            sysLog("[cGraphics] A draw record of " + std::to_string(vertices) + " vertices and " +
                   std::to_string(indices) + " indices is beyond what the frame's buffers can hold; left out.");
        m_overflow_logged = true;
        return false;
    }
    // The buffers are full: what the frame holds so far is drawn, and the buffers start again.
    flushChunks();
    if (vertices <= m_vertex_capacity && indices <= m_index_capacity)
        return true;
    // The record alone is larger than the buffers: they grow now, between two draws of the frame.
    std::uint64_t sprites = std::max((vertices + 3) / 4, (indices + 5) / 6);
    UInt wanted = static_cast<UInt>(std::min<std::uint64_t>(
        std::max<std::uint64_t>(sprites, 2ull * m_reserve_sprite_count), maxReserveSpriteCount));
    unlockBuffers();
    m_in_frame = false;
    resizeBuffers(wanted);
    m_in_frame = true;
    lockBuffers();
    return true;
}

void cGraphics::cutChunk(const sRecordState& state)
{
    m_chunks.push_back(m_chunk);
    sChunk next;
    next.first_vertex = m_chunk.first_vertex + m_chunk.vertex_count;
    next.first_index = m_output_index_counter;
    next.texture = state.texture;
    next.shader = state.shader;
    next.constants = state.constants;
    next.render_type = state.renderType;
    next.alpha_ref = state.alphaRef;
    next.draw_type = state.drawType;
    m_chunk = next;
}

void cGraphics::openChunk(const sRecordState& state, Bool element)
{
    Engine::guard("if ( m_output_vertex_counter && ())", [&] {
        // A fan or a strip is one shape: it never shares a chunk with what came before.
        Bool ownChunk = element && !isListType(state.drawType);
        Bool differs = m_chunk.texture != state.texture || m_chunk.render_type != state.renderType ||
                       m_chunk.alpha_ref != state.alphaRef || m_chunk.shader != state.shader ||
                       m_chunk.constants != state.constants || (element && m_chunk.draw_type != state.drawType);
        if (m_chunk.unit != nullptr || m_chunk.nova != nullptr || (!element && m_chunk.draw_type != 0) ||
            (m_output_vertex_counter != 0 && (differs || ownChunk)))
            cutChunk(state);
        // The first geometry of the frame takes over the empty chunk beginRender prepared.
        if (m_output_vertex_counter == 0)
        {
            m_chunk.texture = state.texture;
            m_chunk.render_type = state.renderType;
            m_chunk.alpha_ref = state.alphaRef;
            m_chunk.shader = state.shader;
            m_chunk.constants = state.constants;
            m_chunk.draw_type = state.drawType;
        }
    });
}

void cGraphics::render(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef)
{
    // The common sprite (one cell of a loaded texture, no shader, the state of the sprite before it and room in
    // the buffers) is written here by reads and stores alone, which cannot throw; every other goes the whole way.
    const cAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr;
    if (atlas != nullptr && sprite.subdivision == 1 && sprite.shader == nullptr && m_in_frame &&
        m_output_vertex_counter != 0 && m_output_vertex_counter + 4 <= m_vertex_capacity &&
        m_output_index_counter + 6 <= m_index_capacity && m_chunk.texture == atlas->getTexture() &&
        m_chunk.texture != nullptr && m_chunk.shader == 0 && m_chunk.unit == nullptr && m_chunk.nova == nullptr &&
        m_chunk.draw_type == 0 && m_chunk.render_type == renderType &&
        m_chunk.alpha_ref == static_cast<Byte>(alphaRef) && m_chunk.constants == sprite.constants)
    {
        const UInt base = m_output_vertex_counter;
        putQuad(m_locked_vertices + static_cast<std::size_t>(base) * spriteVertexSize,
                m_locked_indices + static_cast<std::size_t>(m_output_index_counter) * 2, base, sprite,
                atlas->getUScale(), atlas->getVScale(),
                m_fullscreen ? sPlacement{m_scale_x, m_scale_y, m_offset_x, m_offset_y}
                             : sPlacement{1.0f, 1.0f, -0.5f, -0.5f});
        m_chunk.vertex_count += 4;
        m_chunk.primitive_count += 2;
        m_output_vertex_counter = base + 4;
        m_output_index_counter += 6;
        return;
    }
    renderSprite(sprite, texture, renderType, alphaRef);
}

void cGraphics::renderSprite(const sSprite& sprite, cTexture* texture, UInt renderType, UInt alphaRef)
{
    Engine::guard(
        "void cGraphics::render(const iGraphics::sSprite& _sprite, cTexture* _texture, DWORD _render_type, BYTE "
        "_alpha_ref)",
        [&] {
            // A texture without a device texture (a web picture not yet arrived) has nothing to show.
            Platform::iDeviceTexture* deviceTexture = nullptr;
            Float ku = 1.0f, kv = 1.0f;
            if (texture != nullptr)
            {
                cAtlas* atlas = texture->getAtlas();
                deviceTexture = atlas != nullptr ? atlas->getTexture() : nullptr;
                if (deviceTexture == nullptr)
                    return;
                ku = atlas->getUScale();
                kv = atlas->getVScale();
            }
            // No cells, nothing to draw.
            const std::uint64_t n = sprite.subdivision;
            if (!m_in_frame || n == 0)
                return;
            const std::uint64_t vertexCount = (n + 1) * (n + 1);
            const std::uint64_t indexCount = 6 * n * n;
            if ((m_output_vertex_counter + vertexCount > m_vertex_capacity ||
                 m_output_index_counter + indexCount > m_index_capacity) &&
                !reserveGeometry(vertexCount, indexCount))
                return;

            // Most sprites continue the chunk of the one before; only a change of state opens another.
            const SHADER shader = sprite.shader != nullptr ? shaderHandleOf(sprite.shader) : 0;
            const Bool continues = m_output_vertex_counter != 0 && m_chunk.unit == nullptr && m_chunk.nova == nullptr &&
                                   m_chunk.draw_type == 0 && m_chunk.texture == deviceTexture &&
                                   m_chunk.render_type == renderType &&
                                   m_chunk.alpha_ref == static_cast<Byte>(alphaRef) && m_chunk.shader == shader &&
                                   m_chunk.constants == sprite.constants;
            if (!continues)
            {
                sRecordState state;
                state.texture = deviceTexture;
                state.renderType = renderType;
                state.alphaRef = static_cast<Byte>(alphaRef);
                state.shader = shader;
                state.constants = sprite.constants;
                openChunk(state, false);
                m_chunk.nova = nullptr;
                m_chunk.draw_type = 0;
            }

            const UInt base = m_output_vertex_counter;
            Byte* vertexOut = m_locked_vertices + static_cast<std::size_t>(base) * spriteVertexSize;
            Byte* indexOut = m_locked_indices + static_cast<std::size_t>(m_output_index_counter) * 2;
            const sPlacement at = m_fullscreen ? sPlacement{m_scale_x, m_scale_y, m_offset_x, m_offset_y}
                                               : sPlacement{1.0f, 1.0f, -0.5f, -0.5f};

            if (n == 1)
                putQuad(vertexOut, indexOut, base, sprite, ku, kv, at);
            else
            {
                const auto& c = sprite.corner;
                const auto& uv = sprite.uv;
                const Float sx = at.sx, sy = at.sy, ox = at.ox, oy = at.oy;
                const UInt colors[4] = {c[0].color, c[1].color, c[2].color, c[3].color};
                const UInt side = static_cast<UInt>(n);
                for (UInt j = 0; j <= side; ++j)
                {
                    const Float t = static_cast<Float>(j) / static_cast<Float>(side);
                    for (UInt i = 0; i <= side; ++i, vertexOut += spriteVertexSize)
                    {
                        const Float s = static_cast<Float>(i) / static_cast<Float>(side);
                        const Float x = c[0].x + s * (c[1].x - c[0].x) + t * (c[2].x - c[0].x) +
                                        s * t * (c[3].x - c[1].x - c[2].x + c[0].x);
                        const Float y = c[0].y + s * (c[1].y - c[0].y) + t * (c[2].y - c[0].y) +
                                        s * t * (c[3].y - c[1].y - c[2].y + c[0].y);
                        putVertex(vertexOut, x * sx + ox, y * sy + oy, mixColor(colors, s, t),
                                  (uv.left + s * (uv.right - uv.left)) * ku, (uv.top + t * (uv.bottom - uv.top)) * kv);
                    }
                }
                for (UInt j = 0; j < side; ++j)
                    for (UInt i = 0; i < side; ++i, indexOut += 12)
                    {
                        const UInt16 a = static_cast<UInt16>(base + j * (side + 1) + i);
                        const UInt16 b = static_cast<UInt16>(a + side + 1);
                        putIndex(indexOut, a);
                        putIndex(indexOut + 2, b);
                        putIndex(indexOut + 4, static_cast<UInt16>(a + 1));
                        putIndex(indexOut + 6, static_cast<UInt16>(a + 1));
                        putIndex(indexOut + 8, b);
                        putIndex(indexOut + 10, static_cast<UInt16>(b + 1));
                    }
            }

            m_chunk.vertex_count += static_cast<UInt>(vertexCount);
            m_chunk.primitive_count += static_cast<UInt>(2 * n * n);
            m_output_vertex_counter += static_cast<UInt>(vertexCount);
            m_output_index_counter += static_cast<UInt>(indexCount);
        });
}

void cGraphics::render(const sSprite& sprite, const String& textureName, UInt renderType, UInt alphaRef)
{
    Engine::guard("void cGraphics::render(const iGraphics::sSprite& _sprite, const String& _texture, DWORD "
                  "_render_type, BYTE _alpha_ref)",
                  [&] {
                      if (textureName.empty())
                      {
                          render(sprite, static_cast<cTexture*>(nullptr), renderType, alphaRef);
                          return;
                      }
                      auto* cache = cResourceManager::getInstance();
                      if (cache == nullptr)
                          throw "No resource cache for the texture " + textureName;
                      // The texture stays cached until the end of the frame, whatever its count.
                      cTexture* texture = cache->getTexture(textureName);
                      try
                      {
                          render(sprite, texture, renderType, 0);
                      }
                      catch (...)
                      {
                          texture->release();
                          throw;
                      }
                      texture->release();
                  });
}

void cGraphics::render(const sElement& element, cTexture* texture, UInt renderType, UInt drawType, UInt alphaRef)
{
    Engine::guard(
        "void cGraphics::render(const iGraphics::sElement& _element, cTexture* _texture, DWORD _render_type, DWORD "
        "_draw_type, BYTE _alpha_ref)",
        [&] {
            if (!m_in_frame || !isDrawable(texture))
                return;
            const std::uint64_t count = element.vertices.size();
            // A list draws whole triangles; a fan or a strip one triangle per vertex after the second.
            const std::uint64_t primitives = isListType(drawType) ? count / 3 : (count >= 3 ? count - 2 : 0);
            if (primitives == 0)
                return;
            if (!reserveGeometry(count, count))
                return;

            sRecordState state;
            if (texture != nullptr)
                if (cAtlas* atlas = texture->getAtlas())
                    state.texture = atlas->getTexture();
            state.renderType = renderType;
            state.alphaRef = static_cast<Byte>(alphaRef);
            state.shader = element.shader != nullptr ? shaderHandleOf(element.shader) : 0;
            state.constants = element.constants;
            state.drawType = drawType;
            openChunk(state, true);

            const UInt base = m_output_vertex_counter;
            Byte* vertexOut = m_locked_vertices + static_cast<std::size_t>(base) * spriteVertexSize;
            Byte* indexOut = m_locked_indices + static_cast<std::size_t>(m_output_index_counter) * 2;
            const Bool fullscreen = m_fullscreen;
            const Float sx = fullscreen ? m_scale_x : 1.0f, sy = fullscreen ? m_scale_y : 1.0f;
            const Float ox = fullscreen ? m_offset_x : -0.5f, oy = fullscreen ? m_offset_y : -0.5f;
            UInt k = 0;
            for (const sElementVertex& in : element.vertices)
            {
                const sVertex vertex = {in.x * sx + ox, in.y * sy + oy, 0.0f, in.color, in.u, in.v};
                std::memcpy(vertexOut, &vertex, sizeof(vertex));
                vertexOut += spriteVertexSize;
                const UInt16 index = static_cast<UInt16>(base + k++);
                std::memcpy(indexOut, &index, sizeof(index));
                indexOut += 2;
            }

            m_chunk.vertex_count += static_cast<UInt>(count);
            m_chunk.primitive_count += static_cast<UInt>(primitives);
            m_output_vertex_counter += static_cast<UInt>(count);
            m_output_index_counter += static_cast<UInt>(count);
            m_chunk.nova = nullptr;
        });
}

Bool cGraphics::findUnseenChunks()
{
    m_unseen_chunks.clear();
    m_mask_areas.clear();
    // Set when a mask marked the stencil where the record cannot tell (a unit, a shader, geometry out of reach).
    Bool maskedEverywhere = false;
    auto visit = [&](const sChunk& chunk) -> Bool {
        const UInt type = chunk.render_type;
        const Bool marks = (type & (renderBit::mask | renderBit::mask2)) != 0;
        const Bool inBuffer = chunk.first_vertex <= m_output_vertex_counter &&
                              chunk.vertex_count <= m_output_vertex_counter - chunk.first_vertex;
        // As renderScene draws it: the clear, the chunk's mask pass, then its colour.
        if (type & renderBit::clearStencil)
        {
            m_mask_areas.clear();
            maskedEverywhere = false;
        }
        // A particle chunk's mask pass draws nothing.
        if (marks && chunk.nova == nullptr && !maskedEverywhere)
        {
            std::optional<sArea> area;
            if (chunk.unit == nullptr && chunk.shader == 0 && inBuffer)
                area = areaOf(m_locked_vertices, chunk.first_vertex, chunk.vertex_count);
            if (!area)
                maskedEverywhere = true;
            else if (chunk.primitive_count != 0)
                m_mask_areas.push_back(*area);
        }

        Bool unseen = false;
        if (chunk.nova != nullptr)
        {
            if (isNovaPlacementDue(*chunk.nova))
                return false;
            // An effect that shows particles is listed by the box they reach.
            unseen = isNovaChunkUnseen(*chunk.nova);
        }
        else if (chunk.unit != nullptr)
            return false;
        else if (!marks && (type & renderBit::noColour))
            unseen = true;
        else if (!marks && (type & renderBit::stencilTest) && chunk.shader == 0 && !maskedEverywhere && inBuffer &&
                 chunk.primitive_count != 0)
        {
            const std::optional<sArea> area = areaOf(m_locked_vertices, chunk.first_vertex, chunk.vertex_count);
            unseen = area && std::none_of(m_mask_areas.begin(), m_mask_areas.end(),
                                          [&](const sArea& mask) { return mayMeet(*area, mask); });
        }
        m_unseen_chunks.push_back(unseen);
        return true;
    };
    for (const sChunk& chunk : m_chunks)
        if (!visit(chunk))
            return false;
    return visit(m_chunk);
}

void cGraphics::drawChunkGeometry(const sChunk& chunk)
{
    // Particle chunks are drawn by the particle bridge and units by the mesh renderer, not from these buffers.
    if (chunk.nova != nullptr || chunk.unit != nullptr || chunk.primitive_count == 0)
        return;
    ePrimitive type = chunk.draw_type != 0 ? static_cast<ePrimitive>(chunk.draw_type) : ePrimitive::triangleList;
    // A frame drawn in part sends only what may reach its area.
    if (const sAreaDraw* draw = areaDrawOf(chunk))
    {
        if (draw->skip)
            return;
        m_device->drawIndexedPrimitive(type, draw->firstVertex, draw->vertexCount, draw->firstIndex,
                                       draw->primitiveCount);
        m_triangles += draw->primitiveCount;
        return;
    }
    m_device->drawIndexedPrimitive(type, chunk.first_vertex, chunk.vertex_count, chunk.first_index,
                                   chunk.primitive_count);
    m_triangles += chunk.primitive_count;
}

void cGraphics::renderScene()
{
    Engine::guard("void cGraphics::renderScene()", [&] {
        auto value = [](auto e) { return static_cast<UInt>(e); };
        bindFrameBuffers();
        // The first mask pass of a frame draws before any chunk has chosen a vertex format.
        m_device->setVertexShader(spriteVertexFormat);
        for (const sChunk& chunk : m_chunks)
        {
            const UInt type = chunk.render_type;
            // Wireframe shows the triangles alone.
            m_device->setTexture(0, m_wireframe ? nullptr : chunk.texture);

            if (type & renderBit::clearStencil)
                m_device->clear(clear::stencil, 0, 0.0f, 0);

            if (type & (renderBit::mask | renderBit::stencilTest | renderBit::mask2))
            {
                if (type & (renderBit::mask | renderBit::mask2))
                {
                    setRenderState(eRenderState::stencilEnable, 1);
                    setRenderState(eRenderState::stencilFunc, value(eCompare::always));
                    setRenderState(eRenderState::stencilRef, 1);
                    setRenderState(eRenderState::stencilMask, 0xFFFFFFFFu);
                    setRenderState(eRenderState::stencilWriteMask, 0xFFFFFFFFu);
                    setRenderState(eRenderState::stencilZFail, value(eStencilOp::keep));
                    setRenderState(eRenderState::stencilFail, value(eStencilOp::keep));
                    setRenderState(eRenderState::stencilPass, value(eStencilOp::replace));
                    setRenderState(eRenderState::alphaRef, maskAlphaRef);
                    setRenderState(eRenderState::srcBlend, value(eBlend::zero));
                    setRenderState(eRenderState::destBlend, value(eBlend::one));
                    // The mask marks only where its texels pass the alpha test and leaves the colours as
                    // they are, whatever the chunk before it switched off.
                    setRenderState(eRenderState::alphaBlendEnable, 1);
                    setRenderState(eRenderState::alphaTestEnable, 1);
                    if (chunk.unit != nullptr)
                        drawUnit(chunk, true);
                    else
                        drawChunkGeometry(chunk);
                    setRenderState(eRenderState::alphaRef, 0);
                    setRenderState(eRenderState::stencilEnable, 0);
                }
                if (type & renderBit::stencilTest)
                {
                    setRenderState(eRenderState::stencilEnable, 1);
                    setRenderState(eRenderState::stencilRef, 1);
                    setRenderState(eRenderState::stencilFunc, value(eCompare::equal));
                    setRenderState(eRenderState::stencilPass, value(eStencilOp::keep));
                }
            }
            else
            {
                setRenderState(eRenderState::stencilEnable, 0);
                setRenderState(eRenderState::alphaRef, (type & renderBit::alphaRef160)   ? alphaRef160
                                                       : (type & renderBit::ownAlphaRef) ? chunk.alpha_ref
                                                                                         : 0u);
            }

            if (type & renderBit::noColour)
                continue;

            if (type & (renderBit::destColorBlend | renderBit::destColorBlend2))
            {
                setRenderState(eRenderState::srcBlend, value(eBlend::destColor));
                setRenderState(eRenderState::destBlend, value(eBlend::srcAlpha));
            }
            else
            {
                setRenderState(eRenderState::srcBlend, value(eBlend::srcAlpha));
                setRenderState(eRenderState::destBlend, value(eBlend::invSrcAlpha));
            }
            const UInt blending = (type & renderBit::opaque) ? 0 : 1;
            setRenderState(eRenderState::alphaBlendEnable, blending);
            setRenderState(eRenderState::alphaTestEnable, blending);

            if (chunk.unit != nullptr)
            {
                drawUnit(chunk, false);
                continue;
            }

            const UInt filter = (type & renderBit::linear)        ? value(eFilter::linear)
                                : (type & renderBit::anisotropic) ? value(eFilter::anisotropic)
                                                                  : value(eFilter::point);
            setTextureStageState(0, eStageState::magFilter, filter);
            setTextureStageState(0, eStageState::minFilter, filter);

            const UInt address = !(type & renderBit::wrap)    ? value(eAddress::clamp)
                                 : (type & renderBit::mirror) ? value(eAddress::mirror)
                                                              : value(eAddress::wrap);
            setTextureStageState(0, eStageState::addressU, address);
            setTextureStageState(0, eStageState::addressV, address);

            if (chunk.nova != nullptr)
            {
                renderNovaChunk(*chunk.nova);
                continue;
            }

            if (chunk.shader == 0)
                m_device->setVertexShader(spriteVertexFormat);
            else
            {
                m_device->setVertexShader(chunk.shader);
                m_device->setVertexShaderConstant(0, &m_view_projection_t, 4);
                if (chunk.constants != nullptr)
                    for (const sShaderConstant& constant : *chunk.constants)
                        m_device->setVertexShaderConstant(constant.reg, constant.data, constant.count);
            }

            if (m_fullscreen)
                setTextureStageState(0, eStageState::magFilter,
                                     (type & renderBit::destColorBlend) ? value(eFilter::point)
                                                                        : value(eFilter::anisotropic));

            drawChunkGeometry(chunk);
        }
    });
}
