#pragma once
// A button that shows one frame of its own frame animation per state ("frame_normal", "frame_pressed",
// "frame_hover", "frame_disabled"). The animation never plays by itself; base of the check button and of the
// captioned buttons.
#include "engine/Ui/cButtonPrototype.h"

namespace Engine
{

class cAnimButton : public cButtonPrototype
{
public:
    explicit cAnimButton(cView* parent);
    cAnimButton(const cAnimButton& source);
    ~cAnimButton() noexcept(false) override = default;

    // The button's keys, then the four frames; the animation is stopped and the frame of the state is shown.
    void loadXML(iXML* xml) override;
    void setStatePicture(eButtonState state) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    UInt frame_normal = 0;
    UInt frame_pressed = 0;
    UInt frame_hover = 0;
    UInt frame_disabled = 0;
};

} // namespace Engine

using Engine::cAnimButton;
