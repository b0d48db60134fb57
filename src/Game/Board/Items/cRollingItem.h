#pragma once
// The board piece whose face turns like a wheel while it moves: along a row it shows the frames of its horizontal
// roll look, along a column those of its vertical one, advanced by exactly the arc a wheel of its diameter turns.
// After a move the face turns on, forwards or back, to the nearer front, and the eyes then close unless the player
// points at the piece or has it selected. Every class placed on the board derives from it.
#include "src/Game/Board/Items/cItem.h"

class cRollingItem : public cItem
{
public:
    explicit cRollingItem(cView* parent);
    // The look, flags and timings; no turn back running.
    cRollingItem(const cRollingItem& source);
    ~cRollingItem() noexcept(false) override;
    using cItem::openEyes;

    cRollingItem* clone() const override;
    // The item's keys, then "diameter", "RestoreFrontTime", "Vertical" and "Horizontal"; both roll looks loop and
    // last one circumference.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The item's frame, then the turn back to the front.
    void process() override;
    // The position, and the prize shows the item's frame.
    void setAnimPos(const Float& value) override;
    // Turns the face by the distance unless the item is disabled, shakes or does not roll; a moving item loses the
    // selection.
    void setPosition(const Vector2& position) override;
    void setPositionBase(const Vector2& position) override;
    Bool canShowTutorial() const override;
    void onInterchanged() override;
    void afterInertionMove() override;
    void openEyes() override;
    void closeEyes() override;
    void afterEyes(const Bool& opened) override;

    const Bool& isRollEnabled() const { return m_rollEnabled; }
    void setRollEnabled(const Bool& value) { m_rollEnabled = value; }
    const Bool& isHeld() const { return m_held; }
    void setHeld(const Bool& value) { m_held = value; }
    const Bool& isFrontSettled() const { return m_frontSettled; }
    virtual void setPositionRoll(const Vector2& position);
    virtual void makeHorizontal();
    virtual void makeVertical();
    virtual Bool isFront() const;
    virtual void restoreFront();

    const Float& getRestoreFrontTime() const { return m_restoreFrontTime; }
    const Float& getRestoreSpeed() const { return m_restoreSpeed; }
    const Float& getDiameter() const { return m_diameter; }
    const cStoredState& getHorizontalState() const { return m_horizontalState; }
    const cStoredState& getVerticalState() const { return m_verticalState; }

private:
    Float m_restoreFrontTime = 0.2f;
    Float m_restoreSpeed = 0;
    Bool m_frontSettled = true;
    Bool m_rollEnabled = true;
    Float m_diameter = 1;
    cStoredState m_horizontalState;
    cStoredState m_verticalState;
    Bool m_held = false;
};
