#pragma once
// The yes/no panel of a house: the kind of house in one of two text lines, the price in stars on the yes button,
// and the purchase. The purchase takes the stars and builds the house in one step and saves the player at once,
// so the profile never holds one without the other; a second answer for the same house pays nothing. An answer the
// player's stars cannot pay says how many stars are missing. The shop screen makes the one panel from its layout
// ("HousePanel") and keeps it hidden until a house is chosen.
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/core/cSingleton.h"

#include <vector>

namespace Engine
{
class cAnimButton;
class cTextAnimButton;
} // namespace Engine
class cTextLine;

class cHousePanel : public cBorder, public Engine::cSingleton<cHousePanel>
{
public:
    explicit cHousePanel(cView* parent);
    ~cHousePanel() noexcept(false) override;

    // The border's keys, then "YesButton", "NoButton", "TextType0", "TextType1", "ElementFaces"/"FaceColor<i>" and
    // our own "TextNeedStars" (its text's "%d" is filled with the stars missing) and "YesButtonIcon" (the star
    // beside the price on the yes button, as on the other price buttons).
    void loadXML(iXML* xml) override;

    void showPanel(UInt house);
    void hidePanel();
    void fillPanel(UInt house);

    static void onYes(cButtonPrototype* sender);
    static void onNo(cButtonPrototype* sender);
    // The purchase of the selected house; true when it was bought.
    Bool buySelected();

    UInt getCost() const { return cost; }
    Engine::cTextAnimButton* getYesButton() const { return yesButton; }
    Engine::cAnimButton* getNoButton() const { return noButton; }
    cPicture* getYesButtonIcon() const { return yesButtonIcon; }
    cTextLine* getTextType0() const { return textType0; }
    cTextLine* getTextType1() const { return textType1; }
    cTextLine* getNeedStarsText() const { return needStarsText; }
    const std::vector<cPicture*>& getFaces() const { return faces; }

private:
    Engine::cTextAnimButton* yesButton = nullptr;
    Engine::cAnimButton* noButton = nullptr;
    // A child of the yes button, so that it shows and hides with it.
    cPicture* yesButtonIcon = nullptr;
    UInt cost = 0;
    std::vector<cPicture*> faces;
    cTextLine* textType0 = nullptr;
    cTextLine* textType1 = nullptr;
    // Hidden until an answer falls short, and again whenever the panel is filled.
    cTextLine* needStarsText = nullptr;
    WString needStarsTemplate;
};
