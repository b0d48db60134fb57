/*
 * Plays the looped music on one source and one buffer held in the two globals, with the music
 * volume kept apart in s_musicVolume. While either global is null, play, pause and stop do nothing
 * and the volume calls only read or store the remembered value. adoptMusicSource takes over a
 * source and buffer made elsewhere, which startMusic may already have started. releaseMusic
 * deletes both and clears the globals.
 */
#include "engine/sound/musicPlayer.h"

#include "engine/core/Guard.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/readWav.h"

iSoundSource* musicSource = nullptr;
iSoundBuffer* musicBuffer = nullptr;

namespace
{
// The music volume outlives the source, so that a start-up without a music source still saves the user's
// choice instead of 0.
Float s_musicVolume = 1.0f;
} // namespace

void playMusic(const String& path)
{
    Engine::guard("void playMusic(const String &path)", [&] {
        // Without both the call does nothing, and music already playing keeps playing.
        if (musicSource == nullptr || musicBuffer == nullptr)
            return;
        // The source is stopped and its buffer detached before startMusic remakes that buffer, so
        // no attached buffer is replaced.
        stopMusic();
        sWavData wav;
        // A file that does not read leaves the music stopped by the step above.
        if (loadWav(path, wav))
            startMusic(*musicSource, *musicBuffer, wav);
    });
}

Bool startMusic(iSoundSource& source, iSoundBuffer& buffer, const sWavData& wav)
{
    // When create or upload fails, the source is left untouched, with no buffer and silent.
    if (!buffer.create(wav.frequency, wav.bits, wav.channels, wav.size) || !buffer.upload(wav.data.get(), wav.size))
        return false;
    source.setLooping(true);
    source.setBuffer(&buffer);
    source.play();
    return true;
}

void pauseMusic(Bool pause)
{
    Engine::guard("void pauseMusic(bool pause)", [&] {
        if (musicSource == nullptr || !musicSource->hasBuffer())
            return;
        // Only a paused source is resumed, because play on a stopped source would start the track
        // again from the beginning.
        if (pause && musicSource->isPlaying())
            musicSource->pause();
        else if (!pause && musicSource->isPaused())
            musicSource->play();
    });
}

void stopMusic()
{
    Engine::guard("void stopMusic()", [&] {
        if (musicSource == nullptr || !musicSource->hasBuffer())
            return;
        musicSource->stop();
        musicSource->detachBuffer();
    });
}

void releaseMusic()
{
    Engine::guard("void releaseMusic()", [&] {
        if (musicSource != nullptr)
        {
            // Stopping detaches the buffer, so the buffer outlives its attachment when it is
            // deleted after the source.
            stopMusic();
            delete musicSource;
            musicSource = nullptr;
        }
        delete musicBuffer;
        musicBuffer = nullptr;
    });
}

Float getMusicVolume()
{
    return Engine::guard("float getMusicVolume()",
                         [&]() -> Float { return musicSource != nullptr ? musicSource->getGain() : s_musicVolume; });
}

void setMusicVolume(Float volume)
{
    Engine::guard("void setMusicVolume(float volume)", [&] {
        // Stored even without a source, so that a later adoptMusicSource applies it and
        // getMusicVolume reports it.
        s_musicVolume = cSoundManager::clampVolume(volume);
        if (musicSource != nullptr)
            musicSource->setGain(s_musicVolume);
    });
}

void adoptMusicSource(iSoundSource* source, iSoundBuffer* buffer)
{
    Engine::guard("void adoptMusicSource()", [&] {
        // Earlier pointers are overwritten and not deleted.
        musicSource = source;
        musicBuffer = buffer;
        if (musicSource != nullptr)
        {
            musicSource->setLooping(true);
            musicSource->setGain(s_musicVolume);
        }
    });
}
