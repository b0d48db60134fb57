#pragma once
// The control that plays one particle effect of a ".nova" file anywhere in a view tree (view type 5). Until the
// particle library is in, it keeps its settings and the arguments of play but never holds an emitter, so it never
// starts, is never drawn and never calls its finish callback.
#include "engine/Ui/cControl.h"

namespace Engine
{

class cNovaEffect : public cControl
{
public:
    // Called with the user data when the effect's life runs out.
    using fFinishCallback = void (*)(void* data);

    // With a non-empty file name, the layout of that file is loaded at once.
    cNovaEffect(cView* parent, const String& xml_file);
    ~cNovaEffect() noexcept(false) override = default;

    Int getViewType() const override { return 5; }
    void process() override;
    // The control keys, then "nova_file" and the effect keys (read only once an emitter exists).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual const Float& getTimeMultiplier() const { return m_timeMultiplier; }
    virtual void setTimeMultiplier(const Float& value) { m_timeMultiplier = value; }
    virtual const Float& getStartDelay() const { return m_startDelay; }
    virtual void setStartDelay(const Float& value) { m_startDelay = value; }
    virtual const Float& getLiveTime() const { return m_liveTime; }
    virtual void setLiveTime(const Float& value) { m_liveTime = value; }
    // The particle scale: the particles are drawn that many times their size (1 at construction).
    virtual const Float& getNovaScale() const { return m_novaScale; }
    virtual void setNovaScale(const Float& value) { m_novaScale = value; }

    // Starts or restarts the effect; a live time that is not positive means the effect's own LiveTime. The
    // callback and its data are kept only when setCallback is set and the resulting life is positive.
    void play(Bool setCallback, Float liveTime, fFinishCallback callback, void* data);

    const String& getNovaFile() const { return m_novaFile; }
    Bool isStarted() const { return m_started; }
    // Whether play has run since the effect was made.
    Bool wasPlayed() const { return m_played; }
    Float getLastLiveTime() const { return m_lastLiveTime; }

private:
    String m_novaFile;
    // The live emitter; none until the particle library creates effects.
    void* m_emitter = nullptr;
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
    Float m_novaScale = 1.0f;
    Bool m_selfDeleting = false;
    Float m_lastLiveTime = 0;
    Float m_remainingDelay = 0;
    Bool m_played = false;
};

} // namespace Engine
