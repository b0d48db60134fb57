#pragma once
// The drag-line, the special of colours 1 and 3 at level 1. Pressed and dragged along its row or column, the whole
// line of items through it slides with the cursor like a belt: an item pushed out at one end comes back in at the
// other, drawn at both ends by a ghost while it crosses. Released, the line settles on whole cells; the shift stays,
// and costs a move, when it makes a match (always at upgrade 2 and above), otherwise the line glides back. A press
// without a drag leaves it selected like any piece. While a line exists its items are busy and placed by this item
// every frame; every way the item leaves (release, force-free) frees them again.
#include "src/Game/Board/Items/cRollingItem.h"

#include <map>
#include <vector>

class cCell;
class cSound;

class cDragLineItem : public cRollingItem
{
public:
    // One item of the built line: its place along the line at the press and its index, 0 for the drag-line,
    // 1, 2 ... in the drag direction, -1, -2 ... against it.
    struct sLineEntry
    {
        cItem* item = nullptr;
        Vector2 start;
        Int index = 0;
    };

    // The ghost as its child, the highlight as a child of the parent (the board).
    explicit cDragLineItem(cView* parent);
    // Direction and glide speed, copies of both pictures (the highlight under the copy's parent) and the two pull
    // sounds; no line.
    cDragLineItem(const cDragLineItem& source);
    // Frees the line, stops and releases the pull sounds and takes the highlight off the board.
    ~cDragLineItem() noexcept(false) override;

    cDragLineItem* clone() const override;
    // The rolling piece's keys, then "backSpeed" and the "HighlightLine" picture (hidden after loading).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The piece's step, then the line laid out along the cursor or the glide, the ghost and the pull sounds.
    void process() override;
    // The press: selects the item and starts the drag when it is idle, valid, unlocked and not yet dragging.
    void clicked() override;
    // The release: a dragged line settles on whole cells.
    void unclicked() override;
    void checkTutorialShow() override;
    void reshowTutorial() override;
    // The line ends where it is; the item never drags again.
    void forceFree() override;
    void afterMoved() override;
    void afterInertionMove() override;
    // Stops the pull sounds and frees a line still held, then leaves the board.
    void release() override;

    // The drag task's step and end; data is the item.
    static Bool drag(void* data);
    static void taskDragEnd(void* data);

    // Builds the line through the item along the direction and its opposite; false when it cannot be dragged.
    Bool buildLine(eCellDirection dir);
    // Settles the released line on whole cells and decides whether the shift stays.
    void stopingDrag();
    // Whether an item of the line makes a match where it lies now.
    Bool checkLineMatch();
    void finishReturned();
    // Ends the line: frees its items, hands their matches to the collector and nudges the others.
    void clearLine();

    // Whole cells in a displacement along the line, rounded half away from zero, for cells `width` wide (a width
    // below 1 counts as 1).
    static Int wholeCells(Float offset, Float width);

    const std::vector<sLineEntry>& getLine() const { return m_line; }
    const Int& getDirection() const { return m_direction; }
    const Int& getDragState() const { return m_state; }
    const Float& getOffset() const { return m_offset; }
    const Float& getTargetOffset() const { return m_targetOffset; }
    const Float& getBackSpeed() const { return m_backSpeed; }
    const Bool& isFreed() const { return m_freed; }
    cPicture* getGhost() const { return m_ghost; }
    cPicture* getHighlight() const { return m_highlight; }
    // Which pull plays: 1 forward ("BonusGoldPull2"), -1 back ("BonusGoldPull1"), 0 none. Followed with or
    // without a sound device.
    const Int& getPulling() const { return m_pulling; }

private:
    Vector2 unit() const;
    // The width of the item's own cell, truncated, never below 1.
    Float cellWidth() const;
    // Fails the line: the item is free again, the other items go back to their cells with a nudge and the blocker
    // found at each end (either may be null) leaps.
    Bool failLine(cItem* forwardBlocker, cItem* backwardBlocker);
    // One walk of buildLine; false when the line fails (blocker is then the item that stopped it, if any).
    Bool walk(eCellDirection dir, Int sign, cItem*& blocker);
    Bool inLine(const cItem* item) const;
    void layOut();
    void pullSounds(Float dt);
    void stopPullSounds();
    void hideGhost();
    // Every entry's item and the drag-line itself no longer busy; the line and its cells forgotten.
    void dropLine();

    std::vector<sLineEntry> m_line;
    std::map<Int, cCell*> m_lineCells;
    Int m_direction = 4;
    cPicture* m_ghost = nullptr;
    cPicture* m_highlight = nullptr;
    std::uint64_t m_highlightSerial = 0;
    Vector2 m_cursor;
    Vector2 m_origin;
    cSound* m_pullBackSound = nullptr;
    cSound* m_pullForwardSound = nullptr;
    Float m_offset = 0;
    Float m_previousOffset = 0;
    Float m_soundStopTimer = 0;
    Vector2 m_pressPoint;
    Float m_forwardReach = 0;
    Float m_backwardReach = 0;
    Int m_forwardCount = 0;
    Int m_backwardCount = 0;
    Float m_targetOffset = 0;
    Float m_backSpeed = 100.0f;
    Int m_state = 0;
    Bool m_freed = false;
    Int m_pulling = 0;
};
