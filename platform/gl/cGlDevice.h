#pragma once
// The graphics device over OpenGL 3.3 core on an SDL window: draws into an off-screen frame (colour, 24-bit
// depth, 8-bit stencil) of the back-buffer size and copies it to the window when presented, so the presented
// frame can be read back. Device states are kept as written and turned into GL state before each draw.
#include "platform/gl/cGlProgram.h"
#include "platform/iRenderDevice.h"

#include <array>
#include <map>
#include <set>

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
    eResult readPresentedPixels(Int x, Int y, Int width, Int height, std::vector<Byte>& pixels) override;

    // Bookkeeping of the objects made on this device.
    void objectCreated(ePool pool) { ++m_live[pool]; }
    void objectDestroyed(ePool pool) { --m_live[pool]; }
    void forget(const void* object);
    // A texture object was bound outside the device's own tracking.
    void textureBindingChanged() { m_stageDirty = true; }

private:
    static constexpr UInt maxLights = 8;

    struct sState
    {
        std::array<UInt, static_cast<size_t>(eRenderState::count)> render{};
        std::array<std::array<UInt, static_cast<size_t>(eStageState::count)>, stageCount> stages{};
        std::array<iDeviceTexture*, stageCount> textures{};
        sMatrix view = sMatrix::identity();
        sMatrix projection = sMatrix::identity();
        std::array<sMatrix, transform::worldMatrixCount> worlds;
        sMaterial material;
        std::map<UInt, sLight> lights;
        std::set<UInt> enabledLights;
        iVertexBuffer* stream = nullptr;
        UInt stride = 0;
        iIndexBuffer* indices = nullptr;
        UInt baseVertex = 0;
        UInt vertexShader = 0;
        std::map<UInt, std::array<Float, 4>> constants;
    };
    struct sShader
    {
        std::vector<sVertexElement> declaration;
        std::vector<UInt> tokens;
    };

    void resetStates();
    bool makeFrame(std::string& error);
    void destroyFrame();
    void applySwapInterval();
    void markAllDirty();
    // Turns the kept states into GL state; false when nothing can be drawn.
    bool prepareDraw();
    void applyRenderStates();
    void applyStage();
    void applyTransforms();
    void applyLighting();
    bool applyVertexLayout();
    void sendWorlds();

    SDL_Window* m_window;
    sPresentParams m_params;
    SDL_GLContext m_context = nullptr;
    UInt m_refs = 1;
    cGlProgram m_program;
    GLuint m_frame = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    GLuint m_vertexArray = 0;
    GLuint m_worldBuffer = 0;
    GLuint m_sampler = 0;
    // A copy of the last presented frame, for reading back.
    GLuint m_presentedFrame = 0;
    GLuint m_presentedBuffer = 0;
    bool m_inScene = false;

    sState m_state;
    std::map<ePool, Int> m_live;
    std::map<UInt, sShader> m_shaders;
    UInt m_nextShader = 1;
    std::map<UInt, sState> m_blocks;
    UInt m_nextBlock = 1;

    bool m_renderDirty = true;
    bool m_stageDirty = true;
    bool m_transformsDirty = true;
    bool m_lightingDirty = true;
    // World matrices waiting to be sent: [first, last) slots of the uniform block.
    UInt m_worldDirtyFirst = 0;
    UInt m_worldDirtyLast = transform::worldMatrixCount;
};

} // namespace Platform::gl
