#pragma once
// What every graphics device answers alike about its states, run over the recording device by the unit tests and
// over the GL device by the GL check under Xvfb: defaults, round trips, refused calls, state blocks, which
// presented frames read back, and a reset.
// Returns one line per broken rule; empty when the device keeps them all. The device must be new, windowed, with
// a depth buffer and a back buffer of at least 4 x 4, and must not be in a scene.
#include "platform/iRenderDevice.h"

#include <algorithm>
#include <string>
#include <vector>

namespace renderDeviceContract
{

using namespace Platform;

inline std::vector<std::string> check(iRenderDevice& device)
{
    std::vector<std::string> broken;
    auto expect = [&](bool holds, const std::string& rule) {
        if (!holds)
            broken.push_back(rule);
    };
    auto render = [&](eRenderState state) {
        UInt value = 0xDEADBEEFu;
        device.getRenderState(state, value);
        return value;
    };
    auto stage = [&](UInt index, eStageState state) {
        UInt value = 0xDEADBEEFu;
        device.getTextureStageState(index, state, value);
        return value;
    };
    auto transformOf = [&](UInt slot) {
        sMatrix matrix;
        device.getTransform(slot, matrix);
        return matrix;
    };
    sMatrix moved = sMatrix::identity();
    moved.m[3][0] = 5;
    moved.m[3][1] = -7;

    // A new device holds the defaults.
    for (UInt i = 0; i < static_cast<UInt>(eRenderState::count); ++i)
        expect(render(static_cast<eRenderState>(i)) == defaultRenderState(static_cast<eRenderState>(i), true),
               "render state " + std::to_string(i) + " starts at its default");
    for (UInt s = 0; s < stageCount; ++s)
        for (UInt i = 0; i < static_cast<UInt>(eStageState::count); ++i)
            expect(stage(s, static_cast<eStageState>(i)) == defaultStageState(s, static_cast<eStageState>(i)),
                   "stage " + std::to_string(s) + " state " + std::to_string(i) + " starts at its default");
    for (UInt slot : {transform::view, transform::projection, transform::world, transform::worldMatrix(255)})
        expect(transformOf(slot) == sMatrix::identity(), "transform " + std::to_string(slot) + " starts as identity");

    // What is set reads back as written.
    device.setRenderState(eRenderState::alphaRef, 0x1234);
    expect(render(eRenderState::alphaRef) == 0x1234, "a render state reads back as written");
    device.setTextureStageState(7, eStageState::maxAnisotropy, 16);
    expect(stage(7, eStageState::maxAnisotropy) == 16, "the last stage's state reads back as written");
    device.setTransform(transform::worldMatrix(200), moved);
    expect(transformOf(transform::worldMatrix(200)) == moved, "a world matrix reads back as written");
    sMaterial material;
    material.diffuse = DXColor(0.25f, 0.5f, 0.75f, 1);
    material.power = 9;
    device.setMaterial(material);
    sMaterial readMaterial;
    device.getMaterial(readMaterial);
    expect(readMaterial == material, "the material reads back as written");

    // Calls outside what the interface names are refused, and change nothing.
    const UInt token = 1;
    const std::vector<sVertexElement> noInputs;
    UInt handle = 0;
    UInt ignored = 0;
    sMatrix matrix;
    std::vector<Byte> pixels;
    const struct
    {
        const char* call;
        eResult result;
    } refused[] = {
        {"setRenderState of an unknown state", device.setRenderState(eRenderState::count, 1)},
        {"getRenderState of an unknown state", device.getRenderState(eRenderState::count, ignored)},
        {"setTextureStageState of stage 8", device.setTextureStageState(stageCount, eStageState::colorOp, 1)},
        {"getTextureStageState of an unknown state", device.getTextureStageState(0, eStageState::count, ignored)},
        {"setTexture of stage 8", device.setTexture(stageCount, nullptr)},
        {"setTransform of slot 0", device.setTransform(0, moved)},
        {"setTransform past the last world matrix", device.setTransform(transform::worldMatrix(256), moved)},
        {"getTransform of slot 17", device.getTransform(17, matrix)},
        {"setStreamSource of stream 1", device.setStreamSource(1, nullptr, 24)},
        {"setVertexShaderConstant without data", device.setVertexShaderConstant(0, nullptr, 1)},
        {"createVertexShader without inputs", device.createVertexShader(noInputs, &token, 1, handle)},
        {"deleteVertexShader of an unknown handle", device.deleteVertexShader(0x7777u)},
        {"clear of nothing", device.clear(0, 0, 0.0f, 0)},
        {"drawIndexedPrimitive outside a scene", device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 3, 0, 1)},
        {"applyStateBlock of an unknown block", device.applyStateBlock(0x7777u)},
        {"captureStateBlock of an unknown block", device.captureStateBlock(0x7777u)},
        {"deleteStateBlock of an unknown block", device.deleteStateBlock(0x7777u)},
        {"readPresentedPixels outside the back buffer", device.readPresentedPixels(-1, 0, 2, 2, pixels)},
        {"readPresentedPixels of an empty area", device.readPresentedPixels(0, 0, 0, 1, pixels)},
        {"readPresentedPixels past the right edge", device.readPresentedPixels(0x7FFFFFFF, 0, 2, 2, pixels)},
    };
    for (const auto& call : refused)
        expect(call.result == eResult::invalidCall, std::string(call.call) + " is refused");
    expect(transformOf(transform::worldMatrix(255)) == sMatrix::identity(), "a refused transform changes nothing");

    // Draws read only the indices the bound buffer holds, of a known primitive type.
    iVertexBuffer* vertices = nullptr;
    iIndexBuffer* indices = nullptr;
    device.createVertexBuffer(4 * 24, usage::writeOnly, 0x142, ePool::managed, vertices);
    device.createIndexBuffer(6 * 2, usage::writeOnly, eFormat::index16, ePool::managed, indices);
    if (vertices != nullptr && indices != nullptr)
    {
        Byte* data = nullptr;
        if (succeeded(indices->lock(0, 0, data, 0)))
        {
            const UInt16 order[6] = {0, 2, 1, 1, 2, 3};
            for (size_t i = 0; i < 12; ++i)
                data[i] = reinterpret_cast<const Byte*>(order)[i];
            indices->unlock();
        }
        device.setStreamSource(0, vertices, 24);
        device.setIndices(indices, 0);
        device.setVertexShader(0x142);
        device.beginScene();
        expect(device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2) == eResult::ok,
               "a draw inside the index buffer goes ahead");
        expect(device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 0) == eResult::ok,
               "a draw of no primitives is no failure");
        expect(device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 1, 2) == eResult::invalidCall,
               "a draw past the index buffer's end is refused");
        expect(device.drawIndexedPrimitive(ePrimitive::triangleStrip, 0, 4, 0, 5) == eResult::invalidCall,
               "a strip longer than the index buffer is refused");
        expect(device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0xFFFFFFFFu, 0x55555556u) ==
                   eResult::invalidCall,
               "a draw whose indices wrap around 32 bits is refused");
        expect(device.drawIndexedPrimitive(static_cast<ePrimitive>(9), 0, 4, 0, 1) == eResult::invalidCall,
               "a draw of an unknown primitive type is refused");
        device.endScene();
        // A deleted buffer leaves the bindings: drawing from it is refused, not a use after free.
        indices->release();
        indices = nullptr;
        device.beginScene();
        expect(device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2) == eResult::invalidCall,
               "a draw from released indices is refused");
        device.endScene();
    }
    else
        broken.push_back("managed buffers can be made");
    if (indices != nullptr)
        indices->release();

    // A buffer holds what was written, wherever its bytes live between locks: a later lock, partial or whole,
    // finds every byte as last written, and a discarding lock's bytes replace the content.
    {
        constexpr UInt length = 32;
        struct sWrite
        {
            UInt offset, size, flags;
            Byte value;
        };
        const sWrite writes[] = {
            {0, length, 0, 0x11}, {8, 8, 0, 0x22}, {16, 8, lock::noOverwrite, 0x33}, {0, length, lock::discard, 0x44},
            {24, 8, 0, 0x55},
        };
        auto exercise = [&](const std::string& kind, auto* buffer) {
            if (buffer == nullptr)
            {
                broken.push_back(kind + " can be made");
                return;
            }
            std::vector<Byte> expected(length, 0);
            for (const sWrite& write : writes)
            {
                Byte* data = nullptr;
                if (!succeeded(buffer->lock(write.offset, write.size, data, write.flags)) || data == nullptr)
                {
                    broken.push_back(kind + " locks a range");
                    break;
                }
                for (UInt i = 0; i < write.size; ++i)
                    data[i] = write.value;
                buffer->unlock();
                if (write.flags & lock::discard)
                    expected.assign(length, write.value);
                else
                    std::fill_n(expected.begin() + write.offset, write.size, write.value);
                const std::string step = kind + " after writing " + std::to_string(write.size) + " bytes at " +
                                         std::to_string(write.offset) + ": ";
                if (succeeded(buffer->lock(0, length, data, lock::readOnly)) && data != nullptr)
                {
                    expect(std::equal(expected.begin(), expected.end(), data), step + "every byte reads as written");
                    buffer->unlock();
                }
                else
                    broken.push_back(step + "the whole buffer locks to be read");
                if (succeeded(buffer->lock(20, 8, data, lock::readOnly)) && data != nullptr)
                {
                    expect(std::equal(expected.begin() + 20, expected.begin() + 28, data),
                           step + "a range reads as written");
                    buffer->unlock();
                }
            }
            buffer->release();
        };
        for (UInt use : {UInt{usage::writeOnly}, usage::writeOnly | usage::dynamic})
        {
            const std::string kind = (use & usage::dynamic) ? "a dynamic " : "a static ";
            iVertexBuffer* vertexBuffer = nullptr;
            device.createVertexBuffer(length, use, 0x142, ePool::managed, vertexBuffer);
            exercise(kind + "vertex buffer", vertexBuffer);
            iIndexBuffer* indexBuffer = nullptr;
            device.createIndexBuffer(length, use, eFormat::index16, ePool::managed, indexBuffer);
            exercise(kind + "index buffer", indexBuffer);
        }
    }

    // A state block holds every state from its capture and puts them all back.
    UInt block = 0;
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::none));
    expect(device.createStateBlock(block) == eResult::ok, "a state block can be made");
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::clockwise));
    device.setTransform(transform::view, moved);
    device.applyStateBlock(block);
    expect(render(eRenderState::cullMode) == static_cast<UInt>(eCull::none), "a block puts a render state back");
    expect(transformOf(transform::view) == sMatrix::identity(), "a block puts a transform back");
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::clockwise));
    device.captureStateBlock(block);
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::counterClockwise));
    device.applyStateBlock(block);
    expect(render(eRenderState::cullMode) == static_cast<UInt>(eCull::clockwise), "a captured block holds the capture");
    expect(device.deleteStateBlock(block) == eResult::ok, "a block can be deleted");
    expect(device.applyStateBlock(block) == eResult::invalidCall, "a deleted block is gone");

    // A presented frame reads back only when keeping was on at its present or at its first clear or draw.
    auto readColor = [&](eResult& result) {
        std::vector<Byte> pixel;
        result = device.readPresentedPixels(1, 1, 1, 1, pixel);
        return pixel.size() == 4 ? UInt{pixel[0]} | UInt{pixel[1]} << 8 | UInt{pixel[2]} << 16 | UInt{pixel[3]} << 24
                                 : 0u;
    };
    eResult read = eResult::ok;
    device.keepPresentedFrames(true);
    expect(readColor(read) == 0xFF000000u && read == eResult::ok,
           "before its first present a device shows black, which reads back while keeping");
    device.keepPresentedFrames(false);
    readColor(read);
    expect(read == eResult::invalidCall, "nothing reads back while not keeping");
    device.clear(clear::target, 0xFFFF0000u, 0.0f, 0);
    device.present();
    readColor(read);
    expect(read == eResult::invalidCall, "a frame drawn while not keeping does not read back");
    device.keepPresentedFrames(true);
    readColor(read);
    expect(read == eResult::invalidCall, "keeping does not bring back a frame presented before");
    device.clear(clear::target, 0xFF00FF00u, 0.0f, 0);
    device.keepPresentedFrames(false);
    device.present();
    expect(readColor(read) == 0xFF00FF00u && read == eResult::ok,
           "a frame begun while keeping reads back once presented");
    device.clear(clear::target, 0xFF0000FFu, 0.0f, 0);
    device.present();
    readColor(read);
    expect(read == eResult::invalidCall, "a frame drawn and presented while not keeping does not read back");
    device.keepPresentedFrames(true);
    device.present();
    readColor(read);
    expect(read == eResult::invalidCall, "presenting again without drawing changes nothing");
    device.keepPresentedFrames(false);
    device.clear(clear::target, 0xFFFFFFFFu, 0.0f, 0);
    device.keepPresentedFrames(true);
    device.present();
    expect(readColor(read) == 0xFFFFFFFFu && read == eResult::ok,
           "a frame begun while not keeping reads back when keeping is on at its present");

    // A reset puts every state back to its default; the stream stays only as long as its buffer.
    if (vertices != nullptr)
        vertices->release();
    sPresentParams params;
    params.backBufferWidth = 8;
    params.backBufferHeight = 8;
    params.backBufferFormat = eFormat::x8r8g8b8;
    params.backBufferCount = 1;
    params.windowed = true;
    // An area that limits drawing lies inside the back buffer.
    const sPixelRect inside{1, 1, 2, 3};
    const sPixelRect past{2, 0, 4096, 2};
    const sPixelRect empty{1, 1, 0, 2};
    expect(succeeded(device.setScissorRect(&inside)), "an area inside the back buffer is taken");
    expect(device.setScissorRect(&past) == eResult::invalidCall, "an area past the back buffer is refused");
    expect(device.setScissorRect(&empty) == eResult::invalidCall, "an empty area is refused");
    params.enableAutoDepthStencil = false;
    params.autoDepthStencilFormat = eFormat::d24s8;
    expect(device.reset(params) == eResult::ok, "a device without video-memory objects resets");
    expect(render(eRenderState::zEnable) == 0, "zEnable starts off without a depth buffer");
    expect(render(eRenderState::cullMode) == static_cast<UInt>(eCull::counterClockwise),
           "a reset puts the render states back");
    expect(stage(7, eStageState::maxAnisotropy) == 1, "a reset puts the stage states back");
    expect(transformOf(transform::worldMatrix(200)) == sMatrix::identity(), "a reset puts the transforms back");
    expect(readColor(read) == 0xFF000000u && read == eResult::ok, "after a reset the presented frame is black");
    device.keepPresentedFrames(false);
    readColor(read);
    expect(read == eResult::invalidCall, "the black frame reads back only while frames are kept");
    return broken;
}

} // namespace renderDeviceContract
