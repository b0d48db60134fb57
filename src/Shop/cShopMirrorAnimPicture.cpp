#include "src/Shop/cShop.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

cShop::cMirrorAnimPicture::cMirrorAnimPicture(cView* parent) : cPicture(parent) {}

void cShop::cMirrorAnimPicture::addAnimPosition(Float delta)
{
    cControl::addAnimPosition(getInverceX() ? -delta : delta);
}

void cShop::cMirrorAnimPicture::process()
{
    Engine::guard("void cShop::cMirrorAnimPicture::process()", [&] {
        const auto serial = getSerial();
        const Bool playing = PlayAnimation;
        if (playing)
        {
            const Float delta = Animation::frameTime();
            addAnimPosition(anim_inverce ? -delta : delta);
            // The control's own end test sees only a run towards the end of the animation, or a reversed one
            // below its start; the mirrored run back below the start ends here.
            const Bool backwards = getInverceX() != anim_inverce;
            if (backwards && !anim_inverce && !anim_loop && getAnimPos() < 0)
            {
                onAnimationEnd();
                if (!isAlive(this, serial))
                    return;
            }
        }
        // The step is taken above; the picture's own step must not take it again.
        PlayAnimation = false;
        cPicture::process();
        if (isAlive(this, serial) && !PlayAnimation)
            PlayAnimation = playing;
    });
}

void cShop::cMirrorAnimPicture::onAnimationEnd()
{
    Engine::guard("void cShop::cMirrorAnimPicture::onAnimationEnd()", [&] {
        setInverceX(!getInverceX());
        // The new run starts from its own end: from the start going forwards, from the end going backwards.
        const Bool backwards = getInverceX() != anim_inverce;
        setAnimPos(backwards ? anim_length : 0.0f);
        PlayAnimation = true;
    });
}
