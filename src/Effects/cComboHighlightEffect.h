#pragma once
// The glow over a highlighted item: fades in on show and out on hide, then only hides; the item keeps it as a
// child for the next highlight and it is deleted with the item. An effect-cache class ("TouchItem" + colour).
#include "engine/Ui/cPicture.h"
#include "src/Effects/cDynamicControl.h"

class cComboHighlightEffect : public cDynamicControl<cPicture>
{
public:
    explicit cComboHighlightEffect(cView* _parent);
    cComboHighlightEffect(const cComboHighlightEffect& _copy) = default;
    ~cComboHighlightEffect() noexcept(false) override = default;

    // The dynamic picture's keys, then "ShowTime" and "HideTime".
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Visible, then a fade from alpha 0 to 1 in ShowTime; a hide that was fading out is forgotten.
    virtual void show();
    // A fade from the current alpha to 0 (HideTime for the whole range, less from a lower alpha), then hidden.
    // A time of 0 or less fades at once, in both directions.
    virtual void hide();

    // The fade-out ended: the effect is hidden if it still lives.
    static void onHide(cDynamicControl<cPicture>* self);

    const Float& getShowTime() const { return ShowTime; }
    const Float& getHideTime() const { return HideTime; }

private:
    Float ShowTime = 1.0f;
    Float HideTime = 1.0f;
};
