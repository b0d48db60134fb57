// Implements: the graphics device over OpenGL 3.3 core: every render state the interface names, texture stage 0
// (modulate and the other colour operations, addressing, filters), the alpha test, stencil, depth, culling, fill
// mode, transforms with row vectors, depth 0 to 1 and pixel centres on whole numbers, indexed vertex blending,
// per-vertex lighting of eight lights, pre-transformed vertices, state blocks (kept by the shared state store) and
// read-back of kept frames, a scissor rectangle; frames drawn straight into the window, depth and stencil cleared only
// when written since. Not implemented: multisampling (refused by the system's check), texture stages beyond 0, specular
// lighting and fog (never switched on), vertex programs beyond their transform (drawn with constants 0 to 3 as the
// transform and the vertex colour as it is). The device is never lost.
// Each combination of the switches that change a program's code gets a program of its own, built at its first draw.
#include "platform/gl/cGlDevice.h"

#include "platform/gl/cGlBuffer.h"
#include "platform/gl/cGlTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::gl
{

namespace
{

UInt valueOf(const std::array<UInt, static_cast<size_t>(eRenderState::count)>& render, eRenderState state)
{
    return render[static_cast<size_t>(state)];
}

GLenum blendFactor(UInt value)
{
    switch (static_cast<eBlend>(value))
    {
    case eBlend::zero:
        return GL_ZERO;
    case eBlend::one:
        return GL_ONE;
    case eBlend::srcColor:
        return GL_SRC_COLOR;
    case eBlend::invSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case eBlend::srcAlpha:
        return GL_SRC_ALPHA;
    case eBlend::invSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case eBlend::destAlpha:
        return GL_DST_ALPHA;
    case eBlend::invDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case eBlend::destColor:
        return GL_DST_COLOR;
    case eBlend::invDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case eBlend::srcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum compareFunction(UInt value)
{
    switch (static_cast<eCompare>(value))
    {
    case eCompare::never:
        return GL_NEVER;
    case eCompare::less:
        return GL_LESS;
    case eCompare::equal:
        return GL_EQUAL;
    case eCompare::lessEqual:
        return GL_LEQUAL;
    case eCompare::greater:
        return GL_GREATER;
    case eCompare::notEqual:
        return GL_NOTEQUAL;
    case eCompare::greaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum stencilOperation(UInt value)
{
    switch (static_cast<eStencilOp>(value))
    {
    case eStencilOp::zero:
        return GL_ZERO;
    case eStencilOp::replace:
        return GL_REPLACE;
    case eStencilOp::incrSat:
        return GL_INCR;
    case eStencilOp::decrSat:
        return GL_DECR;
    case eStencilOp::invert:
        return GL_INVERT;
    case eStencilOp::incr:
        return GL_INCR_WRAP;
    case eStencilOp::decr:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

GLint addressMode(UInt value)
{
    switch (static_cast<eAddress>(value))
    {
    case eAddress::mirror:
        return GL_MIRRORED_REPEAT;
    case eAddress::clamp:
        return GL_CLAMP_TO_EDGE;
    case eAddress::border:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

void colorOf(UInt argb, Float out[4])
{
    out[0] = static_cast<Float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<Float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<Float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<Float>((argb >> 24) & 0xFF) / 255.0f;
}

// Whether an alpha test can be left out without changing a pixel. The test that lets through exactly the pixels
// whose stored alpha is not 0 changes nothing where blending leaves the frame as it was for such a pixel and the
// pixel writes nothing else: a source weighed by its alpha (or by nothing) and a destination weighed by one minus
// the source alpha (or by one), added or the source taken from the destination, with no depth or stencil written.
// An alpha that stores as 0 then moves the result by less than half a step of the frame's 8 bits, which rounds back
// to the colour already there. Programs without the test keep the rasteriser's fast paths.
bool alphaTestChangesNothing(UInt func, UInt ref, bool blend, GLenum equation, GLenum source, GLenum destination,
                             bool writesDepth, bool writesStencil)
{
    const bool passesNonZero = (func == static_cast<UInt>(eCompare::greater) && ref == 0) ||
                               (func == static_cast<UInt>(eCompare::notEqual) && ref == 0) ||
                               (func == static_cast<UInt>(eCompare::greaterEqual) && ref == 1);
    return passesNonZero && blend && (equation == GL_FUNC_ADD || equation == GL_FUNC_REVERSE_SUBTRACT) &&
           (source == GL_SRC_ALPHA || source == GL_ZERO) &&
           (destination == GL_ONE_MINUS_SRC_ALPHA || destination == GL_ONE) && !writesDepth && !writesStencil;
}

const GLvoid* offsetPointer(size_t offset)
{
    return reinterpret_cast<const GLvoid*>(offset);
}

} // namespace

cGlDevice::cGlDevice(SDL_Window* window, const sPresentParams& params)
    : m_window(window), m_params(params), m_store(params.enableAutoDepthStencil)
{
    // Programs start having had version 0 of every uniform group.
    m_versions.fill(1);
}

bool cGlDevice::open(std::string& error)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr)
    {
        error = String("No OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    if (!loadFunctions())
    {
        error = "The OpenGL driver lacks OpenGL 3.3 functions.";
        return false;
    }
    // The program of the default states is built now, so a driver that cannot compile it fails here.
    cGlProgram::sKey key;
    key.normalize();
    auto program = std::make_unique<cGlProgram>();
    if (!program->build(key, error))
    {
        error = "The device's shader program failed: " + error;
        return false;
    }
    m_programs[key.pack()] = std::move(program);
    m_compilerUsed = true;
    f.GenVertexArrays(1, &m_vertexArray);
    f.BindVertexArray(m_vertexArray);
    f.GenBuffers(1, &m_worldBuffer);
    f.BindBuffer(GL_UNIFORM_BUFFER, m_worldBuffer);
    f.BufferData(GL_UNIFORM_BUFFER, sizeof(sMatrix) * transform::worldMatrixCount, nullptr, GL_DYNAMIC_DRAW);
    f.BindBufferBase(GL_UNIFORM_BUFFER, cGlProgram::worldBinding, m_worldBuffer);
    f.GenSamplers(1, &m_sampler);
    // Frames go straight into the window's own frame buffer only when it has what the off-screen frames have.
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint red = 0, depth = 0, stencil = 0, samples = 0;
    f.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    f.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    f.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    f.GetIntegerv(GL_SAMPLES, &samples);
    // A query of a buffer the window lacks leaves an error behind and the size at 0.
    while (f.GetError() != GL_NO_ERROR)
    {
    }
    m_windowUsable = red >= 8 && samples == 0;
    m_windowDepthStencil = depth >= 24 && stencil >= 8;
    const auto* renderer = reinterpret_cast<const char*>(f.GetString(GL_RENDERER));
    m_colorOnlyFrames = renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    // GLX keeps a window's depth and stencil buffers over a swap; EGL leaves them undefined.
    const char* driver = SDL_GetCurrentVideoDriver();
    m_windowDepthSurvivesSwap = driver != nullptr && String(driver) == "x11";
    m_areaPresenter.open(m_window);
    if (!makeFrame(error))
        return false;
    resetStates();
    applySwapInterval();
    return true;
}

cGlDevice::~cGlDevice()
{
    if (m_context == nullptr)
        return;
    SDL_GL_MakeCurrent(m_window, m_context);
    // Drawing still queued when the context goes can leave the software rasteriser's threads waiting for one
    // another for ever: the context is torn down only once everything sent has been drawn.
    if (f.Finish != nullptr)
        f.Finish();
    if (f.DeleteBuffers != nullptr)
    {
        destroyFrame();
        m_programs.clear();
        f.DeleteVertexArrays(1, &m_vertexArray);
        f.DeleteBuffers(1, &m_worldBuffer);
        f.DeleteSamplers(1, &m_sampler);
    }
    SDL_GL_DeleteContext(m_context);
}

UInt cGlDevice::release()
{
    UInt left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool cGlDevice::makeFrame(std::string& error)
{
    auto width = static_cast<GLsizei>(m_params.backBufferWidth);
    auto height = static_cast<GLsizei>(m_params.backBufferHeight);
    if (width <= 0 || height <= 0)
    {
        error = "Empty back buffer.";
        return false;
    }
    f.GenRenderbuffers(1, &m_depthBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    bool complete = true;
    f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f.DepthMask(GL_TRUE);
    f.StencilMask(0xFF);
    f.ClearColor(0, 0, 0, 1);
    f.ClearDepth(0);
    f.ClearStencil(0);
    for (sTarget& target : m_targets)
    {
        // Colour as 8-bit BGRA (an unsized format given BGRA bytes), the layout the software rasteriser's fast
        // paths draw into; one level, read as it is.
        f.GenTextures(1, &target.color);
        f.BindTexture(GL_TEXTURE_2D, target.color);
        f.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f.GenFramebuffers(1, &target.frame);
        f.BindFramebuffer(GL_FRAMEBUFFER, target.frame);
        f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
        f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        target.depthAttached = true;
        complete = complete && f.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete)
            f.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (complete && m_colorOnlyFrames)
        {
            f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            target.depthAttached = false;
        }
    }
    // The texture binding changed behind the stage's back.
    textureBindingChanged();
    if (!complete)
    {
        error = "The off-screen frame cannot be made.";
        return false;
    }
    m_drawTarget = 0;
    m_frameTarget = eTarget::none;
    m_shown = eTarget::offScreen;
    m_windowShowsPresented = false;
    m_differ.reset();
    // Until a frame is presented, the presented frame is the black one just made, which reads back whenever frames
    // are kept.
    m_presentedKept = false;
    m_presentedBlank = true;
    // The off-screen depth-stencil buffer was just cleared; nothing is known of the window's.
    m_depthStencil[0] = sDepthStencil{};
    m_depthStencil[1] = sDepthStencil{true, 0.0f, true, 0};
    f.BindFramebuffer(GL_FRAMEBUFFER, drawTarget().frame);
    // The viewport reaches past the frame by half its size on every side (a guard band), so that geometry over
    // the frame's edges is not cut into pieces before it is drawn; the programs halve positions to match, which
    // moves no pixel as halving is exact. An odd size or one beyond the driver's limit keeps the plain viewport.
    GLint largest[2] = {};
    f.GetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    const GLsizei size[2] = {width, height};
    GLint origin[2] = {0, 0};
    GLsizei extent[2] = {width, height};
    for (int axis = 0; axis < 2; ++axis)
    {
        bool guard = size[axis] % 2 == 0 && size[axis] <= largest[axis] / 2;
        m_guardScale[axis] = guard ? 0.5f : 1.0f;
        origin[axis] = guard ? -size[axis] / 2 : 0;
        extent[axis] = guard ? 2 * size[axis] : size[axis];
    }
    f.Viewport(origin[0], origin[1], extent[0], extent[1]);
    m_appliedValid = false;
    m_renderDirty = true;
    changed(cGlProgram::transformGroup);
    return true;
}

void cGlDevice::destroyFrame()
{
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (sTarget& target : m_targets)
    {
        f.DeleteFramebuffers(1, &target.frame);
        f.DeleteTextures(1, &target.color);
        target = sTarget{};
    }
    f.DeleteRenderbuffers(1, &m_depthBuffer);
    m_depthBuffer = 0;
}

bool cGlDevice::canDrawToWindow(int drawableWidth, int drawableHeight, bool usesDepthStencil) const
{
    // A copy swap promises the picture after the present, which only an off-screen frame keeps; a stretched
    // window needs the picture scaled on its way to the window.
    const bool discarded = m_params.swapEffect == eSwapEffect::discard || m_params.swapEffect == eSwapEffect::flip;
    // A window with depth and stencil takes every frame, but the fast path is off-screen for frames of many quads;
    // a window without them takes the frames that are not expected to use them.
    const bool fits =
        m_windowDepthStencil ? !(m_colorOnlyFrames && m_manyQuads) : !usesDepthStencil && !m_lastFrameDrewDepthStencil;
    return m_windowUsable && fits && !m_keepFrames && discarded &&
           drawableWidth == static_cast<int>(m_params.backBufferWidth) &&
           drawableHeight == static_cast<int>(m_params.backBufferHeight);
}

void cGlDevice::beginFrame(bool colorCleared, bool usesDepthStencil)
{
    if (m_frameTarget != eTarget::none)
        return;
    m_lastFrameDrewDepthStencil = m_frameDrewDepthStencil;
    m_frameDrewDepthStencil = false;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width != m_drawableWidth || height != m_drawableHeight)
    {
        // A window of another size has new buffers, of unknown contents.
        m_depthStencil[0] = sDepthStencil{};
        m_drawableWidth = width;
        m_drawableHeight = height;
    }
    if (canDrawToWindow(width, height, usesDepthStencil))
    {
        m_frameTarget = eTarget::window;
        m_frameKept = false;
        f.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    m_frameTarget = eTarget::offScreen;
    m_frameKept = m_keepFrames;
    m_touched = sPixelRect{};
    // The off-screen frame holds an older picture than the presented one; unless it starts by being cleared
    // whole, it starts from the presented picture, as a copy swap leaves the back buffer. Where the two off-screen
    // frames are known to differ in one area only, that area is all there is to copy, less what a clear of the
    // scissor's area is about to set: a frame drawn in part over the area before it mostly redraws that one.
    const bool wholeColorCleared = colorCleared && !m_scissor;
    if (!wholeColorCleared)
    {
        if (m_shown == eTarget::window || !m_differ)
            copyFrame(m_shown == eTarget::window ? 0 : presentedTarget().frame, drawTarget().frame);
        else if (m_differ->width > 0 && m_differ->height > 0)
        {
            const sPixelRect stale = colorCleared ? boundsOutside(*m_differ, *m_scissor) : *m_differ;
            if (stale.width > 0 && stale.height > 0)
                copyArea(presentedTarget().frame, drawTarget().frame, stale);
        }
    }
    f.BindFramebuffer(GL_FRAMEBUFFER, drawTarget().frame);
}

void cGlDevice::needDepthStencil()
{
    if (m_frameTarget != eTarget::window || m_windowDepthStencil)
        return;
    // The off-screen frame takes the picture drawn so far whole; from there it may differ from the presented one
    // anywhere. The copy comes before any of the draw's own state is set, which could otherwise mask it.
    copyFrame(0, drawTarget().frame);
    m_frameTarget = eTarget::offScreen;
    m_frameKept = m_keepFrames;
    m_touched.reset();
    f.BindFramebuffer(GL_FRAMEBUFFER, drawTarget().frame);
}

bool cGlDevice::drawsColorOnly() const
{
    if (m_frameTarget == eTarget::window)
        return !m_windowDepthStencil;
    return m_frameTarget == eTarget::offScreen && !m_targets[m_drawTarget].depthAttached;
}

void cGlDevice::touch()
{
    if (!m_touched || !m_scissor)
    {
        m_touched.reset();
        return;
    }
    if (m_touched->width <= 0 || m_touched->height <= 0)
    {
        m_touched = m_scissor;
        return;
    }
    const Int left = std::min(m_touched->x, m_scissor->x);
    const Int top = std::min(m_touched->y, m_scissor->y);
    const Int right = std::max(m_touched->x + m_touched->width, m_scissor->x + m_scissor->width);
    const Int bottom = std::max(m_touched->y + m_touched->height, m_scissor->y + m_scissor->height);
    m_touched = sPixelRect{left, top, right - left, bottom - top};
}

void cGlDevice::noteDepthStencilWrites()
{
    sDepthStencil& known = frameDepthStencil();
    // GL writes depth only with the depth test on, and stencil only with the stencil test on.
    if (m_applied.depthTest && m_applied.depthWrite)
        known.depthKnown = false;
    const bool keepsStencil =
        m_applied.stencilFail == GL_KEEP && m_applied.stencilZFail == GL_KEEP && m_applied.stencilPass == GL_KEEP;
    if (m_applied.stencilTest && (m_applied.stencilWriteMask & 0xFF) != 0 && !keepsStencil)
        known.stencilKnown = false;
}

void cGlDevice::copyFrame(GLuint from, GLuint to)
{
    blit(from, to, static_cast<GLint>(m_params.backBufferWidth), static_cast<GLint>(m_params.backBufferHeight),
         GL_NEAREST);
}

void cGlDevice::copyArea(GLuint from, GLuint to, const sPixelRect& area)
{
    const GLint left = area.x;
    const GLint bottom = static_cast<GLint>(m_params.backBufferHeight) - area.y - area.height;
    if (m_scissor)
        f.Disable(GL_SCISSOR_TEST);
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    f.BlitFramebuffer(left, bottom, left + area.width, bottom + area.height, left, bottom, left + area.width,
                      bottom + area.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_scissor)
        f.Enable(GL_SCISSOR_TEST);
}

void cGlDevice::blit(GLuint from, GLuint to, GLint toWidth, GLint toHeight, GLenum filter)
{
    auto width = static_cast<GLint>(m_params.backBufferWidth);
    auto height = static_cast<GLint>(m_params.backBufferHeight);
    if (m_scissor)
        f.Disable(GL_SCISSOR_TEST);
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    f.BlitFramebuffer(0, 0, width, height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, filter);
    if (m_scissor)
        f.Enable(GL_SCISSOR_TEST);
}

bool cGlDevice::canPresentArea(int windowWidth, int windowHeight) const
{
    return m_areaPresenter.available() && !swapsWaitForDisplay() && m_frameTarget == eTarget::offScreen && m_touched &&
           m_touched->width > 0 && m_touched->height > 0 && m_shown == eTarget::offScreen && m_windowShowsPresented &&
           windowWidth == m_shownWidth && windowHeight == m_shownHeight &&
           windowWidth == static_cast<int>(m_params.backBufferWidth) &&
           windowHeight == static_cast<int>(m_params.backBufferHeight);
}

bool cGlDevice::swapsWaitForDisplay() const
{
    return m_params.swapEffect == eSwapEffect::copyVsync || m_params.presentationInterval == presentInterval::one;
}

void cGlDevice::applySwapInterval()
{
    SDL_GL_SetSwapInterval(swapsWaitForDisplay() ? 1 : 0);
}

void cGlDevice::resetStates()
{
    m_store.resetStates(m_params.enableAutoDepthStencil);
    markAllDirty();
}

void cGlDevice::markAllDirty()
{
    m_renderDirty = m_stageDirty = true;
    m_worldsDirty = true;
    for (size_t group = 0; group < cGlProgram::groupCount; ++group)
        changed(static_cast<cGlProgram::eGroup>(group));
}

void cGlDevice::forget(const void* object)
{
    m_store.forget(object);
    m_stageDirty = true;
    // GL may give a deleted object's name to a new one, so nothing set up from the old one stays trusted.
    m_appliedStageValid = false;
    m_layoutValid = false;
}

eResult cGlDevice::reset(const sPresentParams& params)
{
    if (m_live[ePool::videoMemory] > 0)
        return eResult::invalidCall;
    SDL_GL_MakeCurrent(m_window, m_context);
    destroyFrame();
    // The new frame is made and cleared whole.
    m_scissor.reset();
    f.Disable(GL_SCISSOR_TEST);
    m_params = params;
    std::string error;
    if (!makeFrame(error))
        return eResult::fail;
    m_inScene = false;
    resetStates();
    applySwapInterval();
    return eResult::ok;
}

eResult cGlDevice::present()
{
    auto width = static_cast<GLint>(m_params.backBufferWidth);
    auto height = static_cast<GLint>(m_params.backBufferHeight);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &windowWidth, &windowHeight);
    // A frame drawn into the window while frames were not kept, presented now that they are, is kept by a copy.
    const bool keptFromWindow = m_frameTarget == eTarget::window && m_keepFrames;
    if (keptFromWindow)
        copyFrame(0, drawTarget().frame);
    // An off-screen frame is copied to the window; so is the presented off-screen picture when nothing was drawn
    // since, as it still shows that picture. A frame drawn into the window is there already.
    GLuint source = 0;
    if (m_frameTarget == eTarget::offScreen)
        source = drawTarget().frame;
    else if (m_frameTarget == eTarget::none && m_shown == eTarget::offScreen)
        source = presentedTarget().frame;
    if (windowWidth > 0 && windowHeight > 0 && canPresentArea(windowWidth, windowHeight))
    {
        // The window shows the picture this frame started from; the area it drew is all there is to show. It is
        // read from the frame and put on the window as it is: a copy into the window's own buffers would turn the
        // rows over (they run the other way there), which the software rasteriser does by drawing, at the cost of
        // a second pass of its threads for every frame. The window's back buffer is left as it was, which only a
        // later whole frame shows, after its own copy of the whole frame.
        const sPixelRect& area = *m_touched;
        readFrameArea(source, area.x, area.y, area.width, area.height, m_areaRows, m_areaPixels);
        m_areaPresenter.present(area.x, area.y, area.width, area.height, m_areaPixels.data());
    }
    else if (windowWidth > 0 && windowHeight > 0)
    {
        if (source != 0)
        {
            // The back buffer is stretched over the whole client area, as a window resized by the user shows it.
            blit(source, 0, windowWidth, windowHeight,
                 windowWidth == width && windowHeight == height ? GL_NEAREST : GL_LINEAR);
        }
        SDL_GL_SwapWindow(m_window);
    }
    // The window shows the presented off-screen frame whole when this present put one there, or added to it the
    // area where the frame differed.
    m_windowShowsPresented = windowWidth > 0 && windowHeight > 0 && source != 0;
    m_shownWidth = windowWidth;
    m_shownHeight = windowHeight;
    if (m_frameTarget == eTarget::offScreen || keptFromWindow)
    {
        // The frame just shown stays for reading back; the next one is drawn into the other, which differs from
        // it where this frame drew, when it started from the picture presented before.
        m_differ = keptFromWindow ? std::nullopt : m_touched;
        m_drawTarget = 1 - m_drawTarget;
        m_shown = eTarget::offScreen;
        m_presentedKept = m_frameKept || m_keepFrames;
        m_presentedBlank = false;
    }
    else if (m_frameTarget == eTarget::window)
    {
        m_shown = eTarget::window;
        m_presentedKept = false;
        m_presentedBlank = false;
    }
    m_frameTarget = eTarget::none;
    if (!m_windowDepthSurvivesSwap)
        m_depthStencil[0] = sDepthStencil{};
    m_queuedPrimitives = 0;
    return eResult::ok;
}

eResult cGlDevice::clear(UInt flags, UInt color, Float z, UInt stencil)
{
    if ((flags & (clear::target | clear::zBuffer | clear::stencil)) == 0)
        return eResult::invalidCall;
    const bool whole = (flags & clear::target) != 0 && !m_scissor;
    // A frame starts with a whole clear: whether it is drawn colour-only off-screen follows the quads the frame
    // before drew, as copying the frame to the window costs more than the fast path saves on a few.
    if (whole && m_frameTarget == eTarget::none)
    {
        m_manyQuads = m_frameTriangles >= 2 * colorOnlyQuads;
        m_frameTriangles = 0;
    }
    // A depth or stencil buffer that holds the value asked for everywhere already is left alone: most frames
    // never write either, and clearing them costs as much as clearing the picture.
    const UInt stencilValue = stencil & 0xFF;
    auto writesDepthStencil = [&] {
        const sDepthStencil& held = frameDepthStencil();
        return ((flags & clear::zBuffer) && !(held.depthKnown && held.depth == z)) ||
               ((flags & clear::stencil) && !(held.stencilKnown && held.stencil == stencilValue));
    };
    // A limited clear leaves the rest of the picture, which the frame must then start from.
    beginFrame((flags & clear::target) != 0,
               m_frameTarget == eTarget::none && !m_windowDepthStencil && writesDepthStencil());
    if (writesDepthStencil())
        needDepthStencil();
    if (flags & clear::target)
        touch();
    sDepthStencil& known = frameDepthStencil();
    GLbitfield bits = 0;
    if (flags & clear::target)
    {
        Float rgba[4];
        colorOf(color, rgba);
        f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_applied.colorMask = 0xF;
        f.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & clear::zBuffer) && !(known.depthKnown && known.depth == z))
    {
        f.DepthMask(GL_TRUE);
        m_applied.depthWrite = true;
        f.ClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
        known.depthKnown = true;
        known.depth = z;
    }
    if ((flags & clear::stencil) && !(known.stencilKnown && known.stencil == stencilValue))
    {
        f.StencilMask(0xFF);
        m_applied.stencilWriteMask = 0xFF;
        f.ClearStencil(static_cast<GLint>(stencilValue));
        bits |= GL_STENCIL_BUFFER_BIT;
        known.stencilKnown = true;
        known.stencil = stencilValue;
    }
    if (bits == 0)
        return eResult::ok;
    // A whole clear that leaves depth and stencil alone starts a frame that needs neither so far.
    if ((bits & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) != 0)
        attachDepthStencil(true);
    else if ((bits & GL_COLOR_BUFFER_BIT) != 0 && !m_scissor)
        attachDepthStencil(false);
    f.Clear(bits);
    // Outside a limited clear the buffers hold what they held before.
    if (m_scissor)
    {
        known.depthKnown = known.depthKnown && (bits & GL_DEPTH_BUFFER_BIT) == 0;
        known.stencilKnown = known.stencilKnown && (bits & GL_STENCIL_BUFFER_BIT) == 0;
    }
    // The write masks were opened for the clear.
    m_renderDirty = true;
    return eResult::ok;
}

eResult cGlDevice::beginScene()
{
    if (m_inScene)
        return eResult::invalidCall;
    m_inScene = true;
    return eResult::ok;
}

eResult cGlDevice::endScene()
{
    if (!m_inScene)
        return eResult::invalidCall;
    m_inScene = false;
    // A frame drawn in part goes to the rasteriser at once, to be drawn while the program waits for its next frame:
    // the present that reads its area back then finds it drawn rather than waiting for it.
    if (m_scissor && m_frameTarget == eTarget::offScreen)
        f.Flush();
    return eResult::ok;
}

eResult cGlDevice::setRenderState(eRenderState which, UInt value)
{
    const eStored stored = m_store.setRenderState(which, value);
    if (stored != eStored::changed)
        return resultOf(stored);
    m_renderDirty = true;
    if (which == eRenderState::ambient)
        changed(cGlProgram::lightingGroup);
    else if (which == eRenderState::alphaRef || which == eRenderState::alphaFunc ||
             which == eRenderState::textureFactor)
        changed(cGlProgram::fragmentGroup);
    return eResult::ok;
}

eResult cGlDevice::getRenderState(eRenderState which, UInt& value)
{
    return m_store.getRenderState(which, value);
}

eResult cGlDevice::setTextureStageState(UInt stage, eStageState which, UInt value)
{
    const eStored stored = m_store.setStageState(stage, which, value);
    if (stored == eStored::changed)
        m_stageDirty = true;
    return resultOf(stored);
}

eResult cGlDevice::getTextureStageState(UInt stage, eStageState which, UInt& value)
{
    return m_store.getStageState(stage, which, value);
}

eResult cGlDevice::setTexture(UInt stage, iDeviceTexture* texture)
{
    const eStored stored = m_store.setTexture(stage, texture);
    if (stored == eStored::changed)
        m_stageDirty = true;
    return resultOf(stored);
}

eResult cGlDevice::setTransform(UInt slot, const sMatrix& matrix)
{
    const eStored stored = m_store.setTransform(slot, matrix);
    if (stored != eStored::changed)
        return resultOf(stored);
    if (slot >= transform::world)
    {
        m_worldsDirty = true;
        // The first world matrix is also a plain uniform of the programs that do not blend.
        if (slot != transform::world)
            return eResult::ok;
    }
    changed(cGlProgram::transformGroup);
    return eResult::ok;
}

eResult cGlDevice::getTransform(UInt slot, sMatrix& matrix)
{
    return m_store.getTransform(slot, matrix);
}

eResult cGlDevice::setMaterial(const sMaterial& material)
{
    if (m_store.setMaterial(material) == eStored::changed)
        changed(cGlProgram::lightingGroup);
    return eResult::ok;
}

eResult cGlDevice::getMaterial(sMaterial& material)
{
    material = current().material;
    return eResult::ok;
}

eResult cGlDevice::setLight(UInt index, const sLight& light)
{
    if (m_store.setLight(index, light) == eStored::changed)
        changed(cGlProgram::lightingGroup);
    return eResult::ok;
}

eResult cGlDevice::lightEnable(UInt index, Bool enable)
{
    if (m_store.enableLight(index, enable) == eStored::changed)
        changed(cGlProgram::lightingGroup);
    return eResult::ok;
}

eResult cGlDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    return resultOf(m_store.setStreamSource(stream, buffer, stride));
}

eResult cGlDevice::setIndices(iIndexBuffer* buffer, UInt baseVertex)
{
    return resultOf(m_store.setIndices(buffer, baseVertex));
}

eResult cGlDevice::setVertexShader(UInt handle)
{
    return resultOf(m_store.setVertexShader(handle));
}

eResult cGlDevice::createVertexShader(const std::vector<sVertexElement>& declaration, const UInt* tokens,
                                      UInt tokenCount, UInt& handle)
{
    return m_store.createProgram(declaration, tokens, tokenCount, handle);
}

eResult cGlDevice::deleteVertexShader(UInt handle)
{
    return m_store.deleteProgram(handle);
}

eResult cGlDevice::setVertexShaderConstant(UInt reg, const void* data, UInt count)
{
    const eStored stored = m_store.setShaderConstants(reg, data, count);
    // The first four constants are the transform of a vertex program.
    if (stored == eStored::changed && reg < 4)
        changed(cGlProgram::programGroup);
    return resultOf(stored);
}

void cGlDevice::applyRenderStates()
{
    const auto& render = current().render;
    auto state = [&](eRenderState which) { return valueOf(render, which); };

    sGlState wanted;
    wanted.blend = state(eRenderState::alphaBlendEnable) != 0;
    UInt source = state(eRenderState::srcBlend);
    wanted.blendSource = blendFactor(source);
    wanted.blendDestination = blendFactor(state(eRenderState::destBlend));
    if (source == static_cast<UInt>(eBlend::bothSrcAlpha))
    {
        wanted.blendSource = GL_SRC_ALPHA;
        wanted.blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    }
    else if (source == static_cast<UInt>(eBlend::bothInvSrcAlpha))
    {
        wanted.blendSource = GL_ONE_MINUS_SRC_ALPHA;
        wanted.blendDestination = GL_SRC_ALPHA;
    }
    switch (static_cast<eBlendOp>(state(eRenderState::blendOp)))
    {
    case eBlendOp::subtract:
        wanted.blendEquation = GL_FUNC_SUBTRACT;
        break;
    case eBlendOp::revSubtract:
        wanted.blendEquation = GL_FUNC_REVERSE_SUBTRACT;
        break;
    case eBlendOp::min:
        wanted.blendEquation = GL_MIN;
        break;
    case eBlendOp::max:
        wanted.blendEquation = GL_MAX;
        break;
    default:
        wanted.blendEquation = GL_FUNC_ADD;
        break;
    }
    wanted.depthTest = state(eRenderState::zEnable) != 0;
    wanted.depthWrite = state(eRenderState::zWriteEnable) != 0;
    wanted.depthFunc = compareFunction(state(eRenderState::zFunc));
    wanted.stencilTest = state(eRenderState::stencilEnable) != 0;
    wanted.stencilFunc = compareFunction(state(eRenderState::stencilFunc));
    wanted.stencilRef = static_cast<GLint>(state(eRenderState::stencilRef) & 0xFF);
    wanted.stencilMask = state(eRenderState::stencilMask);
    wanted.stencilWriteMask = state(eRenderState::stencilWriteMask);
    wanted.stencilFail = stencilOperation(state(eRenderState::stencilFail));
    wanted.stencilZFail = stencilOperation(state(eRenderState::stencilZFail));
    wanted.stencilPass = stencilOperation(state(eRenderState::stencilPass));
    // Culling is named by the winding seen on the screen; GL's window y grows upwards, so its counter-clockwise
    // is the screen's counter-clockwise too.
    switch (static_cast<eCull>(state(eRenderState::cullMode)))
    {
    case eCull::clockwise:
        wanted.cullFront = GL_CCW;
        break;
    case eCull::counterClockwise:
        wanted.cullFront = GL_CW;
        break;
    default:
        wanted.cullFront = 0;
        break;
    }
    switch (static_cast<eFill>(state(eRenderState::fillMode)))
    {
    case eFill::point:
        wanted.polygonMode = GL_POINT;
        break;
    case eFill::wireframe:
        wanted.polygonMode = GL_LINE;
        break;
    default:
        wanted.polygonMode = GL_FILL;
        break;
    }
    wanted.colorMask = state(eRenderState::colorWriteEnable) & 0xF;

    // Only what differs from the GL state as last set is sent (all of it once that is unknown).
    const bool all = !m_appliedValid;
    const sGlState& had = m_applied;
    auto toggle = [](GLenum capability, bool on) { on ? f.Enable(capability) : f.Disable(capability); };
    if (all || wanted.blend != had.blend)
        toggle(GL_BLEND, wanted.blend);
    if (all || wanted.blendSource != had.blendSource || wanted.blendDestination != had.blendDestination)
        f.BlendFunc(wanted.blendSource, wanted.blendDestination);
    if (all || wanted.blendEquation != had.blendEquation)
        f.BlendEquation(wanted.blendEquation);
    if (all || wanted.depthTest != had.depthTest)
        toggle(GL_DEPTH_TEST, wanted.depthTest);
    if (all || wanted.depthWrite != had.depthWrite)
        f.DepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || wanted.depthFunc != had.depthFunc)
        f.DepthFunc(wanted.depthFunc);
    if (all || wanted.stencilTest != had.stencilTest)
        toggle(GL_STENCIL_TEST, wanted.stencilTest);
    if (all || wanted.stencilFunc != had.stencilFunc || wanted.stencilRef != had.stencilRef ||
        wanted.stencilMask != had.stencilMask)
        f.StencilFunc(wanted.stencilFunc, wanted.stencilRef, wanted.stencilMask);
    if (all || wanted.stencilWriteMask != had.stencilWriteMask)
        f.StencilMask(wanted.stencilWriteMask);
    if (all || wanted.stencilFail != had.stencilFail || wanted.stencilZFail != had.stencilZFail ||
        wanted.stencilPass != had.stencilPass)
        f.StencilOp(wanted.stencilFail, wanted.stencilZFail, wanted.stencilPass);
    if (all || wanted.cullFront != had.cullFront)
    {
        toggle(GL_CULL_FACE, wanted.cullFront != 0);
        if (wanted.cullFront != 0)
        {
            f.FrontFace(wanted.cullFront);
            f.CullFace(GL_BACK);
        }
    }
    if (all || wanted.polygonMode != had.polygonMode)
        f.PolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
    if (all || wanted.colorMask != had.colorMask)
        f.ColorMask((wanted.colorMask & 1) != 0, (wanted.colorMask & 2) != 0, (wanted.colorMask & 4) != 0,
                    (wanted.colorMask & 8) != 0);
    m_applied = wanted;
    m_appliedValid = true;
}

void cGlDevice::applyStage()
{
    const auto& stage = current().stages[0];
    auto state = [&](eStageState which) { return stage[static_cast<size_t>(which)]; };
    auto* texture = static_cast<cGlTexture*>(current().textures[0]);

    sGlStage wanted;
    wanted.texture = texture != nullptr ? texture->name() : 0;
    wanted.wrapS = addressMode(state(eStageState::addressU));
    wanted.wrapT = addressMode(state(eStageState::addressV));
    wanted.border = state(eStageState::borderColor);
    // Anisotropic filtering is drawn as linear filtering.
    auto smooth = [](UInt filter) {
        return filter == static_cast<UInt>(eFilter::linear) || filter == static_cast<UInt>(eFilter::anisotropic);
    };
    wanted.magFilter = smooth(state(eStageState::magFilter)) ? GL_LINEAR : GL_NEAREST;
    bool minSmooth = smooth(state(eStageState::minFilter));
    wanted.minFilter = minSmooth ? GL_LINEAR : GL_NEAREST;
    UInt mip = state(eStageState::mipFilter);
    if (mip == static_cast<UInt>(eFilter::point))
        wanted.minFilter = minSmooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip != static_cast<UInt>(eFilter::none))
        wanted.minFilter = minSmooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;

    const bool all = !m_appliedStageValid;
    const sGlStage& had = m_appliedStage;
    if (all || wanted.texture != had.texture)
    {
        f.ActiveTexture(GL_TEXTURE0);
        f.BindTexture(GL_TEXTURE_2D, wanted.texture);
    }
    if (all || wanted.wrapS != had.wrapS)
        f.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, wanted.wrapS);
    if (all || wanted.wrapT != had.wrapT)
        f.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, wanted.wrapT);
    if (all || wanted.border != had.border)
    {
        Float border[4];
        colorOf(wanted.border, border);
        f.SamplerParameterfv(m_sampler, GL_TEXTURE_BORDER_COLOR, border);
    }
    if (all || wanted.magFilter != had.magFilter)
        f.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, wanted.magFilter);
    if (all || wanted.minFilter != had.minFilter)
        f.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, wanted.minFilter);
    if (all)
        f.BindSampler(0, m_sampler);
    m_appliedStage = wanted;
    m_appliedStageValid = true;
}

void cGlDevice::sendWorlds()
{
    if (!m_worldsDirty)
        return;
    // Fresh storage each time, so draws already queued keep the matrices they were given without a wait.
    f.BindBuffer(GL_UNIFORM_BUFFER, m_worldBuffer);
    m_worldUpload.fill(sMatrix::identity());
    for (auto found = current().transforms.lower_bound(transform::world);
         found != current().transforms.end() && found->first < transform::world + transform::worldMatrixCount; ++found)
        m_worldUpload[found->first - transform::world] = found->second;
    f.BufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(sizeof(sMatrix) * transform::worldMatrixCount),
                 m_worldUpload.data(), GL_DYNAMIC_DRAW);
    m_worldsDirty = false;
}

void cGlDevice::sendTransforms(cGlProgram& program)
{
    // Row-major matrices for row vectors read as GL's column-major ones are their transposes, which is what
    // column vectors need: the product P x V x W x v in the shader is v x W x V x P here.
    f.UniformMatrix4fv(program.world, 1, GL_FALSE, &current().transformAt(transform::world)->m[0][0]);
    f.UniformMatrix4fv(program.view, 1, GL_FALSE, &current().transformAt(transform::view)->m[0][0]);
    f.UniformMatrix4fv(program.projection, 1, GL_FALSE, &current().transformAt(transform::projection)->m[0][0]);
    f.Uniform2f(program.targetSize, static_cast<Float>(m_params.backBufferWidth),
                static_cast<Float>(m_params.backBufferHeight));
    f.Uniform2f(program.guardScale, m_guardScale[0], m_guardScale[1]);
}

void cGlDevice::sendProgramTransform(cGlProgram& program)
{
    Float transform[16] = {};
    for (UInt row = 0; row < 4; ++row)
    {
        auto constant = current().constants.find(row);
        if (constant != current().constants.end())
            std::copy(constant->second.begin(), constant->second.end(), transform + 4 * row);
    }
    f.UniformMatrix4fv(program.shaderTransform, 1, GL_FALSE, transform);
}

void cGlDevice::sendFragment(cGlProgram& program)
{
    f.Uniform1f(program.alphaRef, static_cast<Float>(valueOf(current().render, eRenderState::alphaRef) & 0xFF));
    // The comparisons less, equal and greater are 2, 3 and 5; one less, they are the sides' bits 1, 2 and 4, and
    // every other comparison is their union ("never" none, "always" all).
    const UInt func = valueOf(current().render, eRenderState::alphaFunc);
    const UInt sides =
        func >= static_cast<UInt>(eCompare::never) && func <= static_cast<UInt>(eCompare::always) ? func - 1 : 7u;
    const Float pass[3] = {(sides & 1) ? 1.0f : 0.0f, (sides & 2) ? 1.0f : 0.0f, (sides & 4) ? 1.0f : 0.0f};
    f.Uniform3fv(program.alphaPass, 1, pass);
    Float factor[4];
    colorOf(valueOf(current().render, eRenderState::textureFactor), factor);
    f.Uniform4fv(program.textureFactor, 1, factor);
}

void cGlDevice::sendLighting(cGlProgram& program)
{
    const auto& render = current().render;
    Float ambient[4];
    colorOf(valueOf(render, eRenderState::ambient), ambient);
    f.Uniform4fv(program.ambient, 1, ambient);
    const sMaterial& material = current().material;
    f.Uniform4f(program.materialDiffuse, material.diffuse.r, material.diffuse.g, material.diffuse.b,
                material.diffuse.a);
    f.Uniform4f(program.materialAmbient, material.ambient.r, material.ambient.g, material.ambient.b,
                material.ambient.a);
    f.Uniform4f(program.materialEmissive, material.emissive.r, material.emissive.g, material.emissive.b,
                material.emissive.a);

    GLint types[maxLights] = {};
    Float diffuse[maxLights][4] = {}, lightAmbient[maxLights][4] = {}, shape[maxLights][4] = {};
    Float position[maxLights][3] = {}, direction[maxLights][3] = {}, attenuation[maxLights][3] = {};
    UInt slot = 0;
    for (UInt index : current().enabledLights)
    {
        if (slot >= maxLights)
            break;
        const sLight& light = current().lights.at(index);
        types[slot] = static_cast<GLint>(light.type <= 3 ? light.type : 0);
        const DXColor* colors[] = {&light.diffuse, &light.ambient};
        Float(*targets[])[4] = {diffuse, lightAmbient};
        for (int c = 0; c < 2; ++c)
        {
            targets[c][slot][0] = colors[c]->r;
            targets[c][slot][1] = colors[c]->g;
            targets[c][slot][2] = colors[c]->b;
            targets[c][slot][3] = colors[c]->a;
        }
        position[slot][0] = light.position.x;
        position[slot][1] = light.position.y;
        position[slot][2] = light.position.z;
        direction[slot][0] = light.direction.x;
        direction[slot][1] = light.direction.y;
        direction[slot][2] = light.direction.z;
        attenuation[slot][0] = light.attenuation0;
        attenuation[slot][1] = light.attenuation1;
        attenuation[slot][2] = light.attenuation2;
        shape[slot][0] = light.range;
        shape[slot][1] = light.falloff;
        shape[slot][2] = std::cos(light.theta * 0.5f);
        shape[slot][3] = std::cos(light.phi * 0.5f);
        ++slot;
    }
    f.Uniform1iv(program.lightType, maxLights, types);
    f.Uniform4fv(program.lightDiffuse, maxLights, &diffuse[0][0]);
    f.Uniform4fv(program.lightAmbient, maxLights, &lightAmbient[0][0]);
    f.Uniform3fv(program.lightPosition, maxLights, &position[0][0]);
    f.Uniform3fv(program.lightDirection, maxLights, &direction[0][0]);
    f.Uniform3fv(program.lightAttenuation, maxLights, &attenuation[0][0]);
    f.Uniform4fv(program.lightShape, maxLights, &shape[0][0]);
}

bool cGlDevice::applyVertexLayout(cGlProgram::sKey& key)
{
    auto* buffer = static_cast<cGlBuffer*>(current().stream);
    if (buffer == nullptr)
        return false;
    const UInt handle = current().vertexShader;
    const UInt sets = (handle & fvf::texCountMask) >> fvf::texCountShift;
    const UInt set = current().stages[0][static_cast<size_t>(eStageState::texCoordIndex)] & 0xFFFF;
    sLayout layout;
    layout.buffer = buffer->name();
    layout.stride = current().stride;
    layout.handle = handle;
    layout.texCoordSet = (handle & 1u) == 0 && set < sets ? set : ~0u;
    // The inputs are set again only when what they are made from changed; until that is done the GL state
    // matches no layout.
    const bool setUp = !m_layoutValid || !(layout == m_layout);
    if (setUp)
        m_layoutValid = false;
    const GLsizei stride = static_cast<GLsizei>(current().stride);
    bool used[6] = {};
    auto attribute = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, size_t offset) {
        if (setUp)
        {
            f.EnableVertexAttribArray(location);
            f.VertexAttribPointer(location, size, type, normalized, stride, offsetPointer(offset));
        }
        used[location] = true;
    };
    if (setUp)
    {
        f.BindVertexArray(m_vertexArray);
        f.BindBuffer(GL_ARRAY_BUFFER, buffer->name());
    }

    bool hasColor = false;
    if (handle & 1u)
    {
        const sVertexProgram* program = m_store.findProgram(handle);
        if (program == nullptr)
            return false;
        key.vertexMode = 2;
        size_t offset = 0;
        for (const sVertexElement& element : program->declaration)
        {
            size_t size = element.type == sVertexElement::color ? 4 : 4 * (static_cast<size_t>(element.type) + 1);
            GLint count = element.type == sVertexElement::color ? GL_BGRA : static_cast<GLint>(element.type) + 1;
            GLenum type = element.type == sVertexElement::color ? GL_UNSIGNED_BYTE : GL_FLOAT;
            GLboolean normalized = element.type == sVertexElement::color ? GL_TRUE : GL_FALSE;
            if (element.reg == 0)
                attribute(cGlProgram::position, count, type, normalized, offset);
            else if (element.reg == 5)
            {
                attribute(cGlProgram::color, count, type, normalized, offset);
                hasColor = true;
            }
            else if (element.reg == 7)
                attribute(cGlProgram::texCoord, count, type, normalized, offset);
            offset += size;
        }
    }
    else
    {
        UInt format = handle;
        size_t offset = 0;
        UInt position = format & fvf::positionMask;
        if (position == fvf::xyzRhw)
        {
            attribute(cGlProgram::position, 4, GL_FLOAT, GL_FALSE, 0);
            offset = 16;
            key.vertexMode = 1;
        }
        else if (position == fvf::xyz)
        {
            attribute(cGlProgram::position, 3, GL_FLOAT, GL_FALSE, 0);
            offset = 12;
        }
        else if (position >= 0x6)
        {
            attribute(cGlProgram::position, 3, GL_FLOAT, GL_FALSE, 0);
            offset = 12;
            UInt betas = (position - 4) / 2;
            bool lastIndices = (format & fvf::lastBetaUByte4) != 0;
            UInt weights = betas - (lastIndices ? 1 : 0);
            if (weights > 0)
                attribute(cGlProgram::weights, static_cast<GLint>(std::min(weights, 4u)), GL_FLOAT, GL_FALSE, offset);
            offset += 4 * weights;
            if (lastIndices)
            {
                attribute(cGlProgram::indices, 4, GL_UNSIGNED_BYTE, GL_FALSE, offset);
                offset += 4;
            }
            key.weightCount = std::min({valueOf(current().render, eRenderState::vertexBlend), weights, 3u});
            key.indexed = lastIndices && valueOf(current().render, eRenderState::indexedVertexBlendEnable) != 0;
        }
        else
            return false;
        if (format & fvf::normal)
        {
            attribute(cGlProgram::normal, 3, GL_FLOAT, GL_FALSE, offset);
            offset += 12;
            key.hasNormal = true;
        }
        if (format & fvf::diffuse)
        {
            attribute(cGlProgram::color, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
            offset += 4;
            hasColor = true;
        }
        if (format & fvf::specular)
            offset += 4;
        if (set < sets)
            attribute(cGlProgram::texCoord, 2, GL_FLOAT, GL_FALSE, offset + 8 * set);
    }
    key.vertexColor = hasColor && valueOf(current().render, eRenderState::colorVertex) != 0;

    if (setUp)
    {
        // Inputs the vertices do not have: white, no normal, no blending, texture coordinate 0.
        const Float defaults[6][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                      {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
        for (GLuint location = 0; location < 6; ++location)
            if (!used[location])
            {
                f.DisableVertexAttribArray(location);
                f.VertexAttrib4f(location, defaults[location][0], defaults[location][1], defaults[location][2],
                                 defaults[location][3]);
            }
        m_layout = layout;
        m_layoutValid = true;
    }
    return true;
}

cGlProgram* cGlDevice::programFor(cGlProgram::sKey key)
{
    key.normalize();
    std::uint64_t packed = key.pack();
    auto found = m_programs.find(packed);
    if (found != m_programs.end())
        return found->second.get();
    auto program = std::make_unique<cGlProgram>();
    std::string error;
    m_compilerUsed = true;
    // A program that does not build is remembered as missing, so it is not compiled again on every draw.
    if (!program->build(key, error))
        program.reset();
    else
        m_program = program.get(); // building leaves the new program in use
    return m_programs.emplace(packed, std::move(program)).first->second.get();
}

void cGlDevice::attachDepthStencil(bool attach)
{
    if (!m_colorOnlyFrames || m_frameTarget != eTarget::offScreen || drawTarget().depthAttached == attach)
        return;
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, attach ? m_depthBuffer : 0);
    drawTarget().depthAttached = attach;
}

bool cGlDevice::prepareDraw()
{
    const auto& render = current().render;
    const bool testsDepthStencil =
        valueOf(render, eRenderState::zEnable) != 0 || valueOf(render, eRenderState::stencilEnable) != 0;
    beginFrame(false, testsDepthStencil);
    if (testsDepthStencil)
    {
        needDepthStencil();
        m_frameDrewDepthStencil = true;
    }
    touch();
    const auto& stage = current().stages[0];
    cGlProgram::sKey key;
    if (!applyVertexLayout(key))
        return false;
    key.lighting = valueOf(render, eRenderState::lighting) != 0;
    key.hasTexture = current().textures[0] != nullptr;
    key.colorOp = stage[static_cast<size_t>(eStageState::colorOp)];
    key.colorArg1 = stage[static_cast<size_t>(eStageState::colorArg1)];
    key.colorArg2 = stage[static_cast<size_t>(eStageState::colorArg2)];
    key.alphaOp = stage[static_cast<size_t>(eStageState::alphaOp)];
    key.alphaArg1 = stage[static_cast<size_t>(eStageState::alphaArg1)];
    key.alphaArg2 = stage[static_cast<size_t>(eStageState::alphaArg2)];
    // The fixed state first: whether the alpha test is needed depends on what the blend and the depth and
    // stencil tests write.
    if (m_renderDirty)
        applyRenderStates();
    if (m_stageDirty)
        applyStage();
    m_renderDirty = m_stageDirty = false;
    // "Always" and unknown comparisons pass every pixel, as no test does.
    const UInt func = valueOf(render, eRenderState::alphaFunc);
    const bool writesDepth = m_applied.depthTest && m_applied.depthWrite;
    const bool writesStencil =
        m_applied.stencilTest && (m_applied.stencilWriteMask & 0xFF) != 0 &&
        !(m_applied.stencilFail == GL_KEEP && m_applied.stencilZFail == GL_KEEP && m_applied.stencilPass == GL_KEEP);
    key.alphaTest = valueOf(render, eRenderState::alphaTestEnable) != 0 && func >= static_cast<UInt>(eCompare::never) &&
                    func < static_cast<UInt>(eCompare::always) &&
                    !alphaTestChangesNothing(func, valueOf(render, eRenderState::alphaRef) & 0xFF, m_applied.blend,
                                             m_applied.blendEquation, m_applied.blendSource, m_applied.blendDestination,
                                             writesDepth, writesStencil);
    if (m_applied.depthTest || m_applied.stencilTest)
        attachDepthStencil(true);
    cGlProgram* program = programFor(key);
    if (program == nullptr)
        return false;
    if (program != m_program)
    {
        program->use();
        m_program = program;
    }

    // Each uniform group goes to the program only when it changed since the program last got it.
    auto due = [&](cGlProgram::eGroup group) {
        if (program->sent[group] == m_versions[group])
            return false;
        program->sent[group] = m_versions[group];
        return true;
    };
    const int preTransformed = key.vertexMode == 1 ? 1 : 0;
    if (program->preTransformed >= 0 && program->sentPreTransformed != preTransformed)
    {
        f.Uniform1i(program->preTransformed, preTransformed);
        program->sentPreTransformed = preTransformed;
    }
    const cGlProgram::sKey& built = program->key();
    if (due(cGlProgram::transformGroup))
        sendTransforms(*program);
    if (built.vertexMode == 2 && due(cGlProgram::programGroup))
        sendProgramTransform(*program);
    if (built.lighting && due(cGlProgram::lightingGroup))
        sendLighting(*program);
    if (due(cGlProgram::fragmentGroup))
        sendFragment(*program);
    if (built.weightCount > 0)
        sendWorlds();
    return true;
}

eResult cGlDevice::drawIndexedPrimitive(ePrimitive type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                        UInt primitiveCount)
{
    auto* indices = static_cast<cGlBuffer*>(current().indices);
    const bool wide = indices != nullptr && indices->getFormat() == static_cast<UInt>(eFormat::index32);
    const UInt indexSize = wide ? 4 : 2;
    std::uint64_t count = 0;
    if (eResult result = m_store.checkDraw(m_inScene, type, startIndex, primitiveCount, indexSize, count);
        !succeeded(result) || count == 0)
        return result;
    GLenum mode = GL_TRIANGLES;
    // Indices per primitive of a list; 0 for strips and fans, which are drawn whole.
    std::uint64_t each = 0;
    switch (type)
    {
    case ePrimitive::pointList:
        mode = GL_POINTS;
        each = 1;
        break;
    case ePrimitive::lineList:
        mode = GL_LINES;
        each = 2;
        break;
    case ePrimitive::lineStrip:
        mode = GL_LINE_STRIP;
        break;
    case ePrimitive::triangleStrip:
        mode = GL_TRIANGLE_STRIP;
        break;
    case ePrimitive::triangleFan:
        mode = GL_TRIANGLE_FAN;
        break;
    default:
        mode = GL_TRIANGLES;
        each = 3;
        break;
    }
    if (!prepareDraw())
        return eResult::invalidCall;
    if (type == ePrimitive::triangleList)
        m_frameTriangles += count / 3;
    // GL gets only the written bytes this draw reads: its indices, and the vertices they name (all of them when
    // the draw does not say which).
    indices->upload(std::uint64_t{startIndex} * indexSize, (std::uint64_t{startIndex} + count) * indexSize);
    auto* vertices = static_cast<cGlBuffer*>(current().stream);
    const std::uint64_t firstVertex = std::uint64_t{current().baseVertex} + minIndex;
    if (vertexCount == 0)
        vertices->upload(0, vertices->getSize());
    else
        vertices->upload(firstVertex * current().stride, (firstVertex + vertexCount) * current().stride);
    f.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name());
    // A long list goes to the driver in parts, each handed on at once, so that a driver which draws on other
    // threads draws the first part while the next one is set up; the pixels are the same.
    // The software rasteriser draws a pair of triangles as one quad only when the part it is given holds few of
    // them (its own splitting of a long list leaves pairs apart): on a colour-only frame a triangle list goes in
    // parts of 14 quads.
    const bool quadParts = m_colorOnlyFrames && drawsColorOnly() && type == ePrimitive::triangleList;
    const std::uint64_t part = quadParts ? 6 * quadsPerPart : each != 0 ? each * flushPrimitives : count;
    for (std::uint64_t first = 0; first < count; first += part)
    {
        const std::uint64_t length = std::min(part, count - first);
        f.DrawElementsBaseVertex(mode, static_cast<GLsizei>(length), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 offsetPointer(static_cast<size_t>(startIndex + first) * indexSize),
                                 static_cast<GLint>(current().baseVertex));
        m_queuedPrimitives += each != 0 ? length / each : primitiveCount;
        if (m_queuedPrimitives >= flushPrimitives)
        {
            f.Flush();
            m_queuedPrimitives = 0;
        }
    }
    noteDepthStencilWrites();
    return eResult::ok;
}

eResult cGlDevice::createTexture(UInt width, UInt height, UInt levels, UInt usage, eFormat format, ePool pool,
                                 iDeviceTexture*& texture)
{
    texture = nullptr;
    if (width == 0 || height == 0 || !cGlTexture::supports(format))
        return eResult::invalidCall;
    GLint largest = 0;
    f.GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > static_cast<UInt>(largest) || height > static_cast<UInt>(largest))
        return eResult::outOfVideoMemory;
    texture = new cGlTexture(*this, width, height, levels, usage, format, pool);
    return eResult::ok;
}

eResult cGlDevice::createVertexBuffer(UInt length, UInt usage, UInt format, ePool pool, iVertexBuffer*& buffer)
{
    buffer = nullptr;
    if (length == 0)
        return eResult::invalidCall;
    buffer = new cGlBuffer(*this, length, usage, format, pool, false);
    return eResult::ok;
}

eResult cGlDevice::createIndexBuffer(UInt length, UInt usage, eFormat format, ePool pool, iIndexBuffer*& buffer)
{
    buffer = nullptr;
    if (length == 0 || (format != eFormat::index16 && format != eFormat::index32))
        return eResult::invalidCall;
    buffer = new cGlBuffer(*this, length, usage, static_cast<UInt>(format), pool, true);
    return eResult::ok;
}

eResult cGlDevice::createStateBlock(UInt& token)
{
    return m_store.createBlock(token);
}

eResult cGlDevice::captureStateBlock(UInt token)
{
    return m_store.captureBlock(token);
}

eResult cGlDevice::applyStateBlock(UInt token)
{
    eResult result = m_store.applyBlock(token);
    if (succeeded(result))
        markAllDirty();
    return result;
}

eResult cGlDevice::deleteStateBlock(UInt token)
{
    return m_store.deleteBlock(token);
}

eResult cGlDevice::releaseCompilerMemory()
{
    // Mesa keeps its compiler's built-in functions (several megabytes) from the first compile until asked to let
    // them go, and builds them again at the next compile; a driver without the call keeps whatever it keeps.
    if (m_compilerUsed && f.ReleaseShaderCompiler != nullptr)
        f.ReleaseShaderCompiler();
    m_compilerUsed = false;
    return eResult::ok;
}

eResult cGlDevice::keepPresentedFrames(Bool keep)
{
    m_keepFrames = keep;
    return eResult::ok;
}

eResult cGlDevice::setScissorRect(const sPixelRect* area)
{
    if (area == nullptr)
    {
        if (m_scissor)
            f.Disable(GL_SCISSOR_TEST);
        m_scissor.reset();
        return eResult::ok;
    }
    if (!insideBackBuffer(m_params, area->x, area->y, area->width, area->height))
        return eResult::invalidCall;
    if (!m_scissor)
        f.Enable(GL_SCISSOR_TEST);
    m_scissor = *area;
    // Every frame the device draws into is the back buffer's size, rows counted from the bottom.
    f.Scissor(area->x, static_cast<GLint>(m_params.backBufferHeight) - area->y - area->height, area->width,
              area->height);
    return eResult::ok;
}

eResult cGlDevice::readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    // Only a kept frame is still there to read: one drawn into the window went with the swap.
    if (!insideBackBuffer(m_params, x, y, width, height) || !(m_presentedKept || (m_presentedBlank && m_keepFrames)))
        return eResult::invalidCall;
    std::vector<Byte> bottomUp;
    readFrameArea(presentedTarget().frame, x, y, width, height, bottomUp, pixels);
    return eResult::ok;
}

void cGlDevice::readFrameArea(GLuint frame, Int x, Int y, Int width, Int height, std::vector<Byte>& bottomUp,
                              std::vector<Byte>& pixels)
{
    auto backHeight = static_cast<Int>(m_params.backBufferHeight);
    size_t row = static_cast<size_t>(width) * 4;
    bottomUp.resize(row * static_cast<size_t>(height));
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, frame);
    f.PixelStorei(GL_PACK_ALIGNMENT, 1);
    f.ReadPixels(x, backHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frameTarget == eTarget::window ? 0 : drawTarget().frame);
    pixels.resize(bottomUp.size());
    for (Int r = 0; r < height; ++r)
        std::memcpy(pixels.data() + static_cast<size_t>(r) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - r) * row, row);
}

} // namespace Platform::gl
