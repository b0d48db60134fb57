/*
 * Drives the count-down: start shows frame 0 at half size, and grow resizes it toward the base
 * size over TimePerNumber. When each resize ends, onResizeEnd steps to the next frame, shrinks it
 * to half size again and grows it, with one time-bar flare per number. After the last frame, or as
 * soon as a grow is impossible, finish calls the stored callback and hides the counter.
 */
#include "src/Game/cStartLevelCounter.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"
#include "src/Game/cGame.h"
#include "src/Game/cTimeBar.h"

#include <cmath>

cStartLevelCounter::cStartLevelCounter(cView* parent) : cDynamicControl<cPicture>(parent) {}

void cStartLevelCounter::loadXML(iXML* xml)
{
    Engine::guard("void cStartLevelCounter::loadXML(iXML* _xml)", [&] {
        cDynamicControl<cPicture>::loadXML(xml);
        Animation::readKey(xml, u"TimePerNumber", m_timePerNumber);
    });
}

void cStartLevelCounter::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDynamicControl<cPicture>::getXMLKeys(keys);
    keys.push_back(u"TimePerNumber");
}

void cStartLevelCounter::fireFlare()
{
    if (cGame* game = cGame::getInstance())
        if (cTimeBar* bar = game->getTimeBar())
            bar->circleFlare();
}

// The speed is the distance left divided by TimePerNumber, so every number takes that long. For
// example, base 200x100 and size 100x50 give d = (100, 50) and length ≈ 111.8, which is 111.8 per
// unit of time for a TimePerNumber of 1. A zero length, a zero or negative time, NaN or
// frames_count of zero all give false.
Bool cStartLevelCounter::grow()
{
    const Vector2 d(getBaseSize().x - getSize().x, getBaseSize().y - getSize().y);
    const Float length = std::sqrt(Animation::lengthSquared(d));
    const Float speed = length / m_timePerNumber;
    if (!(speed > 0) || !std::isfinite(speed) || frames_count == 0)
        return false;
    resize(d, speed, &cStartLevelCounter::onResizeEnd);
    return true;
}

void cStartLevelCounter::start(fFinish callback, void* data)
{
    Engine::guard("void cStartLevelCounter::start(fFinish _callback, void* _data)", [&] {
        setAnimFrame(0);
        setSize(Vector2(getBaseSize().x * 0.5f, getBaseSize().y * 0.5f));
        if (callback != nullptr)
        {
            m_callback = callback;
            m_data = data;
        }
        show();
        enable();
        // A counter that cannot grow (no size, no time or no numbers) would hold the level back for good: it
        // finishes at once.
        const Bool growing = grow();
        // The flare fires before a failed grow finishes, so even a counter that cannot grow gives
        // one flare.
        fireFlare();
        if (!growing)
            finish();
    });
}

void cStartLevelCounter::onResizeEnd(cDynamicControl<cPicture>* self)
{
    auto* counter = static_cast<cStartLevelCounter*>(self);
    // With 3 frames, the resize ending on frame 2 gives 2 + 1 >= 3, so the counter finishes
    // instead of stepping on.
    if (counter->getAnimFrame() + 1 >= counter->framesCount())
    {
        counter->finish();
        return;
    }
    counter->fireFlare();
    counter->setAnimFrame(counter->getAnimFrame() + 1);
    counter->setSize(Vector2(counter->getBaseSize().x * 0.5f, counter->getBaseSize().y * 0.5f));
    if (!counter->grow())
        counter->finish();
}

void cStartLevelCounter::finish()
{
    if (m_callback != nullptr)
        m_callback(m_data);
    // The callback can leave this view no longer valid, so hide runs only on a view that still is.
    if (cView::isValid(this))
        hide();
}
