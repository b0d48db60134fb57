#include "engine/sound/cSoundManager.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cALDevice.h"
#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "engine/sound/readWav.h"
#include "engine/sound/soundDevice.h"
#include "engine/stores/cSettings.h"

#include <chrono>

namespace
{
constexpr std::size_t poolSize = soundPoolSize;
const String settingsSection = "Sound";
const String soundVolumeName = "Sound";
const String musicVolumeName = "Music";
} // namespace

cSoundManager::cSoundManager() : cSoundManager(std::make_unique<cALDevice>(soundSourceCount), eOpening::inBackground) {}

cSoundManager::cSoundManager(std::unique_ptr<iSoundDevice> device, eOpening opening)
    : m_pendingDevice(std::move(device))
{
    Engine::guard("cSoundManager::cSoundManager()", [&] {
        if (opening == eOpening::atInit)
        {
            init();
            return;
        }
        readVolumes();
        // Opening the output takes a good part of a start (the library's mixer and context are made and
        // cleared); it runs beside the making of the first frames. The device is used only by that thread until
        // waitForDevice takes it back; the manager outlives the open, which it always waits for.
        iSoundDevice* pending = m_pendingDevice.get();
        m_opening = std::async(std::launch::async, [this, pending]() -> Bool {
            if (!pending->open())
                return false;
            prepareMusic(*pending);
            return true;
        });
    });
}

cSoundManager::~cSoundManager() noexcept(false)
{
    Engine::guard("cSoundManager::~cSoundManager()", [&] {
        shutdown();
        m_slots.clear();
        m_oneShots.clear();
        m_musicPath.clear();
    });
}

Float cSoundManager::clampVolume(Float volume)
{
    if (!(volume > 0.0f))
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

Bool cSoundManager::init()
{
    return Engine::guard("bool cSoundManager::init()", [&]() -> Bool {
        // An output already opening in the background is the one this start opens, not a second one.
        if (m_opening.valid())
        {
            waitForDevice();
            return m_initialized;
        }
        std::unique_ptr<iSoundDevice> device = std::move(m_pendingDevice);
        if (device == nullptr)
            device = std::make_unique<cALDevice>(soundSourceCount);
        const Bool opened = device->open();
        if (opened)
            prepareMusic(*device);
        if (!finishOpening(std::move(device), opened))
            return false;
        readVolumes();
        return true;
    });
}

Bool cSoundManager::isInitialized()
{
    waitForDevice();
    return m_initialized;
}

Bool cSoundManager::isReady()
{
    if (m_opening.valid() && m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        waitForDevice();
    return !m_opening.valid() && m_initialized;
}

Bool cSoundManager::isOpening()
{
    isReady();
    return m_opening.valid();
}

void cSoundManager::waitForDevice()
{
    Engine::guard("void cSoundManager::waitForDevice()", [&] {
        if (!m_opening.valid())
            return;
        // A failure inside the open is taken here, on the main thread, as if the open had run here; the samples
        // made meanwhile are settled whatever the outcome.
        Bool opened = false;
        try
        {
            opened = m_opening.get();
        }
        catch (...)
        {
            cSoundSample::settlePendingLoads();
            throw;
        }
        const Bool started = finishOpening(std::move(m_pendingDevice), opened);
        cSoundSample::settlePendingLoads();
        m_openingMusic.theme.reset();
        if (!started)
        {
            // Music asked for meanwhile is forgotten as it is without a device.
            m_musicPath.clear();
            return;
        }
        // The theme the opening thread started plays on while it is still the music asked for; anything asked for
        // after that thread looked is set right here.
        const Bool playing = !m_openingMusic.started.empty() && m_openingMusic.started == m_musicPath && m_musicOn;
        if (!playing)
        {
            ::stopMusic();
            if (!m_musicPath.empty() && m_musicOn)
                ::playMusic(m_musicPath);
        }
        m_openingMusic.started.clear();
        if (m_openingMusic.paused)
            pauseAllWithMusic(true);
    });
}

void cSoundManager::readVolumes()
{
    // Without a music value the music follows the sound volume just read.
    Float volume = 1.0f;
    if (auto* settings = cSettings::getInstance())
        settings->getPropertyT(settingsSection, soundVolumeName, volume);
    m_soundVolume = clampVolume(volume);
    if (auto* settings = cSettings::getInstance())
        settings->getPropertyT(settingsSection, musicVolumeName, volume);
    setMusicVolume(clampVolume(volume));
}

Bool cSoundManager::musicWaitsForTheOpen()
{
    if (!m_opening.valid())
        return false;
    {
        std::lock_guard<std::mutex> hold(m_openingMusic.lock);
        if (!m_openingMusic.taken)
            return true;
    }
    waitForDevice();
    return false;
}

void cSoundManager::prepareMusic(iSoundDevice& device)
{
    Engine::guard("void cSoundManager::prepareMusic()", [&] {
        // Made before the look, so that a theme asked for meanwhile is still seen.
        std::unique_ptr<iSoundSource> source(device.createSource());
        std::unique_ptr<iSoundBuffer> buffer(device.createBuffer());
        std::lock_guard<std::mutex> hold(m_openingMusic.lock);
        m_openingMusic.taken = true;
        m_openingMusic.source = std::move(source);
        m_openingMusic.buffer = std::move(buffer);
        if (m_openingMusic.theme == nullptr || m_openingMusic.paused || m_openingMusic.source == nullptr ||
            m_openingMusic.buffer == nullptr)
            return;
        m_openingMusic.source->setGain(m_openingMusic.volume);
        if (startMusic(*m_openingMusic.source, *m_openingMusic.buffer, *m_openingMusic.theme))
            m_openingMusic.started = m_openingMusic.themePath;
    });
}

Bool cSoundManager::finishOpening(std::unique_ptr<iSoundDevice> device, Bool opened)
{
    return Engine::guard("bool cSoundManager::finishOpening()", [&]() -> Bool {
        if (!opened)
        {
            // The game runs on without sound; the log says so once, and why.
            sysLog("Sound is off: " + device->failureReason() + ".");
            return false;
        }
        soundDevice = device.release();

        // Without a music source the layer goes on: every music operation then does nothing.
        adoptMusicSource(m_openingMusic.source.release(), m_openingMusic.buffer.release());

        m_slots.reserve(poolSize);
        while (m_slots.size() < poolSize)
        {
            iSoundSource* source = soundDevice->createSource();
            if (source == nullptr)
                break;
            m_slots.push_back(sSlot{std::unique_ptr<iSoundSource>(source), nullptr});
        }
        m_initialized = true;
        return true;
    });
}

void cSoundManager::shutdown()
{
    Engine::guard("void cSoundManager::shutdown()", [&] {
        // A start cut short leaves no theme to begin only to be stopped at once.
        if (m_opening.valid())
        {
            m_musicPath.clear();
            std::lock_guard<std::mutex> hold(m_openingMusic.lock);
            m_openingMusic.theme.reset();
        }
        waitForDevice();
        if (!m_initialized)
            return;
        if (auto* settings = cSettings::getInstance())
        {
            settings->setPropertyT(settingsSection, musicVolumeName, getMusicVolume());
            settings->setPropertyT(settingsSection, soundVolumeName, m_soundVolume);
        }
        releaseMusic();
        m_slots.clear();
        std::vector<cSound*> oneShots;
        oneShots.swap(m_oneShots);
        for (cSound* sound : oneShots)
            releaseSound(sound);
        releaseSoundDevice();
        m_initialized = false;
    });
}

cSoundManager::sSlot* cSoundManager::findSlot(cSound* sound)
{
    for (sSlot& slot : m_slots)
        if (slot.sound == sound)
            return &slot;
    return nullptr;
}

const cSoundManager::sSlot* cSoundManager::findSlot(cSound* sound) const
{
    for (const sSlot& slot : m_slots)
        if (slot.sound == sound)
            return &slot;
    return nullptr;
}

Bool cSoundManager::play(cSound* sound)
{
    return Engine::guard("bool cSoundManager::play(cSound *sound)", [&]() -> Bool {
        waitForDevice();
        if (sound == nullptr)
            return false;
        if (sSlot* bound = findSlot(sound))
        {
            bound->source->play();
            return true;
        }
        iSoundBuffer* buffer = sound->getSample()->getBuffer();
        if (buffer == nullptr)
            return false;
        sSlot* free = findSlot(nullptr);
        if (free == nullptr)
            return false;
        free->sound = sound;
        free->source->setBuffer(buffer);
        free->source->setLooping(sound->isLooping());
        applySoundParams(free->source.get(), sound);
        free->source->play();
        return true;
    });
}

void cSoundManager::stop(cSound* sound)
{
    Engine::guard("void cSoundManager::stop(cSound *sound)", [&] {
        if (sound == nullptr)
            return;
        if (sSlot* bound = findSlot(sound))
        {
            bound->source->stop();
            bound->source->detachBuffer();
            bound->sound = nullptr;
        }
    });
}

void cSoundManager::pause(cSound* sound)
{
    Engine::guard("void cSoundManager::pause(cSound *sound)", [&] {
        if (sound == nullptr)
            return;
        if (sSlot* bound = findSlot(sound))
            bound->source->pause();
    });
}

Bool cSoundManager::isBound(cSound* sound) const
{
    return sound != nullptr && findSlot(sound) != nullptr;
}

void cSoundManager::applySoundParams(iSoundSource* source, cSound* sound)
{
    Engine::guard("void cSoundManager::applySoundParams(iSoundSource *source, cSound *sound)", [&] {
        source->setGain(sound->getVolume() * m_soundVolume);
        source->setPitch(sound->getPitch());
    });
}

void cSoundManager::pauseAll(Bool pause)
{
    Engine::guard("void cSoundManager::pauseAll(bool pause)", [&] {
        if (!m_initialized || pause == m_allPaused)
            return;
        for (sSlot& slot : m_slots)
        {
            if (slot.sound == nullptr || slot.sound->isPaused())
                continue;
            if (pause)
                slot.source->pause();
            else
                slot.source->play();
        }
        m_allPaused = pause;
    });
}

void cSoundManager::pauseAllWithMusic(Bool pause)
{
    Engine::guard("void cSoundManager::pauseAllWithMusic(bool pause)", [&] {
        // The window's activation comes while the output may still be opening: it is remembered, not waited for,
        // until the opening thread has looked; from then on it takes effect at once.
        if (musicWaitsForTheOpen())
        {
            std::lock_guard<std::mutex> hold(m_openingMusic.lock);
            m_openingMusic.paused = pause;
            if (!m_openingMusic.taken)
                return;
        }
        // The opening thread has just looked and is only ending: the output is taken back.
        waitForDevice();
        pauseAll(pause);
        if (musicSource != nullptr)
            pauseMusic(pause);
    });
}

void cSoundManager::stopLoops()
{
    Engine::guard("void cSoundManager::stopLoops()", [&] {
        waitForDevice();
        if (!m_initialized)
            return;
        // The slots stay taken until the next update finds their sources stopped.
        for (sSlot& slot : m_slots)
        {
            if (slot.sound == nullptr || !slot.sound->isLooping())
                continue;
            slot.source->stop();
            slot.source->detachBuffer();
        }
    });
}

void cSoundManager::playOnce(cSoundSample* sample)
{
    Engine::guard("void cSoundManager::playOnce(cSoundSample *sample)", [&] {
        waitForDevice();
        if (!m_initialized || sample == nullptr || sample->getBuffer() == nullptr)
            return;
        cSound* sound = createSound(sample, false);
        if (sound == nullptr)
            return;
        if (play(sound))
            m_oneShots.push_back(sound);
        else
            releaseSound(sound);
    });
}

void cSoundManager::playOnce(const String& path)
{
    Engine::guard("void cSoundManager::playOnce(const String &path)", [&] {
        waitForDevice();
        auto* cache = cResourceManager::getInstance();
        if (!m_initialized || cache == nullptr)
            return;
        cSoundSample* sample = cache->getSound(path);
        playOnce(sample);
        sample->release();
    });
}

cSound* cSoundManager::newSound(cSoundSample* sample, Bool loop, Bool start)
{
    return Engine::guard("cSound * cSoundManager::newSound(cSoundSample *sample, bool loop, bool start)",
                         [&]() -> cSound* {
                             waitForDevice();
                             if (!m_initialized)
                                 return nullptr;
                             cSound* sound = createSound(sample, loop);
                             if (sound != nullptr && start)
                             {
                                 sound->setPaused(false);
                                 play(sound);
                             }
                             return sound;
                         });
}

void cSoundManager::playMusic(const String& path)
{
    Engine::guard("void cSoundManager::playMusic(const String &path)", [&] {
        if (musicWaitsForTheOpen())
        {
            m_musicPath = path;
            // Read now, as the samples made meanwhile are: the opening thread only uploads it and starts it.
            auto theme = std::make_unique<sWavData>();
            if (!m_musicOn || !loadWav(path, *theme))
                theme.reset();
            {
                std::lock_guard<std::mutex> hold(m_openingMusic.lock);
                if (!m_openingMusic.taken)
                {
                    m_openingMusic.theme = std::move(theme);
                    m_openingMusic.themePath = path;
                    m_openingMusic.volume = getMusicVolume();
                    return;
                }
            }
            // The opening thread looked while the file was read: the output is open, and the music starts as it is
            // taken back.
            waitForDevice();
            return;
        }
        if (!m_initialized)
            return;
        m_musicPath = path;
        if (m_musicOn)
            ::playMusic(m_musicPath);
    });
}

void cSoundManager::update()
{
    Engine::guard("void cSoundManager::update()", [&] {
        waitForDevice();
        if (m_allPaused)
            return;
        for (sSlot& slot : m_slots)
        {
            if (slot.sound == nullptr)
                continue;
            if (!slot.source->isPlaying() && !slot.source->isPaused())
            {
                slot.source->detachBuffer();
                slot.sound = nullptr;
                continue;
            }
            applySoundParams(slot.source.get(), slot.sound);
        }
        // Ended one-shots are replaced by the last entry, which is examined next.
        std::size_t index = 0;
        while (index < m_oneShots.size())
        {
            cSound* sound = m_oneShots[index];
            if (isBound(sound))
            {
                ++index;
                continue;
            }
            m_oneShots[index] = m_oneShots.back();
            m_oneShots.pop_back();
            releaseSound(sound);
        }
    });
}

Bool soundDeviceOpening()
{
    auto* manager = cSoundManager::getInstance();
    return manager != nullptr && manager->isOpening();
}

void awaitSoundDevice()
{
    if (auto* manager = cSoundManager::getInstance())
        manager->waitForDevice();
}
