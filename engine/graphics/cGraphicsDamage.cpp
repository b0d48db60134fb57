// The renderer's partial frames: what the open frame draws, listed for the comparison with the frame kept before,
// and the rectangle of the back buffer a frame that differs only there is drawn in.
#include "engine/graphics/cGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

using namespace Platform;

namespace
{

// Filtering reads texels around a sampled point and the rasteriser rounds edges to pixel centres: a few pixels
// around a primitive's box hold whatever it may have changed.
constexpr Int damageMargin = 2;
// The RenderType bit that clears the stencil before a chunk is drawn (renderScene reads the same bit).
constexpr UInt clearStencilBit = 0x10;

template <class T> void append(std::vector<Byte>& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const Byte*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(value));
}

// Indices a chunk of this primitive type draws; 0 when the type is unknown.
std::uint64_t indexCountOf(UInt drawType, std::uint64_t primitives)
{
    switch (drawType == 0 ? ePrimitive::triangleList : static_cast<ePrimitive>(drawType))
    {
    case ePrimitive::pointList:
        return primitives;
    case ePrimitive::lineList:
        return primitives * 2;
    case ePrimitive::lineStrip:
        return primitives + 1;
    case ePrimitive::triangleList:
        return primitives * 3;
    case ePrimitive::triangleStrip:
    case ePrimitive::triangleFan:
        return primitives + 2;
    }
    return 0;
}

} // namespace

std::optional<cFrameDamage::sBox> cGraphics::pixelBoxOf(const Byte* vertices, const UInt16* indices,
                                                        std::size_t count) const
{
    const Float width = static_cast<Float>(m_present_params.backBufferWidth);
    const Float height = static_cast<Float>(m_present_params.backBufferHeight);
    constexpr Float far = std::numeric_limits<Float>::infinity();
    Float left = far, top = far, right = -far, bottom = -far;
    const auto& m = m_projection.m;
    for (std::size_t i = 0; i < count; ++i)
    {
        Float position[3] = {};
        std::memcpy(position, vertices + static_cast<std::size_t>(indices[i]) * spriteVertexSize, sizeof(position));
        const auto [x, y, z] = position;
        // Row vectors through the projection (the view and world transforms of sprites are the identity).
        const Float w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
        if (!(w > 0.0f))
            return std::nullopt;
        const Float px = ((x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]) / w + 1.0f) * 0.5f * width;
        const Float py = (1.0f - (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]) / w) * 0.5f * height;
        if (!std::isfinite(px) || !std::isfinite(py))
            return std::nullopt;
        left = std::min(left, px);
        top = std::min(top, py);
        right = std::max(right, px);
        bottom = std::max(bottom, py);
    }
    if (count == 0)
        return cFrameDamage::sBox{};
    return pixelBoxSpanning(left, top, right, bottom);
}

cFrameDamage::sBox cGraphics::pixelBoxSpanning(Float left, Float top, Float right, Float bottom) const
{
    const Float width = static_cast<Float>(m_present_params.backBufferWidth);
    const Float height = static_cast<Float>(m_present_params.backBufferHeight);
    // Clamped in floating point first, so a primitive far outside the screen converts to a whole number safely.
    auto pixel = [](Float value, Float limit) { return static_cast<Int>(std::clamp(value, 0.0f, limit)); };
    cFrameDamage::sBox box;
    box.left = pixel(std::floor(left) - damageMargin, width);
    box.top = pixel(std::floor(top) - damageMargin, height);
    box.right = pixel(std::ceil(right) + damageMargin, width);
    box.bottom = pixel(std::ceil(bottom) + damageMargin, height);
    return box;
}

Bool cGraphics::listFrameItems()
{
    m_damage_bytes.clear();
    append(m_damage_bytes, m_texture_generation);
    append(m_damage_bytes, m_back_color);
    append(m_damage_bytes, m_wireframe);
    append(m_damage_bytes, m_fullscreen);
    append(m_damage_bytes, m_width);
    append(m_damage_bytes, m_height);
    append(m_damage_bytes, m_present_params.backBufferWidth);
    append(m_damage_bytes, m_present_params.backBufferHeight);
    for (const auto& row : m_view_projection_t.m)
        for (Float value : row)
            append(m_damage_bytes, value);
    for (const auto& row : m_projection.m)
        for (Float value : row)
            append(m_damage_bytes, value);
    m_frame_damage.begin(m_damage_bytes.data(), m_damage_bytes.size());

    m_listed_chunks.clear();
    m_listed_items.clear();
    std::size_t next = 0;
    auto list = [&](const sChunk& chunk) -> Bool {
        const Bool unseen = m_unseen_chunks[next++];
        sListedChunk& listed = m_listed_chunks.emplace_back();
        listed.firstItem = m_listed_items.size();
        listed.unseen = unseen;
        // A stencil clear changes what every later stencil test passes, wherever it is.
        if (chunk.render_type & clearStencilBit)
            m_frame_damage.addItem(nullptr, 0, std::nullopt);
        if (chunk.nova != nullptr && !unseen)
        {
            // An effect that shows particles differs from the last frame's within the boxes its particles reach
            // now and reached then (that item's box), or anywhere when they cannot be bounded.
            m_damage_bytes.clear();
            append(m_damage_bytes, chunk.render_type);
            append(m_damage_bytes, chunk.alpha_ref);
            m_frame_damage.setState(m_damage_bytes.data(), m_damage_bytes.size());
            m_frame_damage.addItem(&m_frame_serial, sizeof(m_frame_serial), novaPixelBox(*chunk.nova));
            return true;
        }
        if (unseen || chunk.primitive_count == 0)
            return true;
        m_damage_bytes.clear();
        append(m_damage_bytes, chunk.texture);
        append(m_damage_bytes, chunk.render_type);
        append(m_damage_bytes, chunk.alpha_ref);
        append(m_damage_bytes, chunk.shader);
        append(m_damage_bytes, chunk.draw_type);
        if (chunk.shader != 0 && chunk.constants != nullptr)
            for (const sShaderConstant& constant : *chunk.constants)
            {
                append(m_damage_bytes, constant.reg);
                append(m_damage_bytes, constant.count);
                if (constant.data != nullptr)
                {
                    const auto* first = reinterpret_cast<const Byte*>(constant.data);
                    m_damage_bytes.insert(m_damage_bytes.end(), first,
                                          first + static_cast<std::size_t>(constant.count) * 4 * sizeof(Float));
                }
            }
        m_frame_damage.setState(m_damage_bytes.data(), m_damage_bytes.size());

        const std::uint64_t indexCount = indexCountOf(chunk.draw_type, chunk.primitive_count);
        if (indexCount == 0 || chunk.first_index > m_output_index_counter ||
            indexCount > m_output_index_counter - chunk.first_index)
            return false;
        const auto* indices = reinterpret_cast<const UInt16*>(m_locked_indices) + chunk.first_index;
        for (std::uint64_t i = 0; i < indexCount; ++i)
            if (indices[i] >= m_output_vertex_counter)
                return false;
        // A triangle of a list is an item of its own, so one sprite that moves damages its own places only; other
        // primitives go in whole. An item holds its vertices, not their numbers, which shift with what comes
        // before.
        const Bool triangles = chunk.draw_type == 0 || chunk.draw_type == static_cast<UInt>(ePrimitive::triangleList);
        const std::uint64_t each = triangles ? 3 : indexCount;
        for (std::uint64_t first = 0; first < indexCount; first += each)
        {
            m_damage_geometry.clear();
            sListedItem item;
            item.lowVertex = indices[first];
            item.highVertex = indices[first];
            for (std::uint64_t i = first; i < first + each; ++i)
            {
                const Byte* vertex = m_locked_vertices + static_cast<std::size_t>(indices[i]) * spriteVertexSize;
                m_damage_geometry.insert(m_damage_geometry.end(), vertex, vertex + spriteVertexSize);
                item.lowVertex = std::min<UInt>(item.lowVertex, indices[i]);
                item.highVertex = std::max<UInt>(item.highVertex, indices[i]);
            }
            // A vertex program may put its vertices anywhere.
            const std::optional<cFrameDamage::sBox> box =
                chunk.shader != 0 ? std::nullopt : pixelBoxOf(m_locked_vertices, indices + first, each);
            m_frame_damage.addItem(m_damage_geometry.data(), m_damage_geometry.size(), box);
            item.anywhere = !box.has_value();
            if (box)
                item.box = *box;
            m_listed_items.push_back(item);
        }
        listed.listed = true;
        listed.triangles = triangles;
        listed.itemCount = m_listed_items.size() - listed.firstItem;
        return true;
    };
    for (const sChunk& chunk : m_chunks)
        if (!list(chunk))
            return false;
    return list(m_chunk);
}

std::optional<Platform::sPixelRect> cGraphics::damagedRect()
{
    if (!listFrameItems())
    {
        m_frame_damage.forget();
        return std::nullopt;
    }
    std::optional<cFrameDamage::sBox> box = m_frame_damage.damage();
    m_frame_damage.keep();
    if (!box)
        return std::nullopt;
    const auto width = static_cast<std::int64_t>(m_present_params.backBufferWidth);
    const auto height = static_cast<std::int64_t>(m_present_params.backBufferHeight);
    const std::int64_t area = std::int64_t{box->right - box->left} * (box->bottom - box->top);
    // A large change costs a whole frame's drawing either way; the whole frame is then the simpler picture.
    if (box->isEmpty())
        return sPixelRect{};
    if (area * 2 > width * height)
        return std::nullopt;
    return sPixelRect{box->left, box->top, box->right - box->left, box->bottom - box->top};
}

void cGraphics::limitDrawsTo(const sPixelRect& area)
{
    m_area_draws.clear();
    const cFrameDamage::sBox limit{area.x, area.y, area.x + area.width, area.y + area.height};
    auto reaches = [&](const sListedItem& item) {
        return item.anywhere || (!item.box.isEmpty() && item.box.left < limit.right && limit.left < item.box.right &&
                                 item.box.top < limit.bottom && limit.top < item.box.bottom);
    };
    m_area_next = 0;
    // The chunks were listed in drawing order, the open one last; that one is among them now unless it was empty.
    auto listed = m_listed_chunks.begin();
    for (auto chunkAt = m_chunks.begin(); chunkAt != m_chunks.end() && listed != m_listed_chunks.end();
         ++chunkAt, ++listed)
    {
        const sChunk& chunk = *chunkAt;
        sAreaDraw& draw = m_area_draws.emplace_back();
        draw.chunk = &chunk;
        draw.firstVertex = chunk.first_vertex;
        draw.vertexCount = chunk.vertex_count;
        draw.firstIndex = chunk.first_index;
        draw.primitiveCount = chunk.primitive_count;
        if (listed->unseen)
        {
            draw.skip = true;
            continue;
        }
        if (!listed->listed)
            continue;
        const auto items = m_listed_items.begin() + static_cast<std::ptrdiff_t>(listed->firstItem);
        const auto end = items + static_cast<std::ptrdiff_t>(listed->itemCount);
        const auto first = std::find_if(items, end, reaches);
        if (first == end)
        {
            draw.skip = true;
            continue;
        }
        // Other primitives than a triangle list go in whole when any part of them may reach the area.
        if (!listed->triangles)
            continue;
        const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), reaches);
        const auto after = last.base();
        UInt low = first->lowVertex;
        UInt high = first->highVertex;
        for (auto item = first; item != after; ++item)
        {
            low = std::min(low, item->lowVertex);
            high = std::max(high, item->highVertex);
        }
        draw.firstIndex = chunk.first_index + static_cast<UInt>(first - items) * 3;
        draw.primitiveCount = static_cast<UInt>(after - first);
        draw.firstVertex = low;
        draw.vertexCount = high - low + 1;
    }
}

const cGraphics::sAreaDraw* cGraphics::areaDrawOf(const sChunk& chunk)
{
    if (!m_limited)
        return nullptr;
    // renderScene asks in drawing order, each chunk once or twice (its mask pass, then its colour).
    for (std::size_t at = m_area_next; at < m_area_draws.size(); ++at)
        if (m_area_draws[at].chunk == &chunk)
        {
            m_area_next = at;
            return &m_area_draws[at];
        }
    return nullptr;
}
