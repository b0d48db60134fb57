#pragma once
// The marker of the selected item: a picture that fades in on the item and travels with it as its child, fades
// out when the selection ends and then returns, hidden, under the board. Each selection starts it at its layout's
// depth, from which it rides with its item's depth. One exists; the board makes it.
#include "engine/Ui/cPicture.h"
#include "engine/core/cSingleton.h"
#include "src/Effects/cDynamicControl.h"

class cCursor : public cDynamicControl<cPicture>, public Engine::cSingleton<cCursor>
{
public:
    explicit cCursor(cView* _parent);
    ~cCursor() noexcept(false) override;

    // The dynamic picture's keys, then "ShowTime" and "HideTime"; the depth read is the one each selection starts at.
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Fades in from alpha 0 on the item and becomes its child, at the layout's depth.
    virtual void selectItem(cControl* item);
    // Fades out, then goes back under the board.
    virtual void deselect();
    // Back under the board and hidden at once.
    virtual void clear();

    static void onHide(cDynamicControl<cPicture>* self);

    const Float& getShowTime() const { return ShowTime; }
    const Float& getHideTime() const { return HideTime; }

private:
    Float ShowTime = 1.0f;
    Float HideTime = 1.0f;
    // The depth the layout gives.
    Float m_layoutDeep = 0;
};
