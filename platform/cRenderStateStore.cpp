// Implements: the device states of the interface with their defaults and refusals, vertex programs by handle,
// state blocks and the removal of deleted objects from them; the checks every device makes before a draw and a
// read-back.
// Not implemented: anything a device does with the states (drawing, recording).
#include "platform/cRenderStateStore.h"

#include <algorithm>

namespace Platform
{

namespace
{

// A half-open range: worldMatrixCount slots starting at transform::world.
Bool isWorldSlot(UInt slot)
{
    return slot >= transform::world && slot < transform::world + transform::worldMatrixCount;
}

// Assigns only when the value differs, so the answer tells a device whether it has anything to
// redo; T needs ==.
template <class T> eStored store(T& kept, const T& value)
{
    if (kept == value)
        return eStored::unchanged;
    kept = value;
    return eStored::changed;
}

} // namespace

const sMatrix* sDeviceState::transformAt(UInt slot) const
{
    // One identity matrix shared by every slot never set; transformAt hands out its address.
    static const sMatrix identity = sMatrix::identity();
    // Null here is the refusal that setTransform and getTransform turn into refused and
    // invalidCall.
    if (slot != transform::view && slot != transform::projection && !isWorldSlot(slot))
        return nullptr;
    auto found = transforms.find(slot);
    return found != transforms.end() ? &found->second : &identity;
}

cRenderStateStore::cRenderStateStore(Bool hasDepthBuffer)
{
    resetStates(hasDepthBuffer);
}

void cRenderStateStore::resetStates(Bool hasDepthBuffer)
{
    // The default-constructed state clears transforms, lights, constants and every binding; only
    // the two arrays are then filled from their default functions. Blocks, programs and both
    // counters are left as they are.
    m_state = sDeviceState{};
    for (size_t i = 0; i < m_state.render.size(); ++i)
        m_state.render[i] = defaultRenderState(static_cast<eRenderState>(i), hasDepthBuffer);
    for (UInt stage = 0; stage < stageCount; ++stage)
        for (size_t i = 0; i < m_state.stages[stage].size(); ++i)
            m_state.stages[stage][i] = defaultStageState(stage, static_cast<eStageState>(i));
}

eStored cRenderStateStore::setRenderState(eRenderState state, UInt value)
{
    // The enum is checked before it indexes the array, so a value at or past count never reads out
    // of range.
    if (state >= eRenderState::count)
        return eStored::refused;
    return store(m_state.render[static_cast<size_t>(state)], value);
}

eResult cRenderStateStore::getRenderState(eRenderState state, UInt& value) const
{
    if (state >= eRenderState::count)
        return eResult::invalidCall;
    value = m_state.renderState(state);
    return eResult::ok;
}

eStored cRenderStateStore::setStageState(UInt stage, eStageState state, UInt value)
{
    // Both indices are checked, since each one indexes an array.
    if (stage >= stageCount || state >= eStageState::count)
        return eStored::refused;
    return store(m_state.stages[stage][static_cast<size_t>(state)], value);
}

eResult cRenderStateStore::getStageState(UInt stage, eStageState state, UInt& value) const
{
    if (stage >= stageCount || state >= eStageState::count)
        return eResult::invalidCall;
    value = m_state.stageState(stage, state);
    return eResult::ok;
}

eStored cRenderStateStore::setTexture(UInt stage, iDeviceTexture* texture)
{
    if (stage >= stageCount)
        return eStored::refused;
    return store(m_state.textures[stage], texture);
}

eStored cRenderStateStore::setTransform(UInt slot, const sMatrix& matrix)
{
    // One lookup both checks the slot and gives the value in force, the identity for a slot never
    // set.
    const sMatrix* kept = m_state.transformAt(slot);
    if (kept == nullptr)
        return eStored::refused;
    const eStored result = *kept == matrix ? eStored::unchanged : eStored::changed;
    // Every slot set is held, even with the value it had.
    m_state.transforms[slot] = matrix;
    return result;
}

eResult cRenderStateStore::getTransform(UInt slot, sMatrix& matrix) const
{
    const sMatrix* kept = m_state.transformAt(slot);
    if (kept == nullptr)
        return eResult::invalidCall;
    matrix = *kept;
    return eResult::ok;
}

eStored cRenderStateStore::setMaterial(const sMaterial& material)
{
    return store(m_state.material, material);
}

eStored cRenderStateStore::setLight(UInt index, const sLight& light)
{
    // The first set of an index always reports a change, even when the light equals what it would
    // replace.
    auto found = m_state.lights.find(index);
    if (found == m_state.lights.end())
    {
        m_state.lights.emplace(index, light);
        return eStored::changed;
    }
    return store(found->second, light);
}

eStored cRenderStateStore::enableLight(UInt index, Bool enable)
{
    // Disabling only removes the index from the enabled set; the light's values stay, so enabling
    // it again brings them back.
    if (!enable)
        return m_state.enabledLights.erase(index) != 0 ? eStored::changed : eStored::unchanged;
    // The default light is made only for an index never set, so a light set earlier keeps its own
    // values.
    if (m_state.lights.count(index) == 0)
    {
        sLight light;
        light.type = static_cast<UInt>(eLightType::directional);
        light.diffuse = DXColor(1, 1, 1, 0);
        light.direction = Vector3(0, 0, 1);
        m_state.lights.emplace(index, light);
    }
    // insert reports whether the index was new, so enabling a light that is already on is
    // unchanged.
    return m_state.enabledLights.insert(index).second ? eStored::changed : eStored::unchanged;
}

eStored cRenderStateStore::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    if (stream != 0)
        return eStored::refused;
    // Buffer and stride count as one value: binding the same buffer with another stride is a
    // change.
    if (m_state.stream == buffer && m_state.stride == stride)
        return eStored::unchanged;
    m_state.stream = buffer;
    m_state.stride = stride;
    return eStored::changed;
}

eStored cRenderStateStore::setIndices(iIndexBuffer* buffer, UInt baseVertex)
{
    if (m_state.indices == buffer && m_state.baseVertex == baseVertex)
        return eStored::unchanged;
    m_state.indices = buffer;
    m_state.baseVertex = baseVertex;
    return eStored::changed;
}

eStored cRenderStateStore::setVertexShader(UInt handle)
{
    return store(m_state.vertexShader, handle);
}

eStored cRenderStateStore::setShaderConstants(UInt reg, const void* data, UInt count)
{
    if (data == nullptr)
        return eStored::refused;
    // data is read as count groups of four floats, so the caller must supply 4 * count floats.
    // With reg 10 and count 2, registers 10 and 11 take floats 0 to 3 and 4 to 7.
    const auto* values = static_cast<const Float*>(data);
    eStored result = eStored::unchanged;
    for (UInt i = 0; i < count; ++i)
    {
        std::array<Float, 4> value;
        std::copy(values + 4 * i, values + 4 * i + 4, value.begin());
        // A register not held before counts as changed without a comparison; one already held is
        // compared and overwritten by store. One change among the registers makes the whole call
        // changed.
        auto [kept, added] = m_state.constants.try_emplace(reg + i, value);
        if (added || store(kept->second, value) == eStored::changed)
            result = eStored::changed;
    }
    return result;
}

eResult cRenderStateStore::createProgram(const std::vector<sVertexElement>& declaration, const UInt* tokens,
                                         UInt tokenCount, UInt& handle)
{
    if (declaration.empty() || tokens == nullptr || tokenCount == 0)
        return eResult::invalidCall;
    // Shifting the counter and setting the low bit makes every handle odd: the first program gets
    // 3 and the next 5.
    handle = (m_nextProgram++ << 1) | 1u;
    m_programs[handle] = sVertexProgram{declaration, std::vector<UInt>(tokens, tokens + tokenCount)};
    return eResult::ok;
}

eResult cRenderStateStore::deleteProgram(UInt handle)
{
    return m_programs.erase(handle) != 0 ? eResult::ok : eResult::invalidCall;
}

const sVertexProgram* cRenderStateStore::findProgram(UInt handle) const
{
    auto found = m_programs.find(handle);
    return found != m_programs.end() ? &found->second : nullptr;
}

eResult cRenderStateStore::createBlock(UInt& token)
{
    // Tokens count up from 1; the block starts as a full copy of the current states.
    token = m_nextBlock++;
    m_blocks[token] = m_state;
    return eResult::ok;
}

eResult cRenderStateStore::captureBlock(UInt token)
{
    auto found = m_blocks.find(token);
    if (found == m_blocks.end())
        return eResult::invalidCall;
    found->second = m_state;
    return eResult::ok;
}

eResult cRenderStateStore::applyBlock(UInt token)
{
    auto found = m_blocks.find(token);
    if (found == m_blocks.end())
        return eResult::invalidCall;
    // Applying replaces every current state with the block's copy, bindings, transforms and lights
    // included.
    m_state = found->second;
    return eResult::ok;
}

eResult cRenderStateStore::deleteBlock(UInt token)
{
    return m_blocks.erase(token) != 0 ? eResult::ok : eResult::invalidCall;
}

void cRenderStateStore::forget(const void* object)
{
    if (object == nullptr)
        return;
    // The object is matched by address only against textures, the stream and the indices; stride
    // and baseVertex stay as they were.
    auto clearIn = [object](sDeviceState& target) {
        for (auto& texture : target.textures)
            if (texture == object)
                texture = nullptr;
        if (target.stream == object)
            target.stream = nullptr;
        if (target.indices == object)
            target.indices = nullptr;
    };
    clearIn(m_state);
    // Blocks are cleared too, so applying an old block never binds a deleted object again.
    for (auto& [token, block] : m_blocks)
        clearIn(block);
}

eResult cRenderStateStore::checkDraw(Bool inScene, ePrimitive type, UInt startIndex, UInt primitiveCount,
                                     UInt indexSize, std::uint64_t& indexCount) const
{
    // Set first, so every refusal below leaves the count at 0.
    indexCount = 0;
    if (!inScene || m_state.indices == nullptr || m_state.stream == nullptr)
        return eResult::invalidCall;
    // Counted in 64 bits, so that no start and count can wrap around past the check.
    const std::uint64_t primitives = primitiveCount;
    // Indices per primitive type: 10 triangles in a list read 30 indices, in a strip or a fan 12,
    // and 10 lines in a strip read 11.
    switch (type)
    {
    case ePrimitive::pointList:
        indexCount = primitives;
        break;
    case ePrimitive::lineList:
        indexCount = 2 * primitives;
        break;
    case ePrimitive::lineStrip:
        indexCount = primitives + 1;
        break;
    case ePrimitive::triangleList:
        indexCount = 3 * primitives;
        break;
    case ePrimitive::triangleStrip:
    case ePrimitive::triangleFan:
        indexCount = primitives + 2;
        break;
    default:
        return eResult::invalidCall;
    }
    // Checked after the switch, so an unknown type is still refused; the strip and fan formulas
    // would otherwise give 2 for no primitives.
    if (primitiveCount == 0)
    {
        indexCount = 0;
        return eResult::ok;
    }
    // The left side is 64-bit, so the product is too: starting at index 100 with 30 indices of 2
    // bytes needs (100 + 30) * 2 = 260, which must not exceed what the index buffer's getSize
    // reports.
    if ((std::uint64_t{startIndex} + indexCount) * indexSize > m_state.indices->getSize())
    {
        indexCount = 0;
        return eResult::invalidCall;
    }
    return eResult::ok;
}

Bool insideBackBuffer(const sPresentParams& params, Int x, Int y, Int width, Int height)
{
    // Sums are taken in 64 bits: x 10 and width 20 fit a 30-pixel-wide back buffer, while width 21
    // does not.
    const auto backWidth = static_cast<std::int64_t>(params.backBufferWidth);
    const auto backHeight = static_cast<std::int64_t>(params.backBufferHeight);
    return x >= 0 && y >= 0 && width > 0 && height > 0 && std::int64_t{x} + width <= backWidth &&
           std::int64_t{y} + height <= backHeight;
}

sPixelRect boundsOutside(const sPixelRect& area, const sPixelRect& cover)
{
    // right and bottom are exclusive edges, one past the last pixel.
    Int left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
    const Int coverRight = cover.x + cover.width, coverBottom = cover.y + cover.height;
    // An empty cover or area, or a cover that does not overlap the area, leaves all of it outside.
    if (cover.width <= 0 || cover.height <= 0 || right <= left || bottom <= top || cover.x >= right ||
        coverRight <= left || cover.y >= bottom || coverBottom <= top)
        return area;
    // A cover over the area's whole height takes columns off the side it reaches past; over its whole width, rows.
    // What is left after the first cut is part of the area, so the second cut works on it alike.
    if (cover.y <= top && coverBottom >= bottom)
    {
        // Area x 0 to 100 and y 0 to 50, with a cover over x -10 to 30 and y -5 to 60: the cover
        // spans the whole height and reaches past the left edge, so left becomes 30 and the result
        // is {30, 0, 70, 50}.
        if (cover.x <= left)
            left = std::max(left, coverRight);
        if (coverRight >= right)
            right = std::min(right, cover.x);
    }
    // The row cut applies only when the cover spans the full width that remains after the column
    // cut.
    if (right > left && cover.x <= left && coverRight >= right)
    {
        if (cover.y <= top)
            top = std::max(top, coverBottom);
        if (coverBottom >= bottom)
            bottom = std::min(bottom, cover.y);
    }
    // A cover that reaches past both sides moves left to or beyond right, and nothing of the area
    // is left outside it.
    if (right <= left || bottom <= top)
        return sPixelRect{area.x, area.y, 0, 0};
    return sPixelRect{left, top, right - left, bottom - top};
}

} // namespace Platform
