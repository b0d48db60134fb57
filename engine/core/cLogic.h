#pragma once
// The frame driver: runs one frame of the whole program in a fixed order and holds the pause, minimised
// and loading state, the game's callbacks and the cursor in logical coordinates.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <vector>

class cControl;
class iFramePass;

using fLogicCallback = void (*)();

class cLogic : public Engine::cSingleton<cLogic>
{
public:
    cLogic();
    ~cLogic() noexcept(false) override;

    virtual void setPaused(Bool paused);
    virtual Bool isPaused() const { return m_paused; }
    virtual void process();
    virtual void drawProcess();
    virtual Vector2& getCursorPosition() { return m_cursorPosition; }
    virtual void exit();
    virtual void requestExit();
    virtual void setExitCallback(fLogicCallback callback) { m_exitCallback = callback; }
    virtual void setPauseCallback(fLogicCallback callback) { m_pauseCallback = callback; }
    virtual void setResumeCallback(fLogicCallback callback) { m_resumeCallback = callback; }
    virtual void setUserCallback(fLogicCallback callback) { m_userCallback = callback; }
    virtual void setMinimized(Bool minimized) { m_minimized = minimized; }
    virtual Bool isMinimized() const { return m_minimized; }

    static void draw(cControl* control);
    void updateSysCursor();
    // Passes run before each processed frame's input and after its views (and look between the views' steps and
    // the fades), in the order they were added; adding one twice or removing one not added does nothing.
    void addFramePass(iFramePass* pass);
    void removeFramePass(iFramePass* pass);

    // While set, a paused frame still processes and draws and a minimised frame still runs.
    Bool loading = false;
    // Frames processed per second, measured every 0.2 s.
    Float processRate = 0;
    // Set when the window is deactivated in windowed mode; cleared after the next drawn frame.
    Bool redrawPending = false;
    // The last frame's work in seconds, from the end of the clock's tick (and its wait) to the frame's end,
    // whether that frame walked its views to draw them, and whether it then drew and presented a new picture (a
    // frame that changed nothing on the screen rests).
    Float lastWorkTime = 0;
    Bool lastFrameDrawn = false;
    Bool lastFramePresented = false;

private:
    void walkAbsolute();
    void walkProcess();
    void stepFades();
    void runDelayedCallbacks();
    void runFramePasses(void (iFramePass::*step)());
    // After a load, gives the memory it freed back to the system at the first frame that rests.
    void returnLoadingMemory();

    fLogicCallback m_exitCallback = nullptr;
    fLogicCallback m_userCallback = nullptr;
    fLogicCallback m_pauseCallback = nullptr;
    fLogicCallback m_resumeCallback = nullptr;
    Bool m_paused = false;
    Bool m_minimized = false;
    Vector2 m_cursorPosition;
    Float m_lastStatisticsTime = 0;
    UInt m_processedFrames = 0;
    std::vector<iFramePass*> m_framePasses;
    // A load ran since memory was last given back, and the frames drawn since it ended.
    Bool m_loadingMemoryHeld = false;
    UInt m_framesSinceLoading = 0;
};
