#pragma once
// One logo of the logo show: a framed picture with the seconds it takes to fade in, to stay and to fade out. A
// child of the show, made and loaded by the show from one entry of its "List".
#include "engine/Ui/cBorder.h"

class cLogoInfo : public cBorder
{
public:
    explicit cLogoInfo(cView* parent);
    ~cLogoInfo() noexcept(false) override = default;

    // The framed picture's keys, then "FadeUpTime", "FadeDownTime" and "ShowTime" (absent keeps the default).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    Float fadeUpTime = 0.2f;
    Float fadeDownTime = 0.2f;
    Float showTime = 1.0f;
};
