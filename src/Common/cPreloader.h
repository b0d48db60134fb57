#pragma once
// The loading screen: a full screen with a background and a progress bar whose round lid rolls along with the
// fill, turning by the angle a wheel of its radius turns over the distance the fill has travelled. Made hidden by
// the logo module's second creation step, shown, fed and hidden by the modules while they load and create,
// deleted by the release callback. Its children (the bar and the background) go with it.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cProgressFloat;

class cPreloader : public cBack, public Engine::cSingleton<cPreloader>
{
public:
    // A root view with its bar, loaded from "Preloader.xml".
    cPreloader();
    ~cPreloader() noexcept(false) override;

    // The screen's keys and background, the bar from "Progress", "LidRadius"; without a positive radius the lid's
    // larger side stands for it.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual void setMaxValue(const Float& v);
    // Shows the progress v (0 to 1 of the whole job) and turns the lid to match it.
    virtual void setCurrent(const Float& v);

    cProgressFloat* getProgress() const { return m_progress; }
    Float getLidRadius() const { return m_lidRadius; }
    Float getLidCircumference() const { return m_lidCircumference; }

private:
    cProgressFloat* m_progress = nullptr;
    Float m_lidRadius = 0;
    Float m_lidCircumference = 1;
};
