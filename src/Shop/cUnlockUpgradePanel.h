#pragma once
// The yes/no panel that announces something new to use: the medal picture of one item colour and its caption.
// Made from "Shop/UnlockUpgradePanel.xml" with a colour (a house made an upgrade available) or from
// "Shop/UnlockElementPanel.xml" with an act (an act revealed a colour; the panel's own table maps acts to
// colours). The shop screen wires its buttons and closes it; the panel can wait a while before it fades in.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/core/cSingleton.h"

#include <vector>

class cMultilineText;

class cUnlockUpgradePanel : public Engine::cYesNo, public Engine::cSingleton<cUnlockUpgradePanel>
{
public:
    // act -1: none. A null file name builds the dialog from its default file and reads no panel keys.
    cUnlockUpgradePanel(const char* xmlFile, UInt color, Int act);
    ~cUnlockUpgradePanel() noexcept(false) override;

    // The panel's own keys: "Caption", "ActsMedal"/"Act<n>" ("medalColor") and "MedalPictures" ("CaptionText").
    void loadXML(iXML* xml) override;
    // While a show is pending: counts the delay down, then fades the panel in.
    void absoluteProcess() override;

    // Fades in by itself once the delay has run out (the panel must be in the absolute-process set).
    void showDelayed(Float seconds);

    UInt getMedalColor() const { return color; }
    Int getAct() const { return act; }
    // Whether a medal picture shows (an act without a colour shows none).
    Bool hasPicture() const { return m_hasColor; }
    const std::vector<UInt>& getActColors() const { return actColors; }
    const std::vector<cPicture*>& getMedalPictures() const { return medalPictures; }
    cMultilineText* getCaption() const { return caption; }
    Float getShowDelay() const { return showDelay; }
    Bool isShowPending() const { return showPending; }

    Float showDelay = 0;
    Bool showPending = false;

private:
    std::vector<cPicture*> medalPictures;
    UInt color = 0;
    cMultilineText* caption = nullptr;
    std::vector<UInt> actColors;
    Int act = -1;
    Bool m_hasColor = true;
    Bool m_constructed = false;
};
