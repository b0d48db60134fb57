#include "src/Shop/cShop.h"

#include "engine/core/Guard.h"

cShop::cMirrorAnimPicture::cMirrorAnimPicture(cView* parent) : cPicture(parent) {}

void cShop::cMirrorAnimPicture::onAnimationEnd()
{
    Engine::guard("void cShop::cMirrorAnimPicture::onAnimationEnd()", [&] {
        setInverceX(!getInverceX());
        // The hook runs on every frame the animation stands past its end; starting it again makes one flip per run.
        setAnimPos(anim_inverce ? anim_length : 0.0f);
        PlayAnimation = true;
    });
}
