#pragma once
// The captioned button of every screen: besides the glyph animation, each state gives the caption its own colour,
// scale and offset from the button.
#include "engine/Ui/cTextButtonT.h"

namespace Engine
{

class cTextAnimButton : public cTextButton
{
public:
    explicit cTextAnimButton(cView* parent);

    // The caption takes the state's colour and scale, and its offset unless it keeps its own position.
    void setState(eButtonState state) override;
};

} // namespace Engine

using Engine::cTextAnimButton;
