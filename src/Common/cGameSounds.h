#pragma once
// The game's catalogue of named sounds, read from "Sounds/GameSounds.xml": game code plays cues by name only, never
// by file. On top of one-shots it keeps one instance per name that is not restarted while it plays, draws random
// variants of a cue, runs a queue of delayed cues (the post-process calls process() after every frame) and lets a
// cue play at most once in one pass of that queue; it also starts and stops the main theme. Made by the start
// callback (which starts the music), deleted by the release callback after stopMusic. Silent for an unknown name
// and while the sound layer has no open device. Every cue asked to start (a one-shot, a started instance, a kept
// instance) goes by name onto the event trace's sound channel, whether a device is open or not.
#include "engine/core/Random.h"
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"

#include <map>
#include <vector>

class cSound;
class iXML;

class cGameSounds : public Engine::cSingleton<cGameSounds>
{
public:
    // What a delayed cue does when it is due.
    enum ePlayMode : Int
    {
        PLAY_ONE_SHOT = 0,    // a one-shot (from the delayed queue)
        PLAY_ONCE_A_PASS = 1, // a one-shot, at most once per name in one pass of the queue
        PLAY_KEPT = 2,        // the instance kept for the name (any value other than 0 and 1 acts so)
    };

    struct sDelayedSound
    {
        String name;
        Float delay; // seconds still to wait
        Int mode;
    };

    // Reads "Sounds/GameSounds.xml" through the resource cache; a missing or broken file raises the cache's error.
    cGameSounds();
    // Reads the given table instead.
    explicit cGameSounds(iXML* xml_doc);
    // Releases every kept instance.
    ~cGameSounds() noexcept(false) override;

    // The root's "MainTheme", "matching_deley" and "ComboSoundsCycle", and one cue per child element: the element's
    // name, its text the sound file.
    virtual void loadXML(iXML* xml_doc);
    // Plays the main theme on the music source (it loops); nothing without an open device.
    virtual void playMusic();
    virtual void stopMusic();
    // Stops every looping sound of the sound layer.
    virtual void stopLoops();
    // The per-frame pass of the delayed queue with the frame clock's scaled time; every cue that comes due plays
    // in this pass. A pass that found the queue non-empty ends by clearing the once-a-pass list.
    virtual void process();

    // A one-shot of the cue.
    void playSound(const String& name);
    // With variants above 1 a variant "name<k>" (k drawn from 1 to variants) replaces the kept instance. Mode 1
    // plays the cue once per pass; any other mode plays the instance kept under name, created at first use. False
    // when nothing started, or the kept instance still plays.
    Bool playSoundVariant(const String& name, Int variants, Int mode);
    // A new instance of the cue for the caller, who stops and releases it (releaseSound); null for an unknown
    // name, a sound that did not load or without a device.
    cSound* createSound(const String& name, Bool loop, Bool start);
    void playDelayed(const String& name, Float delay, Int mode);
    // Queues "MatchComboX<n>" with the matching delay: with a combo cycle c above 0, c for every whole cycle of
    // combo, then the rest when there is one; with c = 0 the combo number itself.
    void playComboMatch(UInt combo);
    // The music of comics scene 0, 1 ... ("Comics1", "Comics2" ...), started; the caller releases it.
    cSound* playComicsMusic(Int scene);
    void playAchievementGet();

    // The cues other parts of the game ask for, each a thin call of the modes above.
    // "Matching<colour>", delayed by the matching delay, once a pass.
    void playMatching(UInt colour);
    // One of three variants, not restarted while the last one plays.
    void playElementMove();
    void playElementFalldown();
    // One-shots.
    void playItemCantMove();
    void playInformalMoving();
    void playLianaDamage();
    void playLianaDestroy();
    // "LevelFinishSunGet<sun>", sun 1 to 3.
    void playLevelFinishSunGet(UInt sun);
    void playPiramDown();
    void playPiramDownFinal();
    void playUpgradeOn();
    // The same as stopLoops.
    void stopLoopedSounds();

    // The sound file of a cue, or null when the name is not registered (names are case-sensitive).
    const String* findSound(const String& name) const;
    const String& getMainTheme() const { return m_mainTheme; }
    Float getMatchingDelay() const { return m_matchingDelay; }
    UInt getComboCycle() const { return m_comboCycle; }
    const std::map<String, String>& getSounds() const { return m_sounds; }
    const std::vector<sDelayedSound>& getDelayedSounds() const { return m_delayed; }

private:
    Float m_matchingDelay = 0.0f;
    String m_mainTheme;
    UInt m_comboCycle = 0;
    std::map<String, String> m_sounds;
    std::vector<sDelayedSound> m_delayed;
    // Owned; keyed by the name the caller gave, without a variant number.
    std::map<String, cSound*> m_instances;
    std::vector<String> m_playedThisPass;
    // Variants are drawn from a sequence of their own: whether a draw is taken depends on whether the last variant
    // is still sounding, which the sound device decides, not the frame clock, and the board's draws must not follow
    // it.
    Engine::cRandomSequence m_variants;

    void releaseInstances();
};
