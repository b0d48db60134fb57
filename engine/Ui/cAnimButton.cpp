/*
 * Maps each button state to one frame index of the button's own animation. Loading reads the four
 * frame indices after the prototype's keys, holds the animation still and shows the frame of the
 * enabled or disabled state. Later state changes reach setStatePicture, which sets the matching
 * frame and marks the control for redraw.
 */
#include "engine/Ui/cAnimButton.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace Engine
{

cAnimButton::cAnimButton(cView* parent) : cButtonPrototype(parent) {}

cAnimButton::cAnimButton(const cAnimButton& source)
    : cButtonPrototype(source), frame_normal(source.frame_normal), frame_pressed(source.frame_pressed),
      frame_hover(source.frame_hover), frame_disabled(source.frame_disabled)
{
}

void cAnimButton::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.insert(keys.end(), {u"frame_normal", u"frame_pressed", u"frame_hover", u"frame_disabled"});
}

void cAnimButton::loadXML(iXML* xml)
{
    guard("void cAnimButton::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cButtonPrototype::loadXML(xml);
        fromWString((*xml)[u"frame_normal"], frame_normal);
        fromWString((*xml)[u"frame_pressed"], frame_pressed);
        fromWString((*xml)[u"frame_hover"], frame_hover);
        fromWString((*xml)[u"frame_disabled"], frame_disabled);
        // Held still, so the frame on screen is chosen by the state alone.
        PlayAnimation = false;
        // Only normal or disabled: a button just loaded is taken as neither hovered nor pressed.
        const eButtonState state = isEnabled() ? BS_NORMAL : BS_DISABLED;
        // Loading has usually set this state already, before the frames were read and before the animation
        // position was reset; the frame is shown again so that it is the loaded one.
        if (getState() == state)
            setStatePicture(state);
        else
            setState(state);
    });
}

// A value outside the four states leaves the frame as it was but still marks the control dirty.
void cAnimButton::setStatePicture(eButtonState state)
{
    switch (state)
    {
    case BS_DISABLED:
        setAnimFrame(frame_disabled);
        break;
    case BS_NORMAL:
        setAnimFrame(frame_normal);
        break;
    case BS_HOVER:
        setAnimFrame(frame_hover);
        break;
    case BS_PRESSED:
        setAnimFrame(frame_pressed);
        break;
    default:
        break;
    }
    markDirty();
}

} // namespace Engine
