#pragma once
// The timing layer of a comics scene element over an engine control T: the element starts showing at its time
// after the scene start (fading in when it has a positive time and fade-in rate), stays its time or until the scene
// ends, then fades out or vanishes and hides. The comics player decides when it starts showing; the element runs
// its own fade and timer with the frame clock's scaled time. Owned by the view tree (its parent, the comics).
#include "engine/core/Guard.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <cmath>
#include <vector>

template <class T> class cComicsItem : public T
{
public:
    explicit cComicsItem(cView* parent) : T(parent) {}
    ~cComicsItem() noexcept(false) override = default;

    // T's step, then the fade and the countdown of a shown element.
    void process() override;
    // T's keys, then "TimeShow", "TimeShowing", "SpeedShowing" and "SpeedHiding"; the fade-in rate is kept positive
    // and the fade-out rate negative, whatever their signs in the node.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Shows and enables the element, once per scene; it fades in from alpha 0 only when both its show time and its
    // fade-in rate are above 0.
    void startShowing();
    // Fades the element out at its fade-out rate, or at once (on the next step) without one.
    void startHiding();
    // Whether the element is on screen with its fade-in still running.
    Bool isFadingIn() const { return shown && alphaSpeed > 0 && this->isVisible(); }
    // Ends a running fade-in at once: the element stands at full alpha.
    void showWhole();

    Float timeShow = 0;
    // Counts down while shown; 0 means the element stays until the scene ends.
    Float timeShowing = 0;
    Float speedShowing = 0;
    Float speedHiding = 0;
    // The running fade in alpha per second; 0 while none runs.
    Float alphaSpeed = 0;
    // Never cleared: an element shows once.
    Bool shown = false;
};

template <class T> void cComicsItem<T>::process()
{
    Engine::guard("void cComicsItem<T>::process()", [&] {
        T::process();
        if (!this->isVisible() || !this->isEnabled() || !shown)
            return;
        const Float dt = Animation::frameTime();
        if (alphaSpeed != 0)
        {
            Float alpha = this->getAlpha() + dt * alphaSpeed;
            if (alpha >= 1)
            {
                alpha = 1;
                alphaSpeed = 0;
            }
            else if (alpha <= 0)
            {
                alpha = 0;
                alphaSpeed = 0;
                this->hide();
                this->disable();
            }
            this->setAlpha(alpha);
        }
        if (timeShowing > 0)
        {
            timeShowing -= dt;
            if (timeShowing <= 0)
                startHiding();
        }
    });
}

template <class T> void cComicsItem<T>::loadXML(iXML* xml)
{
    Engine::guard("void cComicsItem<T>::loadXML(iXML* xml_doc)", [&] {
        T::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"TimeShow", timeShow);
        Animation::readKey(xml, u"TimeShowing", timeShowing);
        Animation::readKey(xml, u"SpeedShowing", speedShowing);
        Animation::readKey(xml, u"SpeedHiding", speedHiding);
        speedShowing = std::fabs(speedShowing);
        speedHiding = -std::fabs(speedHiding);
    });
}

template <class T> void cComicsItem<T>::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    T::getXMLKeys(keys);
    keys.insert(keys.end(), {u"TimeShow", u"TimeShowing", u"SpeedShowing", u"SpeedHiding"});
}

template <class T> void cComicsItem<T>::startShowing()
{
    Engine::guard("void cComicsItem<T>::startShowing()", [&] {
        if (timeShow > 0 && speedShowing > 0)
        {
            this->setAlpha(0.0f);
            alphaSpeed = speedShowing;
        }
        shown = true;
        this->cView::show();
        this->cView::enable();
    });
}

template <class T> void cComicsItem<T>::startHiding()
{
    // Without a fade-out rate the element vanishes: any step brings the alpha to 0.
    alphaSpeed = speedHiding < 0 ? speedHiding : -10000.0f;
    timeShowing = 0;
}

template <class T> void cComicsItem<T>::showWhole()
{
    if (!isFadingIn())
        return;
    alphaSpeed = 0;
    this->setAlpha(1.0f);
}
