#pragma once
// The graphics device the renderer draws through: display facts, one device on the game window, its buffers and
// textures, fixed-function states, transforms, lights, materials and indexed draws, reset and device loss.
// Numbers that data files or the renderer's tables carry (vertex formats, primitive types, texture formats, blend
// factors, comparisons, light types) keep the values the engine's data was written with; the names are ours.
#include "engine/core/Types.h"
#include "platform/sMessage.h"

#include <vector>

namespace Platform
{

// Every call answers ok or a failure; the failures carry the numbers the error report names.
enum class eResult : Long
{
    ok = 0,
    invalidCall = static_cast<Long>(0x8876086Cu),
    deviceLost = static_cast<Long>(0x88760868u),
    deviceNotReset = static_cast<Long>(0x88760869u),
    notAvailable = static_cast<Long>(0x8876086Au),
    outOfVideoMemory = static_cast<Long>(0x8876017Cu),
    outOfMemory = static_cast<Long>(0x8007000Eu),
    fail = static_cast<Long>(0x80004005u),
};

inline Bool succeeded(eResult result)
{
    return result == eResult::ok;
}

enum class eFormat : UInt
{
    unknown = 0,
    r8g8b8 = 20,
    a8r8g8b8 = 21,
    x8r8g8b8 = 22,
    r5g6b5 = 23,
    x1r5g5b5 = 24,
    a1r5g5b5 = 25,
    a4r4g4b4 = 26,
    // Alpha alone: sampled as white with that alpha.
    a8 = 28,
    d24s8 = 75,
    d24x4s4 = 79,
    d16 = 80,
    index16 = 101,
    index32 = 102,
};

// Bytes per pixel of a colour format, 0 for the others.
inline UInt formatBytes(eFormat format)
{
    switch (format)
    {
    case eFormat::a8r8g8b8:
    case eFormat::x8r8g8b8:
        return 4;
    case eFormat::r8g8b8:
        return 3;
    case eFormat::r5g6b5:
    case eFormat::x1r5g5b5:
    case eFormat::a1r5g5b5:
    case eFormat::a4r4g4b4:
        return 2;
    case eFormat::a8:
        return 1;
    default:
        return 0;
    }
}

// Where a buffer or texture lives. Video-memory objects must all be released before a reset; managed ones
// survive it.
enum class ePool : UInt
{
    videoMemory = 0,
    managed = 1,
    systemMemory = 2,
};

namespace usage
{
constexpr UInt renderTarget = 0x1;
constexpr UInt depthStencil = 0x2;
constexpr UInt writeOnly = 0x8;
constexpr UInt dynamic = 0x200;
} // namespace usage

namespace lock
{
constexpr UInt readOnly = 0x10;
constexpr UInt noSysLock = 0x800;
constexpr UInt noOverwrite = 0x1000;
// The whole previous content may be dropped.
constexpr UInt discard = 0x2000;
} // namespace lock

namespace clear
{
constexpr UInt target = 0x1;
constexpr UInt zBuffer = 0x2;
constexpr UInt stencil = 0x4;
} // namespace clear

// Flexible vertex formats: which fields a vertex has, in this order: position (three floats; with xyzRhw four;
// with xyzB4 three floats and four blend values, the last of them four bone indices as bytes when
// lastBetaUByte4 is set), normal (three floats), diffuse colour (A8R8G8B8), specular colour, texture
// coordinate sets (two floats each).
namespace fvf
{
constexpr UInt xyz = 0x2;
constexpr UInt xyzRhw = 0x4;
constexpr UInt xyzB4 = 0xC;
constexpr UInt positionMask = 0xE;
constexpr UInt normal = 0x10;
constexpr UInt diffuse = 0x40;
constexpr UInt specular = 0x80;
constexpr UInt texCountMask = 0xF00;
constexpr UInt texCountShift = 8;
constexpr UInt tex1 = 0x100;
constexpr UInt lastBetaUByte4 = 0x1000;

// The size in bytes of one vertex of the format; 0 for a position kind this device does not know.
inline UInt vertexSize(UInt format)
{
    UInt size = 0;
    switch (format & positionMask)
    {
    case xyz:
        size = 12;
        break;
    case xyzRhw:
        size = 16;
        break;
    case xyzB4:
        size = 28;
        break;
    default:
        return 0;
    }
    if (format & normal)
        size += 12;
    if (format & diffuse)
        size += 4;
    if (format & specular)
        size += 4;
    size += 8 * ((format & texCountMask) >> texCountShift);
    return size;
}
} // namespace fvf

enum class ePrimitive : UInt
{
    pointList = 1,
    lineList = 2,
    lineStrip = 3,
    triangleList = 4,
    triangleStrip = 5,
    triangleFan = 6,
};

enum class eBlend : UInt
{
    zero = 1,
    one = 2,
    srcColor = 3,
    invSrcColor = 4,
    srcAlpha = 5,
    invSrcAlpha = 6,
    destAlpha = 7,
    invDestAlpha = 8,
    destColor = 9,
    invDestColor = 10,
    srcAlphaSat = 11,
    bothSrcAlpha = 12,
    bothInvSrcAlpha = 13,
};

enum class eBlendOp : UInt
{
    add = 1,
    subtract = 2,
    revSubtract = 3,
    min = 4,
    max = 5,
};

enum class eCompare : UInt
{
    never = 1,
    less = 2,
    equal = 3,
    lessEqual = 4,
    greater = 5,
    notEqual = 6,
    greaterEqual = 7,
    always = 8,
};

enum class eStencilOp : UInt
{
    keep = 1,
    zero = 2,
    replace = 3,
    incrSat = 4,
    decrSat = 5,
    invert = 6,
    incr = 7,
    decr = 8,
};

// Which screen-space winding is culled: clockwise or counter-clockwise as seen on the screen.
enum class eCull : UInt
{
    none = 1,
    clockwise = 2,
    counterClockwise = 3,
};

enum class eFill : UInt
{
    point = 1,
    wireframe = 2,
    solid = 3,
};

enum class eVertexBlend : UInt
{
    disable = 0,
    weights1 = 1,
    weights2 = 2,
    weights3 = 3,
};

enum class eTextureOp : UInt
{
    disable = 1,
    selectArg1 = 2,
    selectArg2 = 3,
    modulate = 4,
    modulate2x = 5,
    modulate4x = 6,
    add = 7,
    addSigned = 8,
    addSigned2x = 9,
    subtract = 10,
};

namespace textureArg
{
constexpr UInt diffuse = 0;
constexpr UInt current = 1;
constexpr UInt texture = 2;
constexpr UInt factor = 3;
constexpr UInt selectMask = 0xF;
constexpr UInt complement = 0x10;
constexpr UInt alphaReplicate = 0x20;
} // namespace textureArg

enum class eAddress : UInt
{
    wrap = 1,
    mirror = 2,
    clamp = 3,
    border = 4,
};

enum class eFilter : UInt
{
    none = 0,
    point = 1,
    linear = 2,
    anisotropic = 3,
};

enum class eLightType : UInt
{
    point = 1,
    spot = 2,
    directional = 3,
};

enum class eSwapEffect : UInt
{
    discard = 1,
    flip = 2,
    copy = 3,
    copyVsync = 4,
};

namespace presentInterval
{
constexpr UInt standard = 0;
constexpr UInt one = 1;
constexpr UInt immediate = 0x80000000u;
} // namespace presentInterval

// Render states; every value is a 32-bit number (Bools 0 or 1, the enums above, colours A8R8G8B8).
enum class eRenderState : UInt
{
    zEnable,
    fillMode,
    zWriteEnable,
    alphaTestEnable,
    srcBlend,
    destBlend,
    cullMode,
    zFunc,
    alphaRef,
    alphaFunc,
    ditherEnable,
    alphaBlendEnable,
    specularEnable,
    stencilEnable,
    stencilFail,
    stencilZFail,
    stencilPass,
    stencilFunc,
    stencilRef,
    stencilMask,
    stencilWriteMask,
    textureFactor,
    lighting,
    ambient,
    colorVertex,
    normalizeNormals,
    vertexBlend,
    indexedVertexBlendEnable,
    colorWriteEnable,
    blendOp,
    count
};

// The value every state has on a new or reset device (zEnable: on when the device has a depth buffer).
inline UInt defaultRenderState(eRenderState state, Bool hasDepthBuffer)
{
    switch (state)
    {
    case eRenderState::zEnable:
        return hasDepthBuffer ? 1 : 0;
    case eRenderState::fillMode:
        return static_cast<UInt>(eFill::solid);
    case eRenderState::zWriteEnable:
    case eRenderState::lighting:
    case eRenderState::colorVertex:
        return 1;
    case eRenderState::srcBlend:
        return static_cast<UInt>(eBlend::one);
    case eRenderState::destBlend:
        return static_cast<UInt>(eBlend::zero);
    case eRenderState::cullMode:
        return static_cast<UInt>(eCull::counterClockwise);
    case eRenderState::zFunc:
        return static_cast<UInt>(eCompare::lessEqual);
    case eRenderState::alphaFunc:
    case eRenderState::stencilFunc:
        return static_cast<UInt>(eCompare::always);
    case eRenderState::stencilFail:
    case eRenderState::stencilZFail:
    case eRenderState::stencilPass:
        return static_cast<UInt>(eStencilOp::keep);
    case eRenderState::stencilMask:
    case eRenderState::stencilWriteMask:
    case eRenderState::textureFactor:
        return 0xFFFFFFFFu;
    case eRenderState::colorWriteEnable:
        return 0xF;
    case eRenderState::blendOp:
        return static_cast<UInt>(eBlendOp::add);
    default:
        return 0;
    }
}

// Texture-stage states of one stage.
enum class eStageState : UInt
{
    colorOp,
    colorArg1,
    colorArg2,
    alphaOp,
    alphaArg1,
    alphaArg2,
    texCoordIndex,
    addressU,
    addressV,
    borderColor,
    magFilter,
    minFilter,
    mipFilter,
    maxAnisotropy,
    count
};

constexpr UInt stageCount = 8;

inline UInt defaultStageState(UInt stage, eStageState state)
{
    switch (state)
    {
    case eStageState::colorOp:
        return static_cast<UInt>(stage == 0 ? eTextureOp::modulate : eTextureOp::disable);
    case eStageState::alphaOp:
        return static_cast<UInt>(stage == 0 ? eTextureOp::selectArg1 : eTextureOp::disable);
    case eStageState::colorArg1:
    case eStageState::alphaArg1:
        return textureArg::texture;
    case eStageState::colorArg2:
    case eStageState::alphaArg2:
        return textureArg::current;
    case eStageState::texCoordIndex:
        return stage;
    case eStageState::addressU:
    case eStageState::addressV:
        return static_cast<UInt>(eAddress::wrap);
    case eStageState::magFilter:
    case eStageState::minFilter:
        return static_cast<UInt>(eFilter::point);
    case eStageState::maxAnisotropy:
        return 1;
    default:
        return 0;
    }
}

// Transform slots: view, projection and the world matrices (world is world matrix 0; skinned vertices blend
// the world matrices their bone indices name).
namespace transform
{
constexpr UInt view = 2;
constexpr UInt projection = 3;
constexpr UInt world = 256;
constexpr UInt worldMatrixCount = 256;
constexpr UInt worldMatrix(UInt index)
{
    return world + index;
}
} // namespace transform

// A 4 x 4 matrix, row-major, applied to row vectors: v' = v x M.
struct sMatrix
{
    Float m[4][4] = {};
    static sMatrix identity()
    {
        sMatrix result;
        for (int i = 0; i < 4; ++i)
            result.m[i][i] = 1.0f;
        return result;
    }
    bool operator==(const sMatrix&) const = default;
};

struct sMaterial
{
    DXColor diffuse;
    DXColor ambient;
    DXColor specular;
    DXColor emissive;
    Float power = 0;
    bool operator==(const sMaterial&) const = default;
};

struct sLight
{
    UInt type = 0;
    DXColor diffuse;
    DXColor specular;
    DXColor ambient;
    Vector3 position;
    Vector3 direction;
    Float range = 0;
    Float falloff = 0;
    Float attenuation0 = 0;
    Float attenuation1 = 0;
    Float attenuation2 = 0;
    Float theta = 0;
    Float phi = 0;
    bool operator==(const sLight&) const = default;
};

struct sDisplayMode
{
    UInt width = 0;
    UInt height = 0;
    UInt refreshRate = 0;
    eFormat format = eFormat::unknown;
};

struct sPresentParams
{
    UInt backBufferWidth = 0;
    UInt backBufferHeight = 0;
    eFormat backBufferFormat = eFormat::unknown;
    UInt backBufferCount = 0;
    // 0 or 1: none; 2 to 16 samples.
    UInt multiSampleType = 0;
    eSwapEffect swapEffect = eSwapEffect::discard;
    WindowId deviceWindow = 0;
    Bool windowed = true;
    Bool enableAutoDepthStencil = false;
    eFormat autoDepthStencilFormat = eFormat::unknown;
    UInt flags = 0;
    UInt fullScreenRefreshRate = 0;
    UInt presentationInterval = presentInterval::standard;
    bool operator==(const sPresentParams&) const = default;
};

// A vertex-shader input: the register and its type; every input comes from stream 0, packed in order.
struct sVertexElement
{
    enum eType : UInt
    {
        float1,
        float2,
        float3,
        float4,
        color,
    };
    UInt reg = 0;
    eType type = float3;
};

// A rectangle of the back buffer in pixels, rows counted from the top.
struct sPixelRect
{
    Int x = 0;
    Int y = 0;
    Int width = 0;
    Int height = 0;
    bool operator==(const sPixelRect&) const = default;
};

struct sLockedRect
{
    Int pitch = 0;
    void* bits = nullptr;
};

struct sSurfaceDesc
{
    eFormat format = eFormat::unknown;
    ePool pool = ePool::videoMemory;
    UInt usage = 0;
    UInt width = 0;
    UInt height = 0;
};

// Reference counted: whoever creates one releases it. Binding takes no reference; an object deleted while bound
// is unbound. Every object keeps its device alive.
class iDeviceObject
{
public:
    virtual UInt addRef() = 0;
    // Drops one reference; the object is deleted at 0. Returns what is left.
    virtual UInt release() = 0;

protected:
    virtual ~iDeviceObject() = default;
};

class iDeviceTexture : public iDeviceObject
{
public:
    virtual UInt getLevelCount() = 0;
    virtual eResult getLevelDesc(UInt level, sSurfaceDesc& desc) = 0;
    // The level's pixels, rows pitch bytes apart, top row first; A8R8G8B8 is bytes B, G, R, A.
    virtual eResult lockRect(UInt level, sLockedRect& locked, UInt flags) = 0;
    virtual eResult unlockRect(UInt level) = 0;
};

class iVertexBuffer : public iDeviceObject
{
public:
    // size 0 locks from offset to the end.
    virtual eResult lock(UInt offset, UInt size, Byte*& data, UInt flags) = 0;
    virtual eResult unlock() = 0;
    virtual UInt getSize() = 0;
    virtual UInt getFormat() = 0;
};

class iIndexBuffer : public iDeviceObject
{
public:
    virtual eResult lock(UInt offset, UInt size, Byte*& data, UInt flags) = 0;
    virtual eResult unlock() = 0;
    virtual UInt getSize() = 0;
};

// One device on one window. States are kept by the device and read back exactly as written.
class iRenderDevice : public iDeviceObject
{
public:
    // ok while the device works; deviceLost while it cannot be used; deviceNotReset once reset would succeed.
    virtual eResult testCooperativeLevel() = 0;
    // Rebuilds the back buffer (and depth-stencil) to the parameters; every state returns to its default.
    // Fails with invalidCall while any video-memory object is alive.
    virtual eResult reset(const sPresentParams& params) = 0;
    // Shows the finished frame; deviceLost when the device was lost.
    virtual eResult present() = 0;

    virtual eResult clear(UInt flags, UInt color, Float z, UInt stencil) = 0;
    virtual eResult beginScene() = 0;
    virtual eResult endScene() = 0;

    virtual eResult setRenderState(eRenderState state, UInt value) = 0;
    virtual eResult getRenderState(eRenderState state, UInt& value) = 0;
    virtual eResult setTextureStageState(UInt stage, eStageState state, UInt value) = 0;
    virtual eResult getTextureStageState(UInt stage, eStageState state, UInt& value) = 0;
    // Null unbinds the stage.
    virtual eResult setTexture(UInt stage, iDeviceTexture* texture) = 0;

    virtual eResult setTransform(UInt slot, const sMatrix& matrix) = 0;
    virtual eResult getTransform(UInt slot, sMatrix& matrix) = 0;
    virtual eResult setMaterial(const sMaterial& material) = 0;
    virtual eResult getMaterial(sMaterial& material) = 0;
    virtual eResult setLight(UInt index, const sLight& light) = 0;
    virtual eResult lightEnable(UInt index, Bool enable) = 0;

    virtual eResult setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride) = 0;
    // Every index drawn is added to the base vertex.
    virtual eResult setIndices(iIndexBuffer* buffer, UInt baseVertex) = 0;
    // A vertex format (fvf) or a handle from createVertexShader.
    virtual eResult setVertexShader(UInt handle) = 0;
    // A vertex program from its compiled tokens; handles are odd numbers, so they never equal a vertex format.
    virtual eResult createVertexShader(const std::vector<sVertexElement>& declaration, const UInt* tokens,
                                       UInt tokenCount, UInt& handle) = 0;
    virtual eResult deleteVertexShader(UInt handle) = 0;
    // count registers of four floats each.
    virtual eResult setVertexShaderConstant(UInt reg, const void* data, UInt count) = 0;

    virtual eResult drawIndexedPrimitive(ePrimitive type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                         UInt primitiveCount) = 0;

    // levels 0: the whole chain down to 1 x 1.
    virtual eResult createTexture(UInt width, UInt height, UInt levels, UInt usage, eFormat format, ePool pool,
                                  iDeviceTexture*& texture) = 0;
    virtual eResult createVertexBuffer(UInt length, UInt usage, UInt format, ePool pool, iVertexBuffer*& buffer) = 0;
    virtual eResult createIndexBuffer(UInt length, UInt usage, eFormat format, ePool pool, iIndexBuffer*& buffer) = 0;

    // State blocks of every state: created holding the current states, captured again on request, applied to
    // put them all back.
    virtual eResult createStateBlock(UInt& token) = 0;
    virtual eResult captureStateBlock(UInt token) = 0;
    virtual eResult applyStateBlock(UInt token) = 0;
    virtual eResult deleteStateBlock(UInt token) = 0;

    // Whether frames are kept for reading back once presented. A frame is kept when keeping is on at its present,
    // or was on at its first clear or draw after the previous present; presenting again without drawing changes
    // nothing. Keeping may cost a copy of every frame, so a new device does not keep; the choice stays through a
    // reset.
    virtual eResult keepPresentedFrames(Bool keep) = 0;
    // The pixels of the last presented frame in back-buffer coordinates, rows top first, 4 bytes B, G, R, A per
    // pixel. The area must lie inside the back buffer, and the frame must have been kept: invalidCall otherwise.
    // Until the first present of a drawn frame after the device was made or reset, the presented frame is opaque
    // black, which reads back whenever frames are kept.
    virtual eResult readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) = 0;
    // Limits clears and draws to the area; null lifts the limit, as a reset does. While frames are kept, a frame
    // whose first clear or draw comes with an area set starts from the picture last presented, so it keeps that
    // picture outside the area; without keeping, the pixels outside are undefined. invalidCall for an area that is
    // empty or not inside the back buffer (the limit is then unchanged).
    virtual eResult setScissorRect(const sPixelRect* area) = 0;
    // Gives back what the driver holds only for building the programs it draws with (its shader compiler's
    // state); the programs built stay, and a draw that needs a new one builds it again at its own cost. Nothing
    // drawn changes. For a moment of rest after the programs of a screen are built, not every frame.
    virtual eResult releaseCompilerMemory() = 0;
};

// The display and the devices on it.
class iRenderSystem
{
public:
    virtual ~iRenderSystem() = default;

    // Opens the graphics system; false when there is none.
    virtual Bool initialize() = 0;
    virtual eResult getDisplayMode(sDisplayMode& mode) = 0;
    // ok when depthFormat can be the depth-stencil buffer of a back buffer of displayFormat.
    virtual eResult checkDepthStencil(eFormat displayFormat, eFormat depthFormat) = 0;
    virtual eResult checkMultiSample(eFormat displayFormat, Bool windowed, UInt samples) = 0;
    virtual eResult createDevice(WindowId window, const sPresentParams& params, iRenderDevice*& device) = 0;
    // Why the last createDevice failed, in words; empty when it did not.
    virtual String getLastError() = 0;

    // The desktop area left free of panels, in pixels.
    virtual void getWorkArea(Int& width, Int& height) = 0;
    // What the window frame adds around a client area on each side (0 without a window manager).
    virtual void getFrameInsets(WindowId window, Int& left, Int& top, Int& right, Int& bottom) = 0;
    // Full screen: the window covers the display above the others. Windowed: the outer frame rectangle.
    virtual void placeWindow(WindowId window, Bool fullscreen, Int left, Int top, Int width, Int height) = 0;
};

} // namespace Platform
