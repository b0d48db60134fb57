#pragma once
// A playable sound: a sample with its own loop flag, volume and pitch. It holds one reference on its sample.
// Made by createSound (or the sound manager) and destroyed by releaseSound, never deleted directly.
#include "engine/core/Types.h"

class cSoundSample;

class cSound
{
public:
    cSound(cSoundSample* sample, Bool loop);
    ~cSound();

    cSoundSample* getSample() const { return m_sample; }
    // Paused by its owner: resuming everything does not resume such a sound.
    Bool isPaused() const { return m_paused; }
    void setPaused(Bool paused) { m_paused = paused; }
    Bool isLooping() const { return m_loop; }
    // Multiplied by the manager's sound volume to give the gain.
    Float getVolume() const { return m_volume; }
    void setVolume(Float volume) { m_volume = volume; }
    Float getPitch() const { return m_pitch; }
    void setPitch(Float pitch) { m_pitch = pitch; }

    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

private:
    cSoundSample* m_sample;
    Bool m_paused = false;
    Bool m_loop;
    Float m_volume = 1.0f;
    Float m_pitch = 1.0f;
};

// A new, unstarted sound of the sample; null when the sample is null or has no buffer.
cSound* createSound(cSoundSample* sample, Bool loop);
// Stops the sound (its source is freed), releases its sample reference and deletes it; null is ignored.
void releaseSound(cSound* sound);
// Marks the sound paused by its owner, then pauses its source when it holds one.
void pauseSound(cSound* sound);
// Clears the owner's pause and plays the sound.
void resumeSound(cSound* sound);
void stopSound(cSound* sound);
// True while the sound holds a source, paused or not.
Bool isSoundPlaying(cSound* sound);
