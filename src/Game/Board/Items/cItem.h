#pragma once
// A piece on the board: the button the player clicks, with the piece's rules. It is cloned from the prototype of
// its colour and level, enters through its column's entry cell, falls cell by cell, is selected and trades places
// with a neighbour, and dies by a delayed destruction once a match took it. Pieces without a class of their own
// yet are plain items.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/iBoardItem.h"

class cComboHighlightEffect;

class cItem : public cButtonPrototype, public cBasicItem, public iBoardItem
{
public:
    explicit cItem(cView* parent);
    // The prototype's look and tuning; no cell, no flags, no motion.
    cItem(const cItem& source);
    ~cItem() noexcept(false) override;
    using cView::isValid;

    // A new copy of this prototype, owned by the caller.
    virtual cItem* clone() const;
    // The board's factory: a plain item for every colour, level and blocker until their own classes exist.
    static iBoardItem* makePrototype(cView* parent, Int color, Int level, Int block);

    // The board's side of the piece.
    cBasicItem& basic() override { return *this; }
    cControl& control() override { return *this; }
    iBoardItem* cloneItem() const override { return clone(); }
    Bool interchangeWith(iBoardItem& other) override;
    Bool fallStep() override { return fall(); }
    void matchAfter(const Float& delay) override { match(delay); }
    void destroyItem() override { destroy(); }
    void replaceItem(Int color, Int level, Int prize, Int block) override
    {
        replaceBy(eItemColor(color), eItemLevel(level), eItemPrize(prize), eItemBlock(block));
    }
    void setPrizeView(cPicture* view) override { prizeView = view; }
    std::uint64_t itemSerial() const override { return getSerial(); }
    // The picture's keys, then "Speed": how fast the piece moves, in pixels per second.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The motion toward the target cell, the interchange's end and the pending destruction.
    void process() override;
    void clicked() override;

    // Selects the piece and tells the board.
    void select() override;
    void deselect() override;
    const Bool& isSelected() const override { return m_selected; }
    // Trades places with a neighbour; the move is undone when neither piece matches.
    virtual Bool interchange(cItem& other);
    virtual Bool isInterchanging() const { return m_partner != nullptr; }
    // Fades the combo glow in (true) or out.
    void highlight(const Bool& on) override;
    // Puts a new piece into this piece's cell and releases this one.
    void replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                   const eItemBlock& block) override;
    // One falling step: the delay first, then a move into the fall cell.
    Bool fall() override;
    Bool canFall() const override;
    virtual void move(cBasicCell* cell);
    Bool isMoving() const override { return m_moving; }
    void forceFree() override;
    void setPositionBase(const Vector2& position) override;
    void openEyes(const Float& delay) override;
    void setEyesOpen(const Bool& value) override { m_eyesOpen = value; }
    virtual const Bool& isEyesOpen() const { return m_eyesOpen; }
    virtual const Bool& isBusy() const { return m_busy; }
    void setBusy(const Bool& value) override { m_busy = value; }
    using cBasicItem::getColor;
    using cBasicItem::isValid;
    using cBasicItem::match;
    using cBasicItem::setColor;
    // The matched and matching flags, then destruction after the delay.
    virtual void match(const Float& delay);
    // Destruction after the delay; later calls are ignored.
    virtual void deferredDestroy(const Float& delay);
    virtual Bool isDestroyPending() const { return m_destroyPending; }
    const Float& getDestroyDelay() const { return m_destroyDelay; }
    virtual const Int& getLevelUp() const { return m_levelUp; }
    virtual void setLevelUp(const Int& value) { m_levelUp = value; }
    virtual const UInt& getMatchLength() const { return m_matchLength; }
    void setMatchLength(const UInt& value) override { m_matchLength = value; }
    virtual const UInt& getScoreMultiplier() const { return m_scoreMultiplier; }
    void setScoreMultiplier(const UInt& value) override { m_scoreMultiplier = value; }
    const Float& getFallDelay() const override { return m_fallDelay; }
    void setFallDelay(const Float& value) override { m_fallDelay = value; }
    Bool canShowTutorial() const override { return isIdle(); }
    void checkTutorialShow() override {}
    // The prize picture the board attached.
    cPicture* prizeView = nullptr;

    // Idle: not moving, busy, interchanging or waiting to be destroyed.
    Bool isIdle() const override;
    // Takes the piece off the board: deselected, out of its cell, hidden and deferred-deleted.
    void release() override;
    // Leaves the board, replaced by its level-up piece when it has one.
    void destroy() override;
    // A copy of the match prototype of the piece's colour, a plain match without one.
    cBasicMatch* createMatch() override;

    const Float& getSpeed() const { return m_speed; }
    cComboHighlightEffect* getHighlight() const { return m_highlight; }

private:
    // Both sides of an interchange have arrived: matches to the collector, or the move undone.
    void finishInterchange();

    Float m_speed = 600.0f;
    Bool m_selected = false;
    Bool m_eyesOpen = true;
    Bool m_busy = false;
    Bool m_moving = false;
    Vector2 m_target;
    Float m_fallDelay = 0;
    cItem* m_partner = nullptr;
    // The first side of an interchange, which checks the matches; the undo brings both back without a check.
    Bool m_leader = false;
    Bool m_undoing = false;
    Bool m_destroyPending = false;
    Float m_destroyDelay = 0;
    Int m_levelUp = 0;
    UInt m_matchLength = 0;
    UInt m_scoreMultiplier = 0;
    cComboHighlightEffect* m_highlight = nullptr;
};
