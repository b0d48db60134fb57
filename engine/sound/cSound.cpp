/*
 * Free functions that drive a cSound through the sound manager, each inside Engine::guard; a null
 * sound is ignored, and the manager call is skipped when no manager instance exists. A sound keeps
 * one reference on its sample from construction until it is destroyed.
 */
#include "engine/sound/cSound.h"

#include "engine/core/Guard.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"

cSound::cSound(cSoundSample* sample, Bool loop) : m_sample(sample), m_loop(loop)
{
    m_sample->addRef();
}

cSound::~cSound()
{
    m_sample->release();
}

cSound* createSound(cSoundSample* sample, Bool loop)
{
    return Engine::guard("cSound * createSound(cSoundSample *sample, bool loop)", [&]() -> cSound* {
        // A sample without a buffer could never be bound to a source, so no sound is made.
        if (sample == nullptr || sample->getBuffer() == nullptr)
            return nullptr;
        return new cSound(sample, loop);
    });
}

void releaseSound(cSound* sound)
{
    Engine::guard("void releaseSound(cSound *sound)", [&] {
        if (sound == nullptr)
            return;
        if (auto* manager = cSoundManager::getInstance())
            manager->stop(sound);
        // The stop above clears any slot's pointer to this sound, so no slot is left pointing at
        // deleted memory.
        delete sound;
    });
}

void pauseSound(cSound* sound)
{
    Engine::guard("void pauseSound(cSound *sound)", [&] {
        if (sound == nullptr)
            return;
        sound->setPaused(true);
        if (auto* manager = cSoundManager::getInstance())
            manager->pause(sound);
    });
}

void resumeSound(cSound* sound)
{
    Engine::guard("void resumeSound(cSound *sound)", [&] {
        if (sound == nullptr)
            return;
        // Cleared before play, so that a later pauseAll no longer skips this sound.
        sound->setPaused(false);
        if (auto* manager = cSoundManager::getInstance())
            manager->play(sound);
    });
}

void stopSound(cSound* sound)
{
    Engine::guard("void stopSound(cSound *sound)", [&] {
        if (auto* manager = cSoundManager::getInstance(); manager != nullptr && sound != nullptr)
            manager->stop(sound);
    });
}

Bool isSoundPlaying(cSound* sound)
{
    return Engine::guard("bool isSoundPlaying(cSound *sound)", [&]() -> Bool {
        auto* manager = cSoundManager::getInstance();
        return manager != nullptr && sound != nullptr && manager->isBound(sound);
    });
}
