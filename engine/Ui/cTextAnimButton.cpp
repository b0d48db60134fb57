/*
 * Adds per-state caption looks to a text button. After the base class changes the state, the
 * caption takes that state's colour and multiplier, and, unless UseTextPosition is set, that
 * state's offset from the button's position.
 */
#include "engine/Ui/cTextAnimButton.h"

#include "engine/core/Guard.h"

namespace Engine
{

cTextAnimButton::cTextAnimButton(cView* parent) : cTextButton(parent) {}

void cTextAnimButton::setState(eButtonState state)
{
    guard("void cTextAnimButton::setState(eButtonState _state)", [&] {
        const std::uint64_t serial = getSerial();
        cTextButton::setState(state);
        // The state indexes the caption's arrays, so only BS_DISABLED to BS_PRESSED go on.
        if (!isAlive(this, serial) || state < BS_DISABLED || state > BS_PRESSED)
            return;
        caption->setColor(caption->colors[state]);
        caption->cTextLine::setMultiplier(caption->multipliers[state]);
        if (!UseTextPosition)
        {
            const Vector2& offset = caption->offsets[state];
            caption->setPosition(Vector2(getPosition().x + offset.x, getPosition().y + offset.y));
        }
    });
}

} // namespace Engine
