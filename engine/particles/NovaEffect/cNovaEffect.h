#pragma once
// The control that plays one particle effect of a ".nova" file anywhere in a view tree (view type 5): it owns a live
// emitter made from the first emitter of the file (loaded once per name and kept), steps it with the frame clock,
// counts down its start delay and its life, and at the end of its life calls its finish callback and then loops,
// recreates itself, deletes itself or stops. With the particles switched off, or without the renderer's particle
// library, it has no emitter: it never starts, is never drawn and never calls its callback.
#include "engine/Ui/cControl.h"
#include "engine/particles/NovaEffect/sNovaData.h"

class iFile;

namespace Engine
{

class cNovaEffect : public cControl
{
public:
    // Called with the user data when the effect's life runs out.
    using fFinishCallback = void (*)(void* data);

    // With a non-empty file name, the layout of that file is loaded at once.
    cNovaEffect(cView* parent, const String& xml_file);
    // A new emitter from the same file, the prototype's settings and placement; not started, no callback; shown
    // when the prototype is shown. A copy of a control that names no file has no emitter.
    cNovaEffect(const cNovaEffect& proto);
    ~cNovaEffect() noexcept(false) override;

    Int getViewType() const override { return 5; }
    void process() override;
    // The control keys, then "nova_file" and the effect keys (read only once an emitter exists).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The draw record while the effect is started; null otherwise.
    sNovaData* getNovaData() override { return m_started ? &m_data : nullptr; }

    void setAngle(const Float& angle) override;
    void setAlpha(const Float& alpha) override;
    void setPosition(const Vector2& position) override;

    virtual const Float& getTimeMultiplier() const { return m_timeMultiplier; }
    virtual void setTimeMultiplier(const Float& value) { m_timeMultiplier = value; }
    virtual const Float& getStartDelay() const { return m_startDelay; }
    virtual void setStartDelay(const Float& value) { m_startDelay = value; }
    virtual const Bool& getUseLocalMatrix() const { return m_data.use_local_matrix; }
    virtual void setUseLocalMatrix(const Bool& value) { m_data.use_local_matrix = value; }
    virtual const Float& getLiveTime() const { return m_liveTime; }
    virtual void setLiveTime(const Float& value) { m_liveTime = value; }
    // The particle scale: the particles are drawn that many times their size (1 at construction).
    virtual const Float& getNovaScale() const { return m_data.scale; }
    virtual void setNovaScale(const Float& value)
    {
        m_data.scale = value;
        m_data.dirty = true;
    }

    // Starts or restarts the effect; a live time that is not positive means the effect's own LiveTime. The
    // callback and its data are kept only when setCallback is set and the resulting life is positive. At the end
    // of its life an effect started with setCallback deletes itself (unless it loops or is recreated).
    void play(Bool setCallback, Float liveTime, fFinishCallback callback, void* data);
    // Advances the emitter by dt seconds: its particles move, then new ones are born at the record's position.
    void processNovaEffect(Float dt, Bool force = false);
    // Deletes the emitter; nothing when there is none.
    void destroy();
    // Removes every live particle of every layer, so a copy or a replay starts clean; nothing without an emitter.
    void resetEmitter();
    // Clears the playing flag: the per-frame step does nothing, and no callback comes, until the next play.
    void stopPlaying() { m_started = false; }
    // Gives the control its emitter from the file cache (nothing with the particles switched off or without the
    // particle library). No file name, a file the file index does not hold, one the library refuses, one with no
    // emitter, or one whose first emitter has no name is an error passed on, naming the file.
    void createFromFile();
    // Writes the list of loaded files and of effects, with their totals, to the log "syslog".
    void makeEffectsStats(iFile* file) const;

    // Deletes every effect's emitter and every loaded file: the particle library is about to go.
    static void releaseNovaLibrary();
    // The number of effect files loaded so far.
    static Int getCachedFileCount();

    const String& getNovaFile() const { return m_novaFile; }
    Bool isStarted() const { return m_started; }
    // Whether play has run since the effect was made.
    Bool wasPlayed() const { return m_played; }
    Float getLastLiveTime() const { return m_lastLiveTime; }
    Float getRemainingLife() const { return m_remainingLife; }
    Float getRemainingDelay() const { return m_remainingDelay; }
    NovaParticles::CEmitter* getEmitter() const { return m_emitter; }
    const sNovaData& getDrawRecord() const { return m_data; }

private:
    // Leaves the list of live effects and deletes the emitter: the end of a control, made or failed.
    void forget();

    String m_novaFile;
    NovaParticles::CEmitter* m_emitter = nullptr;
    fFinishCallback m_finishCallback = nullptr;
    void* m_userData = nullptr;
    Bool m_started = false;
    Float m_remainingLife = 0;
    Float m_liveTime = 0;
    Float m_timeDelta = 0;
    Bool m_loop = false;
    Float m_startDelay = 0;
    Bool m_recreate = false;
    Float m_timeMultiplier = 1.0f;
    Bool m_selfDeleting = false;
    Float m_lastLiveTime = 0;
    Float m_remainingDelay = 0;
    Bool m_played = false;
    sNovaData m_data;
};

} // namespace Engine
