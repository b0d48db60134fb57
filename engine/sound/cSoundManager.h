#pragma once
// The sound layer: a fixed pool of sources on which sounds are bound while they play, one-shot sounds, the
// master sound volume and the music. Without a device it stays uninitialised and everything is silent.
// Main thread only; the library mixes on threads of its own and ended sounds are found by polling. The system's
// output is opened on a thread of its own while the first frame is made; whatever needs the device waits for it,
// but for the theme asked for meanwhile, which that thread starts the moment the output is open.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"
#include "engine/sound/cSound.h"
#include "engine/sound/iSoundDevice.h"
#include "engine/sound/iSoundSource.h"
#include "engine/sound/sWavData.h"

#include <future>
#include <memory>
#include <mutex>
#include <vector>

class cSoundSample;

class cSoundManager : public Engine::cSingleton<cSoundManager>
{
public:
    // When the given device opens: at init, or on a thread of its own from construction on.
    enum class eOpening
    {
        atInit,
        inBackground,
    };

    // Opens the system's default output in the background; the volumes are read at once.
    cSoundManager();
    // Opens the given device instead (still unopened); the manager owns it from here on. Opened in the background,
    // the volumes are read at once, as for the default output.
    explicit cSoundManager(std::unique_ptr<iSoundDevice> device, eOpening opening = eOpening::atInit);
    ~cSoundManager() noexcept(false) override;

    // Opens the device, makes the music source and the pool, reads the volumes; false when the device does
    // not open.
    Bool init();
    // Saves both volumes into the settings and closes everything; sounds owned by the game must be released
    // first.
    void shutdown();
    // Waits for an output still opening; true once it is open.
    Bool isInitialized();
    // Whether the output is open, without waiting: false while it is still opening.
    Bool isReady();
    // Whether the output is still opening, without waiting: an open that has ended is finished here first.
    Bool isOpening();
    // Waits for an output still opening and finishes the start on it (the pool, the music asked for meanwhile).
    void waitForDevice();

    // Binds the sound to the first free source and starts it, or plays it again on the source it holds;
    // false when no source is free.
    Bool play(cSound* sound);
    // Stops the sound and frees its source; a sound without a source is left alone.
    void stop(cSound* sound);
    // Pauses the sound's source; its owner's paused flag is not touched.
    void pause(cSound* sound);
    Bool isBound(cSound* sound) const;
    void applySoundParams(iSoundSource* source, cSound* sound);

    // Pauses (true) or resumes (false) every bound sound; sounds paused by their owner stay paused.
    void pauseAll(Bool pause);
    // Pauses (true) or resumes (false) every sound and the music.
    virtual void pauseAllWithMusic(Bool pause);
    // Stops every bound looping sound; its source is freed by the next update.
    void stopLoops();
    // Plays the sample once; the manager owns that sound until it ends. Dropped when no source is free.
    void playOnce(cSoundSample* sample);
    void playOnce(const String& path);
    // A new sound of the sample, started when start is set; null when not initialised or the sample has no
    // buffer. The caller destroys it with releaseSound.
    cSound* newSound(cSoundSample* sample, Bool loop, Bool start);
    // Remembers the path as the music and plays it while the music switch is on; while the output is still
    // opening the file is read at once and the music starts as soon as the output is open, whatever the main
    // thread is busy with then.
    void playMusic(const String& path);
    // Frees the sources of ended sounds, destroys ended one-shots and applies the volumes; nothing while
    // everything is paused.
    virtual void update();

    // The master volume of pooled sounds (not of the music), 0..1.
    Float getSoundVolume() const { return m_soundVolume; }
    void setSoundVolume(Float volume) { m_soundVolume = clampVolume(volume); }
    const String& getMusicPath() const { return m_musicPath; }
    Bool isMusicOn() const { return m_musicOn; }
    void setMusicOn(Bool on) { m_musicOn = on; }

    // A volume cut to 0..1 (a value that is not a number gives 0): the library refuses negative gains.
    static Float clampVolume(Float volume);

private:
    struct sSlot
    {
        std::unique_ptr<iSoundSource> source;
        cSound* sound = nullptr; // not owned; null while the slot is free
    };

    Bool m_allPaused = false;
    Bool m_initialized = false;
    String m_musicPath;
    Bool m_musicOn = true;
    std::vector<sSlot> m_slots;
    std::vector<cSound*> m_oneShots; // owned
    Float m_soundVolume = 1.0f;
    std::unique_ptr<iSoundDevice> m_pendingDevice;
    // The open running in the background, with the device it opens; invalid once waited for.
    std::future<Bool> m_opening;

    // The music's source and buffer, made by the thread that opens the output as soon as it is open, and the theme
    // handed to that thread, which it starts there and then: the theme never waits for a frame, for the pool or for
    // the samples made meanwhile. Shared under the lock until the main thread has taken the open output back.
    struct sOpeningMusic
    {
        std::mutex lock;
        // The theme asked for while the output opens, its file already read; null when there is none to start.
        std::unique_ptr<sWavData> theme;
        String themePath;
        Float volume = 1.0f;
        // A pause of everything asked for while the output was still opening: the theme then waits for it.
        Bool paused = false;
        // Set by the opening thread once it has looked: what is asked for later waits for the main thread.
        Bool taken = false;
        std::unique_ptr<iSoundSource> source;
        std::unique_ptr<iSoundBuffer> buffer;
        // The theme playing on that source, or empty.
        String started;
    };
    sOpeningMusic m_openingMusic;

    // On the thread that opened the device, right after the open: makes the music's source and buffer, then looks
    // at what was handed over and starts the theme, unless everything is paused.
    void prepareMusic(iSoundDevice& device);
    // Whether a music request must be handed to the opening thread: the output is still opening and that thread
    // has not looked yet. Once it has looked, the open output is taken back here at once, so that a request asked
    // for then does not wait for a frame to take it back.
    Bool musicWaitsForTheOpen();
    // The start on an opened device (or the report of one that did not open); the device is kept when opened.
    Bool finishOpening(std::unique_ptr<iSoundDevice> device, Bool opened);
    void readVolumes();

    sSlot* findSlot(cSound* sound);
    const sSlot* findSlot(cSound* sound) const;
};
