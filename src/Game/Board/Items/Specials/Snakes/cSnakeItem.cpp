/*
 * Implements the drag that both snakes share. A press on an idle snake records its start cell,
 * darkens the board except the reachable region, raises the snake and starts its step machine.
 * While the drag lasts, process searches the region again each frame. Once the cursor moves onto
 * another reachable piece, it finds the shortest chain to that piece from the path end and merges
 * the chain into the selected list. followDrag turns the first selected piece into one step
 * between the selected and walked lists, and goBack feeds the reversed walk back in.
 */
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/Matches/cMatchGraph.h"
#include "src/Game/Board/cCell.h"

#include <algorithm>
#include <deque>
#include <sstream>

// Shared by every snake. While cursorSeen is false, the next steering look only takes the cursor
// as its baseline.
Vector2 cSnakeItem::lastCursorPosition;
Bool cSnakeItem::cursorSeen = false;

cSnakeItem::cSnakeItem(cView* parent) : cRollingItem(parent) {}

cSnakeItem::cSnakeItem(const cSnakeItem& source)
    : cRollingItem(source), m_pathEnd(source.m_pathEnd), m_selectedItems(source.m_selectedItems),
      m_active(source.m_active)
{
}

cSnakeItem::~cSnakeItem() noexcept(false)
{
    // A piece deleted without its release (the board's prototypes, a screen torn down) still gives its sound back.
    if (m_dragSound != nullptr)
    {
        if (cSoundManager* sounds = cSoundManager::getInstance())
            sounds->stop(m_dragSound);
        releaseSound(m_dragSound);
        m_dragSound = nullptr;
    }
}

Bool cSnakeItem::contains(const ITEMS_LIST& list, const cItem* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

void cSnakeItem::loadXML(iXML* xml)
{
    Engine::guard("void cSnakeItem::loadXML(iXML* xml_doc)", [&] { cRollingItem::loadXML(xml); });
}

// ---- Press and release ----

void cSnakeItem::clicked()
{
    Engine::guard("void cSnakeItem::clicked()", [&] {
        // A snake that is already dragging, or that still holds selected or walked pieces, is not
        // idle and ignores the press; the base press runs either way.
        if (!m_active && isIdle() && !isLocked() && cBasicItem::isValid())
        {
            hideHelp();
            select();
            if (m_dragSound != nullptr)
                if (cSoundManager* sounds = cSoundManager::getInstance())
                {
                    m_dragSound->setPaused(false);
                    sounds->play(m_dragSound);
                }
            // A press that completed a neighbour's interchange selects the snake but starts no drag.
            if (getInterchangeState() == 0)
            {
                // The start cell is set before the search because findPaths does nothing without
                // one. Forcing lights the region even when its size matches the last drag's.
                m_pathStartCell = getBoardCell();
                findPaths(true);
                setDeep(100.0f);
                setBusy(true);
                m_selectedItems.clear();
                m_active = true;
                // The path end starts on the snake, so the first chain begins with the snake
                // itself. followDrag's first step is then OnSelf, and the snake becomes the first
                // walked piece.
                m_pathEnd = this;
                waitNext();
            }
        }
        cRollingItem::clicked();
    });
}

void cSnakeItem::unclicked()
{
    Engine::guard("void cSnakeItem::unclicked()", [&] {
        if (m_dragSound != nullptr)
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->stop(m_dragSound);
        if (m_active)
        {
            if (cBoard* board = cBoard::getInstance())
                board->lightAllCells();
            m_active = false;
            // The depth raised to 100 at the press drops to 45 only when nothing is selected and
            // the walk holds at most the snake itself. Otherwise the snake stays raised while its
            // step machine goes on.
            if (m_selectedItems.empty() && m_walkedItems.size() < 2)
                setDeep(45.0f);
        }
        // The walk goes on: the step machine uses up what is still selected.
        cRollingItem::unclicked();
    });
}

// ---- Steering ----

void cSnakeItem::process()
{
    Engine::guard("void cSnakeItem::process()", [&] {
        cRollingItem::process();
        if (!m_active || isLocked())
            return;
        // Not forced, so the board is relit only when the region's size has changed.
        findPaths(false);
        cLogic* logic = cLogic::getInstance();
        if (logic == nullptr)
            return;
        const Vector2 cursor = logic->getCursorPosition();
        if (!cursorSeen)
        {
            cursorSeen = true;
            lastCursorPosition = cursor;
        }
        // The comparison is exact: a cursor that stands still triggers no search.
        if (cursor.x == lastCursorPosition.x && cursor.y == lastCursorPosition.y)
            return;
        lastCursorPosition = cursor;
        // m_pathEnd moves inside the loop, so a later cell's chain starts where the earlier chain
        // ended.
        for (cCell* cell : std::vector<cCell*>(m_reachableCells))
        {
            auto* item = dynamic_cast<cItem*>(cell->getItem());
            if (item == nullptr || item == m_pathEnd || !cell->pointInRect(cursor))
                continue;
            ITEMS_LIST path;
            // Example: with selected [A, B] and the cursor on D beyond C, the chain is [B, C, D],
            // and applyPath makes [A, B, C, D]. Dragging back onto B gives [D, C, B], which cuts
            // the selection back to [A, B].
            findPath(m_pathEnd, item, path);
            if (path.empty())
                continue;
            m_pathEnd = item;
            applyPath(m_selectedItems, path);
        }
    });
}

// ---- Searches ----

void cSnakeItem::findPaths(const Bool& force)
{
    Engine::guard("void cSnakeItem::findPaths(const Bool& force)", [&] {
        if (m_pathStartCell == nullptr)
            return;
        // Breadth-first search over cells, using the cell's visited flag 1 as the mark. Selected
        // and walked pieces also join, so the snake's own trail stays in the region.
        std::deque<cCell*> queue{m_pathStartCell};
        std::vector<cCell*> visited;
        while (!queue.empty())
        {
            cCell* from = queue.front();
            queue.pop_front();
            for (Int d = 0; d < 4; ++d)
            {
                auto* next = dynamic_cast<cCell*>(from->getNeighborCell(eCellDirection(d)));
                if (next == nullptr || next->getVisited() == 1 || next->getItem() == nullptr)
                    continue;
                auto* item = dynamic_cast<cItem*>(next->getItem());
                if (item == nullptr)
                    continue;
                if (canCreepOn(*item) || contains(m_selectedItems, item) || contains(m_walkedItems, item))
                {
                    queue.push_back(next);
                    visited.push_back(next);
                    next->setVisited(1);
                }
            }
        }
        for (cCell* cell : visited)
            cell->setVisited(0);
        // A set of cells: the start cell counts once even when the search came back to it.
        if (std::find(visited.begin(), visited.end(), m_pathStartCell) == visited.end())
            visited.push_back(m_pathStartCell);
        // The region is compared by its size only.
        if (visited.size() == m_reachableCells.size() && !force)
            return;
        if (cBoard* board = cBoard::getInstance())
        {
            board->darkAllCells();
            for (cCell* cell : visited)
                board->lightCell(cell);
        }
        m_reachableCells = std::move(visited);
    });
}

void cSnakeItem::findPath(cItem* from, cItem* target, ITEMS_LIST& path)
{
    Engine::guard("void cSnakeItem::findPath(cItem* from, cItem* target, ITEMS_LIST& path)", [&] {
        if (from == nullptr || target == nullptr)
            return;
        struct sNode
        {
            cItem* item;
            Int parent;
        };
        // The search runs outward from the target, so following parents from the found node lists
        // the chain from `from` to the target in walking order. `from` is accepted before the mark
        // and walk checks.
        std::vector<sNode> nodes{{target, -1}};
        std::size_t head = 0;
        Int found = -1;
        while (head < nodes.size() && found < 0)
        {
            const Int current = Int(head++);
            for (Int d = 0; d < 4; ++d)
            {
                auto* item = dynamic_cast<cItem*>(nodes[std::size_t(current)].item->getNeighborItem(eCellDirection(d)));
                if (item == nullptr)
                    continue;
                if (item == from)
                {
                    nodes.push_back({item, current});
                    found = Int(nodes.size()) - 1;
                    break;
                }
                if (item->getSearchState() == 1)
                    continue;
                if (canCreepOn(*item) || contains(m_selectedItems, item) || contains(m_walkedItems, item))
                {
                    nodes.push_back({item, current});
                    item->setSearchState(1);
                }
            }
        }
        // If found is still -1, nothing is pushed and the path stays empty.
        for (Int at = found; at >= 0; at = nodes[std::size_t(at)].parent)
            path.push_back(nodes[std::size_t(at)].item);
        for (const sNode& node : nodes)
            node.item->setSearchState(0);
    });
}

void cSnakeItem::applyPath(ITEMS_LIST& path_dst, ITEMS_LIST& path_src)
{
    // Works on a copy of the source. A front piece equal to the destination's last is consumed. A
    // piece listed further back pops the destination's last instead. Any other piece is appended.
    ITEMS_LIST rest = path_src;
    while (!rest.empty())
    {
        cItem* item = rest.front();
        if (!path_dst.empty() && path_dst.back() == item)
            rest.pop_front();
        else if (contains(path_dst, item))
            path_dst.pop_back();
        else
        {
            path_dst.push_back(item);
            rest.pop_front();
        }
    }
}

void cSnakeItem::validateSelected()
{
    Engine::guard("void cSnakeItem::validateSelected()", [&] {
        if (m_selectedItems.empty())
            return;
        // A chain from the path end starts with the piece the snake already stands on, so such
        // front pieces are dropped first.
        while (!m_selectedItems.empty() && !m_walkedItems.empty() && m_walkedItems.back() == m_selectedItems.front())
            m_selectedItems.pop_front();
        // The cut falls at the first piece that is not walkable-and-not-falling, not the snake,
        // and not already walked; that piece and all after it are removed.
        auto cut = std::find_if(m_selectedItems.begin(), m_selectedItems.end(), [&](cItem* item) {
            if (item == nullptr)
                return false;
            return !((canCreepOn(*item) && !item->canFall()) || item == this || contains(m_walkedItems, item));
        });
        if (cut == m_selectedItems.end())
            return;
        m_selectedItems.erase(cut, m_selectedItems.end());
        if (!m_selectedItems.empty())
            m_pathEnd = m_selectedItems.back();
        else if (!m_walkedItems.empty())
            m_pathEnd = m_walkedItems.back();
        else
            m_pathEnd = this;
    });
}

cSnakeItem::sDragStep cSnakeItem::followDrag(cItem*& head, cItem*& previous)
{
    deselect();
    validateSelected();
    if (m_selectedItems.empty())
        return {eDragStep::Wait, nullptr};
    cItem* next = m_selectedItems.front();
    // Example: with walked [S, A, B], a drag back from B to A selects [B, A]. The trimming drops
    // B; A is already walked, so B is given up and the head moves to A. On the next look A is
    // trimmed as well, and the step is Wait.
    if (contains(m_walkedItems, next))
    {
        cItem* last = m_walkedItems.back();
        m_walkedItems.pop_back();
        last->closeEyes();
        last->setMatching(false);
        head = m_walkedItems.empty() ? this : m_walkedItems.back();
        previous = nullptr;
        return {eDragStep::Back, last};
    }
    if (next == this || canCreepOn(*next))
    {
        m_selectedItems.pop_front();
        m_walkedItems.push_back(next);
        if (next != this)
            next->openEyes();
        next->setMatching(true);
        previous = head;
        head = next;
        return {next == this ? eDragStep::OnSelf : eDragStep::Forward, next};
    }
    // The chain ends at a piece that can't be walked: the path end returns to the head, so later
    // steering starts from where the snake stands.
    m_pathEnd = head;
    m_selectedItems.clear();
    return {eDragStep::End, nullptr};
}

void cSnakeItem::goBack()
{
    Engine::guard("void cSnakeItem::goBack()", [&] {
        if (m_walkedItems.empty())
            return;
        // Example: walked [S, A, B] becomes selected [B, A, S]. Each look then steps back once,
        // until only S is walked and the selection is empty.
        m_selectedItems.assign(m_walkedItems.rbegin(), m_walkedItems.rend());
        waitNext();
    });
}

void cSnakeItem::forceFree()
{
    Engine::guard("void cSnakeItem::forceFree()", [&] {
        // The walk back is queued before the drag ends, so the step machine still has the trail to
        // undo.
        goBack();
        if (m_active)
            unclicked();
        cRollingItem::forceFree();
    });
}

// ---- Rules ----

Bool cSnakeItem::isSnakeBusy() const
{
    return m_active || !m_selectedItems.empty() || !m_walkedItems.empty();
}

Bool cSnakeItem::isIdle() const
{
    return cRollingItem::isIdle() && !isSnakeBusy();
}

Bool cSnakeItem::canFall() const
{
    if (isSnakeBusy())
        return false;
    return cRollingItem::canFall();
}

Bool cSnakeItem::findPossibleMatch(sPossibleMove& move)
{
    return findPossibleMove(move);
}

Bool cSnakeItem::findPossibleMove(sPossibleMove& move)
{
    return Engine::guard("Bool cSnakeItem::findPossibleMove(sPossibleMove& _possible_move)", [&]() -> Bool {
        for (Int d = 0; d < 4; ++d)
        {
            auto* item = dynamic_cast<cItem*>(getNeighborItem(eCellDirection(d)));
            if (item != nullptr && item != this && item->isIdle() && canCreepOn(*item))
            {
                move.first = this;
                move.second = item;
                return true;
            }
        }
        return false;
    });
}

void cSnakeItem::select()
{
    cRollingItem::select();
}

void cSnakeItem::deselect()
{
    cRollingItem::deselect();
}

// ---- The linear move ----

void cSnakeItem::movingPrepare(const Vector2& target, const Float& time)
{
    // Example: moving from (0, 0) to (60, 0) in 0.3, movingProc at 0.15 sets (30, 0). Past 0.3 the
    // fraction is clamped to 1.
    m_linearElapsed = 0;
    m_linearStart = getPosition();
    m_linearTarget = target;
    m_linearDelta = Vector2(target.x - m_linearStart.x, target.y - m_linearStart.y);
    m_linearDuration = time;
}

void cSnakeItem::movingProc(const Float& dt)
{
    m_linearElapsed += dt;
    // A move without duration lands at once.
    Float f = m_linearDuration > 0 ? m_linearElapsed / m_linearDuration : 1.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    setPosition(Vector2(m_linearStart.x + m_linearDelta.x * f, m_linearStart.y + m_linearDelta.y * f));
}

// ---- Leaving the board ----

void cSnakeItem::release()
{
    Engine::guard("void cSnakeItem::release()", [&] {
        setBusy(false);
        setMatched(false);
        setMatching(false);
        m_active = false;
        // The sound is stopped, released and nulled, so the destructor does not release it a
        // second time.
        if (m_dragSound != nullptr)
        {
            if (cSoundManager* sounds = cSoundManager::getInstance())
                sounds->stop(m_dragSound);
            releaseSound(m_dragSound);
            m_dragSound = nullptr;
        }
        cRollingItem::release();
    });
}

void cSnakeItem::destroy()
{
    Engine::guard("void cSnakeItem::destroy()", [&] {
        // An active drag is ended first so the board is relit. Both lists are then emptied, so the
        // snake no longer counts as busy.
        if (m_active)
            unclicked();
        m_selectedItems.clear();
        m_walkedItems.clear();
        setBusy(false);
        setMatched(false);
        setMatching(false);
        cRollingItem::destroy();
    });
}

String cSnakeItem::_toString() const
{
    std::ostringstream text;
    text << cRollingItem::_toString() << ", Snake: " << (isSnakeBusy() ? 1 : 0);
    return text.str();
}

Vector2 cSnakeItem::cellPosition(const cItem& item)
{
    if (const cCell* cell = item.getBoardCell())
        return cell->getPosition();
    return item.getPosition();
}

void cSnakeItem::addWalkToMatch(cMatchGraph& match) const
{
    // Example: walked [S, A, B] gives S as the main node, then an arc S to A read from A's cell
    // minus S's cell, then an arc A to B.
    cItem* previous = nullptr;
    for (cItem* item : m_walkedItems)
    {
        match.addNode(item);
        if (previous == nullptr)
            match.setMainNode(item);
        else
        {
            const Vector2 from = cellPosition(*previous), to = cellPosition(*item);
            match.addArc(previous, item, cCell::getDirection(Vector2(to.x - from.x, to.y - from.y)));
        }
        previous = item;
    }
}
