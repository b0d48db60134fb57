#pragma once
// The tip view: a text block (a ground picture with a multi-line text and an OK button), a pointer arrow aimed at
// the target, four arrows framing a rectangle and a highlight border over it. The block lies away from the target,
// towards the screen centre; the arrows swing; the rectangle follows a board item while the item stays valid. It
// closes by its OK button, by Escape or by a press elsewhere once its block-close countdown has run out. The tips
// manager makes two of these as root views and owns them; their children belong to the view tree.
#include "src/Tutorial/iTip.h"

class cMultilineText;

namespace Engine
{
class cTextAnimButton;
class cButtonPrototype;
} // namespace Engine

class cBlockingTip : public iTip
{
public:
    // The children; the close-on-press option is set, so a press outside closes without waiting for the release.
    explicit cBlockingTip(cView* parent);
    // The highlight is not a child of the view: a live one goes with it.
    ~cBlockingTip() noexcept(false) override;

    void setTargetPosition(const Vector2& pos, const Float& angle) override;
    void setShowArrow(const Bool& show) override;
    void setTipRect(const Rect& rect) override;
    void setText(const WString& text) override;
    WString getText() override;
    void setAutoclose(Bool autoclose) override;
    void setShowButton(const Bool& show) override;
    void setBlockCloseTimer(const Float& seconds) override { m_blockCloseTimer = seconds; }
    const Vector2& getTargetPosition() override { return m_target; }
    cItem* getItem() override { return m_item; }
    void update() override;

    virtual const Bool& isAutoclose() const { return m_autoclose; }
    // Follows the item when it is null or idle; a busy item is not taken and the one followed stays.
    virtual void setItem(cItem* item);
    // Places the text ground (and with it the text and the OK button) away from the target.
    virtual void updateTextPosition();
    // Advances the arrow swings by dt seconds and places the arrows.
    virtual void updateAnimation(const Float& dt);
    // Empty, hidden, autoclose on, no countdown.
    virtual void reset();

    // The dialog's opening; the view is open until it closes, shown or not.
    void showModal(cView* owner, fCallback onClose, void* data) override;
    // Opened and not closed since: a view hidden without closing is still open.
    Bool isOpen() const { return m_open; }

    // The dialog's step, the countdown, the followed item, then the swings by the frame time.
    void process() override;
    // Children "TipTextGround", "OkButton", "TipText", "SelectArrow", the swing and distance keys,
    // "SelectRectArrows" ("T", "R", "D", "L"), the dialog's keys; then reset. "SelectRect" is read by setTipRect.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Only the visible OK button counts as the tip: every other point lies outside.
    Bool pointInRect(const Vector2& point) override;
    // The dialog's close; with autoclose the manager hears of it; then the contents are cleared at once.
    void close() override;
    // Act only with autoclose and once the block-close countdown is below 0. A press outside that closes the view is
    // the player's answer, told to the manager at the press; the view itself closes at its next step.
    void closedByEscape() override;
    void closedByMouse() override;

    // The OK button's click: always closes and reports.
    static void onButtonClick(Engine::cButtonPrototype* button);

    // Read access for the manager and for checks.
    cPicture* getTextGround() const { return m_textGround; }
    cMultilineText* getTextControl() const { return m_text; }
    Engine::cTextAnimButton* getOkButton() const { return m_okButton; }
    cPicture* getSelectArrow() const { return m_selectArrow; }
    // 0 top, 1 left, 2 right, 3 bottom.
    cPicture* getRectArrow(UInt index) const { return index < 4 ? m_rectArrows[index] : nullptr; }
    cBorder* getSelectRect() const { return m_selectRect; }
    const Rect& getTipRect() const { return m_tipRect; }
    const Vector2& getArrowPoint() const { return m_arrowPoint; }
    // The direction in degrees after the quadrant rule.
    const Float& getTipAngle() const { return m_angle; }
    const Bool& getShowArrow() const { return m_showArrow; }
    const Bool& hasRectArrows() const { return m_hasRectArrows; }
    const Float& getBlockCloseTimer() const { return m_blockCloseTimer; }

    Float ArrowTargetDistance = 60;
    Float ArrowAnimSpeed = 1.0f;
    Float ArrowAnimDistance = 0;
    Float RectArrowAnimDistance = 0;
    Float RectArrowAnimSpeed = 1.0f;
    Float TipBlockDistance = 0;
    Vector2 TextBlockDistScale{1, 1};
    Float RectArrowOffset = 0;

private:
    // The view that the OK button belongs to, when it is one.
    static cBlockingTip* ownerOf(Engine::cButtonPrototype* button);

    cItem* m_item = nullptr;
    Engine::cTextAnimButton* m_okButton = nullptr;
    cMultilineText* m_text = nullptr;
    cPicture* m_textGround = nullptr;
    cPicture* m_selectArrow = nullptr;
    cBorder* m_selectRect = nullptr;
    std::uint64_t m_selectRectSerial = 0;
    cPicture* m_rectArrows[4] = {};
    Vector2 m_rectArrowBases[4];
    Vector2 m_arrowPoint;
    Rect m_tipRect;
    Float m_animationTime = 0;
    Vector2 m_target{-1, -1};
    Float m_angle = 0;
    // The view's own layout node, kept for "SelectRect"; owned by the resource cache's document.
    iXML* m_layout = nullptr;
    Bool m_showArrow = false;
    Bool m_hasRectArrows = false;
    Bool m_autoclose = true;
    Float m_blockCloseTimer = 0;
    Bool m_open = false;
};
