#pragma once
// The shop screen, the meta game between levels. So far it holds only the picture class of its medal flights; the
// screen itself is built with the shop.
#include "engine/Ui/cPicture.h"

class cShop
{
public:
    // The medal picture: a picture that mirrors itself horizontally each time its frame animation runs out, and
    // then plays the animation again from its start. Its keys are the picture's.
    class cMirrorAnimPicture : public cPicture
    {
    public:
        explicit cMirrorAnimPicture(cView* parent);
        cMirrorAnimPicture(const cMirrorAnimPicture& source) = default;
        ~cMirrorAnimPicture() noexcept(false) override = default;

        void onAnimationEnd() override;
    };
};
