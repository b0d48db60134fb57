/*
 * Implements the cue catalogue. Loading fills a name-to-file map from the XML root and its
 * children. playSound and createSound look the name up, take the sample from the resource cache,
 * hand it to the sound layer and give the cache's reference back. playSoundVariant adds the kept
 * instance per name, the variant draw and the once-a-pass list. process feeds due entries of the
 * delayed queue into one of those two by mode and clears the list at the end of the pass.
 */
#include "src/Common/cGameSounds.h"

#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cTimer.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace
{

const String soundsFile = "Sounds/GameSounds.xml";

// The sound layer when it has an open device, else null: without one every cue is silent.
cSoundManager* openSoundLayer()
{
    cSoundManager* manager = cSoundManager::getInstance();
    // A manager that exists but is not initialised counts as no device.
    return manager != nullptr && manager->isInitialized() ? manager : nullptr;
}

} // namespace

cGameSounds::cGameSounds()
{
    Engine::guard("cGameSounds::cGameSounds()", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(soundsFile);
        loadXML(document);
        // The cache's reference to the document is given back once the table is read.
        document->release();
    });
}

cGameSounds::cGameSounds(iXML* xml_doc)
{
    Engine::guard("cGameSounds::cGameSounds()", [&] { loadXML(xml_doc); });
}

cGameSounds::~cGameSounds() noexcept(false)
{
    Engine::guard("cGameSounds::~cGameSounds()", [&] {
        releaseInstances();
        m_delayed.clear();
        m_playedThisPass.clear();
    });
}

void cGameSounds::releaseInstances()
{
    std::map<String, cSound*> instances;
    // Swapped out first, so m_instances is already empty while each sound is released.
    instances.swap(m_instances);
    for (auto& [name, sound] : instances)
        releaseSound(sound);
}

void cGameSounds::loadXML(iXML* xml_doc)
{
    Engine::guard("void cGameSounds::loadXML(iXML* xml_doc)", [&] {
        fromWString((*xml_doc)[u"MainTheme"], m_mainTheme);
        fromWString((*xml_doc)[u"matching_deley"], m_matchingDelay);
        fromWString((*xml_doc)[u"ComboSoundsCycle"], m_comboCycle);
        iXML* child = nullptr;
        String name;
        // Walks the children by index until get reports no more; name receives each element's
        // name.
        for (UInt index = 0; xml_doc->get(index, child, &name); ++index)
        {
            // The text of the first element of that name, so a repeated name keeps its first file.
            String path;
            xml_doc->getNode(name, path);
            m_sounds[name] = path;
        }
    });
}

const String* cGameSounds::findSound(const String& name) const
{
    auto found = m_sounds.find(name);
    // Points at the map's own entry, so it stays valid as long as that entry does.
    return found != m_sounds.end() ? &found->second : nullptr;
}

void cGameSounds::playSound(const String& name)
{
    Engine::guard("void cGameSounds::playSound(const String& _name)", [&] {
        Engine::traceEvent(Engine::traceChannel::sound, name);
        const String* path = findSound(name);
        cSoundManager* manager = openSoundLayer();
        cResourceManager* cache = cResourceManager::getInstance();
        // An unknown name, no open device or no cache: nothing plays, though the trace above
        // already named the cue.
        if (path == nullptr || manager == nullptr || cache == nullptr)
            return;
        cSoundSample* sample = cache->getSound(*path);
        manager->playOnce(sample);
        // The reference taken from the cache is given back once the one-shot is started.
        sample->release();
    });
}

cSound* cGameSounds::createSound(const String& name, Bool loop, Bool start)
{
    return Engine::guard("cSound* cGameSounds::createSound(const String& _name, bool _loop, bool _start)",
                         [&]() -> cSound* {
                             if (start)
                                 Engine::traceEvent(Engine::traceChannel::sound, name);
                             const String* path = findSound(name);
                             cResourceManager* cache = cResourceManager::getInstance();
                             if (path == nullptr || cache == nullptr)
                                 return nullptr;
                             // From here each path gives the cache's reference back, whether or
                             // not a sound is made.
                             cSoundSample* sample = cache->getSound(*path);
                             cSoundManager* manager = openSoundLayer();
                             if (manager == nullptr)
                             {
                                 sample->release();
                                 return nullptr;
                             }
                             // The engine's free createSound, not this member, builds the playable
                             // sound from the sample with the loop flag.
                             cSound* sound = ::createSound(sample, loop);
                             sample->release();
                             if (sound == nullptr)
                                 return nullptr;
                             if (start)
                             {
                                 sound->setPaused(false);
                                 manager->play(sound);
                             }
                             return sound;
                         });
}

Bool cGameSounds::playSoundVariant(const String& name, Int variants, Int mode)
{
    return Engine::guard("bool cGameSounds::playSoundVariant(const String& _name, int _variants, int _mode)",
                         [&]() -> Bool {
                             auto kept = m_instances.find(name);
                             // Checked before any draw, so a still-sounding instance costs no draw
                             // from the variant sequence.
                             if (kept != m_instances.end() && isSoundPlaying(kept->second))
                                 return false;

                             String chosen = name;
                             if (variants > 1)
                             {
                                 // The old instance is released so the drawn variant replaces it
                                 // below; this happens in every mode, once-a-pass included.
                                 if (kept != m_instances.end())
                                 {
                                     releaseSound(kept->second);
                                     m_instances.erase(kept);
                                 }
                                 const Int r = m_variants.next();
                                 // A draw r below 32768 keeps the factor below 1: for 3 variants
                                 // and r = 20000, 3 × 0.61 = 1.83 truncates to 1, and k = 2 gives
                                 // "ElementMove2".
                                 const Int k = static_cast<Int>(variants * (static_cast<Double>(r) / 32768.0)) + 1;
                                 chosen += std::to_string(k);
                             }

                             if (mode == PLAY_ONCE_A_PASS)
                             {
                                 // Compared on the chosen name, variant number included; the cue
                                 // then plays as a one-shot, not through the kept instance.
                                 for (const String& played : m_playedThisPass)
                                     if (played == chosen)
                                         return false;
                                 m_playedThisPass.push_back(chosen);
                                 playSound(chosen);
                                 return true;
                             }

                             Engine::traceEvent(Engine::traceChannel::sound, chosen);
                             // Kept under the caller's name but created from the chosen variant;
                             // with variants up to 1 the first instance created is reused by every
                             // later call.
                             if (m_instances.count(name) == 0)
                                 if (cSound* sound = createSound(chosen, false, false))
                                     m_instances[name] = sound;
                             auto instance = m_instances.find(name);
                             if (instance == m_instances.end())
                                 return false;
                             instance->second->setPaused(false);
                             // Started also when every source is busy: the layer then plays nothing.
                             if (cSoundManager* manager = cSoundManager::getInstance())
                                 manager->play(instance->second);
                             return true;
                         });
}

void cGameSounds::playDelayed(const String& name, Float delay, Int mode)
{
    // Appended without checking whether the same name is already queued.
    m_delayed.push_back(sDelayedSound{name, delay, mode});
}

void cGameSounds::process()
{
    Engine::guard("void cGameSounds::process()", [&] {
        if (m_delayed.empty())
            return;
        // Without a timer dt is 0: entries already at or below zero still play, the others wait.
        const Float dt = cTimer::getInstance() != nullptr ? cTimer::getInstance()->getScaledFrameTime() : 0.0f;
        std::size_t index = 0;
        while (index < m_delayed.size())
        {
            sDelayedSound& entry = m_delayed[index];
            // With delays 0.05 and 0.2 and dt 0.1, the first drops to -0.05 and plays, and the
            // second drops to 0.1 and waits.
            entry.delay -= dt;
            if (entry.delay > 0)
            {
                ++index;
                continue;
            }
            // Taken out of the queue before it plays; the later entries keep their order.
            const sDelayedSound due = entry;
            // The copy is taken first because the erase invalidates entry; index is not advanced,
            // since the next entry moves into this place.
            m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(index));
            // Any other mode goes through playSoundVariant without variants, so due.name plays as
            // a once-a-pass one-shot or as its kept instance.
            if (due.mode == PLAY_ONE_SHOT)
                playSound(due.name);
            else
                playSoundVariant(due.name, 0, due.mode);
        }
        // Only reached when the queue was non-empty; until then, two "Matching3" cues due in one
        // pass sound only once.
        m_playedThisPass.clear();
    });
}

void cGameSounds::playComboMatch(UInt combo)
{
    Engine::guard("void cGameSounds::playComboMatch(UInt _combo)", [&] {
        const String cue = "MatchComboX";
        // A cycle of 0 would divide by zero below, so the combo number is used whole; combo 0 then
        // queues "MatchComboX0".
        if (m_comboCycle == 0)
        {
            playDelayed(cue + std::to_string(combo), m_matchingDelay, PLAY_ONE_SHOT);
            return;
        }
        // With cycle 3 and combo 7 this queues "MatchComboX3" twice, then "MatchComboX1" below,
        // all with the same delay so they come due in one pass; combo 0 queues nothing.
        for (UInt cycle = 0; cycle < combo / m_comboCycle; ++cycle)
            playDelayed(cue + std::to_string(m_comboCycle), m_matchingDelay, PLAY_ONE_SHOT);
        if (combo % m_comboCycle > 0)
            playDelayed(cue + std::to_string(combo % m_comboCycle), m_matchingDelay, PLAY_ONE_SHOT);
    });
}

cSound* cGameSounds::playComicsMusic(Int scene)
{
    // Widened before adding 1 so the largest Int scene cannot overflow; scene 0 gives "Comics1".
    return createSound("Comics" + std::to_string(static_cast<LongLong>(scene) + 1), false, true);
}

void cGameSounds::playAchievementGet()
{
    playSound("AchievementGet");
}

void cGameSounds::playMusic()
{
    Engine::guard("void cGameSounds::playMusic()", [&] {
        // The theme is asked for at start, while the output may still be opening: the layer keeps it until the
        // output is open, and forgets it when there is none.
        if (cSoundManager* manager = cSoundManager::getInstance())
            manager->playMusic(m_mainTheme);
    });
}

void cGameSounds::stopMusic()
{
    // The free stopMusic, not this member.
    Engine::guard("void cGameSounds::stopMusic()", [&] { ::stopMusic(); });
}

void cGameSounds::stopLoops()
{
    Engine::guard("void cGameSounds::stopLoops()", [&] {
        if (cSoundManager* manager = cSoundManager::getInstance())
            manager->stopLoops();
    });
}

void cGameSounds::playMatching(UInt colour)
{
    // Several matches of one colour queued in the same frame share the delay, come due in the same
    // pass and sound once.
    playDelayed("Matching" + std::to_string(colour), m_matchingDelay, PLAY_ONCE_A_PASS);
}

void cGameSounds::playElementMove()
{
    // While the last variant still sounds the call does nothing; otherwise a newly drawn variant
    // replaces it.
    playSoundVariant("ElementMove", 3, PLAY_KEPT);
}

void cGameSounds::playElementFalldown()
{
    playSoundVariant("ElementFalldown", 3, PLAY_KEPT);
}

void cGameSounds::playItemCantMove()
{
    playSound("ItemCantMove");
}

void cGameSounds::playInformalMoving()
{
    playSound("InformalMoving");
}

void cGameSounds::playLianaDamage()
{
    playSound("LianaDamage");
}

void cGameSounds::playLianaDestroy()
{
    playSound("LianaDestroy");
}

void cGameSounds::playLevelFinishSunGet(UInt sun)
{
    playSound("LevelFinishSunGet" + std::to_string(sun));
}

void cGameSounds::playPiramDown()
{
    playSound("PiramDown");
}

void cGameSounds::playPiramDownFinal()
{
    playSound("PiramDownFinal");
}

void cGameSounds::playUpgradeOn()
{
    playSound("UpgradeOn");
}

void cGameSounds::stopLoopedSounds()
{
    // Calls the virtual stopLoops, so an override applies here too.
    stopLoops();
}
