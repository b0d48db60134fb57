#pragma once
// The graphics device over OpenGL 3.3 core on an SDL window. A frame is drawn straight into the window's back
// buffer when nothing needs it after the present; a frame kept for reading back, one the window shows stretched, one
// a copy swap keeps, or one that uses depth or stencil where the window has neither is drawn into one of two
// off-screen frames (colour, sharing a 24-bit depth, 8-bit stencil buffer) of the back-buffer size and copied to the
// window when presented; the off-screen frames then trade places, so the presented one stays for reading back. An
// off-screen frame that differs from the picture the window shows in one area only is shown by putting that area
// alone on the window, where the window system takes it (see cGlAreaPresenter); otherwise the whole frame goes to the
// window by a swap. Device states are kept in the shared state store and turned into GL state and a shader program
// for them before each draw.
#include "platform/cRenderStateStore.h"
#include "platform/gl/cGlAreaPresenter.h"
#include "platform/gl/cGlProgram.h"
#include "platform/iRenderDevice.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace Platform::gl
{

class cGlDevice : public iRenderDevice
{
public:
    cGlDevice(SDL_Window* window, const sPresentParams& params);
    ~cGlDevice() override;
    // Makes the context, the program and the frame; false with the reason in error.
    bool open(std::string& error);

    UInt addRef() override { return ++m_refs; }
    UInt release() override;

    eResult testCooperativeLevel() override { return eResult::ok; }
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
    eResult releaseCompilerMemory() override;
    eResult setScissorRect(const sPixelRect* area) override;

    // Bookkeeping of the objects made on this device.
    void objectCreated(ePool pool) { ++m_live[pool]; }
    void objectDestroyed(ePool pool) { --m_live[pool]; }
    void forget(const void* object);
    // A texture object was bound outside the device's own tracking.
    void textureBindingChanged()
    {
        m_stageDirty = true;
        m_appliedStage.texture = ~0u;
    }

private:
    static constexpr UInt maxLights = 8;
    // Primitives after which queued drawing is handed on to the driver.
    static constexpr std::uint64_t flushPrimitives = 4096;
    // Quads in each part of a triangle list drawn into a colour-only frame.
    static constexpr std::uint64_t quadsPerPart = 14;

    // An off-screen frame and its colour buffer (a texture), and whether the shared depth-stencil buffer is
    // attached to it now.
    struct sTarget
    {
        GLuint frame = 0;
        GLuint color = 0;
        bool depthAttached = false;
    };
    // GL's fixed state as the render states ask for it, kept as last set so unchanged parts are not sent again.
    struct sGlState
    {
        bool blend = false;
        GLenum blendSource = GL_ONE, blendDestination = GL_ZERO, blendEquation = GL_FUNC_ADD;
        bool depthTest = false;
        bool depthWrite = true;
        GLenum depthFunc = GL_LESS;
        bool stencilTest = false;
        GLenum stencilFunc = GL_ALWAYS;
        GLint stencilRef = 0;
        GLuint stencilMask = ~0u, stencilWriteMask = ~0u;
        GLenum stencilFail = GL_KEEP, stencilZFail = GL_KEEP, stencilPass = GL_KEEP;
        // 0: no culling; else the front face (culling the back one).
        GLenum cullFront = 0;
        GLenum polygonMode = GL_FILL;
        UInt colorMask = 0xF;
    };
    // The sampler of stage 0 and its texture, as last set.
    struct sGlStage
    {
        GLuint texture = 0;
        GLint wrapS = GL_REPEAT, wrapT = GL_REPEAT, magFilter = GL_LINEAR, minFilter = GL_NEAREST_MIPMAP_LINEAR;
        UInt border = 0;
    };
    // What the vertex inputs were set up from.
    struct sLayout
    {
        GLuint buffer = 0;
        UInt stride = 0;
        UInt handle = 0;
        UInt texCoordSet = 0;
        bool operator==(const sLayout&) const = default;
    };

    const sDeviceState& current() const { return m_store.current(); }
    void resetStates();
    bool makeFrame(std::string& error);
    void destroyFrame();
    void applySwapInterval();
    void markAllDirty();
    sTarget& drawTarget() { return m_targets[m_drawTarget]; }
    sTarget& presentedTarget() { return m_targets[1 - m_drawTarget]; }
    // Where a frame is drawn: not yet chosen, the window's back buffer, or an off-screen frame.
    enum class eTarget
    {
        none,
        window,
        offScreen,
    };
    // What is known of a depth-stencil buffer: the values it holds everywhere since its last clear, while no draw
    // could have written it.
    struct sDepthStencil
    {
        bool depthKnown = false;
        Float depth = 0;
        bool stencilKnown = false;
        UInt stencil = 0;
    };
    // Chooses where the frame is drawn at its first clear or draw and binds it. An off-screen frame is first brought
    // up to the presented picture, except where it starts with a clear of the colour (the whole frame's, or the
    // scissor's area of it), which sets every pixel there whatever it held.
    // A frame that starts by using depth or stencil starts off-screen where the window has neither.
    void beginFrame(bool colorCleared, bool usesDepthStencil);
    bool canDrawToWindow(int drawableWidth, int drawableHeight, bool usesDepthStencil) const;
    // The depth-stencil buffer the frame sees: the window's own where the frame is drawn into a window that has one,
    // else the off-screen one.
    sDepthStencil& frameDepthStencil()
    {
        return m_depthStencil[m_frameTarget == eTarget::window && m_windowDepthStencil ? 0 : 1];
    }
    // Before a clear of depth or stencil, or a draw that tests either: a frame drawn into a window without them goes
    // on off-screen from the picture drawn so far.
    void needDepthStencil();
    // Whether the frame being drawn has no depth-stencil buffer, which the software rasteriser's fast paths need.
    bool drawsColorOnly() const;
    // After a draw: forgets what is known of the depth and stencil values the GL state as set may have written.
    void noteDepthStencilWrites();
    // Copies a whole frame's colour; the scissor, which would cut the copy, is lifted for it.
    void copyFrame(GLuint from, GLuint to);
    void blit(GLuint from, GLuint to, GLint toWidth, GLint toHeight, GLenum filter);
    // Whether the frame being presented may be shown by copying only the area it drew: the window shows, at the
    // back buffer's size, the picture the frame started from, and a swap would not wait for the display.
    bool canPresentArea(int windowWidth, int windowHeight) const;
    // Swaps wait for the display, as the present parameters ask.
    bool swapsWaitForDisplay() const;
    // Copies an area of the back buffer's size from one frame to the other, in place.
    void copyArea(GLuint from, GLuint to, const sPixelRect& area);
    // Reads an area of a frame of the back buffer's size into pixels, rows from the top, as BGRA bytes; bottomUp
    // takes the rows as GL gives them, from the bottom.
    void readFrameArea(GLuint frame, Int x, Int y, Int width, Int height, std::vector<Byte>& bottomUp,
                       std::vector<Byte>& pixels);
    // Before a clear of the colour or a draw: the frame's touched area grows by the scissor, or covers everything.
    void touch();
    // Attaches the depth-stencil buffer to the off-screen frame being drawn, or takes it off; its contents stay.
    void attachDepthStencil(bool attach);
    // Turns the kept states into GL state; false when nothing can be drawn.
    bool prepareDraw();
    void applyRenderStates();
    void applyStage();
    // Sets up the vertex inputs and fills the vertex side of the program's key; false without a usable layout.
    bool applyVertexLayout(cGlProgram::sKey& key);
    cGlProgram* programFor(cGlProgram::sKey key);
    void sendTransforms(cGlProgram& program);
    void sendProgramTransform(cGlProgram& program);
    void sendLighting(cGlProgram& program);
    void sendFragment(cGlProgram& program);
    void sendWorlds();
    void changed(cGlProgram::eGroup group) { ++m_versions[group]; }

    SDL_Window* m_window;
    sPresentParams m_params;
    SDL_GLContext m_context = nullptr;
    UInt m_refs = 1;
    // Programs by their packed key; the one in use.
    std::unordered_map<std::uint64_t, std::unique_ptr<cGlProgram>> m_programs;
    cGlProgram* m_program = nullptr;
    // A program was built (or failed to) since the driver's compiler memory was last given back.
    bool m_compilerUsed = false;
    // The device's version of each uniform group; a program that last got another version gets it again.
    std::array<std::uint64_t, cGlProgram::groupCount> m_versions{};
    std::array<sTarget, 2> m_targets{};
    size_t m_drawTarget = 0;
    // The frame being drawn: where, and whether it is kept for reading back once presented.
    eTarget m_frameTarget = eTarget::none;
    bool m_frameKept = false;
    // Where the presented picture is (the off-screen frame other than the one drawn into, or the window), and
    // whether it may be read back.
    eTarget m_shown = eTarget::offScreen;
    bool m_presentedKept = false;
    // Nothing was presented since the device was made or reset: the presented frame is black.
    bool m_presentedBlank = true;
    bool m_keepFrames = false;
    // The area clears and draws are limited to (GL's scissor test is on while there is one).
    std::optional<sPixelRect> m_scissor;
    // Where the frame being drawn off-screen may differ from the picture it started from (empty: nowhere yet;
    // none: anywhere), and where the presented off-screen frame and the other one may differ (none: anywhere).
    std::optional<sPixelRect> m_touched;
    std::optional<sPixelRect> m_differ;
    // The window's frame buffer has the colour bits the device draws with, so frames can be drawn straight into it;
    // and the depth and stencil bits too. A window without them is made so for the faster frames (see
    // m_colorOnlyFrames): a frame drawn into it uses neither, and the off-screen depth-stencil buffer holds the
    // depth and stencil every frame sees.
    bool m_windowUsable = false;
    bool m_windowDepthStencil = false;
    // Whether the frame being drawn, and the one before it, drew with depth or stencil tests: a frame after one that
    // did is drawn off-screen from its start, where a window without them could not take it.
    bool m_frameDrewDepthStencil = false;
    bool m_lastFrameDrewDepthStencil = false;
    // The driver draws axis-aligned quads into an 8-bit colour frame without a depth-stencil buffer on a much
    // faster path (Mesa's software rasteriser): the off-screen depth-stencil buffer is attached only from the first
    // clear or draw that needs it until the next whole clear that does not, long triangle lists go to the driver in
    // parts it recognises as quads, and where the window has depth and stencil, frames of many quads are drawn
    // off-screen.
    bool m_colorOnlyFrames = false;
    // Triangles of triangle lists drawn since the frame's whole clear, and whether the frame before drew at least
    // this many quads.
    static constexpr std::uint64_t colorOnlyQuads = 4096;
    std::uint64_t m_frameTriangles = 0;
    bool m_manyQuads = false;
    bool m_windowDepthSurvivesSwap = false;
    // Puts one area of the back buffer on the window; the window shows the presented off-screen frame whole, at
    // the drawable size it had then.
    cGlAreaPresenter m_areaPresenter;
    // The area of the frame being presented as the window takes it (rows from the top), and as GL reads it.
    std::vector<Byte> m_areaPixels;
    std::vector<Byte> m_areaRows;
    bool m_windowShowsPresented = false;
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    int m_drawableWidth = 0;
    int m_drawableHeight = 0;
    // The window's depth-stencil buffer, then the off-screen one.
    std::array<sDepthStencil, 2> m_depthStencil{};
    GLuint m_depthBuffer = 0;
    GLuint m_vertexArray = 0;
    GLuint m_worldBuffer = 0;
    GLuint m_sampler = 0;
    bool m_inScene = false;
    sGlState m_applied;
    bool m_appliedValid = false;
    sGlStage m_appliedStage;
    bool m_appliedStageValid = false;
    sLayout m_layout;
    bool m_layoutValid = false;
    bool m_worldsDirty = true;
    // The world matrices as the programs that blend read them, all of them in order.
    std::array<sMatrix, transform::worldMatrixCount> m_worldUpload;
    // How much the programs shrink positions to fit the guard band of the viewport, per axis.
    std::array<Float, 2> m_guardScale{1.0f, 1.0f};
    // Primitives handed to the driver since it was last told to start on them.
    std::uint64_t m_queuedPrimitives = 0;

    cRenderStateStore m_store;
    std::map<ePool, Int> m_live;

    bool m_renderDirty = true;
    bool m_stageDirty = true;
};

} // namespace Platform::gl
