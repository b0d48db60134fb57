#pragma once
// The logic half of every board piece: the values the rules look at (colour, level, prize, blocker kind,
// upgrade, flags, the cell it lies in) and the rules themselves: the match test along the two axes, the
// possible-move test, the one-cell fall, release and the destruction without views. As a plain record of its
// own class it waits in the column pools and fills the logical copies of the board. It never owns its cell.
#include "engine/core/Types.h"
#include "src/Game/Board/cBasicCell.h"

class cBasicMatch;
class cMatchGraph;

// 0 to 5: the six colours. In a possible-move search 7 means any colour; as a match colour, none yet.
enum eItemColor : Int
{
    Color_Any = 7,
};

// 0: the ordinary piece of a colour; 1 and 2: the special item of that colour at that upgrade level.
enum eItemLevel : Int
{
};

enum eItemPrize : Int
{
    Prize_None = 0,
    Prize_Crystal = 1,
    Prize_Key = 2,
};

enum eItemBlock : Int
{
    Block_Free = 0,
    Block_Locked = 1,
    Block_Binded1 = 2,
    Block_Binded2 = 3,
    Block_Blocked = 4,
};

class cBasicItem
{
public:
    using eItemColor = ::eItemColor;
    using eItemLevel = ::eItemLevel;
    using eItemPrize = ::eItemPrize;
    using eItemBlock = ::eItemBlock;
    using eCellDirection = ::eCellDirection;

    // The record of a possible-move search: the colour wanted (7 any), the piece whose move makes the match
    // and the neighbour it trades places with.
    struct sPossibleMove
    {
        eItemColor color = Color_Any;
        cBasicItem* first = nullptr;
        cBasicItem* second = nullptr;
    };

    // Not matched or matching, no key claimed, automatchable, not multicolour; colour, level, prize, block and
    // upgrade 0; no cell.
    cBasicItem() = default;
    // Every value but the cell, which starts empty.
    cBasicItem(const cBasicItem& source);
    cBasicItem& operator=(const cBasicItem&) = delete;
    // Empties the cell when it still holds this piece.
    virtual ~cBasicItem() noexcept(false);

    // Leaves the cell (when it holds this piece) and deletes the piece.
    virtual void release();
    // The destruction without views: a level-2 piece of colour 3, 4 or 5 first sets off its special over the
    // board, then the piece is released. It is marked matched and matching before, so no walk comes back to it.
    virtual void destroy();
    // Marks the piece matched and matching, then destroys it.
    virtual void match();
    virtual void replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                           const eItemBlock& block);

    virtual const Bool& isMatching() const { return m_matching; }
    virtual void setMatching(const Bool& value) { m_matching = value; }
    virtual const Bool& isMatched() const { return m_matched; }
    virtual void setMatched(const Bool& value) { m_matched = value; }
    virtual const Bool& isAutomatchable() const { return m_automatchable; }
    virtual void setAutomatchable(const Bool& value) { m_automatchable = value; }
    virtual const eItemColor& getColor() const { return m_color; }
    virtual void setColor(const eItemColor& value) { m_color = value; }
    virtual const eItemPrize& getPrize() const { return m_prize; }
    virtual void setPrize(const eItemPrize& value) { m_prize = value; }
    virtual const eItemLevel& getLevel() const { return m_level; }
    virtual void setLevel(const eItemLevel& value) { m_level = value; }
    virtual const eItemBlock& getBlock() const { return m_block; }
    virtual void setBlock(const eItemBlock& value) { m_block = value; }
    // Picks the entry of the pattern list a pattern-driven special uses.
    virtual const UInt& getUpgrade() const { return m_upgrade; }
    virtual void setUpgrade(const UInt& value) { m_upgrade = value; }
    // Counts as any colour when another piece asks whether it may match with it.
    virtual const Bool& isMulticolor() const { return m_multicolor; }
    virtual void setMulticolor(const Bool& value) { m_multicolor = value; }
    // Scratch value of the snakes' path search; nothing else reads it.
    virtual const Int& getSearchState() const { return m_searchState; }
    virtual void setSearchState(const Int& value) { m_searchState = value; }
    // A locked piece a key is already heading for.
    virtual const Bool& isKeyClaimed() const { return m_keyClaimed; }
    virtual void setKeyClaimed(const Bool& value) { m_keyClaimed = value; }
    // Sets this side of the link only; the caller keeps the cell's side in step.
    virtual cBasicCell* getCell() const { return m_cell; }
    virtual void setCell(cBasicCell* cell) { m_cell = cell; }

    // Whether the piece may move into the cell: one of the four neighbours of its own, and not blocked.
    virtual Bool canMove(cBasicCell* cell) const;
    // Whether the next cell in the fall direction is empty, or holds a piece that can fall itself.
    virtual Bool canFall() const;
    // Moves the piece one cell into its cell's fall cell; false when there is none.
    virtual Bool fall();
    // Never for a locked or blocked piece or one in a run under test; always when automatchable; otherwise
    // only outside the board's match pass.
    virtual Bool isMatchable() const;
    // Free and valid.
    virtual Bool isInterchangeable() const;
    // Neither matched nor matching.
    virtual Bool isValid() const;
    virtual Bool isIdle() const { return true; }
    // Called by a match's analysis for every node.
    virtual void matchAnalyze(cBasicMatch*) {}
    // Trades cells with the other piece; both cells are relinked.
    virtual void swap(cBasicItem& other);
    // Whether trading places with a neighbour makes a match for this piece or the neighbour; fills the record.
    virtual Bool findPossibleMatch(sPossibleMove& move);
    // Whether the piece lies in a run of at least the match length along its column or row; every qualifying
    // run is added to the match when one is given. No matching flag is left set.
    virtual Bool checkMatch(cMatchGraph* match);
    // Grows the run from a neighbour through this piece in the direction; answers the run's length from this
    // piece on, 0 when the piece is already in the run.
    virtual UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match);
    // Whether this piece may match with the other: the same colour, or the other is multicolour. One-sided.
    virtual Bool canMatchingWith(const cBasicItem* with) const;
    // A new empty plain match; the caller owns it.
    virtual cBasicMatch* createMatch();
    // The piece in the neighbouring cell, null without a cell, a neighbour or a piece there.
    virtual cBasicItem* getNeighborItem(const eCellDirection& direction) const;
    virtual String _toString() const;

    // The least number of pieces in a run that matches: the tuning table's for the current act, 3 without one.
    static UInt getMatchLength();

private:
    Bool m_matched = false;
    Bool m_matching = false;
    Bool m_keyClaimed = false;
    Bool m_automatchable = true;
    eItemColor m_color = eItemColor(0);
    eItemPrize m_prize = Prize_None;
    eItemLevel m_level = eItemLevel(0);
    eItemBlock m_block = Block_Free;
    Bool m_multicolor = false;
    UInt m_upgrade = 0;
    cBasicCell* m_cell = nullptr;
    Int m_searchState = 0;
};
