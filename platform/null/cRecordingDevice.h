#pragma once
// The test graphics device: keeps every state, buffer and texture in memory, records each call as a line of
// text and each draw with the states it used, and fails, loses itself or refuses a reset when a test says so.
// Not implemented: pixels (nothing is rasterised; a kept presented frame reads back as its last clear colour of the
// whole back buffer).
#include "platform/cRenderStateStore.h"
#include "platform/iRenderDevice.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace Platform
{

class cRecordingDevice;

// What one indexed draw used.
struct sRecordedDraw
{
    ePrimitive type = ePrimitive::triangleList;
    UInt minIndex = 0;
    UInt vertexCount = 0;
    UInt startIndex = 0;
    UInt primitiveCount = 0;
    iDeviceTexture* texture = nullptr;
    UInt vertexShader = 0;
    std::array<UInt, static_cast<size_t>(eRenderState::count)> renderStates{};
    std::array<UInt, static_cast<size_t>(eStageState::count)> stage0{};
    // With keepVertices set: the vertices the draw could read (from its base vertex plus minIndex, vertexCount of
    // them) as they were when it was made, stride bytes each; empty otherwise.
    std::vector<Byte> vertices;
    UInt stride = 0;
    // The area the draw was limited to; none when it could reach the whole back buffer.
    std::optional<sPixelRect> scissor;
};

class cRecordingObject
{
public:
    explicit cRecordingObject(cRecordingDevice& device, ePool pool);
    virtual ~cRecordingObject();
    UInt addObjectRef() { return ++m_refs; }
    UInt releaseObject();

    cRecordingDevice& device() { return m_device; }
    ePool pool() const { return m_pool; }

private:
    cRecordingDevice& m_device;
    ePool m_pool;
    UInt m_refs = 1;
};

class cRecordingTexture : public iDeviceTexture, public cRecordingObject
{
public:
    cRecordingTexture(cRecordingDevice& device, UInt width, UInt height, UInt levels, UInt usage, eFormat format,
                      ePool pool);
    ~cRecordingTexture() override;
    UInt addRef() override { return addObjectRef(); }
    UInt release() override { return releaseObject(); }
    UInt getLevelCount() override { return static_cast<UInt>(levels.size()); }
    eResult getLevelDesc(UInt level, sSurfaceDesc& desc) override;
    eResult lockRect(UInt level, sLockedRect& locked, UInt flags) override;
    eResult unlockRect(UInt level) override;

    struct sLevel
    {
        UInt width = 0;
        UInt height = 0;
        std::vector<Byte> bytes;
        Bool locked = false;
    };
    std::vector<sLevel> levels;
    eFormat format;
    UInt usage;
};

class cRecordingVertexBuffer : public iVertexBuffer, public cRecordingObject
{
public:
    cRecordingVertexBuffer(cRecordingDevice& device, UInt length, UInt usage, UInt format, ePool pool);
    ~cRecordingVertexBuffer() override;
    UInt addRef() override { return addObjectRef(); }
    UInt release() override { return releaseObject(); }
    eResult lock(UInt offset, UInt size, Byte*& data, UInt flags) override;
    eResult unlock() override;
    UInt getSize() override { return static_cast<UInt>(bytes.size()); }
    UInt getFormat() override { return format; }

    std::vector<Byte> bytes;
    UInt usage;
    UInt format;
    Bool locked = false;
};

class cRecordingIndexBuffer : public iIndexBuffer, public cRecordingObject
{
public:
    cRecordingIndexBuffer(cRecordingDevice& device, UInt length, UInt usage, eFormat format, ePool pool);
    ~cRecordingIndexBuffer() override;
    UInt addRef() override { return addObjectRef(); }
    UInt release() override { return releaseObject(); }
    eResult lock(UInt offset, UInt size, Byte*& data, UInt flags) override;
    eResult unlock() override;
    UInt getSize() override { return static_cast<UInt>(bytes.size()); }

    std::vector<Byte> bytes;
    UInt usage;
    eFormat format;
    Bool locked = false;
};

class cRecordingDevice : public iRenderDevice
{
    cRenderStateStore m_store;

public:
    // With recordCalls false the device starts keeping no list of calls or draws (see recordCalls).
    explicit cRecordingDevice(const sPresentParams& params, Bool recordCalls = true);

    UInt addRef() override { return ++m_refs; }
    UInt release() override;

    eResult testCooperativeLevel() override;
    eResult reset(const sPresentParams& params) override;
    eResult present() override;
    eResult clear(UInt flags, UInt color, Float z, UInt stencil) override;
    eResult beginScene() override;
    eResult endScene() override;
    eResult setRenderState(eRenderState state, UInt value) override;
    eResult getRenderState(eRenderState state, UInt& value) override;
    eResult setTextureStageState(UInt stage, eStageState state, UInt value) override;
    eResult getTextureStageState(UInt stage, eStageState state, UInt& value) override;
    eResult setTexture(UInt stage, iDeviceTexture* texture) override;
    eResult setTransform(UInt slot, const sMatrix& matrix) override;
    eResult getTransform(UInt slot, sMatrix& matrix) override;
    eResult setMaterial(const sMaterial& material) override;
    eResult getMaterial(sMaterial& material) override;
    eResult setLight(UInt index, const sLight& light) override;
    eResult lightEnable(UInt index, Bool enable) override;
    eResult setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride) override;
    eResult setIndices(iIndexBuffer* buffer, UInt baseVertex) override;
    eResult setVertexShader(UInt handle) override;
    eResult createVertexShader(const std::vector<sVertexElement>& declaration, const UInt* tokens, UInt tokenCount,
                               UInt& handle) override;
    eResult deleteVertexShader(UInt handle) override;
    eResult setVertexShaderConstant(UInt reg, const void* data, UInt count) override;
    eResult drawIndexedPrimitive(ePrimitive type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                 UInt primitiveCount) override;
    eResult createTexture(UInt width, UInt height, UInt levels, UInt usage, eFormat format, ePool pool,
                          iDeviceTexture*& texture) override;
    eResult createVertexBuffer(UInt length, UInt usage, UInt format, ePool pool, iVertexBuffer*& buffer) override;
    eResult createIndexBuffer(UInt length, UInt usage, eFormat format, ePool pool, iIndexBuffer*& buffer) override;
    eResult createStateBlock(UInt& token) override;
    eResult captureStateBlock(UInt token) override;
    eResult applyStateBlock(UInt token) override;
    eResult deleteStateBlock(UInt token) override;
    eResult keepPresentedFrames(Bool keep) override;
    eResult readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) override;
    eResult setScissorRect(const sPixelRect* area) override;
    eResult releaseCompilerMemory() override;

    // Every state the device keeps, in the store the GL device keeps them in too.
    using sState = sDeviceState;

    // What tests read.
    sPresentParams params;
    const sState& state;
    std::vector<String> calls;
    std::vector<sRecordedDraw> draws;
    // Off, the device keeps no list at all (neither call lines nor draws), so a long run of frames measures the
    // drawing and not the growth of its record, and a run that reads neither keeps no record of thousands of frames.
    Bool recordCalls = true;
    // Copies each draw's vertices into its record (a later draw may overwrite the buffer they came from).
    Bool keepVertices = false;
    Bool inScene = false;
    Int presents = 0;
    Int resets = 0;
    // The clear colour of the frame last presented and of the frame being drawn.
    UInt presentedColor = 0xFF000000u;
    UInt clearColor = 0;
    // Whether frames are kept; whether the frame being drawn (begun at its first clear or draw after a present)
    // was begun while keeping, and whether the one last presented can be read back.
    Bool keepFrames = false;
    Bool frameBegun = false;
    Bool frameKept = false;
    Bool presentedKept = false;
    // Nothing was presented since the device was made or reset: the presented frame is black.
    Bool presentedBlank = true;
    // The area clears and draws are limited to now; none while they reach the whole back buffer.
    std::optional<sPixelRect> scissor;
    // Live objects, per pool.
    std::map<ePool, Int> liveObjects;
    // The vertex programs alive, by handle.
    const std::map<UInt, sVertexProgram>& shaders;

    // What tests set: the results the next calls of a name give (by call name, such as "createIndexBuffer").
    std::map<String, std::deque<eResult>> failures;
    // A lost device answers deviceLost until resettable is set; then deviceNotReset until a reset succeeds.
    Bool lost = false;
    Bool resettable = false;

    void record(const String& line);
    // A call line formatted only while calls are recorded.
    void recordf(const char* pattern, ...) __attribute__((format(printf, 2, 3)));
    // The result queued for the call name, else ok.
    eResult injected(const String& call);
    void objectCreated(ePool pool) { ++liveObjects[pool]; }
    void objectDestroyed(ePool pool);
    // A deleted object leaves every binding and state block.
    void forget(const void* object);

private:
    // A clear or a draw after a present begins the next frame, kept or not as keeping is then.
    void beginFrame();

    UInt m_refs = 1;
};

// The display the tests describe, and the devices made on it.
class cRecordingRenderSystem : public iRenderSystem
{
public:
    ~cRecordingRenderSystem() override;

    Bool initialize() override;
    eResult getDisplayMode(sDisplayMode& mode) override;
    eResult checkDepthStencil(eFormat displayFormat, eFormat depthFormat) override;
    eResult checkMultiSample(eFormat displayFormat, Bool windowed, UInt samples) override;
    eResult createDevice(WindowId window, const sPresentParams& params, iRenderDevice*& device) override;
    String getLastError() override { return succeeded(createResult) ? String() : "refused by the test"; }
    void getWorkArea(Int& width, Int& height) override;
    void getFrameInsets(WindowId window, Int& left, Int& top, Int& right, Int& bottom) override;
    void placeWindow(WindowId window, Bool fullscreen, Int left, Int top, Int width, Int height) override;

    struct sPlacement
    {
        WindowId window = 0;
        Bool fullscreen = false;
        Int left = 0;
        Int top = 0;
        Int width = 0;
        Int height = 0;
    };

    // What tests set.
    Bool available = true;
    sDisplayMode displayMode{1920, 1080, 60, eFormat::x8r8g8b8};
    std::set<eFormat> depthFormats{eFormat::d24s8};
    UInt maxSamples = 0;
    Int workAreaWidth = 1920;
    Int workAreaHeight = 1040;
    Int insetLeft = 0;
    Int insetTop = 0;
    Int insetRight = 0;
    Int insetBottom = 0;
    eResult createResult = eResult::ok;
    // Whether the devices it makes from now on record their calls and draws (cRecordingDevice::recordCalls); off for
    // a run that reads neither, which then keeps no record of the frames every device of the run drew.
    Bool recordCalls = true;

    // What tests read. The system keeps a reference to every device it made.
    std::vector<cRecordingDevice*> devices;
    std::vector<sPlacement> placements;
    std::vector<String> calls;

    cRecordingDevice* lastDevice() { return devices.empty() ? nullptr : devices.back(); }
};

} // namespace Platform
