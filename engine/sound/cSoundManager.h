#pragma once
// The sound layer: pooled sources, sounds and music over the sound device; silent without a device.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

class cSoundManager : public Engine::cSingleton<cSoundManager>
{
public:
    cSoundManager();
    ~cSoundManager() override;

    Bool isInitialized() const { return m_initialized; }
    virtual void update();
    // Pauses (true) or resumes (false) every sound and the music.
    virtual void pauseAllWithMusic(Bool pause);

private:
    Bool m_initialized = false;
};
