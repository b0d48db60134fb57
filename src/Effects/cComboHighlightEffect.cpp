#include "src/Effects/cComboHighlightEffect.h"

#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

namespace
{

// The alpha per second of a fade over the whole range in the given time; 0 when the time is too short for a fade
// that steps (0 or less, or so small that the speed is not finite).
Float fadeSpeed(Float time)
{
    if (!(time > 0))
        return 0;
    const Float speed = 1 / time;
    return std::isfinite(speed) ? speed : 0.0f;
}

} // namespace

cComboHighlightEffect::cComboHighlightEffect(cView* _parent) : cDynamicControl<cPicture>(_parent) {}

void cComboHighlightEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDynamicControl<cPicture>::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ShowTime", u"HideTime"});
}

void cComboHighlightEffect::loadXML(iXML* xml_doc)
{
    Engine::guard("void cComboHighlightEffect::loadXML(iXML* xml_doc)", [&] {
        cDynamicControl<cPicture>::loadXML(xml_doc);
        if (xml_doc == nullptr)
            return;
        Animation::readKey(xml_doc, u"ShowTime", ShowTime);
        Animation::readKey(xml_doc, u"HideTime", HideTime);
    });
}

void cComboHighlightEffect::show()
{
    Engine::guard("void cComboHighlightEffect::show()", [&] {
        cView::show();
        setAlpha(0);
        // A fade-out cut short must not hide the effect at the end of this fade-in.
        setRealphaCallback(nullptr);
        const Float speed = fadeSpeed(ShowTime);
        if (speed > 0)
        {
            realphaTo(1, speed, nullptr);
            return;
        }
        stopRealpha(false);
        setAlpha(1);
    });
}

void cComboHighlightEffect::hide()
{
    Engine::guard("void cComboHighlightEffect::hide()", [&] {
        const Float speed = fadeSpeed(HideTime);
        if (speed > 0)
        {
            realphaTo(0, speed, &onHide);
            return;
        }
        stopRealpha(false);
        setRealphaCallback(nullptr);
        setAlpha(0);
        cView::hide();
    });
}

void cComboHighlightEffect::onHide(cDynamicControl<cPicture>* self)
{
    if (cView::isValid(self))
        self->cView::hide();
}
