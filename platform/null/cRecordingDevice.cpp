// Implements: the whole device interface in memory, with a text line per call, a record per draw, injected
// failures, device loss and the rule that a reset needs every video-memory object released first.
// Not implemented: rasterising; vertex shaders are kept as handles only.
#include "platform/null/cRecordingDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Platform
{

namespace
{

// Indexed by the eRenderState value and used only to name states in call lines; the static_assert
// below checks the count, not the order.
const char* const renderStateNames[] = {
    "zEnable",          "fillMode",         "zWriteEnable", "alphaTestEnable",
    "srcBlend",         "destBlend",        "cullMode",     "zFunc",
    "alphaRef",         "alphaFunc",        "ditherEnable", "alphaBlendEnable",
    "specularEnable",   "stencilEnable",    "stencilFail",  "stencilZFail",
    "stencilPass",      "stencilFunc",      "stencilRef",   "stencilMask",
    "stencilWriteMask", "textureFactor",    "lighting",     "ambient",
    "colorVertex",      "normalizeNormals", "vertexBlend",  "indexedVertexBlendEnable",
    "colorWriteEnable", "blendOp",
};
static_assert(std::size(renderStateNames) == static_cast<size_t>(eRenderState::count));

// Indexed by eStageState value, and used the same way for stage call lines.
const char* const stageStateNames[] = {
    "colorOp",  "colorArg1", "colorArg2",   "alphaOp",   "alphaArg1", "alphaArg2", "texCoordIndex",
    "addressU", "addressV",  "borderColor", "magFilter", "minFilter", "mipFilter", "maxAnisotropy",
};
static_assert(std::size(stageStateNames) == static_cast<size_t>(eStageState::count));

// Every pool other than videoMemory and managed is printed as "system".
const char* poolName(ePool pool)
{
    switch (pool)
    {
    case ePool::videoMemory:
        return "video";
    case ePool::managed:
        return "managed";
    default:
        return "system";
    }
}

String describe(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 256-byte buffer, and vsnprintf cuts off longer text; it is used for the render
// system's call lines, which are kept whether or not the device records its own.
String describe(const char* pattern, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof(buffer), pattern, arguments);
    va_end(arguments);
    return buffer;
}

} // namespace

// Each object holds a reference on its device and adds itself to the live count of its pool, which
// lets reset see any video-memory objects still alive.
cRecordingObject::cRecordingObject(cRecordingDevice& device, ePool pool) : m_device(device), m_pool(pool)
{
    m_device.addRef();
    m_device.objectCreated(pool);
}

cRecordingObject::~cRecordingObject()
{
    // The live count drops before the reference is released, because that release can delete the
    // device if it was the last one.
    m_device.objectDestroyed(m_pool);
    m_device.release();
}

// Objects start with one reference, and the call that brings the count to zero deletes the object,
// which runs the derived destructor's forget first.
UInt cRecordingObject::releaseObject()
{
    UInt left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

cRecordingTexture::cRecordingTexture(cRecordingDevice& device, UInt width, UInt height, UInt levelCount, UInt usage_,
                                     eFormat format_, ePool pool)
    : cRecordingObject(device, pool), format(format_), usage(usage_)
{
    // A level count of 0 asks for the full chain down to 1 by 1. For 8 by 2 the loop counts 8x2,
    // 4x1, 2x1 and 1x1, so count is 4.
    UInt count = levelCount;
    if (count == 0)
    {
        count = 1;
        for (UInt w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
            ++count;
    }
    // Each level halves both sides, and a side that reaches 1 stays at 1.
    for (UInt i = 0, w = width, h = height; i < count; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
    {
        sLevel level;
        level.width = w;
        level.height = h;
        // Fresh memory is filled with a pattern so that code relying on zeroed pixels shows.
        level.bytes.assign(static_cast<size_t>(w) * h * std::max(1u, formatBytes(format)), 0xCD);
        levels.push_back(std::move(level));
    }
}

cRecordingTexture::~cRecordingTexture()
{
    // Drops the texture from bindings and state blocks while the device is still referenced by the
    // base class.
    device().forget(static_cast<iDeviceTexture*>(this));
}

eResult cRecordingTexture::getLevelDesc(UInt level, sSurfaceDesc& desc)
{
    // A level past the chain is rejected and desc is left untouched.
    if (level >= levels.size())
        return eResult::invalidCall;
    desc.format = format;
    desc.pool = pool();
    desc.usage = usage;
    desc.width = levels[level].width;
    desc.height = levels[level].height;
    return eResult::ok;
}

eResult cRecordingTexture::lockRect(UInt level, sLockedRect& locked, UInt flags)
{
    // The call line is recorded before the checks, so rejected locks also appear in calls.
    device().recordf("texture lockRect %u 0x%x", level, flags);
    // A level holds one lock at a time, so a second lockRect fails until unlockRect.
    if (level >= levels.size() || levels[level].locked)
        return eResult::invalidCall;
    levels[level].locked = true;
    // The pitch is width times bytes per pixel with no padding, so a width of 64 with a 4-byte
    // format gives 256.
    locked.pitch = static_cast<Int>(levels[level].width * std::max(1u, formatBytes(format)));
    locked.bits = levels[level].bytes.data();
    return eResult::ok;
}

eResult cRecordingTexture::unlockRect(UInt level)
{
    device().recordf("texture unlockRect %u", level);
    if (level >= levels.size() || !levels[level].locked)
        return eResult::invalidCall;
    levels[level].locked = false;
    return eResult::ok;
}

cRecordingVertexBuffer::cRecordingVertexBuffer(cRecordingDevice& device, UInt length, UInt usage_, UInt format_,
                                               ePool pool)
    : cRecordingObject(device, pool), bytes(length, 0xCD), usage(usage_), format(format_)
{
}

cRecordingVertexBuffer::~cRecordingVertexBuffer()
{
    device().forget(static_cast<iVertexBuffer*>(this));
}

eResult cRecordingVertexBuffer::lock(UInt offset, UInt size, Byte*& data, UInt flags)
{
    device().recordf("vertexBuffer lock %u %u 0x%x", offset, size, flags);
    // The size is compared with what lies past the offset, so offset plus size cannot overflow.
    // With length 100, offset 90 and size 20, 20 exceeds 10 and the lock is refused.
    if (locked || offset > bytes.size() || size > bytes.size() - offset)
        return eResult::invalidCall;
    locked = true;
    data = bytes.data() + offset;
    return eResult::ok;
}

eResult cRecordingVertexBuffer::unlock()
{
    device().record("vertexBuffer unlock");
    if (!locked)
        return eResult::invalidCall;
    locked = false;
    return eResult::ok;
}

cRecordingIndexBuffer::cRecordingIndexBuffer(cRecordingDevice& device, UInt length, UInt usage_, eFormat format_,
                                             ePool pool)
    : cRecordingObject(device, pool), bytes(length, 0xCD), usage(usage_), format(format_)
{
}

cRecordingIndexBuffer::~cRecordingIndexBuffer()
{
    device().forget(static_cast<iIndexBuffer*>(this));
}

eResult cRecordingIndexBuffer::lock(UInt offset, UInt size, Byte*& data, UInt flags)
{
    device().recordf("indexBuffer lock %u %u 0x%x", offset, size, flags);
    // Uses the same single-lock rule and bounds test as the vertex buffer.
    if (locked || offset > bytes.size() || size > bytes.size() - offset)
        return eResult::invalidCall;
    locked = true;
    data = bytes.data() + offset;
    return eResult::ok;
}

eResult cRecordingIndexBuffer::unlock()
{
    device().record("indexBuffer unlock");
    if (!locked)
        return eResult::invalidCall;
    locked = false;
    return eResult::ok;
}

// m_store is declared before params, state and shaders, so it is built first, and the references
// state and shaders bind to its current states and programs.
cRecordingDevice::cRecordingDevice(const sPresentParams& params_, Bool recordCalls_)
    : m_store(params_.enableAutoDepthStencil), params(params_), state(m_store.current()), recordCalls(recordCalls_),
      shaders(m_store.programs())
{
}

// The device starts with one reference; createDevice adds one for the render system, and every
// live object adds one more.
UInt cRecordingDevice::release()
{
    UInt left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

void cRecordingDevice::forget(const void* object)
{
    m_store.forget(object);
}

void cRecordingDevice::record(const String& line)
{
    if (recordCalls)
        calls.push_back(line);
}

// The flag is checked before formatting, so a run without recording pays nothing; lines longer
// than the 256-byte buffer are cut off.
void cRecordingDevice::recordf(const char* pattern, ...)
{
    if (!recordCalls)
        return;
    char buffer[256];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof(buffer), pattern, arguments);
    va_end(arguments);
    calls.emplace_back(buffer);
}

// Each call name has a queue that is consumed one result per call. With failures["present"] =
// {deviceLost}, only the next present fails, and an empty or missing queue gives ok.
eResult cRecordingDevice::injected(const String& call)
{
    auto found = failures.find(call);
    if (found == failures.end() || found->second.empty())
        return eResult::ok;
    eResult result = found->second.front();
    found->second.pop_front();
    return result;
}

void cRecordingDevice::objectDestroyed(ePool pool)
{
    // Counts are kept per pool, and a pool with no entry yet starts at 0.
    --liveObjects[pool];
}

eResult cRecordingDevice::testCooperativeLevel()
{
    record("testCooperativeLevel");
    // While the device is lost, the loss answers the call and any injected result for the name
    // stays queued.
    if (lost)
        return resettable ? eResult::deviceNotReset : eResult::deviceLost;
    return injected("testCooperativeLevel");
}

eResult cRecordingDevice::reset(const sPresentParams& newParams)
{
    recordf("reset %ux%u %s", newParams.backBufferWidth, newParams.backBufferHeight,
            newParams.windowed ? "windowed" : "fullscreen");
    // The checks run in order: loss without resettable, then live video-memory objects, then an
    // injected failure; the call line is recorded in every case.
    if (lost && !resettable)
        return eResult::deviceLost;
    // Only video-memory objects block a reset; managed and system-pool objects may stay alive
    // across it.
    if (liveObjects[ePool::videoMemory] > 0)
        return eResult::invalidCall;
    // A failed reset sets both flags, so testCooperativeLevel then answers deviceNotReset until a
    // reset succeeds.
    if (eResult result = injected("reset"); !succeeded(result))
    {
        // A failed reset leaves the device waiting for another one.
        lost = true;
        resettable = true;
        return result;
    }
    params = newParams;
    lost = false;
    resettable = false;
    inScene = false;
    ++resets;
    // A successful reset returns every state to its default, removes the scissor and ends any
    // frame in progress.
    m_store.resetStates(params.enableAutoDepthStencil);
    scissor.reset();
    frameBegun = false;
    // The presented frame is a black one, read back whenever frames are kept.
    presentedColor = 0xFF000000u;
    // With presentedKept false and presentedBlank true, readPresentedPixels returns the black
    // frame only while keepFrames is on.
    presentedKept = false;
    presentedBlank = true;
    return eResult::ok;
}

eResult cRecordingDevice::present()
{
    record("present");
    // A lost device fails before the injected queue is read, so queued results wait for a later
    // present.
    if (lost)
        return eResult::deviceLost;
    if (eResult result = injected("present"); !succeeded(result))
    {
        // Only an injected deviceLost marks the device lost; any other failure leaves it working.
        if (result == eResult::deviceLost)
            lost = true;
        return result;
    }
    ++presents;
    // The colour is taken even when no clear or draw began a frame, but the kept and blank flags
    // change only for a frame that was begun.
    presentedColor = clearColor;
    if (frameBegun)
    {
        // A frame is kept if keeping was on when it began or is on at present, so
        // keepPresentedFrames(true) between the clear and present still keeps it.
        presentedKept = frameKept || keepFrames;
        presentedBlank = false;
    }
    // The next clear or draw begins a new frame.
    frameBegun = false;
    return eResult::ok;
}

eResult cRecordingDevice::clear(UInt flags, UInt color, Float z, UInt stencil)
{
    recordf("clear 0x%x 0x%08X %g %u", flags, color, static_cast<double>(z), stencil);
    // Flags naming none of target, zBuffer or stencil are rejected; any of them begins a frame,
    // including a depth-only clear.
    if ((flags & (clear::target | clear::zBuffer | clear::stencil)) == 0)
        return eResult::invalidCall;
    beginFrame();
    // A limited clear leaves the rest of the picture as it was.
    if ((flags & clear::target) && !scissor)
        clearColor = color;
    return eResult::ok;
}

eResult cRecordingDevice::beginScene()
{
    record("beginScene");
    // Scenes do not nest, so a second beginScene fails until endScene.
    if (inScene)
        return eResult::invalidCall;
    inScene = true;
    return eResult::ok;
}

eResult cRecordingDevice::endScene()
{
    record("endScene");
    if (!inScene)
        return eResult::invalidCall;
    inScene = false;
    return eResult::ok;
}

eResult cRecordingDevice::setRenderState(eRenderState which, UInt value)
{
    // An out-of-range state is rejected before it can index the name table.
    if (which >= eRenderState::count)
        return eResult::invalidCall;
    recordf("setRenderState %s %u", renderStateNames[static_cast<size_t>(which)], value);
    return resultOf(m_store.setRenderState(which, value));
}

eResult cRecordingDevice::getRenderState(eRenderState which, UInt& value)
{
    // Reads are not recorded as calls.
    return m_store.getRenderState(which, value);
}

eResult cRecordingDevice::setTextureStageState(UInt stage, eStageState which, UInt value)
{
    // Stage and state are both checked before the name lookup.
    if (stage >= stageCount || which >= eStageState::count)
        return eResult::invalidCall;
    recordf("setTextureStageState %u %s %u", stage, stageStateNames[static_cast<size_t>(which)], value);
    return resultOf(m_store.setStageState(stage, which, value));
}

eResult cRecordingDevice::getTextureStageState(UInt stage, eStageState which, UInt& value)
{
    return m_store.getStageState(stage, which, value);
}

eResult cRecordingDevice::setTexture(UInt stage, iDeviceTexture* texture)
{
    recordf("setTexture %u %s", stage, texture != nullptr ? "texture" : "none");
    return resultOf(m_store.setTexture(stage, texture));
}

eResult cRecordingDevice::setTransform(UInt slot, const sMatrix& matrix)
{
    recordf("setTransform %u", slot);
    return resultOf(m_store.setTransform(slot, matrix));
}

eResult cRecordingDevice::getTransform(UInt slot, sMatrix& matrix)
{
    return m_store.getTransform(slot, matrix);
}

eResult cRecordingDevice::setMaterial(const sMaterial& material)
{
    recordf("setMaterial %g %g %g %g %g", static_cast<double>(material.diffuse.r),
            static_cast<double>(material.diffuse.g), static_cast<double>(material.diffuse.b),
            static_cast<double>(material.diffuse.a), static_cast<double>(material.power));
    return resultOf(m_store.setMaterial(material));
}

eResult cRecordingDevice::getMaterial(sMaterial& material)
{
    // Reads the material from the shared state directly, with no call line.
    material = state.material;
    return eResult::ok;
}

eResult cRecordingDevice::setLight(UInt index, const sLight& light)
{
    recordf("setLight %u %u", index, light.type);
    return resultOf(m_store.setLight(index, light));
}

eResult cRecordingDevice::lightEnable(UInt index, Bool enable)
{
    recordf("lightEnable %u %d", index, enable ? 1 : 0);
    return resultOf(m_store.enableLight(index, enable));
}

eResult cRecordingDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    recordf("setStreamSource %u %s %u", stream, buffer != nullptr ? "buffer" : "none", stride);
    return resultOf(m_store.setStreamSource(stream, buffer, stride));
}

eResult cRecordingDevice::setIndices(iIndexBuffer* buffer, UInt baseVertex)
{
    recordf("setIndices %s %u", buffer != nullptr ? "buffer" : "none", baseVertex);
    return resultOf(m_store.setIndices(buffer, baseVertex));
}

eResult cRecordingDevice::setVertexShader(UInt handle)
{
    recordf("setVertexShader 0x%x", handle);
    return resultOf(m_store.setVertexShader(handle));
}

eResult cRecordingDevice::createVertexShader(const std::vector<sVertexElement>& declaration, const UInt* tokens,
                                             UInt tokenCount, UInt& handle)
{
    recordf("createVertexShader %zu %u", declaration.size(), tokenCount);
    // An injected failure comes before the store is asked, so no program and no handle are made.
    if (eResult result = injected("createVertexShader"); !succeeded(result))
        return result;
    return m_store.createProgram(declaration, tokens, tokenCount, handle);
}

eResult cRecordingDevice::deleteVertexShader(UInt handle)
{
    recordf("deleteVertexShader 0x%x", handle);
    // Deleting a program takes no injected result.
    return m_store.deleteProgram(handle);
}

eResult cRecordingDevice::setVertexShaderConstant(UInt reg, const void* data, UInt count)
{
    recordf("setVertexShaderConstant %u %u", reg, count);
    return resultOf(m_store.setShaderConstants(reg, data, count));
}

eResult cRecordingDevice::drawIndexedPrimitive(ePrimitive type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                               UInt primitiveCount)
{
    recordf("drawIndexedPrimitive %u %u %u %u %u", static_cast<UInt>(type), minIndex, vertexCount, startIndex,
            primitiveCount);
    std::uint64_t indexCount = 0;
    // Indices are 4 bytes only when the bound index buffer is index32, and 2 bytes otherwise,
    // including when none is bound.
    const UInt indexSize =
        state.indices != nullptr && static_cast<cRecordingIndexBuffer*>(state.indices)->format == eFormat::index32 ? 4
                                                                                                                   : 2;
    // checkDraw validates the draw and works out indexCount; when that count is 0, its result is
    // returned without beginning a frame or recording a draw.
    if (eResult result = m_store.checkDraw(inScene, type, startIndex, primitiveCount, indexSize, indexCount);
        !succeeded(result) || indexCount == 0)
        return result;
    beginFrame();
    sRecordedDraw draw;
    draw.type = type;
    draw.minIndex = minIndex;
    draw.vertexCount = vertexCount;
    draw.startIndex = startIndex;
    draw.primitiveCount = primitiveCount;
    // Only stage 0's texture and stage states are captured, and the texture is stored as a pointer
    // with no reference taken.
    draw.texture = state.textures[0];
    draw.vertexShader = state.vertexShader;
    draw.renderStates = state.render;
    draw.stage0 = state.stages[0];
    draw.scissor = scissor;
    // Vertices are copied only with keepVertices set, a stream bound and a non-zero stride.
    if (keepVertices && state.stream != nullptr && state.stride != 0)
    {
        const auto& bytes = static_cast<cRecordingVertexBuffer*>(state.stream)->bytes;
        // The offsets use 64-bit math. With base vertex 10, minIndex 2, stride 32 and 4 vertices,
        // first is 384 and last is 512, or 400 if the buffer holds 400 bytes, which copies 16
        // bytes.
        const std::uint64_t first = (std::uint64_t(state.baseVertex) + minIndex) * state.stride;
        const std::uint64_t last =
            std::min<std::uint64_t>(first + std::uint64_t(vertexCount) * state.stride, bytes.size());
        if (first < last)
            draw.vertices.assign(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(last));
        draw.stride = state.stride;
    }
    // Without recording, the draw is still validated and still begins a frame.
    if (recordCalls)
        draws.push_back(draw);
    return eResult::ok;
}

eResult cRecordingDevice::createTexture(UInt width, UInt height, UInt levels, UInt usage, eFormat format_, ePool pool,
                                        iDeviceTexture*& texture)
{
    recordf("createTexture %ux%u %u 0x%x %u %s", width, height, levels, usage, static_cast<UInt>(format_),
            poolName(pool));
    // The output is set to null first, so every failure returns nullptr.
    texture = nullptr;
    // Injected results come before the argument checks, so a queued failure is returned even for
    // bad arguments.
    if (eResult result = injected("createTexture"); !succeeded(result))
        return result;
    // Zero sides or a format of zero bytes per pixel are rejected.
    if (width == 0 || height == 0 || formatBytes(format_) == 0)
        return eResult::invalidCall;
    // The new texture's single reference belongs to the caller.
    texture = new cRecordingTexture(*this, width, height, levels, usage, format_, pool);
    return eResult::ok;
}

eResult cRecordingDevice::createVertexBuffer(UInt length, UInt usage, UInt format_, ePool pool, iVertexBuffer*& buffer)
{
    recordf("createVertexBuffer %u 0x%x 0x%x %s", length, usage, format_, poolName(pool));
    buffer = nullptr;
    if (eResult result = injected("createVertexBuffer"); !succeeded(result))
        return result;
    if (length == 0)
        return eResult::invalidCall;
    buffer = new cRecordingVertexBuffer(*this, length, usage, format_, pool);
    return eResult::ok;
}

eResult cRecordingDevice::createIndexBuffer(UInt length, UInt usage, eFormat format_, ePool pool, iIndexBuffer*& buffer)
{
    recordf("createIndexBuffer %u 0x%x %u %s", length, usage, static_cast<UInt>(format_), poolName(pool));
    buffer = nullptr;
    if (eResult result = injected("createIndexBuffer"); !succeeded(result))
        return result;
    // Index buffers accept only index16 or index32.
    if (length == 0 || (format_ != eFormat::index16 && format_ != eFormat::index32))
        return eResult::invalidCall;
    buffer = new cRecordingIndexBuffer(*this, length, usage, format_, pool);
    return eResult::ok;
}

eResult cRecordingDevice::createStateBlock(UInt& token)
{
    record("createStateBlock");
    // State blocks are kept by the store; the device only records the calls.
    return m_store.createBlock(token);
}

eResult cRecordingDevice::captureStateBlock(UInt token)
{
    recordf("captureStateBlock %u", token);
    return m_store.captureBlock(token);
}

eResult cRecordingDevice::applyStateBlock(UInt token)
{
    recordf("applyStateBlock %u", token);
    return m_store.applyBlock(token);
}

eResult cRecordingDevice::deleteStateBlock(UInt token)
{
    recordf("deleteStateBlock %u", token);
    return m_store.deleteBlock(token);
}

void cRecordingDevice::beginFrame()
{
    // frameKept is fixed when the frame begins; a later change to keeping affects it only through
    // present.
    if (frameBegun)
        return;
    frameBegun = true;
    frameKept = keepFrames;
}

eResult cRecordingDevice::setScissorRect(const sPixelRect* area)
{
    if (area == nullptr)
    {
        record("setScissorRect off");
        // A null area removes the limit, so clears and draws reach the whole back buffer again.
        scissor.reset();
        return eResult::ok;
    }
    recordf("setScissorRect %d %d %d %d", area->x, area->y, area->width, area->height);
    // An area outside the back buffer of the current params is rejected and the previous scissor
    // stays.
    if (!insideBackBuffer(params, area->x, area->y, area->width, area->height))
        return eResult::invalidCall;
    scissor = *area;
    return eResult::ok;
}

eResult cRecordingDevice::releaseCompilerMemory()
{
    record("releaseCompilerMemory");
    // Nothing is changed beyond the call line.
    return eResult::ok;
}

eResult cRecordingDevice::keepPresentedFrames(Bool keep)
{
    recordf("keepPresentedFrames %d", keep ? 1 : 0);
    // Only the flag changes; it affects frames begun later and the present that ends the current
    // one.
    keepFrames = keep;
    return eResult::ok;
}

eResult cRecordingDevice::readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    recordf("readPresentedPixels %d %d %d %d", x, y, width, height);
    // Readback needs an area inside the back buffer and either a kept last frame or a blank device
    // with keeping on.
    if (!insideBackBuffer(params, x, y, width, height) || !(presentedKept || (presentedBlank && keepFrames)))
        return eResult::invalidCall;
    // Each pixel takes 4 bytes, so a 2 by 3 area gives 24 bytes, all the same colour.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Bytes go lowest first, so 0xFF000000 reads back as 00 00 00 FF for every pixel.
        pixels[i] = static_cast<Byte>(presentedColor);
        pixels[i + 1] = static_cast<Byte>(presentedColor >> 8);
        pixels[i + 2] = static_cast<Byte>(presentedColor >> 16);
        pixels[i + 3] = static_cast<Byte>(presentedColor >> 24);
    }
    return eResult::ok;
}

cRecordingRenderSystem::~cRecordingRenderSystem()
{
    // Releases only the reference taken in createDevice, so a device a test still holds stays
    // alive.
    for (auto* device : devices)
        device->release();
}

Bool cRecordingRenderSystem::initialize()
{
    // The render system's own call lines are kept whatever recordCalls says.
    calls.push_back("initialize");
    return available;
}

eResult cRecordingRenderSystem::getDisplayMode(sDisplayMode& mode)
{
    calls.push_back("getDisplayMode");
    mode = displayMode;
    return eResult::ok;
}

eResult cRecordingRenderSystem::checkDepthStencil(eFormat displayFormat, eFormat depthFormat)
{
    calls.push_back(
        describe("checkDepthStencil %u %u", static_cast<UInt>(displayFormat), static_cast<UInt>(depthFormat)));
    // Only membership of depthFormat in the set decides; the display format is listed in the call
    // line but not checked.
    return depthFormats.count(depthFormat) != 0 ? eResult::ok : eResult::notAvailable;
}

eResult cRecordingRenderSystem::checkMultiSample(eFormat, Bool windowed, UInt samples)
{
    calls.push_back(describe("checkMultiSample %d %u", windowed ? 1 : 0, samples));
    // Sample counts up to maxSamples pass, so with the default of 0 only a count of 0 is accepted.
    return samples <= maxSamples ? eResult::ok : eResult::notAvailable;
}

eResult cRecordingRenderSystem::createDevice(WindowId window, const sPresentParams& params, iRenderDevice*& device)
{
    calls.push_back(describe("createDevice %u %ux%u %s", static_cast<UInt>(window), params.backBufferWidth,
                             params.backBufferHeight, params.windowed ? "windowed" : "fullscreen"));
    device = nullptr;
    // A non-ok createResult refuses the device, and getLastError then reports the refusal.
    if (!succeeded(createResult))
        return createResult;
    auto* made = new cRecordingDevice(params, recordCalls);
    // The added reference belongs to the devices list, and the caller owns the one it started
    // with.
    made->addRef();
    devices.push_back(made);
    device = made;
    return eResult::ok;
}

void cRecordingRenderSystem::getWorkArea(Int& width, Int& height)
{
    width = workAreaWidth;
    height = workAreaHeight;
}

// Every window gets the same insets, since the window id is ignored.
void cRecordingRenderSystem::getFrameInsets(WindowId, Int& left, Int& top, Int& right, Int& bottom)
{
    left = insetLeft;
    top = insetTop;
    right = insetRight;
    bottom = insetBottom;
}

void cRecordingRenderSystem::placeWindow(WindowId window, Bool fullscreen, Int left, Int top, Int width, Int height)
{
    calls.push_back(
        describe("placeWindow %s %d %d %d %d", fullscreen ? "fullscreen" : "windowed", left, top, width, height));
    // Placements are only recorded and no window is changed.
    placements.push_back(sPlacement{window, fullscreen, left, top, width, height});
}

} // namespace Platform
