#pragma once
// The offer of a few more moves for stars, opened by the level screen's buy-steps button over the paused level.
// The stars are taken at the click; the moves fly to the time bar and are credited there once.
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/core/cSingleton.h"

class cMultilineText;
class cTextLine;

class cBuyStepsPanel : public cBorder, public Engine::cSingleton<cBuyStepsPanel>
{
public:
    using fOnClose = void (*)();

    // The panel has no parent whatever it is given; it reads "Game/BuyStepsPanel.xml".
    explicit cBuyStepsPanel(cView* parent);
    ~cBuyStepsPanel() noexcept(false) override;

    // The border's keys, "EffectMoveSpeed", "Cost" and "StepsCount", and the children "BackButton", "YesButton",
    // "CaptionText" and "CountText", and our own "YesCaption" and "BackCaption": the word under each picture button.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The stars line and whether the yes button may buy.
    virtual void update();
    // Opens the panel with a fade-in (the level's "+" opens it so). A tip on show beneath it is the tips manager's
    // to take away: it sees the panel through its hooks.
    virtual void showTransparently();
    // Unbinds Escape, fades out and calls the on-close callback.
    virtual void close();

    static void onClick(cButtonPrototype* self);
    static void onBtnClick(cButtonPrototype* self);
    static void onEscape(cView* self);

    const ULong& getCost() const { return m_cost; }
    const UInt& getStepsCount() const { return m_stepsCount; }
    cAnimButton* getYesButton() const { return m_yesButton; }
    cAnimButton* getBackButton() const { return m_backButton; }
    cMultilineText* getCaptionText() const { return m_captionText; }
    cMultilineText* getCountText() const { return m_countText; }
    cTextLine* getYesCaption() const { return m_yesCaption; }
    cTextLine* getBackCaption() const { return m_backCaption; }

    fOnClose onClose = nullptr;

private:
    void bindEscape();

    cAnimButton* m_backButton = nullptr;
    cAnimButton* m_yesButton = nullptr;
    Float m_effectMoveSpeed = 500.0f;
    UInt m_stepsCount = 0;
    ULong m_cost = 0;
    cMultilineText* m_captionText = nullptr;
    cMultilineText* m_countText = nullptr;
    cTextLine* m_yesCaption = nullptr;
    cTextLine* m_backCaption = nullptr;
    WString m_countTemplate;
    Bool m_escapeBound = false;
};
