#pragma once
// The abstract engine: the game's callbacks and the post-process hook; reached through its instance pointer.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"

using fPostProcess = void (*)(void* data);

class cEngineBase : public Engine::cSingleton<cEngineBase>
{
public:
    explicit cEngineBase(const sContext& context);
    ~cEngineBase() noexcept(false) override = default;

    virtual Bool process();
    virtual void toggleFullscreen() {}
    virtual Bool onInit();
    virtual Bool onRelease();
    virtual Bool getUserFlag() { return userFlag; }
    virtual void pumpMessages() {}
    virtual Platform::WindowId getHWND() = 0;
    virtual void* getHInstance() = 0;

    // Run after every frame by the loop; the game's start callback sets it.
    fPostProcess postProcess = nullptr;
    void* postProcessData = nullptr;

protected:
    fEngineCallback init = nullptr;
    fEngineCallback release = nullptr;
    void* userData = nullptr;
    Bool userFlag = false;
};
