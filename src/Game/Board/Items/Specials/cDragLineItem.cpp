/*
 * Drives a rolling piece that, once pressed and dragged past a threshold, takes hold of its whole
 * row or column and slides it with the cursor; pieces that leave one end reappear at the other.
 * clicked starts a drag task that picks a direction and has buildLine walk both ways to the board
 * edge. process turns the cursor into an offset, and layOut places the pieces and a ghost copy at
 * the wrapping end. On release, stopingDrag rounds the offset to whole cells and relinks the
 * pieces to their rotated cells, keeping the rotation only when it makes a match or the upgrade
 * allows it. The line then glides to its target, and clearLine hands the matches to the matcher.
 */
#include "src/Game/Board/Items/Specials/cDragLineItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/sound/cSound.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Game/Board/Items/Specials/itemTips.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"

#include <algorithm>
#include <cmath>

namespace
{

Vector2 minus(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}

Vector2 along(const Vector2& origin, const Vector2& u, Float p)
{
    return Vector2(origin.x + u.x * p, origin.y + u.y * p);
}

Float dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

Float length(const Vector2& v)
{
    return std::sqrt(dot(v, v));
}

Vector2 cursorPosition()
{
    cLogic* logic = cLogic::getInstance();
    return logic != nullptr ? logic->getCursorPosition() : Vector2();
}

// The position of the item's cell, or its own without one.
Vector2 home(const cItem& item)
{
    const cCell* cell = item.getBoardCell();
    return cell != nullptr ? cell->getPosition() : item.getPosition();
}

// Item and cell linked both ways.
void link(cItem* item, cCell* cell)
{
    if (item == nullptr || cell == nullptr)
        return;
    cell->setItem(item);
    item->setCell(cell);
}

// How far the line is dragged before it takes its direction.
constexpr Float directionThreshold = 20.0f;
// Seconds without movement before the pull sounds stop.
constexpr Float pullQuiet = 0.08f;

} // namespace

cDragLineItem::cDragLineItem(cView* parent) : cRollingItem(parent)
{
    // The ghost is the item's own child. The highlight is a child of the parent, so it lives in
    // the board's tree, and its serial is kept so the destructor can tell whether the board
    // already removed it.
    m_ghost = new cPicture(this);
    if (parent != nullptr)
    {
        m_highlight = new cPicture(parent);
        m_highlightSerial = m_highlight->getSerial();
    }
}

cDragLineItem::cDragLineItem(const cDragLineItem& source)
    : cRollingItem(source), m_direction(source.m_direction), m_backSpeed(source.m_backSpeed)
{
    // A copy starts with no direction (4), whatever the source's drag was doing.
    m_direction = 4;
    if (source.m_ghost != nullptr)
    {
        m_ghost = new cPicture(*source.m_ghost);
        m_ghost->setParent(this);
    }
    else
        m_ghost = new cPicture(this);
    m_ghost->hide();
    // A copy without a parent gets no highlight; every use of it checks for null.
    if (source.m_highlight != nullptr && getParent() != nullptr)
    {
        m_highlight = new cPicture(*source.m_highlight);
        m_highlight->setParent(getParent());
        m_highlight->hide();
        m_highlightSerial = m_highlight->getSerial();
    }
    if (cGameSounds* sounds = cGameSounds::getInstance())
    {
        // BonusGoldPull1 is the sound for pulling back and BonusGoldPull2 for pulling forward, as
        // pullSounds uses them.
        m_pullBackSound = sounds->createSound("BonusGoldPull1", true, false);
        m_pullForwardSound = sounds->createSound("BonusGoldPull2", true, false);
    }
}

cDragLineItem::~cDragLineItem() noexcept(false)
{
    // Line pieces lose their busy flag first, so a line cut short by the item's end leaves none of
    // them stuck.
    dropLine();
    for (cSound* sound : {m_pullBackSound, m_pullForwardSound})
        if (sound != nullptr)
        {
            stopSound(sound);
            releaseSound(sound);
        }
    m_pullBackSound = nullptr;
    m_pullForwardSound = nullptr;
    // The highlight lives in the board's tree; it goes with the item unless the board took it down first.
    if (m_highlight != nullptr && cView::isAlive(m_highlight, m_highlightSerial))
        discard(m_highlight);
    m_highlight = nullptr;
}

cDragLineItem* cDragLineItem::clone() const
{
    return new cDragLineItem(*this);
}

void cDragLineItem::loadXML(iXML* xml)
{
    Engine::guard("void cDragLineItem::loadXML(iXML* _xml)", [&] {
        cRollingItem::loadXML(xml);
        if (xml == nullptr)
            return;
        // backSpeed is the rate, in offset units per second, at which a released line glides to
        // its target in process.
        fromWString((*xml)[u"backSpeed"], m_backSpeed);
        iXML* child = nullptr;
        if (xml->get("HighlightLine", child) && m_highlight != nullptr)
            m_highlight->loadXML(child);
        // Both pictures stay hidden after loading; buildLine shows the highlight and layOut shows
        // the ghost.
        if (m_highlight != nullptr)
            m_highlight->hide();
        if (m_ghost != nullptr)
            m_ghost->hide();
    });
}

void cDragLineItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cRollingItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"backSpeed", u"HighlightLine"});
}

void cDragLineItem::checkTutorialShow()
{
    // Only colours 1 and 3 have a tip; other colours offer none.
    if (getColor() == 1)
        ItemTips::offer(Tip_DRAGGING_ELEMENT, this);
    else if (getColor() == 3)
        ItemTips::offer(Tip_DRAGGING_ELEMENT_BLUE, this);
}

void cDragLineItem::reshowTutorial()
{
    hideHelp();
    if (getColor() == 1)
        ItemTips::reshow(Tip_DRAGGING_ELEMENT, this);
    else if (getColor() == 3)
        ItemTips::reshow(Tip_DRAGGING_ELEMENT_BLUE, this);
}

Vector2 cDragLineItem::unit() const
{
    // Direction 4, or any value outside 0 to 3, means no direction yet and gives a zero vector,
    // which makes every projection onto it zero.
    if (m_direction < 0 || m_direction > 3)
        return Vector2();
    Vector2 d;
    if (const cBoard* board = cBoard::getInstance())
        d = board->getDelta(eCellDirection(m_direction));
    // Without a board, or with a zero board delta, a fixed unit table indexed by the same
    // direction is used instead.
    if (length(d) == 0)
    {
        static const Vector2 ways[4] = {Vector2(0, 1), Vector2(-1, 0), Vector2(0, -1), Vector2(1, 0)};
        return ways[m_direction];
    }
    const Float l = length(d);
    return Vector2(d.x / l, d.y / l);
}

Float cDragLineItem::cellWidth() const
{
    const cCell* cell = getBoardCell();
    const Float width = cell != nullptr ? std::trunc(cell->getSize().x) : 0;
    // Data with cells narrower than one unit would divide by zero when the line settles.
    return width < 1 ? 1 : width;
}

Int cDragLineItem::wholeCells(Float offset, Float width)
{
    // The negated test also catches a NaN width.
    if (!(width >= 1))
        width = 1;
    if (offset == 0 || !std::isfinite(offset))
        return 0;
    // Rounds half away from zero. Example: with a width of 40, an offset of 59 gives floor(1.475 +
    // 0.5) = 1 cell, and -70 gives -floor(2.25) = -2.
    const Float cells = std::floor(std::fabs(offset) / width + 0.5f);
    return offset > 0 ? Int(cells) : -Int(cells);
}

// ---- Press and drag ----

void cDragLineItem::clicked()
{
    Engine::guard("void cDragLineItem::clicked()", [&] {
        // Only an idle item with no line in progress reacts; state 1 is dragging, and state 2 is a
        // released line gliding to its target.
        if (!isIdle() || m_state != 0 || m_freed || isLocked() || !isValid())
            return;
        if (isHelpActive())
            reshowTutorial();
        else
        {
            hideHelp();
            select();
            // A press during an interchange selects the item without starting a drag.
            if (getInterchangeState() == 0)
            {
                m_cursor = cursorPosition();
                m_pressPoint = m_cursor;
                m_direction = 4;
                // The origin anchors the whole line: entries keep their offset from it, and layOut
                // places them along the direction from it.
                m_origin = getPosition();
                m_state = 1;
                setBusy(true);
                m_runner.setTask(new cTask(nullptr, &cDragLineItem::drag, &cDragLineItem::taskDragEnd, this));
            }
        }
        cItem::clicked();
    });
}

Bool cDragLineItem::drag(void* data)
{
    auto* item = static_cast<cDragLineItem*>(data);
    if (item->m_freed)
        return true;
    item->m_cursor = cursorPosition();
    // The direction is fixed once the cursor is more than 20 units from the press point. While no
    // line could be built, every step tries again with the current cursor, so the player can turn
    // to the other axis.
    if ((item->m_direction == 4 || item->m_line.empty()) &&
        length(minus(item->m_cursor, item->m_pressPoint)) > directionThreshold)
    {
        item->m_direction = Int(cCell::getDirection(minus(item->m_cursor, item->m_pressPoint)));
        if (item->buildLine(eCellDirection(item->m_direction)))
        {
            for (sLineEntry& entry : item->m_line)
                entry.item->setBusy(true);
        }
        else
            item->m_line.clear();
    }
    // Returns true once the drag is over: the item was freed, released into state 2, or sent back
    // to state 0 by failLine.
    return item->m_state != 1;
}

void cDragLineItem::taskDragEnd(void* data)
{
    auto* item = static_cast<cDragLineItem*>(data);
    // State 0 with a direction means the line failed: the item is snapped to its cell and starts
    // an inertion move along the direction.
    if (item->m_direction != 4 && item->m_state == 0)
    {
        item->setPositionBase(home(*item));
        item->startInertionMove(item->unit());
    }
    if (item->m_highlight != nullptr)
        item->m_highlight->hide();
    item->stopPullSounds();
    // A press that never chose a direction leaves the item selected.
    if (item->m_direction != 4)
        item->deselect();
}

Bool cDragLineItem::inLine(const cItem* item) const
{
    return std::any_of(m_line.begin(), m_line.end(), [&](const sLineEntry& entry) { return entry.item == item; });
}

Bool cDragLineItem::walk(eCellDirection dir, Int sign, cItem*& blocker)
{
    // Each step moves the index by sign, so forward cells get 1, 2, … and backward cells get -1,
    // -2, …; the walk goes on to the board edge.
    cBasicCell* at = getCell();
    Int index = 0;
    while (true)
    {
        auto* next = dynamic_cast<cCell*>(at->getNeighborCell(dir));
        // Reaching the board edge counts as success for this end.
        if (next == nullptr)
            return true;
        auto* item = dynamic_cast<cItem*>(next->getItem());
        if (item == nullptr)
        {
            // An empty cell takes the nearest free item lying against the fall.
            const eCellDirection up = cBasicCell::opposite(
                next->getTable() != nullptr ? next->getTable()->getFallDirection() : Direction_NextRow);
            // The search passes over busy pieces, pieces already in the line and the item itself,
            // and stops at the first piece that remains.
            for (cBasicCell* above = next->getNeighborCell(up); above != nullptr && item == nullptr;
                 above = above->getNeighborCell(up))
            {
                auto* candidate = dynamic_cast<cItem*>(above->getItem());
                if (candidate != nullptr && !candidate->isBusy() && !inLine(candidate) && candidate != this)
                    item = candidate;
            }
            // A gap that no piece can fill ends the line without a blocker.
            if (item == nullptr)
                return false;
            item->move(next);
        }
        // A piece still moving is stopped and snapped to its cell, so its start offset below is
        // measured from its resting place.
        if (item->getCell() != nullptr && (item->isMoving() || item->isInertionMoving()))
        {
            item->taskRunner().setTask(nullptr);
            item->setStopMoving();
            item->setPositionBase(next->getPosition());
        }
        index += sign;
        // An upgraded item also pulls pieces that are not interchangeable. A piece that is not
        // idle, or one that is blocked, stops the line and is reported as the blocker.
        if (!item->isIdle() || (!item->isInterchangeable() && getUpgrade() == 0) || item->getBlock() == Block_Blocked)
        {
            blocker = item;
            return false;
        }
        // start is the piece's offset from the origin; projected onto the direction, it gives the
        // piece's place along the line.
        m_line.push_back({item, minus(item->getPosition(), m_origin), index});
        if (sign > 0)
            m_forwardCount = index;
        else
            m_backwardCount = -index;
        m_lineCells[index] = next;
        at = next;
    }
}

Bool cDragLineItem::failLine(cItem* forwardBlocker, cItem* backwardBlocker)
{
    m_state = 0;
    setBusy(false);
    // Pieces already gathered go back to their cells with an inertion move along the direction,
    // and each blocker leaps.
    if (m_direction != 4)
    {
        const Vector2 u = unit();
        for (sLineEntry& entry : m_line)
        {
            if (entry.item == this)
                continue;
            entry.item->setPositionBase(home(*entry.item));
            entry.item->startInertionMove(u);
        }
        for (cItem* blocker : {forwardBlocker, backwardBlocker})
            if (blocker != nullptr)
                blocker->leap();
    }
    return false;
}

Bool cDragLineItem::buildLine(eCellDirection dir)
{
    return Engine::guard("bool cDragLineItem::buildLine(eCellDirection _dir)", [&]() -> Bool {
        m_line.clear();
        m_lineCells.clear();
        if (m_freed)
            return false;
        m_forwardReach = 0;
        m_backwardReach = 0;
        m_forwardCount = 0;
        m_backwardCount = 0;
        auto* own = getBoardCell();
        if (own == nullptr)
            return failLine(nullptr, nullptr);
        // The item itself is entry 0, at offset zero.
        m_line.push_back({this, Vector2(), 0});
        m_lineCells[0] = own;
        // Both ends are walked even when the first fails, so that a blocker at either end shows itself.
        cItem* forwardBlocker = nullptr;
        cItem* backwardBlocker = nullptr;
        const Bool forward = walk(dir, 1, forwardBlocker);
        const Bool backward = walk(cBasicCell::opposite(dir), -1, backwardBlocker);
        // A line holding only the item, with both neighbours at the edge, is refused as well.
        if (!forward || !backward || m_line.size() < 2)
            return failLine(forwardBlocker, backwardBlocker);

        // Half a cell, truncated to whole units: cells 75 wide give h = 37.
        const Float h = Float(Int(std::trunc(own->getSize().x)) / 2);
        cItem* forwardEnd = this;
        cItem* backwardEnd = this;
        for (const sLineEntry& entry : m_line)
        {
            if (entry.index == m_forwardCount)
                forwardEnd = entry.item;
            if (entry.index == -m_backwardCount)
                backwardEnd = entry.item;
        }
        // The reaches run to the outer edge of the end cells, and layOut wraps positions at these
        // limits. Example: end pieces 120 ahead and 80 behind, with h = 37, give reaches of 157
        // and 117.
        m_forwardReach = length(minus(forwardEnd->getPosition(), m_origin)) + h;
        m_backwardReach = length(minus(backwardEnd->getPosition(), m_origin)) + h;
        if (m_highlight != nullptr)
        {
            // The highlight covers the bounding box of both end cells, whichever order they lie in
            // on screen.
            const cCell* a = m_lineCells[m_forwardCount];
            const cCell* b = m_lineCells[-m_backwardCount];
            const Vector2 pa = a->getPosition(), pb = b->getPosition();
            const Vector2 ha(a->getSize().x / 2, a->getSize().y / 2), hb(b->getSize().x / 2, b->getSize().y / 2);
            const Float left = pa.x <= pb.x ? pa.x - ha.x : pb.x - hb.x;
            const Float top = pa.y <= pb.y ? pa.y - ha.y : pb.y - hb.y;
            const Float right = pa.x >= pb.x ? pa.x + ha.x : pb.x + hb.x;
            const Float bottom = pa.y >= pb.y ? pa.y + ha.y : pb.y + hb.y;
            m_highlight->setSize(Vector2(right - left, bottom - top));
            m_highlight->setPosition(Vector2((left + right) / 2, (top + bottom) / 2));
            m_highlight->show();
        }
        return true;
    });
}

// ---- The frame ----

void cDragLineItem::process()
{
    Engine::guard("void cDragLineItem::process()", [&] {
        // The serial is taken before the base step because that step may destroy the item, and
        // nothing is touched afterwards if it did.
        const auto serial = getSerial();
        cRollingItem::process();
        if (!cView::isAlive(this, serial))
            return;
        const Float dt = frameTime();
        if (m_state != 0 && m_direction != 4 && !m_line.empty())
        {
            const Vector2 u = unit();
            // While dragging, the offset is the cursor's displacement projected on the direction,
            // so sideways motion is ignored and the offset may be negative.
            if (m_state == 1)
                m_offset = dot(minus(m_cursor, m_pressPoint), u);
            else if (m_state == 2)
            {
                // Each frame moves at most dt * backSpeed toward the target. Example: offset 10,
                // target 40, backSpeed 200 and dt 0.016 give a step of 3.2, so the offset becomes
                // 13.2.
                const Float d = m_targetOffset - m_offset;
                const Float step = dt * m_backSpeed > std::fabs(d) ? std::fabs(d) : dt * m_backSpeed;
                m_offset += d > 0 ? step : -step;
                // The last step lands exactly on the target.
                if (std::fabs(m_targetOffset - m_offset) <= 0 || step == std::fabs(d))
                    m_offset = m_targetOffset;
            }
            layOut();
        }
        // Reaching the target, or losing the line, ends the glide and builds the matches.
        if (m_state == 2 && (m_offset == m_targetOffset || m_line.empty()))
            finishReturned();
        pullSounds(dt);
        // Stored after the sounds have compared it, so the next frame measures its movement
        // against this one.
        m_previousOffset = m_offset;
    });
}

void cDragLineItem::layOut()
{
    const Vector2 u = unit();
    const Float f = m_forwardReach;
    const Float b = m_backwardReach;
    // t is the whole length of the line; every position is wrapped into the range from -b to f.
    const Float t = f + b;
    const Float h = Float(Int(cellWidth()) / 2);
    const sLineEntry* ghostOf = nullptr;
    Float ghostAt = 0;
    const sLineEntry* lowGhostOf = nullptr;
    Float lowGhostAt = 0;
    for (const sLineEntry& entry : m_line)
    {
        Float p = dot(entry.start, u) + m_offset;
        // A line without length has nothing to wrap around.
        if (t > 0)
        {
            // Example: with f = 157, b = 117 and t = 274, a piece at 200 moves to 200 - ceil(43 /
            // 274) * 274 = -74 and reappears at the back end.
            if (p > f)
                p -= std::ceil((p - f) / t) * t;
            if (p < -b)
                p += std::ceil((-b - p) / t) * t;
        }
        entry.item->setPosition(along(m_origin, u, p));
        // The first piece within half a cell of the forward edge gets the ghost at p - t, its copy
        // coming in at the back. Failing that, the first piece near the back edge gets one at p +
        // t.
        if (ghostOf == nullptr && p >= f - h)
        {
            ghostOf = &entry;
            ghostAt = p - t;
        }
        if (lowGhostOf == nullptr && p <= h - b)
        {
            lowGhostOf = &entry;
            lowGhostAt = p + t;
        }
    }
    if (ghostOf == nullptr)
    {
        ghostOf = lowGhostOf;
        ghostAt = lowGhostAt;
    }
    if (m_ghost == nullptr)
        return;
    if (ghostOf == nullptr)
    {
        m_ghost->hide();
        return;
    }
    // The ghost takes the piece's properties and frame, so a piece split across both ends looks
    // whole.
    m_ghost->copyProperties(*ghostOf->item);
    m_ghost->setPosition(along(m_origin, u, ghostAt));
    m_ghost->setAnimFrame(ghostOf->item->getAnimFrame());
    m_ghost->show();
}

void cDragLineItem::pullSounds(Float dt)
{
    // Movement starts the sound for its direction, stops the other one and restarts the 0.08
    // second quiet timer.
    if (m_offset != m_previousOffset && m_state != 0)
    {
        const Bool forward = m_offset > m_previousOffset;
        cSound* start = forward ? m_pullForwardSound : m_pullBackSound;
        cSound* stop = forward ? m_pullBackSound : m_pullForwardSound;
        if (start != nullptr && !isSoundPlaying(start))
            resumeSound(start);
        if (stop != nullptr && isSoundPlaying(stop))
            stopSound(stop);
        m_pulling = forward ? 1 : -1;
        m_soundStopTimer = pullQuiet;
        return;
    }
    // Without movement the timer runs down, and the sounds stop when it reaches zero; a timer
    // already at zero stops them on every still frame.
    if (m_soundStopTimer > 0)
        m_soundStopTimer -= dt;
    if (m_soundStopTimer <= 0)
        stopPullSounds();
}

void cDragLineItem::stopPullSounds()
{
    for (cSound* sound : {m_pullBackSound, m_pullForwardSound})
        if (sound != nullptr && isSoundPlaying(sound))
            stopSound(sound);
    m_pulling = 0;
}

// ---- Release ----

void cDragLineItem::unclicked()
{
    Engine::guard("void cDragLineItem::unclicked()", [&] {
        // Only a release while dragging settles the line; in any other state the release is simply
        // passed on.
        if (m_state == 1)
            stopingDrag();
        cRollingItem::unclicked();
    });
}

void cDragLineItem::stopingDrag()
{
    m_state = 2;
    const Float width = cellWidth();
    // k is the number of whole cells the line was pulled, and n is the number of pieces in it.
    const Int k = m_line.empty() ? 0 : wholeCells(m_offset, width);
    const Int n = m_forwardCount + m_backwardCount + 1;
    auto relink = [&](auto indexOf) {
        for (sLineEntry& entry : m_line)
        {
            auto at = m_lineCells.find(indexOf(entry));
            if (at != m_lineCells.end())
                link(entry.item, at->second);
        }
    };
    if (k != 0)
        relink([&](const sLineEntry& entry) {
            // Rotated by k cells, wrapping at both ends.
            Int j = (entry.index + m_backwardCount + k) % n;
            // The remainder keeps the sign of the dividend, so negative pulls are brought back
            // into 0 to n - 1. Example: 2 behind, 3 ahead (n = 6), k = 2: the piece at 3 goes to
            // (3 + 2 + 2) % 6 - 2 = -1, and the piece at -2 goes to 0.
            if (j < 0)
                j += n;
            return j - m_backwardCount;
        });
    // The rotation is tested with the pieces already relinked, and an item with upgrade 2 or more
    // keeps any pull. A kept pull of at least one cell costs one move.
    if (getUpgrade() >= 2 || checkLineMatch())
    {
        m_targetOffset = Float(k) * width;
        if (k != 0)
            if (cGame* game = cGame::getInstance())
                game->decStep();
    }
    else
    {
        // Otherwise every piece goes back to its own cell, and the line glides back to zero.
        relink([](const sLineEntry& entry) { return entry.index; });
        m_targetOffset = 0;
    }
    if (m_highlight != nullptr)
        m_highlight->hide();
}

Bool cDragLineItem::checkLineMatch()
{
    if (m_line.empty())
        return false;
    // Busy flags are lifted only for the test and then set again, because the line still glides
    // until process ends it.
    for (sLineEntry& entry : m_line)
        entry.item->setBusy(false);
    Bool found = false;
    for (sLineEntry& entry : m_line)
        if (entry.item->buildMatch(nullptr))
        {
            found = true;
            break;
        }
    for (sLineEntry& entry : m_line)
        entry.item->setBusy(true);
    return found;
}

void cDragLineItem::finishReturned()
{
    // The offset and state are reset before the matches are built.
    m_offset = 0;
    m_state = 0;
    clearLine();
}

void cDragLineItem::clearLine()
{
    Engine::guard("void cDragLineItem::clearLine()", [&] {
        // A line that never took a direction gives no push to pieces that fail to match.
        const Vector2 u = m_direction != 4 ? unit() : Vector2();
        cMatcher* matcher = cMatcher::getInstance();
        const eItemColor combo = matcher != nullptr ? matcher->getComboColor() : Color_Any;
        for (sLineEntry& entry : m_line)
            entry.item->setBusy(false);
        // moved is the offset change since the previous frame; a piece that makes no match is put
        // back on its cell and pushed along the line by that amount.
        const Float moved = m_offset - m_previousOffset;
        std::vector<cBasicMatch*> built;
        for (sLineEntry& entry : m_line)
        {
            cItem* item = entry.item;
            if (!item->isValid())
                continue;
            cBasicMatch* made = item->createMatch();
            if (!item->buildMatch(made))
            {
                made->realise();
                item->setPositionBase(home(*item));
                item->startInertionMove(Vector2(u.x * moved, u.y * moved));
                continue;
            }
            made->analyze();
            // Matches in the matcher's combo colour become move matches; if none did, the first
            // built match is marked, so a settled line with any match always yields a move match.
            if (made->hasColor(combo))
                made->setMoveMatch(true);
            built.push_back(made);
        }
        setBusy(false);
        m_line.clear();
        m_lineCells.clear();
        if (!built.empty() &&
            std::none_of(built.begin(), built.end(), [](const cBasicMatch* m) { return m->isMoveMatch(); }))
            built.front()->setMoveMatch(true);
        for (cBasicMatch* made : built)
        {
            if (matcher != nullptr)
                matcher->addMatch(made);
            else
                made->realise();
        }
    });
}

void cDragLineItem::dropLine()
{
    // The item's own busy flag is left for release to clear.
    for (sLineEntry& entry : m_line)
        if (entry.item != this)
            entry.item->setBusy(false);
    m_line.clear();
    m_lineCells.clear();
}

void cDragLineItem::hideGhost()
{
    if (m_ghost != nullptr && cView::isValid(m_ghost))
        m_ghost->hide();
}

void cDragLineItem::forceFree()
{
    // The freed flag makes the drag task end at its next step and stops clicked and buildLine from
    // starting a new line.
    m_freed = true;
    clearLine();
    cRollingItem::forceFree();
}

void cDragLineItem::afterMoved()
{
    // Any finished move hides the ghost left by layOut.
    hideGhost();
    cRollingItem::afterMoved();
}

void cDragLineItem::afterInertionMove()
{
    hideGhost();
    cRollingItem::afterInertionMove();
}

void cDragLineItem::release()
{
    Engine::guard("void cDragLineItem::release()", [&] {
        m_state = 0;
        stopPullSounds();
        // A line still held would leave its items busy for good: they could never fall, match or rest again.
        if (!m_line.empty())
        {
            dropLine();
            if (m_highlight != nullptr)
                m_highlight->hide();
            hideGhost();
        }
        setBusy(false);
        cRollingItem::release();
    });
}
