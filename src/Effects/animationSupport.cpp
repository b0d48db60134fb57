/*
 * Supplies the shared frame time and the key readers; the number readers parse into a scratch
 * copy, so a value that is rejected never reaches the target.
 */
#include "src/Effects/animationSupport.h"

#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <cmath>

namespace Animation
{

Float frameTime()
{
    const cTimer* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

namespace
{

Bool withinLimit(Float value)
{
    return std::fabs(value) <= keyLimit;
}

} // namespace

void readKey(iXML* xml, const char16_t* key, Float& target)
{
    Float value = target;
    fromWString((*xml)[key], value);
    // A value beyond keyLimit, for example 2e6, is dropped and the old target stays.
    if (withinLimit(value))
        target = value;
}

void readKey(iXML* xml, const char16_t* key, Vector2& target)
{
    Vector2 value = target;
    fromWString((*xml)[key], value);
    if (withinLimit(value.x) && withinLimit(value.y))
        target = value;
}

void readKey(iXML* xml, const char16_t* key, Bool& target)
{
    // A boolean has no magnitude to limit, so it is read straight into the target.
    fromWString((*xml)[key], target);
}

} // namespace Animation
