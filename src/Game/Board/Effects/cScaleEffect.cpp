/*
 * Runs the timed band effect. startEffect resets the clocks and shows the picture, process turns
 * the clocks each frame into growth and death fractions from 0 to 1, and makeSprite turns those
 * fractions into the drawn quad and its texture span. setGrowth and setDeath mark the picture
 * dirty only when the value changes. finishEffect runs the stored callback once and hands the
 * effect to deferred deletion, so nothing may use the effect after that.
 */
#include "src/Game/Board/Effects/cScaleEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>

cScaleEffect::cScaleEffect(cView* parent) : cPicture(parent) {}

cScaleEffect::cScaleEffect(const cScaleEffect& from)
    : cPicture(from), xSize(from.xSize), playAnimationAfter(from.playAnimationAfter), delay(from.delay),
      deathDelay(from.deathDelay), length(from.length), deathLength(from.deathLength), growth(from.growth),
      death(from.death)
{
}

void cScaleEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Delay", u"DeathDelay", u"Length", u"DeathLength", u"PlayAnimationAfter"});
}

void cScaleEffect::loadXML(iXML* xml)
{
    Engine::guard("void cScaleEffect::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"Delay", delay);
        Animation::readKey(xml, u"DeathDelay", deathDelay);
        Animation::readKey(xml, u"Length", length);
        Animation::readKey(xml, u"DeathLength", deathLength);
        Animation::readKey(xml, u"PlayAnimationAfter", playAnimationAfter);
    });
}

void cScaleEffect::setGrowth(const Float& value)
{
    if (!(growth == value))
    {
        growth = value;
        markDirty();
    }
}

void cScaleEffect::setDeath(const Float& value)
{
    if (!(death == value))
    {
        death = value;
        markDirty();
    }
}

void cScaleEffect::startEffect(fCallback _callback, void* data)
{
    Engine::guard("void cScaleEffect::startEffect(fCallback _callback, void* _data)", [&] {
        growElapsed = 0;
        deathElapsed = 0;
        delayLeft = delay;
        deathDelayLeft = deathDelay;
        callback = _callback;
        callbackData = data;
        setDeath(0);
        setGrowth(0);
        show();
        enable();
    });
}

void cScaleEffect::finishEffect()
{
    Engine::guard("void cScaleEffect::finishEffect()", [&] {
        // Taken first: the callback runs once even when it finishes the effect again.
        fCallback call = callback;
        callback = nullptr;
        if (call != nullptr)
            call(callbackData);
        disable();
        hide();
        discard(this);
    });
}

void cScaleEffect::process()
{
    Engine::guard("void cScaleEffect::process()", [&] {
        cPicture::process();
        const Float dt = Animation::frameTime();
        // A zero or negative delay goes straight to growth on the first frame. The frame that ends
        // the delay is spent only on the countdown, and its overshoot is not carried into the
        // growth.
        if (delayLeft > 0)
        {
            delayLeft -= dt;
            return;
        }
        growElapsed += dt;
        // Example: with length 0.5 and 0.2 s of growth, growth is 0.4. A length of zero or below
        // never divides and goes straight to full growth.
        if (growElapsed < length)
            setGrowth(growElapsed / length);
        else
        {
            setGrowth(1);
            // From full growth on, the picture's own animation is set every frame to
            // PlayAnimationAfter.
            PlayAnimation = playAnimationAfter;
        }
        // The death delay runs from the end of the delay, alongside the growth.
        if (deathDelayLeft > 0)
        {
            deathDelayLeft -= dt;
            return;
        }
        deathElapsed += dt;
        if (deathElapsed < deathLength)
            setDeath(deathElapsed / deathLength);
        else
        {
            setDeath(1);
            PlayAnimation = false;
        }
        // Finishing needs deathElapsed strictly past deathLength, so a clock that lands exactly on
        // it waits one more frame.
        if (deathElapsed > deathLength)
            finishEffect();
    });
}

void cScaleEffect::makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha)
{
    // The picture's own frame rectangle, its flips applied.
    cPicture::makeSprite(sprite, frame, alpha);
    const Float uRight = sprite.uv.right;
    // Signed, so that a flipped frame is still read inside its own rectangle.
    const Float uWidth = sprite.uv.right - sprite.uv.left;
    const Float grown = std::clamp(growth, 0.0f, 1.0f);
    // Never a reversed band: a wipe past the growth leaves it empty.
    const Float wiped = std::min(std::clamp(death, 0.0f, 1.0f), grown);
    // Limits the texture span to the part of the frame the band can fill. Example: with xSize 50
    // and width 100, the full band shows the right half of the frame. A band at least as long as
    // the control shows the whole frame. A zero width takes the whole frame.
    const Float ratio = m_size.x != 0 ? std::min(xSize / m_size.x, 1.0f) : 1.0f;
    // The span is anchored at the right edge and reaches left by the visible fraction. Example: u
    // from 0 to 1, growth 1, death 0.25 and ratio 1 give a left u of 1 - 0.75 = 0.25.
    sprite.uv.left = uRight - (grown - wiped) * ratio * uWidth;
    sprite.uv.right = uRight;
    const Float left = wiped * xSize;
    const Float right = grown * xSize;
    const Float top = -m_size.y / 2;
    const Float bottom = m_size.y / 2;
    // Local band points, with x along the band and y across it centred on it, go through
    // placePoint. The corners are taken in the order top-left, top-right, bottom-left,
    // bottom-right.
    const Float xs[4] = {left, right, left, right};
    const Float ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 placed = placePoint(xs[i], ys[i]);
        sprite.corner[i].x = placed.x;
        sprite.corner[i].y = placed.y;
    }
}
