/*
 * Runs the picture's frame animation in an endless cycle. setState turns an even request into the
 * odd phase after it and loads that phase's timer. process counts the timer down by the frame time
 * and fades the alpha. onAnimationEnd closes the play phase. loadXML sets the phase times, and
 * setVideoState sets the frames and restarts the cycle at the fade-in.
 */
#include "src/Tutorial/cVideoTutorial.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// A phase must last: a time not above 0 becomes its size plus a millisecond.
Float phaseTime(Float seconds)
{
    // For example, -0.5 becomes 0.501 and 0 becomes 0.001, so the divisions by these times in
    // process never divide by zero.
    return seconds > 0 ? seconds : std::fabs(seconds) + 0.001f;
}

} // namespace

void sVideoState::loadXML(iXML* xml)
{
    Engine::guard("void sVideoState::loadXML(iXML* xml_doc)", [&] {
        // A null node leaves every field as it was.
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"Picture"], Picture);
        fromWString((*xml)[u"anim_rows"], anim_rows);
        fromWString((*xml)[u"anim_columns"], anim_columns);
        fromWString((*xml)[u"frames_count"], frames_count);
        Animation::readKey(xml, u"anim_length", anim_length);
    });
}

cVideoTutorial::cVideoTutorial(cView* parent) : cPicture(parent)
{
    // The first timer is the default 1 s of showTime: a ShowTime read later by loadXML applies
    // from the next fade-in, or sooner if setVideoState restarts the cycle.
    Engine::guard("cVideoTutorial::cVideoTutorial(cView* _parent)", [&] { setState(VS_SHOW); });
}

void cVideoTutorial::loadXML(iXML* xml)
{
    Engine::guard("void cVideoTutorial::loadXML(iXML* xml_doc)", [&] {
        // The picture reads its own keys before the null check, so it gets the call even with no
        // node.
        cPicture::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"ShowTime", showTime);
        Animation::readKey(xml, u"HideTime", hideTime);
        Animation::readKey(xml, u"WaitTime", waitTime);
        // The fix-up runs after reading, so an absent key keeps the default 1, which passes
        // through unchanged.
        showTime = phaseTime(showTime);
        hideTime = phaseTime(hideTime);
        waitTime = phaseTime(waitTime);
    });
}

void cVideoTutorial::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    // Appended after the picture's keys, in the order loadXML reads them.
    keys.insert(keys.end(), {u"ShowTime", u"HideTime", u"WaitTime"});
}

void cVideoTutorial::setVideoState(const sVideoState& video)
{
    Engine::guard("void cVideoTutorial::setVideoState(const sVideoState& _state)", [&] {
        setPicture(video.Picture);
        anim_columns = video.anim_columns;
        anim_rows = video.anim_rows;
        // Frames past the grid would be cut from outside the picture.
        const std::uint64_t cells = static_cast<std::uint64_t>(video.anim_columns) * video.anim_rows;
        // For example, 3 columns by 2 rows give 6 cells, so a frames_count of 10 becomes 6; the
        // 64-bit product keeps two large counts from wrapping.
        frames_count = static_cast<UInt>(std::min<std::uint64_t>(video.frames_count, cells));
        // With zero cells, makeSprite passes alpha 0 and nothing is drawn.
        m_hasFrames = cells > 0;
        anim_length = video.anim_length;
        // Playback stays off until the fade-in ends and VS_PLAY turns it on.
        PlayAnimation = false;
        anim_loop = false;
        setAnimPos(0.0f);
        setState(VS_SHOW);
        markDirty();
    });
}

void cVideoTutorial::setState(const eVideoState& request)
{
    switch (request)
    {
    // Each cycle rewinds to the first frame, fully transparent.
    case VS_SHOW:
        setAlpha(0.0f);
        setAnimPos(0.0f);
        state = VS_SHOWING;
        timer = showTime;
        break;
    // No timer here: this phase ends only through onAnimationEnd.
    case VS_PLAY:
        PlayAnimation = true;
        state = VS_PLAYING;
        break;
    case VS_HIDE:
        state = VS_HIDING;
        timer = hideTime;
        break;
    case VS_WAIT:
        state = VS_WAITING;
        timer = waitTime;
        break;
    default:
        break;
    }
}

void cVideoTutorial::onAnimationEnd()
{
    // The control reports the end on every frame the position stands past the length until a draw holds it
    // there; only the first report of a play ends the frames, or an undrawn frame would restart the fade-out.
    if (state != VS_PLAYING)
        return;
    PlayAnimation = false;
    setAnimPos(anim_length);
    setState(VS_HIDE);
}

void cVideoTutorial::process()
{
    Engine::guard("void cVideoTutorial::process()", [&] {
        cPicture::process();
        const Float dt = Animation::frameTime();
        switch (state)
        {
        case VS_SHOWING:
            timer -= dt;
            // For example, with showTime 1 and a 0.25 s frame, the timer drops to 0.75 and the
            // alpha becomes 0.25.
            setAlpha(1 - timer / showTime);
            if (timer <= 0)
            {
                // Playing loads no timer, so zeroing here keeps the overshoot from lingering as
                // the timer through the play phase.
                timer = 0;
                setState(VS_PLAY);
            }
            break;
        case VS_HIDING:
            timer -= dt;
            // The alpha falls from 1 to 0 as the timer runs from hideTime down to 0.
            setAlpha(timer / hideTime);
            if (timer <= 0)
            {
                timer = 0;
                setState(VS_WAIT);
            }
            break;
        case VS_WAITING:
            timer -= dt;
            if (timer <= 0)
            {
                timer = 0;
                // The pause has ended, so the cycle starts again from the fade-in.
                setState(VS_SHOW);
            }
            break;
        default:
            break;
        }
    });
}

void cVideoTutorial::makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha)
{
    // An empty grid forces alpha 0, whatever fade the phase set.
    cPicture::makeSprite(sprite, frame, m_hasFrames ? alpha : 0.0f);
}
