#pragma once
// The offer of time packs for stars during a level: a modal dialog with a scrolling list of buy buttons (a pack
// size and a price each), the player's stars and a back button, laid out by "Game/BuyTimeDialog.xml". A purchase
// takes the stars at the click; the pack flies to the time bar, whose display runs up to the new value when it
// lands, and is credited there once. Outside clicks never close it; Escape and the back button do. The view tree
// owns the buttons, the list and the texts; the pack table only points at the buttons.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"

#include <map>

class cCompositeButton;
class cCurrencyText;
class cScrollableList;

class cBuyTimeDialog : public cDialog, public Engine::cSingleton<cBuyTimeDialog>
{
public:
    struct sPack
    {
        UInt packs = 0;
        ULong price = 0;
    };

    // The dialog under the parent with its back button, list and stars text, loaded from
    // "Game/BuyTimeDialog.xml"; a second one throws "Object already exist.".
    explicit cBuyTimeDialog(cView* parent);
    ~cBuyTimeDialog() noexcept(false) override;

    // The children, one buy button per child of "BuyButtons" (one without "Packs" or "Price" is left out with a
    // log line), then the dialog's own keys last.
    // "EffectMoveSpeed", the children "BackButton", "List" and "CoinsText", one pack button per child of
    // "BuyButtons" (its own keys "Packs" and "Price" beside the button's), then the dialog's keys.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The dialog's enabling, then the buttons follow the stars.
    void enabled() override;
    // Shown at once, the buttons follow the stars and the counter jumps to them.
    void show() override;
    // A click outside never closes this dialog.
    void closedByMouse() override {}

    // Sets the counter to the player's stars and enables exactly the buttons whose price they cover.
    virtual void updatePacks();

    // The back button closes; a buy button buys its pack when the stars cover it.
    static void onButton(cButtonPrototype* self);

    cTextAnimButton* getBackButton() const { return m_backButton; }
    cScrollableList* getList() const { return m_list; }
    cCurrencyText* getStarsText() const { return m_starsText; }
    const std::map<cCompositeButton*, sPack>& getPacks() const { return m_packs; }
    const Float& getEffectMoveSpeed() const { return m_effectMoveSpeed; }

private:
    cTextAnimButton* m_backButton = nullptr;
    std::map<cCompositeButton*, sPack> m_packs;
    cScrollableList* m_list = nullptr;
    cCurrencyText* m_starsText = nullptr;
    Float m_effectMoveSpeed = 500.0f;
};
