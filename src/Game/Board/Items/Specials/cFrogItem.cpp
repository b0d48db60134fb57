/*
 * The frog's target scan, selection, release and jump. A pattern walk from its cell passes each
 * item to addMove. addMove trades places with the item as a trial, tests both sides for a match,
 * and keeps the item in a list sorted by creation serial. The target list is rebuilt from that
 * list and can light the board. Selecting the frog scans by force and lights the targets. Each
 * step rescans while they are shown, and releasing over a lit target calls interchange. A jump
 * trades the cells, then animates a copy of the loaded jump task. onInterchanged then ends the
 * frog's own jump where it landed.
 */
#include "src/Game/Board/Items/Specials/cFrogItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cResizeMoveTask.h"
#include "src/Game/Board/Items/Specials/itemTips.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cBoardPattern.h"
#include "src/Game/Board/cCell.h"

#include <algorithm>

namespace
{

Vector2 cursorPosition()
{
    // With no logic instance the cursor reads as the zero vector.
    cLogic* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

} // namespace

cFrogItem::cFrogItem(cView* parent) : cRollingItem(parent)
{
    // With both scales fixed at 1 the resize task only moves the frog. Its end calls
    // taskInterchangeEnd on this frog.
    m_jumpTask = new cResizeMoveTask(this);
    m_jumpTask->setMaxScale(1)->setMinScale(1);
    m_jumpTask->setFinishCallback(&cItem::taskInterchangeEnd, this);
}

cFrogItem::cFrogItem(const cFrogItem& source)
    : cRollingItem(source), m_updatePeriod(source.m_updatePeriod), m_targetsShown(source.m_targetsShown)
{
    // The copy is rebound to this frog, for both its control and its end callback.
    m_jumpTask = new cResizeMoveTask(*source.m_jumpTask);
    m_jumpTask->setControl(this);
    m_jumpTask->setFinishCallback(&cItem::taskInterchangeEnd, this);
}

cFrogItem::~cFrogItem() noexcept(false)
{
    m_moves.clear();
    m_candidates.clear();
    // The frog owns the template task. Jumps run on copies of it.
    delete m_jumpTask;
}

cFrogItem* cFrogItem::clone() const
{
    return new cFrogItem(*this);
}

void cFrogItem::loadXML(iXML* xml)
{
    Engine::guard("void cFrogItem::loadXML(iXML* _xml)", [&] {
        cRollingItem::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"UpdatePeriod"], m_updatePeriod);
        iXML* child = nullptr;
        // "JumpMoving" is optional; without it the task keeps its defaults.
        if (xml->get("JumpMoving", child))
            m_jumpTask->loadXML(child);
    });
}

void cFrogItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cRollingItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"UpdatePeriod", u"JumpMoving"});
}

void cFrogItem::checkTutorialShow()
{
    ItemTips::offer(Tip_FROG_ELEMENT, this);
}

void cFrogItem::reshowTutorial()
{
    hideHelp();
    ItemTips::reshow(Tip_FROG_ELEMENT, this);
}

// ---- Targets ----

void cFrogItem::OnPatternPoint(cBasicCell* cell, void* data, UInt)
{
    if (auto* item = dynamic_cast<cItem*>(cell->getItem()))
        static_cast<cFrogItem*>(data)->addMove(*item);
}

void cFrogItem::addMove(cItem& item)
{
    // Items that cannot be interchanged are never tried.
    if (!item.isInterchangeable())
        return;
    // The trial swap is undone before any return, so the board is unchanged after the test.
    // buildMatch is given no output and only reports whether a match exists.
    swap(item);
    const Bool theirs = item.buildMatch(nullptr);
    const Bool mine = buildMatch(nullptr);
    swap(item);
    if (!theirs && !mine)
        return;
    // The list stays sorted by serial with no duplicate item. With serials [3, 7], a new 5 goes
    // between them. A second visit to that item finds it at the lower bound and is not inserted.
    const sTarget target{&item, item.getSerial()};
    auto at = std::lower_bound(m_candidates.begin(), m_candidates.end(), target,
                               [](const sTarget& a, const sTarget& b) { return a.serial < b.serial; });
    if (at == m_candidates.end() || at->item != &item)
        m_candidates.insert(at, target);
}

void cFrogItem::searchPossibledMoves(const Bool& light, const Bool& force)
{
    Engine::guard("void cFrogItem::searchPossibledMoves(const bool& _light, const bool& _force)", [&] {
        // Candidates are rebuilt from scratch on every scan.
        m_candidates.clear();
        cBasicCell* own = getCell();
        if (own != nullptr)
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->getFrogPattern(getUpgrade())
                    .forEachPoint(own->getTable(), own->getPoint(), &cFrogItem::OnPatternPoint, this, 0);
        // Unless forced, the targets are rebuilt only when the candidate count differs from the
        // current target count.
        if (!force && m_candidates.size() == m_moves.size())
            return;
        // Lighting needs both the request and a board. The board is darkened, then the frog's cell
        // and each target's cell are lit.
        cBoard* board = light ? cBoard::getInstance() : nullptr;
        if (board != nullptr)
        {
            board->darkAllCells();
            board->lightCell(getBoardCell());
        }
        m_moves.clear();
        for (const sTarget& target : m_candidates)
        {
            // The pattern may reach the frog's own cell, and the frog is never its own target.
            if (target.item == this)
                continue;
            m_moves.push_back(target);
            if (board != nullptr)
                board->lightCell(target.item->getBoardCell());
        }
    });
}

void cFrogItem::dropStaleMoves()
{
    // A target released since the scan may be gone, and its address taken by a new item.
    std::erase_if(m_moves, [](const sTarget& target) {
        // A target stays only if its serial still matches a live view and it is still among the
        // board's items.
        return !cView::isAlive(target.item, target.serial) || boardItems.count(target.item) == 0;
    });
}

Bool cFrogItem::inMoves(const cItem* item) const
{
    return std::any_of(m_moves.begin(), m_moves.end(), [&](const sTarget& target) { return target.item == item; });
}

Bool cFrogItem::findPossibleMatch(sPossibleMove& move)
{
    return Engine::guard("bool cFrogItem::findPossibleMove(sPossibleMove& _move)", [&]() -> Bool {
        // The scan is unforced and lights nothing. Its targets are cleared afterwards, so the next
        // unforced scan rebuilds them whenever any candidate exists.
        searchPossibledMoves(false, false);
        dropStaleMoves();
        if (m_moves.empty())
            return false;
        move.first = this;
        // The first target is the one with the lowest creation serial.
        move.second = m_moves.front().item;
        m_moves.clear();
        return true;
    });
}

// ---- Press, selection and release ----

void cFrogItem::clicked()
{
    Engine::guard("void cFrogItem::clicked()", [&] {
        // A busy or invalid frog ignores the press entirely, including the base item's press.
        if (!isIdle() || !isValid())
            return;
        hideHelp();
        // The press toggles selection, and the cursor is recorded when the frog becomes selected.
        if (!isSelected())
        {
            select();
            m_cursor = cursorPosition();
        }
        else
            deselect();
        cItem::clicked();
    });
}

void cFrogItem::select()
{
    cRollingItem::select();
    // Targets are shown by a forced, lit scan only when no interchange is running and they are not
    // already shown.
    if (getInterchangeState() == 0 && !m_targetsShown && isSelected())
    {
        searchPossibledMoves(true, true);
        m_targetsShown = true;
    }
}

void cFrogItem::deselect()
{
    // Only the frog that lit the board lights it again: a frog leaving the board unselected leaves another's
    // targets shown.
    if (isSelected() || m_targetsShown)
        if (cBoard* board = cBoard::getInstance())
            board->lightAllCells();
    // State is cleared before the base deselect, so a later select scans and lights the board
    // again.
    m_targetsShown = false;
    m_moves.clear();
    cRollingItem::deselect();
}

void cFrogItem::process()
{
    Engine::guard("void cFrogItem::process()", [&] {
        // The serial is taken before the step, since the step may remove the frog. Then it is
        // checked against isAlive before the frog is touched again.
        const auto serial = getSerial();
        cRollingItem::process();
        if (cView::isAlive(this, serial) && m_targetsShown)
            searchPossibledMoves(true, false);
    });
}

void cFrogItem::unclicked()
{
    Engine::guard("void cFrogItem::unclicked()", [&] {
        if (isSelected() && !isHelpActive())
        {
            m_cursor = cursorPosition();
            // A release over the frog itself keeps it selected. Elsewhere the first target under
            // the cursor is chosen, and the frog is deselected whether or not one was found.
            if (!pointInRect(m_cursor))
            {
                dropStaleMoves();
                cItem* chosen = nullptr;
                for (const sTarget& target : m_moves)
                    if (target.item->pointInRect(m_cursor))
                    {
                        chosen = target.item;
                        break;
                    }
                if (chosen != nullptr)
                    interchange(*chosen);
                deselect();
            }
        }
        cRollingItem::unclicked();
    });
}

void cFrogItem::setPosition(const Vector2& position)
{
    if (getInterchangeState() == 1)
        setPositionBase(position);
    else
        cRollingItem::setPosition(position);
}

// ---- The jump ----

Bool cFrogItem::taskJumpProc(void* data)
{
    // Reports true once the frog is no longer interchanging.
    return !static_cast<cFrogItem*>(data)->isInterchanging();
}

Bool cFrogItem::interchange(cItem& target)
{
    return Engine::guard("bool cFrogItem::interchange(cItem& _item)", [&]() -> Bool {
        dropStaleMoves();
        // A jump is refused to the frog itself, to a target outside the last scan, or when either
        // side cannot interchange.
        if (&target == this || !inMoves(&target) || !isInterchangeable() || !target.isInterchangeable())
            return false;
        cCell* targetCell = target.getBoardCell();
        if (targetCell == nullptr)
            return false;

        // Cells and matches are traded before the animation starts, and the target slides into the
        // frog's old cell.
        tradeAndMatch(target, *targetCell);

        // Each jump animates its own copy, so the loaded template stays unchanged. The copy runs
        // for the interchange time.
        auto* jump = new cResizeMoveTask(*m_jumpTask);
        jump->setControl(this);
        jump->setFinishCallback(&cItem::taskInterchangeEnd, this);
        jump->setMoveFrom(getPosition())->setMoveTo(targetCell->getPosition())->setMoveTime(m_interchangeTime);
        // The runner task holds the runner for as long as the jump lasts.
        m_runner.setTask(new cTask(nullptr, &cFrogItem::taskJumpProc, nullptr, this));
        startAnimation(jump);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playElementMove();

        // The player's record rises only when exceeded. For example, a third jump with a record of
        // 2 sets it to 3.
        ++m_jumpCount;
        if (cPlayer* player = cPlayer::getInstance(); player != nullptr && player->getMaxUsesOfOneFrog() < m_jumpCount)
            player->setMaxUsesOfOneFrog(m_jumpCount);
        return true;
    });
}

void cFrogItem::onInterchanged()
{
    // The frog's own jump stays where it landed, match or not; as the passive side it ends as every piece does.
    if (getInterchangeState() == 1)
    {
        // Clearing the partner and start cell here ends the frog's own jump before the base end
        // runs.
        setInterchangeState(0);
        m_partner = nullptr;
        m_startCell = nullptr;
    }
    cRollingItem::onInterchanged();
}
