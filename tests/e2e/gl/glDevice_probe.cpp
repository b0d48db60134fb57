// Draws small scenes through the GL device on a real window and reads the presented pixels back: pixel centres,
// texture modulation, alpha-only textures, addressing, the alpha test, blending, the stencil mask, depth, culling,
// lighting and indexed skinning, in frames drawn off-screen and in frames drawn into the window; a frame drawn
// within an area over the one presented before, read back from the device and from the X screen the window is on
// (the file named by E2E_SCREEN_FILE, when set), both as the platform shows such frames and with every frame shown
// whole; and the state rules every device keeps. Prints one line per failed check and "N passed, N failed"; exit 77
// without a display.
#include "platform/Platform.h"
#include "tests/support/sFrame.h"
#include "tests/platform/renderDeviceContract.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;

namespace
{

constexpr Int size = 64;
cPixelChecks checked;
// Where the frames go: off-screen, kept from their start; or into the window, kept by the copy made when keeping
// is switched on just before their present.
bool windowFrames = false;
// The probe's window, the X screen file it is read back from (empty: no read-back from the screen), and how the
// device at hand shows frames drawn in part, for the checks' names.
WindowId probeWindow = 0;
std::filesystem::path screenFile;
const char* presentMode = "";

struct sVertex
{
    Float x, y, z;
    UInt color;
    Float u, v;
};

sMatrix ortho()
{
    sMatrix m;
    m.m[0][0] = 2.0f / size;
    m.m[1][1] = -2.0f / size;
    m.m[2][2] = 1.0f / 16000.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

class cScene
{
public:
    explicit cScene(iRenderDevice& device) : m_device(device)
    {
        device.createVertexBuffer(64 * sizeof(sVertex), usage::writeOnly | usage::dynamic, 0x142, ePool::managed,
                                  m_vertices);
        device.createIndexBuffer(96 * 2, usage::writeOnly | usage::dynamic, eFormat::index16, ePool::managed,
                                 m_indices);
    }
    ~cScene()
    {
        m_vertices->release();
        m_indices->release();
    }

    // Every frame starts from the renderer's 2D states.
    void begin(UInt clearColor)
    {
        auto set = [&](eRenderState s, UInt v) { m_device.setRenderState(s, v); };
        set(eRenderState::alphaBlendEnable, 1);
        set(eRenderState::alphaTestEnable, 1);
        set(eRenderState::srcBlend, static_cast<UInt>(eBlend::srcAlpha));
        set(eRenderState::destBlend, static_cast<UInt>(eBlend::invSrcAlpha));
        set(eRenderState::alphaFunc, static_cast<UInt>(eCompare::greater));
        set(eRenderState::alphaRef, 0);
        set(eRenderState::lighting, 0);
        set(eRenderState::cullMode, static_cast<UInt>(eCull::none));
        set(eRenderState::zEnable, 0);
        set(eRenderState::zWriteEnable, 0);
        set(eRenderState::stencilEnable, 0);
        m_device.setTextureStageState(0, eStageState::colorOp, static_cast<UInt>(eTextureOp::modulate));
        m_device.setTextureStageState(0, eStageState::colorArg1, textureArg::diffuse);
        m_device.setTextureStageState(0, eStageState::colorArg2, textureArg::texture);
        m_device.setTextureStageState(0, eStageState::alphaOp, static_cast<UInt>(eTextureOp::modulate));
        m_device.setTextureStageState(0, eStageState::alphaArg1, textureArg::diffuse);
        m_device.setTextureStageState(0, eStageState::alphaArg2, textureArg::texture);
        m_device.setTextureStageState(0, eStageState::addressU, static_cast<UInt>(eAddress::clamp));
        m_device.setTextureStageState(0, eStageState::addressV, static_cast<UInt>(eAddress::clamp));
        m_device.setTransform(transform::projection, ortho());
        m_device.setTransform(transform::view, sMatrix::identity());
        m_device.setTransform(transform::world, sMatrix::identity());
        m_device.setTexture(0, nullptr);
        m_device.clear(clear::target | clear::zBuffer | clear::stencil, clearColor, 0.0f, 0);
        m_device.beginScene();
        m_device.setStreamSource(0, m_vertices, sizeof(sVertex));
        m_device.setIndices(m_indices, 0);
        m_device.setVertexShader(0x142);
    }

    // A quad over [left, right) x [top, bottom) in pixels, as the renderer writes it in a window (minus half a
    // pixel), with texture coordinates 0..u, 0..v.
    void quad(Float left, Float top, Float right, Float bottom, UInt color, Float z = 0, Float u = 1, Float v = 1)
    {
        sVertex corners[4] = {{left - 0.5f, top - 0.5f, z, color, 0, 0},
                              {right - 0.5f, top - 0.5f, z, color, u, 0},
                              {left - 0.5f, bottom - 0.5f, z, color, 0, v},
                              {right - 0.5f, bottom - 0.5f, z, color, u, v}};
        Byte* data = nullptr;
        m_vertices->lock(0, sizeof(corners), data, lock::discard);
        std::memcpy(data, corners, sizeof(corners));
        m_vertices->unlock();
        const UInt16 order[6] = {0, 2, 1, 1, 2, 3};
        m_indices->lock(0, sizeof(order), data, lock::discard);
        std::memcpy(data, order, sizeof(order));
        m_indices->unlock();
        m_device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2);
    }

    // Draws from the scene's own buffers again after a draw from others.
    void bindBuffers()
    {
        m_device.setStreamSource(0, m_vertices, sizeof(sVertex));
        m_device.setIndices(m_indices, 0);
        m_device.setVertexShader(0x142);
    }

    sFrame finish()
    {
        m_device.endScene();
        if (windowFrames)
            m_device.keepPresentedFrames(true);
        m_device.present();
        if (windowFrames)
            m_device.keepPresentedFrames(false);
        return sFrame::readPresented(m_device, 0, 0, size, size);
    }

private:
    iRenderDevice& m_device;
    iVertexBuffer* m_vertices = nullptr;
    iIndexBuffer* m_indices = nullptr;
};

void expectPixel(const char* check, const sFrame& frame, Int x, Int y, UInt rgb, Int tolerance = 2)
{
    checked.expect(String(check) + (windowFrames ? " (window frames)" : " (off-screen frames)"), frame, x, y, rgb,
                   tolerance);
}

// Pixels of the presented frame that the window does not show, on the X screen at the window's client origin.
Int notShown(const sFrame& presented)
{
    Int x = 0;
    Int y = 0;
    Platform::windows().getClientOrigin(probeWindow, x, y);
    const sFrame screen = sFrame::readXvfbScreen(screenFile);
    Int differing = 0;
    for (Int row = 0; row < presented.height; ++row)
        for (Int column = 0; column < presented.width; ++column)
            differing +=
                !screen.contains(x + column, y + row) || screen.rgb(x + column, y + row) != presented.rgb(column, row)
                    ? 1
                    : 0;
    return differing;
}

// Takes the window's messages: the window goes on the screen at the first, and its origin follows the window
// manager's placing.
void takeMessages()
{
    sMessage message;
    while (Platform::windows().peekMessage(message))
    {
    }
}

// Waits, up to a generous time, until the window shows the presented frame on the X screen; the pixels it does not
// show then. Before each new look: the window's messages, and what the frame asks for (nothing, or drawing it again).
Int waitForWindow(const sFrame& presented, const std::function<sFrame()>& again = {})
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    sFrame shown = presented;
    Int differing = notShown(shown);
    while (differing != 0 && std::chrono::steady_clock::now() < deadline)
    {
        takeMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (again)
            shown = again();
        differing = notShown(shown);
    }
    return differing;
}

// The window shows the presented frame on the X screen. The server takes the picture in its own time: the screen is
// read again, with the window's messages taken in between, until it shows the frame or a generous time has gone by.
void expectWindowShows(const String& check, const sFrame& presented)
{
    if (screenFile.empty())
        return;
    const Int differing = waitForWindow(presented);
    checked.expectThat(check + presentMode, differing == 0,
                       std::to_string(differing) + " pixels of the window differ from the presented frame");
}

iDeviceTexture* makeTexture(iRenderDevice& device, UInt width, UInt height, const std::vector<UInt>& argb)
{
    iDeviceTexture* texture = nullptr;
    device.createTexture(width, height, 1, 0, eFormat::a8r8g8b8, ePool::managed, texture);
    sLockedRect locked;
    texture->lockRect(0, locked, 0);
    for (UInt y = 0; y < height; ++y)
        std::memcpy(static_cast<Byte*>(locked.bits) + y * locked.pitch, &argb[y * width], width * 4);
    texture->unlockRect(0);
    return texture;
}

// The stencil mask: what is drawn next marks the stencil with 1 and leaves the colours.
void startMask(iRenderDevice& device)
{
    device.setRenderState(eRenderState::stencilEnable, 1);
    device.setRenderState(eRenderState::stencilFunc, static_cast<UInt>(eCompare::always));
    device.setRenderState(eRenderState::stencilRef, 1);
    device.setRenderState(eRenderState::stencilPass, static_cast<UInt>(eStencilOp::replace));
    device.setRenderState(eRenderState::srcBlend, static_cast<UInt>(eBlend::zero));
    device.setRenderState(eRenderState::destBlend, static_cast<UInt>(eBlend::one));
}

// What is drawn next shows only where the mask marked, blended by its alpha.
void drawInMask(iRenderDevice& device)
{
    device.setRenderState(eRenderState::stencilFunc, static_cast<UInt>(eCompare::equal));
    device.setRenderState(eRenderState::stencilPass, static_cast<UInt>(eStencilOp::keep));
    device.setRenderState(eRenderState::srcBlend, static_cast<UInt>(eBlend::srcAlpha));
    device.setRenderState(eRenderState::destBlend, static_cast<UInt>(eBlend::invSrcAlpha));
}

void alphaTestChecks(iRenderDevice& device);
void colorOnlyChecks(iRenderDevice& device);
void manyQuadsChecks(iRenderDevice& device);
void preTransformedChecks(iRenderDevice& device);

void checks(iRenderDevice& device)
{
    cScene scene(device);

    // Pixel centres: a quad over pixels 10..19 x 20..29 covers exactly those.
    scene.begin(0xFF000000);
    scene.quad(10, 20, 20, 30, 0xFFFF0000);
    auto pixels = scene.finish();
    expectPixel("pixel centres", pixels, 10, 20, 0xFF0000, 0);
    expectPixel("pixel centres", pixels, 19, 29, 0xFF0000, 0);
    expectPixel("pixel centres", pixels, 9, 20, 0x000000, 0);
    expectPixel("pixel centres", pixels, 20, 25, 0x000000, 0);
    expectPixel("pixel centres", pixels, 15, 19, 0x000000, 0);
    expectPixel("pixel centres", pixels, 15, 30, 0x000000, 0);
    // The driver's compiler state goes back once the programs so far are built; the textured draws below need
    // programs of their own, built again from nothing.
    device.releaseCompilerMemory();

    // Modulation with point filtering: a 2 x 2 texture over 16 x 16 pixels, coloured by half grey.
    iDeviceTexture* checker = makeTexture(device, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    scene.begin(0xFF000000);
    device.setTexture(0, checker);
    scene.quad(0, 0, 16, 16, 0xFF808080);
    // Wrap repeats the texture, mirror reflects it.
    device.setTextureStageState(0, eStageState::addressU, static_cast<UInt>(eAddress::wrap));
    scene.quad(32, 0, 48, 8, 0xFFFFFFFF, 0, 2, 1);
    device.setTextureStageState(0, eStageState::addressU, static_cast<UInt>(eAddress::mirror));
    scene.quad(32, 16, 48, 24, 0xFFFFFFFF, 0, 2, 1);
    pixels = scene.finish();
    expectPixel("modulate", pixels, 2, 2, 0x800000);
    expectPixel("modulate", pixels, 13, 2, 0x008000);
    expectPixel("modulate", pixels, 2, 13, 0x000080);
    expectPixel("modulate", pixels, 13, 13, 0x808080);
    expectPixel("wrap", pixels, 33, 1, 0xFF0000);
    expectPixel("wrap", pixels, 37, 1, 0x00FF00);
    expectPixel("wrap", pixels, 41, 1, 0xFF0000);
    expectPixel("mirror", pixels, 37, 17, 0x00FF00);
    expectPixel("mirror", pixels, 41, 17, 0x00FF00);
    expectPixel("mirror", pixels, 46, 17, 0xFF0000);
    device.setTexture(0, nullptr);
    checker->release();

    // An alpha-only texture samples as white with its alpha: full alpha takes the vertex colour, half alpha blends
    // it half over the blue clear colour; locked again, it reads back the alpha bytes written.
    iDeviceTexture* alphaOnly = nullptr;
    device.createTexture(2, 1, 1, 0, eFormat::a8, ePool::managed, alphaOnly);
    sLockedRect locked;
    alphaOnly->lockRect(0, locked, 0);
    static_cast<Byte*>(locked.bits)[0] = 255;
    static_cast<Byte*>(locked.bits)[1] = 128;
    alphaOnly->unlockRect(0);
    alphaOnly->lockRect(0, locked, lock::readOnly);
    const Byte* back = static_cast<const Byte*>(locked.bits);
    checked.expectThat("alpha-only texture read back", locked.pitch == 2 && back[0] == 255 && back[1] == 128,
                       "pitch " + std::to_string(locked.pitch) + ", alpha " + std::to_string(back[0]) + " " +
                           std::to_string(back[1]));
    alphaOnly->unlockRect(0);
    scene.begin(0xFF0000FF);
    device.setTexture(0, alphaOnly);
    scene.quad(0, 0, 16, 16, 0xFFFFFF00);
    pixels = scene.finish();
    expectPixel("alpha-only texture", pixels, 2, 8, 0xFFFF00);
    expectPixel("alpha-only texture", pixels, 13, 8, 0x80807F);
    device.setTexture(0, nullptr);
    alphaOnly->release();

    // The alpha test drops alpha 100 against 136; blending mixes alpha 128 white over blue.
    scene.begin(0xFF0000FF);
    device.setRenderState(eRenderState::alphaRef, 136);
    scene.quad(0, 0, 8, 8, 0x64FFFFFF);
    scene.quad(8, 0, 16, 8, 0xC8FFFFFF);
    device.setRenderState(eRenderState::alphaRef, 0);
    scene.quad(0, 16, 8, 24, 0x80FFFFFF);
    device.setRenderState(eRenderState::srcBlend, static_cast<UInt>(eBlend::destColor));
    device.setRenderState(eRenderState::destBlend, static_cast<UInt>(eBlend::zero));
    scene.quad(16, 16, 24, 24, 0xFF80FF80);
    pixels = scene.finish();
    expectPixel("alpha test", pixels, 4, 4, 0x0000FF, 0);
    expectPixel("alpha test", pixels, 12, 4, 0xC8C8FF, 2);
    expectPixel("blend", pixels, 4, 20, 0x8080FF, 2);
    expectPixel("blend destColor", pixels, 20, 20, 0x000080, 2);

    // The stencil mask: mark the left half, then draw green only where it is marked.
    scene.begin(0xFF000000);
    startMask(device);
    scene.quad(0, 0, 32, 64, 0xFFFFFFFF);
    drawInMask(device);
    scene.quad(0, 0, 64, 64, 0xFF00FF00);
    pixels = scene.finish();
    expectPixel("stencil", pixels, 10, 10, 0x00FF00, 0);
    expectPixel("stencil", pixels, 40, 10, 0x000000, 0);

    // Depth: greater wins with the depth cleared to 0; culling of counter-clockwise quads.
    scene.begin(0xFF000000);
    device.setRenderState(eRenderState::zEnable, 1);
    device.setRenderState(eRenderState::zWriteEnable, 1);
    device.setRenderState(eRenderState::zFunc, static_cast<UInt>(eCompare::greater));
    scene.quad(0, 0, 16, 16, 0xFFFF0000, 100);
    scene.quad(8, 8, 24, 24, 0xFF00FF00, 50);
    device.setRenderState(eRenderState::zEnable, 0);
    // The quad's triangles (0, 2, 1) and (1, 2, 3) run counter-clockwise on the screen.
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::clockwise));
    scene.quad(32, 0, 40, 8, 0xFFFFFFFF);
    device.setRenderState(eRenderState::cullMode, static_cast<UInt>(eCull::counterClockwise));
    scene.quad(48, 0, 56, 8, 0xFFFFFFFF);
    pixels = scene.finish();
    expectPixel("depth", pixels, 12, 12, 0xFF0000, 0);
    expectPixel("depth", pixels, 20, 20, 0x00FF00, 0);
    expectPixel("cull clockwise", pixels, 36, 4, 0xFFFFFF, 0);
    expectPixel("cull counter-clockwise", pixels, 52, 4, 0x000000, 0);

    // Plain frames after one with depth and after a plain one; then a frame that draws plainly, then with a depth
    // test, then within a stencil mask, then plainly again: it keeps all it drew, wherever it started; and so does
    // the plain frame after it.
    auto plainFrame = [&](const char* check) {
        scene.begin(0xFF0000FF);
        scene.quad(40, 40, 48, 48, 0xFFFFFF00);
        pixels = scene.finish();
        expectPixel(check, pixels, 44, 44, 0xFFFF00, 0);
        expectPixel(check, pixels, 4, 4, 0x0000FF, 0);
        expectPixel(check, pixels, 50, 44, 0x0000FF, 0);
    };
    plainFrame("a plain frame after one with depth");
    plainFrame("a plain frame after a plain one");
    scene.begin(0xFF000000);
    scene.quad(0, 0, 8, 8, 0xFFFF0000);
    device.setRenderState(eRenderState::zEnable, 1);
    device.setRenderState(eRenderState::zWriteEnable, 1);
    device.setRenderState(eRenderState::zFunc, static_cast<UInt>(eCompare::greater));
    scene.quad(8, 0, 16, 8, 0xFF00FF00, 100);
    scene.quad(8, 4, 16, 8, 0xFFFFFFFF, 50);
    device.setRenderState(eRenderState::zEnable, 0);
    device.setRenderState(eRenderState::zWriteEnable, 0);
    startMask(device);
    scene.quad(16, 0, 24, 8, 0xFFFFFFFF);
    drawInMask(device);
    scene.quad(16, 0, 32, 8, 0xFF0000FF);
    device.setRenderState(eRenderState::stencilEnable, 0);
    scene.quad(32, 0, 40, 8, 0xFFFFFFFF);
    pixels = scene.finish();
    expectPixel("depth and stencil taken up during a frame: before", pixels, 4, 4, 0xFF0000, 0);
    expectPixel("depth and stencil taken up during a frame: depth", pixels, 12, 6, 0x00FF00, 0);
    expectPixel("depth and stencil taken up during a frame: mask", pixels, 20, 4, 0x0000FF, 0);
    expectPixel("depth and stencil taken up during a frame: outside the mask", pixels, 28, 4, 0x000000, 0);
    expectPixel("depth and stencil taken up during a frame: after", pixels, 36, 4, 0xFFFFFF, 0);
    plainFrame("a plain frame after one that took up depth and stencil");

    // Lighting: a directional light straight onto the surface, the material's diffuse as the colour; and the
    // second world matrix moves vertices that name it.
    iVertexBuffer* mesh = nullptr;
    device.createVertexBuffer(4 * 48, usage::writeOnly, 0x111C, ePool::managed, mesh);
    struct sSkinned
    {
        Float x, y, z, w0, w1, w2;
        Byte index[4];
        Float nx, ny, nz, u, v;
    };
    static_assert(sizeof(sSkinned) == 48);
    const sSkinned skinned[4] = {{-0.5f, -0.5f, 0, 1, 0, 0, {1, 0, 0, 0}, 0, 0, -1, 0, 0},
                                 {15.5f, -0.5f, 0, 1, 0, 0, {1, 0, 0, 0}, 0, 0, -1, 0, 0},
                                 {-0.5f, 15.5f, 0, 1, 0, 0, {1, 0, 0, 0}, 0, 0, -1, 0, 0},
                                 {15.5f, 15.5f, 0, 1, 0, 0, {1, 0, 0, 0}, 0, 0, -1, 0, 0}};
    Byte* data = nullptr;
    mesh->lock(0, 0, data, 0);
    std::memcpy(data, skinned, sizeof(skinned));
    mesh->unlock();
    scene.begin(0xFF000000);
    sLight light;
    light.type = static_cast<UInt>(eLightType::directional);
    light.diffuse = DXColor(1, 1, 1, 1);
    light.direction = Vector3(0, 0, 1);
    device.setLight(0, light);
    device.lightEnable(0, true);
    sMaterial material;
    material.diffuse = DXColor(0.5f, 0.25f, 1, 1);
    device.setMaterial(material);
    device.setRenderState(eRenderState::lighting, 1);
    device.setRenderState(eRenderState::vertexBlend, static_cast<UInt>(eVertexBlend::weights3));
    device.setRenderState(eRenderState::indexedVertexBlendEnable, 1);
    sMatrix moved = sMatrix::identity();
    moved.m[3][0] = 32;
    moved.m[3][1] = 32;
    device.setTransform(transform::worldMatrix(1), moved);
    device.setStreamSource(0, mesh, 48);
    device.setVertexShader(0x111C);
    device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2);
    pixels = scene.finish();
    expectPixel("skinning", pixels, 8, 8, 0x000000, 0);
    expectPixel("lighting and skinning", pixels, 40, 40, 0x8040FF, 2);
    mesh->release();
    device.setRenderState(eRenderState::lighting, 0);
    device.setRenderState(eRenderState::vertexBlend, 0);
    device.setRenderState(eRenderState::indexedVertexBlendEnable, 0);
    device.lightEnable(0, false);

    alphaTestChecks(device);
    colorOnlyChecks(device);
    manyQuadsChecks(device);
    preTransformedChecks(device);
}

// The alpha test: every comparison against one reference; where it is left out because blending hides what it
// would drop, the frame reads back the same as with the test kept, for every alpha; where it is needed (a blend
// that shows alpha 0, a stencil or depth write), it still drops the pixels.
void alphaTestChecks(iRenderDevice& device)
{
    cScene scene(device);
    auto set = [&](eRenderState state, auto value) { device.setRenderState(state, static_cast<UInt>(value)); };

    // Comparisons against 128, blending off: alphas 100, 128 and 200 in a row per comparison, white over blue where
    // they pass.
    struct sComparison
    {
        eCompare func;
        const char* name;
        bool passes[3];
    };
    const sComparison comparisons[] = {
        {eCompare::never, "never", {false, false, false}},
        {eCompare::less, "less", {true, false, false}},
        {eCompare::equal, "equal", {false, true, false}},
        {eCompare::lessEqual, "lessEqual", {true, true, false}},
        {eCompare::greater, "greater", {false, false, true}},
        {eCompare::notEqual, "notEqual", {true, false, true}},
        {eCompare::greaterEqual, "greaterEqual", {false, true, true}},
        {eCompare::always, "always", {true, true, true}},
    };
    const UInt alphas[3] = {100, 128, 200};
    scene.begin(0xFF0000FF);
    set(eRenderState::alphaBlendEnable, 0);
    set(eRenderState::alphaRef, 128);
    for (size_t row = 0; row < std::size(comparisons); ++row)
    {
        set(eRenderState::alphaFunc, comparisons[row].func);
        for (size_t column = 0; column < 3; ++column)
        {
            const auto left = static_cast<Float>(column * 8), top = static_cast<Float>(row * 8);
            scene.quad(left, top, left + 4, top + 4, alphas[column] << 24 | 0xFFFFFF);
        }
    }
    auto pixels = scene.finish();
    for (size_t row = 0; row < std::size(comparisons); ++row)
        for (size_t column = 0; column < 3; ++column)
            expectPixel(
                (std::string("alpha test ") + comparisons[row].name + " " + std::to_string(alphas[column])).c_str(),
                pixels, static_cast<Int>(column * 8 + 2), static_cast<Int>(row * 8 + 2),
                comparisons[row].passes[column] ? 0xFFFFFF : 0x0000FF, 0);

    // A texture of every kind of alpha: 0 to 15, then up to 251 in steps of 5, under colours that change along it.
    std::vector<UInt> ramp;
    for (UInt x = 0; x < 64; ++x)
        ramp.push_back((x < 16 ? x : (x - 16) * 5 + 16) << 24 | (x * 4) << 16 | (255 - x * 4) << 8 | 0x80);
    iDeviceTexture* rampTexture = makeTexture(device, 64, 1, ramp);
    // The test greater than 0 over blends that hide alpha 0, left out (as drawn) or kept (by a depth write that
    // passes everywhere): over two backgrounds, at full vertex alpha, at vertex alpha 1 (every product stores as 0
    // or 1) and at half.
    struct sBlend
    {
        eBlendOp op;
        eBlend source, destination;
        const char* name;
    };
    const sBlend hiding[] = {
        {eBlendOp::add, eBlend::srcAlpha, eBlend::invSrcAlpha, "alpha blend"},
        {eBlendOp::revSubtract, eBlend::srcAlpha, eBlend::invSrcAlpha, "reverse subtract"},
        {eBlendOp::add, eBlend::srcAlpha, eBlend::one, "additive"},
    };
    for (const sBlend& blend : hiding)
    {
        auto draw = [&](bool keepTest) {
            scene.begin(0xFF204080);
            scene.quad(0, 0, 32, 64, 0xFFC0A020);
            set(eRenderState::blendOp, blend.op);
            set(eRenderState::srcBlend, blend.source);
            set(eRenderState::destBlend, blend.destination);
            if (keepTest)
            {
                set(eRenderState::zEnable, 1);
                set(eRenderState::zWriteEnable, 1);
                set(eRenderState::zFunc, eCompare::always);
            }
            device.setTexture(0, rampTexture);
            scene.quad(0, 8, 64, 24, 0xFFFFFFFF);
            scene.quad(0, 32, 64, 48, 0x01FFFFFF);
            scene.quad(0, 52, 64, 60, 0x80FFFFFF);
            device.setTexture(0, nullptr);
            set(eRenderState::zEnable, 0);
            set(eRenderState::zWriteEnable, 0);
            set(eRenderState::blendOp, eBlendOp::add);
            return scene.finish();
        };
        const sFrame without = draw(false);
        const sFrame with = draw(true);
        Int differing = 0;
        for (Int y = 0; y < size; ++y)
            for (Int x = 0; x < size; ++x)
                differing += without.rgb(x, y) != with.rgb(x, y) ? 1 : 0;
        checked.expectThat(std::string("the alpha test left out draws as kept: ") + blend.name +
                               (windowFrames ? " (window frames)" : " (off-screen frames)"),
                           differing == 0, std::to_string(differing) + " pixels differ");
        expectPixel((std::string("alpha 0 under ") + blend.name).c_str(), without, 0, 16, 0xC0A020, 0);
        expectPixel((std::string("alpha 0 under ") + blend.name).c_str(), without, 4, 40, 0xC0A020, 0);
    }
    rampTexture->release();

    // Where alpha 0 would show, the test drops it: a source not weighed by its alpha, a subtracted source (white
    // at alpha 0 over blue); a stencil mark (nothing marked, so the green drawn in the mask does not show); a depth
    // write (the red quad behind the dropped one still passes the depth test).
    scene.begin(0xFF0000FF);
    set(eRenderState::srcBlend, eBlend::one);
    set(eRenderState::destBlend, eBlend::zero);
    scene.quad(0, 0, 8, 8, 0x00FFFFFF);
    set(eRenderState::srcBlend, eBlend::srcAlpha);
    set(eRenderState::destBlend, eBlend::invSrcAlpha);
    set(eRenderState::blendOp, eBlendOp::subtract);
    scene.quad(8, 0, 16, 8, 0x00FFFFFF);
    set(eRenderState::blendOp, eBlendOp::add);
    startMask(device);
    scene.quad(16, 0, 24, 8, 0x00FFFFFF);
    drawInMask(device);
    scene.quad(16, 0, 24, 8, 0xFF00FF00);
    set(eRenderState::stencilEnable, 0);
    set(eRenderState::zEnable, 1);
    set(eRenderState::zWriteEnable, 1);
    set(eRenderState::zFunc, eCompare::greater);
    scene.quad(24, 0, 32, 8, 0x00FFFFFF, 100);
    scene.quad(24, 0, 32, 8, 0xFFFF0000, 50);
    set(eRenderState::zEnable, 0);
    set(eRenderState::zWriteEnable, 0);
    pixels = scene.finish();
    expectPixel("alpha 0 dropped: source weighed by one", pixels, 4, 4, 0x0000FF, 0);
    expectPixel("alpha 0 dropped: subtracted", pixels, 12, 4, 0x0000FF, 0);
    expectPixel("alpha 0 dropped: no stencil mark", pixels, 20, 4, 0x0000FF, 0);
    expectPixel("alpha 0 dropped: no depth written", pixels, 28, 4, 0xFF0000, 0);
}

// Quads drawn where the frame has no depth or stencil (where the software rasteriser takes its faster paths) read
// back as the same quads drawn with a depth test that passes everywhere, which takes its general path: an 8 x 8
// texture of every kind of colour and alpha, shown at its size, stretched and shrunk, point and linear filtered,
// opaque, alpha blended and added, under white and under another colour.
void colorOnlyChecks(iRenderDevice& device)
{
    cScene scene(device);
    auto set = [&](eRenderState state, auto value) { device.setRenderState(state, static_cast<UInt>(value)); };
    std::vector<UInt> texels;
    for (UInt y = 0; y < 8; ++y)
        for (UInt x = 0; x < 8; ++x)
            texels.push_back((x * 36 + y * 5) << 24 | (x * 32) << 16 | (255 - y * 32) << 8 | ((x ^ y) * 36));
    iDeviceTexture* texture = makeTexture(device, 8, 8, texels);
    struct sBlend
    {
        bool on;
        eBlend source, destination;
        const char* name;
    };
    const sBlend blends[] = {
        {false, eBlend::one, eBlend::zero, "opaque"},
        {true, eBlend::srcAlpha, eBlend::invSrcAlpha, "alpha blend"},
        {true, eBlend::srcAlpha, eBlend::one, "additive"},
    };
    for (eFilter filter : {eFilter::point, eFilter::linear})
        for (const sBlend& blend : blends)
        {
            auto draw = [&](bool general) {
                scene.begin(0xFF306090);
                set(eRenderState::alphaBlendEnable, blend.on ? 1 : 0);
                set(eRenderState::alphaTestEnable, 0);
                set(eRenderState::srcBlend, blend.source);
                set(eRenderState::destBlend, blend.destination);
                device.setTextureStageState(0, eStageState::magFilter, static_cast<UInt>(filter));
                device.setTextureStageState(0, eStageState::minFilter, static_cast<UInt>(filter));
                if (general)
                {
                    set(eRenderState::zEnable, 1);
                    set(eRenderState::zFunc, eCompare::always);
                }
                device.setTexture(0, texture);
                scene.quad(0, 0, 8, 8, 0xFFFFFFFF);
                scene.quad(8, 0, 37, 29, 0xFFFFFFFF);
                scene.quad(40, 0, 45, 5, 0xFFFFFFFF);
                scene.quad(0, 32, 64, 64, 0xFFFFFFFF, 0, 3, 2);
                scene.quad(40, 8, 56, 24, 0xC0FF8040);
                device.setTexture(0, nullptr);
                set(eRenderState::zEnable, 0);
                device.setTextureStageState(0, eStageState::magFilter, static_cast<UInt>(eFilter::point));
                device.setTextureStageState(0, eStageState::minFilter, static_cast<UInt>(eFilter::point));
                return scene.finish();
            };
            const sFrame colorOnly = draw(false);
            const sFrame general = draw(true);
            Int differing = 0;
            for (Int y = 0; y < size; ++y)
                for (Int x = 0; x < size; ++x)
                    differing += colorOnly.rgb(x, y) != general.rgb(x, y) ? 1 : 0;
            checked.expectThat(std::string("quads drawn colour-only read back as drawn with depth: ") + blend.name +
                                   (filter == eFilter::point ? ", point filter" : ", linear filter") +
                                   (windowFrames ? " (window frames)" : " (off-screen frames)"),
                               differing == 0, std::to_string(differing) + " pixels differ");
        }
    texture->release();
}

// A frame of one draw of 4,096 one-pixel quads, each its own colour, twice: the second frame follows one of many
// quads, which the software rasteriser draws colour-only in parts; every pixel reads back as its quad.
void manyQuadsChecks(iRenderDevice& device)
{
    cScene scene(device);
    constexpr UInt quads = size * size;
    iVertexBuffer* vertices = nullptr;
    iIndexBuffer* indices = nullptr;
    device.createVertexBuffer(quads * 4 * sizeof(sVertex), usage::writeOnly, 0x142, ePool::managed, vertices);
    device.createIndexBuffer(quads * 6 * 2, usage::writeOnly, eFormat::index16, ePool::managed, indices);
    auto colorAt = [](UInt x, UInt y) { return 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | 0x80; };
    Byte* data = nullptr;
    vertices->lock(0, 0, data, 0);
    auto* corner = reinterpret_cast<sVertex*>(data);
    for (UInt y = 0; y < size; ++y)
        for (UInt x = 0; x < size; ++x)
        {
            const Float left = static_cast<Float>(x) - 0.5f, top = static_cast<Float>(y) - 0.5f;
            const UInt color = colorAt(x, y);
            *corner++ = {left, top, 0, color, 0, 0};
            *corner++ = {left + 1, top, 0, color, 1, 0};
            *corner++ = {left, top + 1, 0, color, 0, 1};
            *corner++ = {left + 1, top + 1, 0, color, 1, 1};
        }
    vertices->unlock();
    indices->lock(0, 0, data, 0);
    auto* index = reinterpret_cast<UInt16*>(data);
    for (UInt quad = 0; quad < quads; ++quad)
        for (UInt k : {0u, 2u, 1u, 1u, 2u, 3u})
            *index++ = static_cast<UInt16>(quad * 4 + k);
    indices->unlock();
    for (int frame = 0; frame < 2; ++frame)
    {
        scene.begin(0xFF000000);
        device.setStreamSource(0, vertices, sizeof(sVertex));
        device.setIndices(indices, 0);
        device.drawIndexedPrimitive(ePrimitive::triangleList, 0, quads * 4, 0, quads * 2);
        const sFrame pixels = scene.finish();
        Int differing = 0;
        for (Int y = 0; y < size; ++y)
            for (Int x = 0; x < size; ++x)
                differing += pixels.rgb(x, y) != (colorAt(static_cast<UInt>(x), static_cast<UInt>(y)) & 0xFFFFFF);
        checked.expectThat(std::string("a frame of many quads, frame ") + std::to_string(frame + 1) +
                               (windowFrames ? " (window frames)" : " (off-screen frames)"),
                           differing == 0, std::to_string(differing) + " pixels differ");
    }
    vertices->release();
    indices->release();
}

// Pre-transformed vertices (screen pixels with rhw) between quads the device's matrices place, in one frame: each
// lands on its own pixels.
void preTransformedChecks(iRenderDevice& device)
{
    cScene scene(device);
    struct sScreenVertex
    {
        Float x, y, z, rhw;
        UInt color;
        Float u, v;
    };
    constexpr UInt screenFormat = 0x144;
    iVertexBuffer* screen = nullptr;
    device.createVertexBuffer(4 * sizeof(sScreenVertex), usage::writeOnly | usage::dynamic, screenFormat,
                              ePool::managed, screen);
    auto screenQuad = [&](Float left, Float right, UInt color) {
        const sScreenVertex corners[4] = {{left - 0.5f, -0.5f, 0, 1, color, 0, 0},
                                          {right - 0.5f, -0.5f, 0, 1, color, 1, 0},
                                          {left - 0.5f, 7.5f, 0, 1, color, 0, 1},
                                          {right - 0.5f, 7.5f, 0, 1, color, 1, 1}};
        Byte* data = nullptr;
        screen->lock(0, sizeof(corners), data, lock::discard);
        std::memcpy(data, corners, sizeof(corners));
        screen->unlock();
        device.setStreamSource(0, screen, sizeof(sScreenVertex));
        device.setVertexShader(screenFormat);
        // The scene's quad wrote the indices 0, 2, 1, 1, 2, 3 before.
        device.drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2);
    };
    auto placedQuad = [&](Float left, Float right, UInt color) {
        scene.bindBuffers();
        scene.quad(left, 0, right, 8, color);
    };
    scene.begin(0xFF000000);
    // The world matrix moves placed quads 16 pixels down; pre-transformed ones stay where they are given.
    sMatrix down = sMatrix::identity();
    down.m[3][1] = 16;
    device.setTransform(transform::world, down);
    placedQuad(0, 8, 0xFFFF0000);
    screenQuad(8, 16, 0xFF00FF00);
    placedQuad(16, 24, 0xFF0000FF);
    screenQuad(24, 32, 0xFFFFFFFF);
    const sFrame pixels = scene.finish();
    const UInt expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (Int quad = 0; quad < 4; ++quad)
    {
        const Int top = quad % 2 == 0 ? 16 : 0, other = quad % 2 == 0 ? 0 : 16;
        expectPixel("pre-transformed and placed quads", pixels, quad * 8, top, expected[quad], 0);
        expectPixel("pre-transformed and placed quads", pixels, quad * 8 + 7, top + 7, expected[quad], 0);
        expectPixel("pre-transformed and placed quads", pixels, quad * 8 + 3, other + 3, 0x000000, 0);
    }
    expectPixel("pre-transformed and placed quads", pixels, 33, 4, 0x000000, 0);
    device.setTransform(transform::world, sMatrix::identity());
    screen->release();
}

// While frames are kept, frames drawn within an area over the picture presented before read back, and show in the
// window, as the same frame drawn whole: a red quad moves right over blue, beside a green one half under a stencil
// mask. After a reset, a frame drawn within an area starts from the black frame the reset made, whatever the window
// showed before.
void areaChecks(iRenderDevice& device, const sPresentParams& params)
{
    cScene scene(device);
    auto draw = [&](Float redLeft) {
        scene.begin(0xFF0000FF);
        scene.quad(redLeft, 20, redLeft + 10, 30, 0xFFFF0000);
        // The mask marks the stencil over 40..45 and leaves the colours; the green quad shows there only.
        startMask(device);
        scene.quad(40, 40, 45, 50, 0xFFFFFFFF);
        drawInMask(device);
        scene.quad(40, 40, 50, 50, 0xFF00FF00);
        device.setRenderState(eRenderState::stencilEnable, 0);
    };
    draw(10);
    const sFrame start = scene.finish();
    expectWindowShows("the window shows a frame drawn whole", start);
    const sPixelRect outside{60, 60, 8, 8};
    checked.expectThat("an area past the back buffer is refused",
                       device.setScissorRect(&outside) == eResult::invalidCall);
    // The red quad goes from 10..20 x 20..30 to 30..40, then to 32..42: each area holds its old and new place; the
    // mask and the green quad lie outside both. The second area leaves out where the quad was two frames before,
    // which the frame drawn into last held.
    const sPixelRect first{8, 18, 34, 14};
    checked.expectThat("an area inside the back buffer is taken", succeeded(device.setScissorRect(&first)));
    draw(30);
    device.setScissorRect(nullptr);
    const sFrame part = scene.finish();
    expectPixel("a frame drawn in part", part, 15, 25, 0x0000FF, 0);
    expectPixel("a frame drawn in part", part, 35, 25, 0xFF0000, 0);
    expectPixel("a frame drawn in part", part, 42, 45, 0x00FF00, 0);
    expectPixel("a frame drawn in part", part, 47, 45, 0x0000FF, 0);
    expectWindowShows("the window shows a frame drawn in part", part);
    const sPixelRect second{28, 18, 16, 14};
    device.setScissorRect(&second);
    draw(32);
    device.setScissorRect(nullptr);
    const sFrame nextPart = scene.finish();
    draw(32);
    const sFrame whole = scene.finish();
    Int differing = 0;
    for (Int y = 0; y < size; ++y)
        for (Int x = 0; x < size; ++x)
            differing += nextPart.rgb(x, y) != whole.rgb(x, y) ? 1 : 0;
    checked.expectThat(String("frames drawn in part read back as the frame drawn whole") + presentMode, differing == 0,
                       std::to_string(differing) + " pixels differ");
    expectWindowShows("the window shows a second frame drawn in part", nextPart);
    expectWindowShows("the window shows the same frame drawn whole", whole);

    // A clear limited to an area sets exactly its colour there, channels in place, both as the frame's first call
    // and after a draw, in a frame after one drawn whole and in one after a frame drawn in part; the rest of the
    // frame keeps the picture before.
    const sPixelRect inner{36, 26, 6, 4};
    for (int frame = 0; frame < 2; ++frame)
    {
        device.setScissorRect(&second);
        scene.begin(0xFF123456);
        scene.quad(30, 20, 34, 24, 0xFFFF0000);
        device.setScissorRect(&inner);
        device.clear(clear::target, 0xFF654321, 0.0f, 0);
        device.setScissorRect(nullptr);
        const sFrame cleared = scene.finish();
        expectPixel("an area cleared first", cleared, 29, 19, 0x123456, 0);
        expectPixel("an area cleared first, drawn over", cleared, 31, 21, 0xFF0000, 0);
        expectPixel("an area cleared after a draw", cleared, 38, 28, 0x654321, 0);
        expectPixel("outside the cleared areas", cleared, 15, 25, 0x0000FF, 0);
        expectPixel("outside the cleared areas", cleared, 42, 45, 0x00FF00, 0);
        expectWindowShows("the window shows a frame cleared in areas", cleared);
    }

    // The window still shows the last frame; the reset's black frame is what the next one starts from.
    checked.expectThat("the device resets", succeeded(device.reset(params)));
    device.setScissorRect(&first);
    draw(30);
    device.setScissorRect(nullptr);
    const sFrame afterReset = scene.finish();
    expectPixel("a frame drawn in part after a reset", afterReset, 35, 25, 0xFF0000, 0);
    expectPixel("a frame drawn in part after a reset", afterReset, 5, 5, 0x000000, 0);
    expectPixel("a frame drawn in part after a reset", afterReset, 50, 55, 0x000000, 0);
    expectWindowShows("the window shows a frame drawn in part after a reset", afterReset);
}

} // namespace

int main()
{
    WindowId window = Platform::windows().createWindow(u"Brannik_check", u"device check");
    probeWindow = window;
    if (const char* screen = std::getenv("E2E_SCREEN_FILE"); screen != nullptr)
        screenFile = screen;
    iRenderSystem& system = Platform::renderSystem();
    if (window == 0 || !system.initialize())
    {
        std::printf("skipped: no display\n");
        return 77;
    }
    Platform::windows().setClientSize(window, size, size);
    Platform::windows().showWindow(window);
    sPresentParams params;
    params.backBufferWidth = params.backBufferHeight = size;
    params.backBufferFormat = eFormat::x8r8g8b8;
    params.backBufferCount = 1;
    params.deviceWindow = window;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = eFormat::d24s8;
    iRenderDevice* device = nullptr;
    if (!succeeded(system.createDevice(window, params, device)))
    {
        checked.expectThat("no device", false, system.getLastError());
        return checked.finish();
    }
    // Every frame is read back once presented: first drawn off-screen, then drawn into the window.
    device->keepPresentedFrames(true);
    if (!screenFile.empty())
    {
        // The window goes on the screen once its messages are taken, and the window manager places it in its own
        // time: until then, whole frames are drawn again, as a program answering its window's exposure would.
        cScene scene(*device);
        auto frame = [&] {
            scene.begin(0xFF808080);
            return scene.finish();
        };
        const Int differing = waitForWindow(frame(), frame);
        checked.expectThat("the window shows on the screen", differing == 0,
                           std::to_string(differing) + " pixels of the window differ from the presented frame");
    }
    checks(*device);
    areaChecks(*device, params);
    device->keepPresentedFrames(false);
    windowFrames = true;
    checks(*device);
    device->release();
    windowFrames = false;

    // The same frames on a device that shows every frame whole by a swap, as where the window system offers no
    // way to show one area alone (the platform reads the setting when the device is made).
    setenv("KAVORIM_WHOLE_PRESENT", "1", 1);
    device = nullptr;
    const bool wholeDevice = succeeded(system.createDevice(window, params, device));
    unsetenv("KAVORIM_WHOLE_PRESENT");
    checked.expectThat("a device showing frames whole", wholeDevice, system.getLastError());
    if (wholeDevice)
    {
        presentMode = " (frames shown whole)";
        device->keepPresentedFrames(true);
        areaChecks(*device, params);
        device->release();
        presentMode = "";
    }

    // A fresh device keeps the state rules the recording device is held to in the unit tests.
    device = nullptr;
    if (!succeeded(system.createDevice(window, params, device)))
    {
        checked.expectThat("a second device", false, system.getLastError());
    }
    else
    {
        for (const std::string& rule : renderDeviceContract::check(*device))
            checked.expectThat("state rule", false, rule);
        checked.expectThat("the state rules", true);
        device->release();
    }
    Platform::windows().destroyWindow(window);
    return checked.finish();
}
