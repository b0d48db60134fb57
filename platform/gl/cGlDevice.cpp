// Implements: the graphics device over OpenGL 3.3 core: every render state the interface names, texture stage 0
// (modulate and the other colour operations, addressing, filters), the alpha test, stencil, depth, culling, fill
// mode, transforms with row vectors, depth 0 to 1 and pixel centres on whole numbers, indexed vertex blending,
// per-vertex lighting of eight lights, pre-transformed vertices, state blocks and read-back of the presented frame.
// Not implemented: multisampling (refused by the system's check), texture stages beyond 0, specular lighting
// and fog (never switched on), vertex programs beyond their transform (drawn with constants 0 to 3 as the
// transform and the vertex colour as it is). The device is never lost.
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

const GLvoid* offsetPointer(size_t offset)
{
    return reinterpret_cast<const GLvoid*>(offset);
}

} // namespace

cGlDevice::cGlDevice(SDL_Window* window, const sPresentParams& params) : m_window(window), m_params(params) {}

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
    if (!m_program.build(error))
    {
        error = "The device's shader program failed: " + error;
        return false;
    }
    f.GenVertexArrays(1, &m_vertexArray);
    f.BindVertexArray(m_vertexArray);
    f.GenBuffers(1, &m_worldBuffer);
    f.BindBuffer(GL_UNIFORM_BUFFER, m_worldBuffer);
    f.BufferData(GL_UNIFORM_BUFFER, sizeof(sMatrix) * transform::worldMatrixCount, nullptr, GL_DYNAMIC_DRAW);
    f.BindBufferBase(GL_UNIFORM_BUFFER, cGlProgram::worldBinding, m_worldBuffer);
    f.GenSamplers(1, &m_sampler);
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
    if (f.DeleteBuffers != nullptr)
    {
        destroyFrame();
        m_program.destroy();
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
    f.GenRenderbuffers(1, &m_colorBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f.GenRenderbuffers(1, &m_depthBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    f.GenFramebuffers(1, &m_frame);
    f.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    bool complete = f.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    f.GenRenderbuffers(1, &m_presentedBuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, m_presentedBuffer);
    f.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f.GenFramebuffers(1, &m_presentedFrame);
    f.BindFramebuffer(GL_FRAMEBUFFER, m_presentedFrame);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_presentedBuffer);
    complete = complete && f.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
    {
        error = "The off-screen frame cannot be made.";
        return false;
    }
    f.ClearColor(0, 0, 0, 1);
    f.Clear(GL_COLOR_BUFFER_BIT);
    f.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f.DepthMask(GL_TRUE);
    f.StencilMask(0xFF);
    f.ClearDepth(0);
    f.ClearStencil(0);
    f.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    f.Viewport(0, 0, width, height);
    m_renderDirty = true;
    return true;
}

void cGlDevice::destroyFrame()
{
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint frames[] = {m_frame, m_presentedFrame};
    GLuint buffers[] = {m_colorBuffer, m_depthBuffer, m_presentedBuffer};
    f.DeleteFramebuffers(2, frames);
    f.DeleteRenderbuffers(3, buffers);
    m_frame = m_presentedFrame = m_colorBuffer = m_depthBuffer = m_presentedBuffer = 0;
}

void cGlDevice::applySwapInterval()
{
    bool vsync = m_params.swapEffect == eSwapEffect::copyVsync || m_params.presentationInterval == presentInterval::one;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void cGlDevice::resetStates()
{
    for (size_t i = 0; i < m_state.render.size(); ++i)
        m_state.render[i] = defaultRenderState(static_cast<eRenderState>(i), m_params.enableAutoDepthStencil);
    for (UInt stage = 0; stage < stageCount; ++stage)
        for (size_t i = 0; i < m_state.stages[stage].size(); ++i)
            m_state.stages[stage][i] = defaultStageState(stage, static_cast<eStageState>(i));
    m_state.textures.fill(nullptr);
    m_state.view = sMatrix::identity();
    m_state.projection = sMatrix::identity();
    m_state.worlds.fill(sMatrix::identity());
    m_state.material = sMaterial{};
    m_state.lights.clear();
    m_state.enabledLights.clear();
    m_state.stream = nullptr;
    m_state.stride = 0;
    m_state.indices = nullptr;
    m_state.baseVertex = 0;
    m_state.vertexShader = 0;
    m_state.constants.clear();
    markAllDirty();
}

void cGlDevice::markAllDirty()
{
    m_renderDirty = m_stageDirty = m_transformsDirty = m_lightingDirty = true;
    m_worldDirtyFirst = 0;
    m_worldDirtyLast = transform::worldMatrixCount;
}

void cGlDevice::forget(const void* object)
{
    auto clearIn = [object](sState& target)
    {
        for (auto& texture : target.textures)
            if (texture == object)
                texture = nullptr;
        if (target.stream == object)
            target.stream = nullptr;
        if (target.indices == object)
            target.indices = nullptr;
    };
    clearIn(m_state);
    for (auto& [token, block] : m_blocks)
        clearIn(block);
    m_stageDirty = true;
}

eResult cGlDevice::reset(const sPresentParams& params)
{
    if (m_live[ePool::videoMemory] > 0)
        return eResult::invalidCall;
    SDL_GL_MakeCurrent(m_window, m_context);
    destroyFrame();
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
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frame);
    f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_presentedFrame);
    f.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (windowWidth > 0 && windowHeight > 0)
    {
        // The back buffer is stretched over the whole client area, as a window resized by the user shows it.
        f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        f.BlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          windowWidth == width && windowHeight == height ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(m_window);
    }
    f.BindFramebuffer(GL_FRAMEBUFFER, m_frame);
    f.Viewport(0, 0, width, height);
    return eResult::ok;
}

eResult cGlDevice::clear(UInt flags, UInt color, Float z, UInt stencil)
{
    GLbitfield bits = 0;
    if (flags & clear::target)
    {
        Float rgba[4];
        colorOf(color, rgba);
        f.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        f.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & clear::zBuffer)
    {
        f.DepthMask(GL_TRUE);
        f.ClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & clear::stencil)
    {
        f.StencilMask(0xFF);
        f.ClearStencil(static_cast<GLint>(stencil & 0xFF));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits == 0)
        return eResult::invalidCall;
    f.Clear(bits);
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
    return eResult::ok;
}

eResult cGlDevice::setRenderState(eRenderState state, UInt value)
{
    if (state >= eRenderState::count)
        return eResult::invalidCall;
    m_state.render[static_cast<size_t>(state)] = value;
    m_renderDirty = true;
    m_lightingDirty = true;
    return eResult::ok;
}

eResult cGlDevice::getRenderState(eRenderState state, UInt& value)
{
    if (state >= eRenderState::count)
        return eResult::invalidCall;
    value = m_state.render[static_cast<size_t>(state)];
    return eResult::ok;
}

eResult cGlDevice::setTextureStageState(UInt stage, eStageState state, UInt value)
{
    if (stage >= stageCount || state >= eStageState::count)
        return eResult::invalidCall;
    m_state.stages[stage][static_cast<size_t>(state)] = value;
    m_stageDirty = true;
    return eResult::ok;
}

eResult cGlDevice::getTextureStageState(UInt stage, eStageState state, UInt& value)
{
    if (stage >= stageCount || state >= eStageState::count)
        return eResult::invalidCall;
    value = m_state.stages[stage][static_cast<size_t>(state)];
    return eResult::ok;
}

eResult cGlDevice::setTexture(UInt stage, iDeviceTexture* texture)
{
    if (stage >= stageCount)
        return eResult::invalidCall;
    m_state.textures[stage] = texture;
    m_stageDirty = true;
    return eResult::ok;
}

eResult cGlDevice::setTransform(UInt slot, const sMatrix& matrix)
{
    if (slot == transform::view)
        m_state.view = matrix;
    else if (slot == transform::projection)
        m_state.projection = matrix;
    else if (slot >= transform::world && slot < transform::world + transform::worldMatrixCount)
    {
        UInt index = slot - transform::world;
        m_state.worlds[index] = matrix;
        m_worldDirtyFirst = std::min(m_worldDirtyFirst, index);
        m_worldDirtyLast = std::max(m_worldDirtyLast, index + 1);
        return eResult::ok;
    }
    else
        return eResult::invalidCall;
    m_transformsDirty = true;
    return eResult::ok;
}

eResult cGlDevice::getTransform(UInt slot, sMatrix& matrix)
{
    if (slot == transform::view)
        matrix = m_state.view;
    else if (slot == transform::projection)
        matrix = m_state.projection;
    else if (slot >= transform::world && slot < transform::world + transform::worldMatrixCount)
        matrix = m_state.worlds[slot - transform::world];
    else
        return eResult::invalidCall;
    return eResult::ok;
}

eResult cGlDevice::setMaterial(const sMaterial& material)
{
    m_state.material = material;
    m_lightingDirty = true;
    return eResult::ok;
}

eResult cGlDevice::getMaterial(sMaterial& material)
{
    material = m_state.material;
    return eResult::ok;
}

eResult cGlDevice::setLight(UInt index, const sLight& light)
{
    m_state.lights[index] = light;
    m_lightingDirty = true;
    return eResult::ok;
}

eResult cGlDevice::lightEnable(UInt index, Bool enable)
{
    if (enable)
    {
        // A light enabled without being set is the default white directional light.
        if (m_state.lights.count(index) == 0)
        {
            sLight light;
            light.type = static_cast<UInt>(eLightType::directional);
            light.diffuse = DXColor(1, 1, 1, 0);
            light.direction = Vector3(0, 0, 1);
            m_state.lights[index] = light;
        }
        m_state.enabledLights.insert(index);
    }
    else
        m_state.enabledLights.erase(index);
    m_lightingDirty = true;
    return eResult::ok;
}

eResult cGlDevice::setStreamSource(UInt stream, iVertexBuffer* buffer, UInt stride)
{
    if (stream != 0)
        return eResult::invalidCall;
    m_state.stream = buffer;
    m_state.stride = stride;
    return eResult::ok;
}

eResult cGlDevice::setIndices(iIndexBuffer* buffer, UInt baseVertex)
{
    m_state.indices = buffer;
    m_state.baseVertex = baseVertex;
    return eResult::ok;
}

eResult cGlDevice::setVertexShader(UInt handle)
{
    m_state.vertexShader = handle;
    return eResult::ok;
}

eResult cGlDevice::createVertexShader(const std::vector<sVertexElement>& declaration, const UInt* tokens,
                                      UInt tokenCount, UInt& handle)
{
    if (tokens == nullptr || tokenCount == 0 || declaration.empty())
        return eResult::invalidCall;
    handle = (m_nextShader++ << 1) | 1u;
    m_shaders[handle] = sShader{declaration, std::vector<UInt>(tokens, tokens + tokenCount)};
    return eResult::ok;
}

eResult cGlDevice::deleteVertexShader(UInt handle)
{
    return m_shaders.erase(handle) != 0 ? eResult::ok : eResult::invalidCall;
}

eResult cGlDevice::setVertexShaderConstant(UInt reg, const void* data, UInt count)
{
    if (data == nullptr)
        return eResult::invalidCall;
    const auto* values = static_cast<const Float*>(data);
    for (UInt i = 0; i < count; ++i)
        std::copy(values + 4 * i, values + 4 * i + 4, m_state.constants[reg + i].begin());
    return eResult::ok;
}

void cGlDevice::applyRenderStates()
{
    const auto& render = m_state.render;
    auto state = [&](eRenderState which) { return valueOf(render, which); };

    if (state(eRenderState::alphaBlendEnable))
        f.Enable(GL_BLEND);
    else
        f.Disable(GL_BLEND);
    UInt source = state(eRenderState::srcBlend);
    GLenum sourceFactor = blendFactor(source);
    GLenum destinationFactor = blendFactor(state(eRenderState::destBlend));
    if (source == static_cast<UInt>(eBlend::bothSrcAlpha))
    {
        sourceFactor = GL_SRC_ALPHA;
        destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
    }
    else if (source == static_cast<UInt>(eBlend::bothInvSrcAlpha))
    {
        sourceFactor = GL_ONE_MINUS_SRC_ALPHA;
        destinationFactor = GL_SRC_ALPHA;
    }
    f.BlendFunc(sourceFactor, destinationFactor);
    switch (static_cast<eBlendOp>(state(eRenderState::blendOp)))
    {
    case eBlendOp::subtract:
        f.BlendEquation(GL_FUNC_SUBTRACT);
        break;
    case eBlendOp::revSubtract:
        f.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    case eBlendOp::min:
        f.BlendEquation(GL_MIN);
        break;
    case eBlendOp::max:
        f.BlendEquation(GL_MAX);
        break;
    default:
        f.BlendEquation(GL_FUNC_ADD);
        break;
    }

    if (state(eRenderState::zEnable))
        f.Enable(GL_DEPTH_TEST);
    else
        f.Disable(GL_DEPTH_TEST);
    f.DepthMask(state(eRenderState::zWriteEnable) ? GL_TRUE : GL_FALSE);
    f.DepthFunc(compareFunction(state(eRenderState::zFunc)));

    if (state(eRenderState::stencilEnable))
        f.Enable(GL_STENCIL_TEST);
    else
        f.Disable(GL_STENCIL_TEST);
    f.StencilFunc(compareFunction(state(eRenderState::stencilFunc)),
                  static_cast<GLint>(state(eRenderState::stencilRef) & 0xFF), state(eRenderState::stencilMask));
    f.StencilMask(state(eRenderState::stencilWriteMask));
    f.StencilOp(stencilOperation(state(eRenderState::stencilFail)), stencilOperation(state(eRenderState::stencilZFail)),
                stencilOperation(state(eRenderState::stencilPass)));

    // Culling is named by the winding seen on the screen; GL's window y grows upwards, so its counter-clockwise
    // is the screen's counter-clockwise too.
    switch (static_cast<eCull>(state(eRenderState::cullMode)))
    {
    case eCull::clockwise:
        f.Enable(GL_CULL_FACE);
        f.FrontFace(GL_CCW);
        f.CullFace(GL_BACK);
        break;
    case eCull::counterClockwise:
        f.Enable(GL_CULL_FACE);
        f.FrontFace(GL_CW);
        f.CullFace(GL_BACK);
        break;
    default:
        f.Disable(GL_CULL_FACE);
        break;
    }
    switch (static_cast<eFill>(state(eRenderState::fillMode)))
    {
    case eFill::point:
        f.PolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        break;
    case eFill::wireframe:
        f.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    default:
        f.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    }
    UInt mask = state(eRenderState::colorWriteEnable);
    f.ColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    f.Uniform1i(m_program.alphaTest, state(eRenderState::alphaTestEnable) != 0);
    f.Uniform1i(m_program.alphaFunc, static_cast<GLint>(state(eRenderState::alphaFunc)));
    f.Uniform1f(m_program.alphaRef, static_cast<Float>(state(eRenderState::alphaRef) & 0xFF));
    Float factor[4];
    colorOf(state(eRenderState::textureFactor), factor);
    f.Uniform4fv(m_program.textureFactor, 1, factor);
}

void cGlDevice::applyStage()
{
    const auto& stage = m_state.stages[0];
    auto state = [&](eStageState which) { return stage[static_cast<size_t>(which)]; };
    auto* texture = static_cast<cGlTexture*>(m_state.textures[0]);
    f.ActiveTexture(GL_TEXTURE0);
    f.BindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->name() : 0);
    f.Uniform1i(m_program.hasTexture, texture != nullptr);
    f.Uniform1i(m_program.colorOp, static_cast<GLint>(state(eStageState::colorOp)));
    f.Uniform1i(m_program.colorArg1, static_cast<GLint>(state(eStageState::colorArg1)));
    f.Uniform1i(m_program.colorArg2, static_cast<GLint>(state(eStageState::colorArg2)));
    f.Uniform1i(m_program.alphaOp, static_cast<GLint>(state(eStageState::alphaOp)));
    f.Uniform1i(m_program.alphaArg1, static_cast<GLint>(state(eStageState::alphaArg1)));
    f.Uniform1i(m_program.alphaArg2, static_cast<GLint>(state(eStageState::alphaArg2)));

    f.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, addressMode(state(eStageState::addressU)));
    f.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, addressMode(state(eStageState::addressV)));
    Float border[4];
    colorOf(state(eStageState::borderColor), border);
    f.SamplerParameterfv(m_sampler, GL_TEXTURE_BORDER_COLOR, border);
    // Anisotropic filtering is drawn as linear filtering.
    auto smooth = [](UInt filter)
    { return filter == static_cast<UInt>(eFilter::linear) || filter == static_cast<UInt>(eFilter::anisotropic); };
    f.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER,
                        smooth(state(eStageState::magFilter)) ? GL_LINEAR : GL_NEAREST);
    bool minSmooth = smooth(state(eStageState::minFilter));
    GLint minFilter = minSmooth ? GL_LINEAR : GL_NEAREST;
    UInt mip = state(eStageState::mipFilter);
    if (mip == static_cast<UInt>(eFilter::point))
        minFilter = minSmooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip != static_cast<UInt>(eFilter::none))
        minFilter = minSmooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    f.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    f.BindSampler(0, m_sampler);
}

void cGlDevice::sendWorlds()
{
    if (m_worldDirtyFirst >= m_worldDirtyLast)
        return;
    f.BindBuffer(GL_UNIFORM_BUFFER, m_worldBuffer);
    f.BufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(m_worldDirtyFirst * sizeof(sMatrix)),
                    static_cast<GLsizeiptr>((m_worldDirtyLast - m_worldDirtyFirst) * sizeof(sMatrix)),
                    &m_state.worlds[m_worldDirtyFirst]);
    m_worldDirtyFirst = transform::worldMatrixCount;
    m_worldDirtyLast = 0;
}

void cGlDevice::applyTransforms()
{
    // Row-major matrices for row vectors read as GL's column-major ones are their transposes, which is what
    // column vectors need: the product P x V x W x v in the shader is v x W x V x P here.
    f.UniformMatrix4fv(m_program.view, 1, GL_FALSE, &m_state.view.m[0][0]);
    f.UniformMatrix4fv(m_program.projection, 1, GL_FALSE, &m_state.projection.m[0][0]);
    f.Uniform2f(m_program.targetSize, static_cast<Float>(m_params.backBufferWidth),
                static_cast<Float>(m_params.backBufferHeight));
}

void cGlDevice::applyLighting()
{
    const auto& render = m_state.render;
    f.Uniform1i(m_program.lighting, valueOf(render, eRenderState::lighting) != 0);
    Float ambient[4];
    colorOf(valueOf(render, eRenderState::ambient), ambient);
    f.Uniform4fv(m_program.ambient, 1, ambient);
    const sMaterial& material = m_state.material;
    f.Uniform4f(m_program.materialDiffuse, material.diffuse.r, material.diffuse.g, material.diffuse.b,
                material.diffuse.a);
    f.Uniform4f(m_program.materialAmbient, material.ambient.r, material.ambient.g, material.ambient.b,
                material.ambient.a);
    f.Uniform4f(m_program.materialEmissive, material.emissive.r, material.emissive.g, material.emissive.b,
                material.emissive.a);

    GLint types[maxLights] = {};
    Float diffuse[maxLights][4] = {}, lightAmbient[maxLights][4] = {}, shape[maxLights][4] = {};
    Float position[maxLights][3] = {}, direction[maxLights][3] = {}, attenuation[maxLights][3] = {};
    UInt slot = 0;
    for (UInt index : m_state.enabledLights)
    {
        if (slot >= maxLights)
            break;
        const sLight& light = m_state.lights[index];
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
    f.Uniform1iv(m_program.lightType, maxLights, types);
    f.Uniform4fv(m_program.lightDiffuse, maxLights, &diffuse[0][0]);
    f.Uniform4fv(m_program.lightAmbient, maxLights, &lightAmbient[0][0]);
    f.Uniform3fv(m_program.lightPosition, maxLights, &position[0][0]);
    f.Uniform3fv(m_program.lightDirection, maxLights, &direction[0][0]);
    f.Uniform3fv(m_program.lightAttenuation, maxLights, &attenuation[0][0]);
    f.Uniform4fv(m_program.lightShape, maxLights, &shape[0][0]);
}

bool cGlDevice::applyVertexLayout()
{
    auto* buffer = static_cast<cGlBuffer*>(m_state.stream);
    if (buffer == nullptr)
        return false;
    f.BindVertexArray(m_vertexArray);
    f.BindBuffer(GL_ARRAY_BUFFER, buffer->name());
    const GLsizei stride = static_cast<GLsizei>(m_state.stride);
    bool used[6] = {};
    auto attribute = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, size_t offset)
    {
        f.EnableVertexAttribArray(location);
        f.VertexAttribPointer(location, size, type, normalized, stride, offsetPointer(offset));
        used[location] = true;
    };

    GLint mode = 0;
    bool hasNormal = false;
    bool hasColor = false;
    GLint weightCount = 0;
    bool indexed = false;
    UInt handle = m_state.vertexShader;
    if (handle & 1u)
    {
        auto found = m_shaders.find(handle);
        if (found == m_shaders.end())
            return false;
        mode = 2;
        size_t offset = 0;
        for (const sVertexElement& element : found->second.declaration)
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
        Float transform[16] = {};
        for (UInt row = 0; row < 4; ++row)
        {
            auto constant = m_state.constants.find(row);
            if (constant != m_state.constants.end())
                std::copy(constant->second.begin(), constant->second.end(), transform + 4 * row);
        }
        f.UniformMatrix4fv(m_program.shaderTransform, 1, GL_FALSE, transform);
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
            mode = 1;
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
            UInt blend = valueOf(m_state.render, eRenderState::vertexBlend);
            weightCount = static_cast<GLint>(std::min({blend, weights, 3u}));
            indexed = lastIndices && valueOf(m_state.render, eRenderState::indexedVertexBlendEnable) != 0;
        }
        else
            return false;
        if (format & fvf::normal)
        {
            attribute(cGlProgram::normal, 3, GL_FLOAT, GL_FALSE, offset);
            offset += 12;
            hasNormal = true;
        }
        if (format & fvf::diffuse)
        {
            attribute(cGlProgram::color, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
            offset += 4;
            hasColor = true;
        }
        if (format & fvf::specular)
            offset += 4;
        UInt sets = (format & fvf::texCountMask) >> fvf::texCountShift;
        UInt set = m_state.stages[0][static_cast<size_t>(eStageState::texCoordIndex)] & 0xFFFF;
        if (set < sets)
            attribute(cGlProgram::texCoord, 2, GL_FLOAT, GL_FALSE, offset + 8 * set);
    }

    // Inputs the vertices do not have: white, no normal, no blending, texture coordinate 0.
    const Float defaults[6][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (GLuint location = 0; location < 6; ++location)
        if (!used[location])
        {
            f.DisableVertexAttribArray(location);
            f.VertexAttrib4f(location, defaults[location][0], defaults[location][1], defaults[location][2],
                             defaults[location][3]);
        }
    f.Uniform1i(m_program.mode, mode);
    f.Uniform1i(m_program.hasNormal, hasNormal);
    f.Uniform1i(m_program.vertexColor, hasColor && valueOf(m_state.render, eRenderState::colorVertex) != 0);
    f.Uniform1i(m_program.weightCount, weightCount);
    f.Uniform1i(m_program.indexed, indexed);
    return true;
}

bool cGlDevice::prepareDraw()
{
    m_program.use();
    if (m_renderDirty)
        applyRenderStates();
    if (m_stageDirty)
        applyStage();
    if (m_transformsDirty)
        applyTransforms();
    if (m_lightingDirty)
        applyLighting();
    sendWorlds();
    m_renderDirty = m_stageDirty = m_transformsDirty = m_lightingDirty = false;
    return applyVertexLayout();
}

eResult cGlDevice::drawIndexedPrimitive(ePrimitive type, UInt, UInt, UInt startIndex, UInt primitiveCount)
{
    auto* indices = static_cast<cGlBuffer*>(m_state.indices);
    if (!m_inScene || indices == nullptr)
        return eResult::invalidCall;
    GLenum mode = GL_TRIANGLES;
    UInt count = 0;
    switch (type)
    {
    case ePrimitive::pointList:
        mode = GL_POINTS;
        count = primitiveCount;
        break;
    case ePrimitive::lineList:
        mode = GL_LINES;
        count = 2 * primitiveCount;
        break;
    case ePrimitive::lineStrip:
        mode = GL_LINE_STRIP;
        count = primitiveCount + 1;
        break;
    case ePrimitive::triangleList:
        mode = GL_TRIANGLES;
        count = 3 * primitiveCount;
        break;
    case ePrimitive::triangleStrip:
        mode = GL_TRIANGLE_STRIP;
        count = primitiveCount + 2;
        break;
    case ePrimitive::triangleFan:
        mode = GL_TRIANGLE_FAN;
        count = primitiveCount + 2;
        break;
    default:
        return eResult::invalidCall;
    }
    if (primitiveCount == 0)
        return eResult::ok;
    bool wide = indices->getFormat() == static_cast<UInt>(eFormat::index32);
    UInt indexSize = wide ? 4 : 2;
    if (static_cast<size_t>(startIndex + count) * indexSize > indices->getSize())
        return eResult::invalidCall;
    if (!prepareDraw())
        return eResult::invalidCall;
    f.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name());
    f.DrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             offsetPointer(static_cast<size_t>(startIndex) * indexSize),
                             static_cast<GLint>(m_state.baseVertex));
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
    token = m_nextBlock++;
    m_blocks[token] = m_state;
    return eResult::ok;
}

eResult cGlDevice::captureStateBlock(UInt token)
{
    auto found = m_blocks.find(token);
    if (found == m_blocks.end())
        return eResult::invalidCall;
    found->second = m_state;
    return eResult::ok;
}

eResult cGlDevice::applyStateBlock(UInt token)
{
    auto found = m_blocks.find(token);
    if (found == m_blocks.end())
        return eResult::invalidCall;
    m_state = found->second;
    markAllDirty();
    return eResult::ok;
}

eResult cGlDevice::deleteStateBlock(UInt token)
{
    return m_blocks.erase(token) != 0 ? eResult::ok : eResult::invalidCall;
}

eResult cGlDevice::readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels)
{
    auto backWidth = static_cast<Int>(m_params.backBufferWidth);
    auto backHeight = static_cast<Int>(m_params.backBufferHeight);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > backWidth - width || y > backHeight - height)
        return eResult::invalidCall;
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<Byte> bottomUp(row * static_cast<size_t>(height));
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_presentedFrame);
    f.PixelStorei(GL_PACK_ALIGNMENT, 1);
    f.ReadPixels(x, backHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frame);
    pixels.resize(bottomUp.size());
    for (Int r = 0; r < height; ++r)
        std::memcpy(pixels.data() + static_cast<size_t>(r) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - r) * row, row);
    return eResult::ok;
}

} // namespace Platform::gl
