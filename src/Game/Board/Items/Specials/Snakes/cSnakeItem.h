#pragma once
// The base of the two snakes: a board piece the player never swaps but presses and drags over a chain of
// neighbouring pieces. The base owns the press and release, the darkened board with the reachable cells lit, the
// two searches (the reachable region, and the chain from the path end to the cell under the cursor), the selected
// and walked lists, the trimming before each step, the walk back and its own idle, busy and fall rules. Which
// pieces a snake may step onto, how it walks and which match it makes are left to the snake itself.
// It refers to pieces and cells it does not own; the drag sound, when a snake has one, is its own.
#include "src/Game/Board/Items/cRollingItem.h"

#include <list>
#include <vector>

class cCell;
class cMatchGraph;
class cSound;

class cSnakeItem : public cRollingItem
{
public:
    // Insertion order, removal anywhere.
    using ITEMS_LIST = std::list<cItem*>;

    explicit cSnakeItem(cView* parent);
    // The path end, the selected list and the drag flag are taken over; no start cell, region, walk or sound.
    cSnakeItem(const cSnakeItem& source);
    ~cSnakeItem() noexcept(false) override;

    cSnakeItem* clone() const override = 0;

    // Dragged, or pieces still selected or walked.
    virtual Bool isSnakeBusy() const;
    // The walk back over the whole trail: the walked list reversed becomes the selected list.
    virtual void goBack();
    // The step machine: sets the wait task whose end decides the next step.
    virtual void waitNext() = 0;
    // Whether the snake may step onto the piece.
    virtual Bool canCreepOn(const cItem& item) const = 0;
    // Hands the walked pieces to the collector as the snake's match.
    virtual void matchSelected() = 0;
    // A linear move from the current position to the target in the time; movingProc steps it.
    virtual void movingPrepare(const Vector2& target, const Float& time);
    virtual void movingProc(const Float& dt);
    // The region the snake can reach from its start cell; lit anew when its size changed or when forced.
    virtual void findPaths(const Bool& force);
    // The shortest chain of walkable or listed pieces from `from` to `target` (both included), found outward from
    // the target with neighbours tried down, left, up, right; empty when there is none.
    virtual void findPath(cItem* from, cItem* target, ITEMS_LIST& path);
    // Extends the selected list by the path, or cuts it back where the path rejoins it.
    virtual void applyPath(ITEMS_LIST& path_dst, ITEMS_LIST& path_src);
    // Drops the pieces the snake already stands on and cuts the list before the first one it may no longer walk.
    virtual void validateSelected();

    void process() override;
    void loadXML(iXML* xml) override;
    void unclicked() override;
    void clicked() override;
    // Walks back, ends the drag, then the piece's own stop.
    void forceFree() override;
    void select() override;
    void deselect() override;
    void release() override;
    void destroy() override;
    Bool canFall() const override;
    Bool isIdle() const override;
    Bool findPossibleMatch(sPossibleMove& move) override;
    // The first idle walkable neighbour, tried down, left, up, right; the wanted colour is not looked at.
    Bool findPossibleMove(sPossibleMove& move);
    String _toString() const override;

    cCell* getStartCell() const { return m_pathStartCell; }
    const std::vector<cCell*>& getReachableCells() const { return m_reachableCells; }
    cItem* getPathEnd() const { return m_pathEnd; }
    void setPathEnd(cItem* item) { m_pathEnd = item; }
    ITEMS_LIST& getSelectedItems() { return m_selectedItems; }
    ITEMS_LIST& getWalkedItems() { return m_walkedItems; }
    const Bool& isActive() const { return m_active; }
    void setActive(const Bool& value) { m_active = value; }
    cSound* getDragSound() const { return m_dragSound; }
    const Vector2& getLinearTarget() const { return m_linearTarget; }
    const Float& getLinearDuration() const { return m_linearDuration; }

    // The cursor position the previous steering step saw is shared by every snake; a new level forgets it.
    static void forgetCursor() { cursorSeen = false; }

protected:
    // What one look at the drag decided.
    enum class eDragStep
    {
        // Nothing selected is left after the trimming.
        Wait,
        // Dragged back over the trail: the last walked piece was given up (its eyes closed, no longer matching).
        Back,
        // The chain came back onto the snake itself.
        OnSelf,
        // The next piece was taken: walked, its eyes opened, matching.
        Forward,
        // The next piece may not be walked: the path ends at the head and the selection is dropped.
        End,
    };
    struct sDragStep
    {
        eDragStep step = eDragStep::Wait;
        // The piece given up or taken.
        cItem* piece = nullptr;
    };
    // One step of following the drag while pieces are selected: the snake's selection is trimmed, then the first
    // selected piece decides. head and previous are the snake's own pair, the piece it is on and the one before: a
    // step back puts the head on the last piece still walked (the snake itself when none) and forgets the previous;
    // a step on moves both. How the snake then moves, or that it waits again, is its own.
    sDragStep followDrag(cItem*& head, cItem*& previous);

    static Bool contains(const ITEMS_LIST& list, const cItem* item);
    // A piece's cell position, its own without a cell: where the pieces belong whatever their views show.
    static Vector2 cellPosition(const cItem& item);
    // The walked pieces as the match's path: the first the main node, an arc between each two in walking order with
    // its direction read from their cells.
    void addWalkToMatch(cMatchGraph& match) const;

    // The snake's cell at the press (the piece's own m_startCell belongs to its interchange).
    cCell* m_pathStartCell = nullptr;
    // Breadth-first order, the start cell last.
    std::vector<cCell*> m_reachableCells;
    cItem* m_pathEnd = nullptr;
    ITEMS_LIST m_selectedItems;
    ITEMS_LIST m_walkedItems;
    Bool m_active = false;
    cSound* m_dragSound = nullptr;

    Vector2 m_linearStart;
    Vector2 m_linearTarget;
    Vector2 m_linearDelta;
    Float m_linearElapsed = 0;
    Float m_linearDuration = 0;

    static Vector2 lastCursorPosition;
    static Bool cursorSeen;
};
