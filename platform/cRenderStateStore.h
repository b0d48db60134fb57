#pragma once
// The states a graphics device keeps, kept once for every device: render and texture-stage states, bound textures
// and buffers, transforms, material, lights, vertex programs and their constants, and state blocks. The store holds
// the interface's rules for them (the defaults, which calls are refused, the light an enable makes, what a deleted
// object leaves behind), so the GL device and the recording device answer every state call alike; a device adds
// only what it does with the states. Knows no window system or graphics library.
#include "platform/iRenderDevice.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Platform
{

// Every state a device keeps; a state block is a copy of it.
struct sDeviceState
{
    static constexpr size_t renderStateCount = static_cast<size_t>(eRenderState::count);
    static constexpr size_t stageStateCount = static_cast<size_t>(eStageState::count);

    std::array<UInt, renderStateCount> render{};
    std::array<std::array<UInt, stageStateCount>, stageCount> stages{};
    std::array<iDeviceTexture*, stageCount> textures{};
    // The view, the projection and the world matrices set, by slot; a slot never set holds the identity. World
    // matrix 0 is the world transform; skinned vertices blend the ones their bone indices name.
    std::map<UInt, sMatrix> transforms;
    sMaterial material;
    std::map<UInt, sLight> lights;
    std::set<UInt> enabledLights;
    iVertexBuffer* stream = nullptr;
    UInt stride = 0;
    iIndexBuffer* indices = nullptr;
    UInt baseVertex = 0;
    // A vertex format or a vertex program's handle.
    UInt vertexShader = 0;
    std::map<UInt, std::array<Float, 4>> constants;

    UInt renderState(eRenderState state) const { return render[static_cast<size_t>(state)]; }
    UInt stageState(UInt stage, eStageState state) const { return stages[stage][static_cast<size_t>(state)]; }
    // The matrix of a transform slot the interface names (view, projection, a world matrix), the identity until
    // set; null for another slot.
    const sMatrix* transformAt(UInt slot) const;
};

// A vertex program as it was created.
struct sVertexProgram
{
    std::vector<sVertexElement> declaration;
    std::vector<UInt> tokens;
};

// What a state call did: refused it (the device answers invalidCall), found the value already kept, or changed it.
// A device that turns states into something of its own redoes that only for a change.
enum class eStored
{
    refused,
    unchanged,
    changed,
};

inline eResult resultOf(eStored stored)
{
    return stored == eStored::refused ? eResult::invalidCall : eResult::ok;
}

class cRenderStateStore
{
public:
    // A new device's states; hasDepthBuffer: the device was made with a depth buffer (zEnable starts on).
    explicit cRenderStateStore(Bool hasDepthBuffer);

    const sDeviceState& current() const { return m_state; }

    // Every state back to its value on a new device, as a reset leaves them. Blocks and programs stay.
    void resetStates(Bool hasDepthBuffer);

    eStored setRenderState(eRenderState state, UInt value);
    eResult getRenderState(eRenderState state, UInt& value) const;
    eStored setStageState(UInt stage, eStageState state, UInt value);
    eResult getStageState(UInt stage, eStageState state, UInt& value) const;
    // Null unbinds the stage.
    eStored setTexture(UInt stage, iDeviceTexture* texture);
    // Only the view, the projection and the world matrices are slots; another slot is refused.
    eStored setTransform(UInt slot, const sMatrix& matrix);
    eResult getTransform(UInt slot, sMatrix& matrix) const;
    eStored setMaterial(const sMaterial& material);
    eStored setLight(UInt index, const sLight& light);
    // A light enabled without having been set is the default light: white, directional, shining along +z.
    eStored enableLight(UInt index, Bool enable);
    // Only stream 0 exists.
    eStored setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride);
    eStored setIndices(iIndexBuffer* buffer, UInt baseVertex);
    eStored setVertexShader(UInt handle);
    // count registers of four floats from data; null data is refused.
    eStored setShaderConstants(UInt reg, const void* data, UInt count);

    // Vertex programs: handles are odd numbers, so they never equal a vertex format. A program needs at least one
    // input and one token.
    eResult createProgram(const std::vector<sVertexElement>& declaration, const UInt* tokens, UInt tokenCount,
                          UInt& handle);
    eResult deleteProgram(UInt handle);
    // The program of a handle; null when there is none.
    const sVertexProgram* findProgram(UInt handle) const;
    const std::map<UInt, sVertexProgram>& programs() const { return m_programs; }

    // State blocks of every state: made holding the current states, captured again on request, applied to put
    // them all back. An unknown token is refused.
    eResult createBlock(UInt& token);
    eResult captureBlock(UInt token);
    eResult applyBlock(UInt token);
    eResult deleteBlock(UInt token);
    size_t blockCount() const { return m_blocks.size(); }

    // A deleted texture or buffer leaves every binding, in the current states and in every block.
    void forget(const void* object);

    // Whether an indexed draw may go ahead: inside a scene, with indices and a stream bound, of a known primitive
    // type, reading only indices the bound buffer holds (indexSize bytes each). ok with the number of indices it
    // reads (0 for no primitives: nothing is drawn), else invalidCall.
    eResult checkDraw(Bool inScene, ePrimitive type, UInt startIndex, UInt primitiveCount, UInt indexSize,
                      std::uint64_t& indexCount) const;

private:
    sDeviceState m_state;
    std::map<UInt, sDeviceState> m_blocks;
    UInt m_nextBlock = 1;
    std::map<UInt, sVertexProgram> m_programs;
    UInt m_nextProgram = 1;
};

// Whether a rectangle of pixels lies inside a back buffer of this size (and is not empty); no sum can overflow.
Bool insideBackBuffer(const sPresentParams& params, Int x, Int y, Int width, Int height);

// The smallest rectangle that holds every pixel of area outside cover: area itself when cover leaves pixels on both
// sides of it (or on two of its edges), an empty rectangle at area's corner when cover holds it whole. Both are taken
// as rectangles inside one back buffer.
sPixelRect boundsOutside(const sPixelRect& area, const sPixelRect& cover);

} // namespace Platform
