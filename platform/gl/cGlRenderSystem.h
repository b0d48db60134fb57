#pragma once
// The display as SDL sees it and the GL devices made on SDL windows.
#include "platform/iRenderDevice.h"

struct SDL_Window;

namespace Platform::gl
{

class cGlRenderSystem : public iRenderSystem
{
public:
    Bool initialize() override;
    eResult getDisplayMode(sDisplayMode& mode) override;
    eResult checkDepthStencil(eFormat displayFormat, eFormat depthFormat) override;
    eResult checkMultiSample(eFormat displayFormat, Bool windowed, UInt samples) override;
    eResult createDevice(WindowId window, const sPresentParams& params, iRenderDevice*& device) override;
    String getLastError() override { return m_lastError; }
    void getWorkArea(Int& width, Int& height) override;
    void getFrameInsets(WindowId window, Int& left, Int& top, Int& right, Int& bottom) override;
    void placeWindow(WindowId window, Bool fullscreen, Int left, Int top, Int width, Int height) override;

private:
    // While the window is still hidden and no frame has been seen, the window manager's estimate of its frame.
    void learnFrame(SDL_Window* handle);

    // The frame last seen around a window (or estimated before it was shown); a full-screen window shows none.
    Int m_insets[4] = {0, 0, 0, 0};
    Bool m_frameAsked = false;
    String m_lastError;
};

} // namespace Platform::gl
