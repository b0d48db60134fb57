#pragma once
// A tip view as the tips manager drives it: a modal dialog that shows one tip, aimed at a target point, framing a
// rectangle and possibly following a board item. Abstract; cBlockingTip is the one kind the game shows.
#include "engine/Ui/cModalLayer.h"
#include "src/Common/cDialog.h"
#include "src/Tutorial/eTip.h"

class cItem;

class iTip : public cDialog
{
public:
    // A tip points at what lies beneath it: it neither dims the screen nor puts other windows aside; a click on its
    // own buttons is its alone.
    explicit iTip(cView* parent) : cDialog(parent) { cModalLayer::setPassive(this, true); }
    ~iTip() noexcept(false) override = default;

    // The point the tip refers to ((-1, -1) for none) and the direction, in degrees, of its arrow and text.
    virtual void setTargetPosition(const Vector2& pos, const Float& angle) = 0;
    virtual void setShowArrow(const Bool& show) = 0;
    // The rectangle to frame; four zeros for none.
    virtual void setTipRect(const Rect& rect) = 0;
    virtual void setText(const WString& text) = 0;
    virtual WString getText() = 0;
    // When set, Escape and a click elsewhere may close the tip, and its closing is reported to the manager.
    virtual void setAutoclose(Bool autoclose) = 0;
    virtual void setShowButton(const Bool& show) = 0;
    // Seconds after showing during which Escape and clicks elsewhere do nothing.
    virtual void setBlockCloseTimer(const Float& seconds) = 0;
    virtual const Vector2& getTargetPosition() = 0;
    // The board item followed, null for none.
    virtual cItem* getItem() = 0;
    // Places the arrows and the text block for what is set now.
    virtual void update() = 0;
    virtual const eTip& getTip() const { return m_tip; }
    virtual void setTip(const eTip& tip) { m_tip = tip; }

private:
    eTip m_tip = Tip_NONE;
};
