/*
 * Fades a parentless picture's alpha toward a target. start sets the target and a signed rate, and
 * process adds rate times frame time each frame. Once the rate is 0, the next process puts the
 * target in place, calls the callback once and hides a transparent picture.
 */
#include "src/Effects/cFadeEffect.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <cmath>

cFadeEffect::cFadeEffect(Float startAlpha) : cPicture(nullptr)
{
    Engine::guard("cFadeEffect::cFadeEffect(float _alpha)", [&] {
        alpha = startAlpha;
        // Zero, negatives and NaN all land here: such a start is hidden and disabled at alpha 0.
        if (!(startAlpha > 0))
        {
            alpha = 0;
            hide();
            disable();
        }
        else
        {
            show();
            enable();
            if (startAlpha > 1)
                alpha = 1;
        }
        setAlpha(alpha);
    });
}

void cFadeEffect::start(const sParams& params)
{
    Engine::guard("void cFadeEffect::start(const cFadeEffect::sParams& _params)", [&] {
        finished = false;
        // The rate covers the whole range: a time of 0.5 gives 2 per second, so 1 to 0.25 takes
        // 0.375 s.
        speed = params.time > 0 ? 1 / params.time : 0.0f;
        // A time too short for a finite speed is no time at all.
        if (!std::isfinite(speed))
            speed = 0;
        target = std::clamp(params.alpha, 0.0f, 1.0f);
        // A NaN alpha comes through the clamp as NaN and is turned into 0 here.
        if (!(target == target))
            target = 0;
        callback = params.callback;
        data = params.data;
        if (alpha > target)
            speed = -speed;
        else if (alpha == target)
            speed = 0;
        show();
        enable();
    });
}

void cFadeEffect::process()
{
    Engine::guard("void cFadeEffect::process()", [&] {
        const auto serial = getSerial();
        cPicture::process();
        if (!isAlive(this, serial) || finished)
            return;
        if (speed == 0)
        {
            alpha = target;
            finished = true;
            // Cleared before the call, so a callback set by a start inside it survives.
            const fCallback finishCallback = callback;
            callback = nullptr;
            if (finishCallback != nullptr)
            {
                finishCallback(data);
                if (!isAlive(this, serial))
                    return;
            }
            // A fade started by the callback keeps the effect shown.
            if (finished && alpha <= 0)
            {
                hide();
                disable();
            }
            setAlpha(alpha);
            return;
        }
        alpha += speed * Animation::frameTime();
        // An overshoot is pinned to the target; the finish then runs in the next frame.
        if ((speed < 0 && alpha <= target) || (speed > 0 && alpha >= target))
        {
            alpha = target;
            speed = 0;
        }
        setAlpha(alpha);
    });
}
