// The piece's moves: the move to a place or cell, its inertia, the fall, the leap and the forced stop; the press,
// hover and selection; the swap with a neighbour (the trade, the way there and back, the move that made nothing);
// and the shake.
#include "engine/core/Guard.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cResizeSinusTask.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"

#include <cmath>

namespace
{
// Used by the swap's half-cosine ease and by the shake's sine; the shake uses it so that one run
// spans half a sine period.
constexpr Float pi = 3.14159265f;
// A refused move: the piece goes this share of the way towards the cell and back, in this many seconds.
constexpr Float refusedNudge = 0.1f;
constexpr Float refusedNudgeTime = 0.15f;

// Local component-wise vector helpers for the move, swap and shake arithmetic below.
Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}

Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x + b.x, a.y + b.y);
}

Vector2 operator*(const Vector2& a, Float k)
{
    return Vector2(a.x * k, a.y * k);
}

Float lengthSq(const Vector2& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

// ---- Moves and falls ----

void cItem::startMoving(void (*end)(void*))
{
    // Hands the runner a three-stage move task: taskMovingStart once, taskMovingProc each frame
    // until it returns true, then the caller's end callback.
    m_runner.setTask(new cTask(&cItem::taskMovingStart, &cItem::taskMovingProc, end, this));
}

// A move to a free point that leaves the cell links alone; its end, taskMovingStop, only clears
// the moving flag, so no fall or inertia follows.
void cItem::move(const Vector2 position)
{
    m_moveTarget = position;
    startMoving(&cItem::taskMovingStop);
}

// A null cell is ignored. The old cell is emptied only if it still points at this item, so a cell
// already handed to another piece keeps that piece. The links are set both ways before the move
// starts, and taskMovingEnd then runs the fall and inertia handling.
void cItem::move(cCell* cell)
{
    if (cell == nullptr)
        return;
    cBasicCell* own = getCell();
    if (own != nullptr && own->getItem() == this)
        own->setItem(nullptr);
    setCell(cell);
    cell->setItem(this);
    m_moveTarget = cell->getPosition();
    startMoving(&cItem::taskMovingEnd);
}

// Only an idle piece that has a board cell is sent back to that cell's position, with the same end
// handling as a move to a cell.
void cItem::cancelMove()
{
    cCell* cell = getBoardCell();
    if (!isIdle() || cell == nullptr)
        return;
    m_moveTarget = cell->getPosition();
    startMoving(&cItem::taskMovingEnd);
}

// Speed and acceleration both lie along the unit direction to the target. For example, from (0,0)
// to (30,40) the length is 50 and the direction is (0.6,0.8); a moving speed of 100 gives a speed
// of (60,80). A zero-length move keeps a zero direction, so the speed is zero and the first frame
// lands at once.
void cItem::taskMovingStart(void* data)
{
    auto* item = static_cast<cItem*>(data);
    item->m_moving = true;
    item->m_moveFrom = item->getPosition();
    Vector2 dir = item->m_moveTarget - item->m_moveFrom;
    const Float sq = lengthSq(dir);
    if (sq > 0)
        dir = dir * (1.0f / std::sqrt(sq));
    item->m_speedVector = dir * item->m_movingSpeed;
    item->m_acceleration = dir * item->m_accelerationSpeed;
    if (item->getBlock() == Block_Blocked)
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playInformalMoving();
}

// Returns true once the piece stands exactly on the target. While a fall delay is left, it only
// counts the delay down and the piece stays put.
Bool cItem::taskMovingProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    const Float dt = frameTime();
    if (item->m_fallDelay > 0)
    {
        item->m_fallDelay -= dt;
        return false;
    }
    // The speed grows by acceleration times dt each frame. With speed (60,80) and dt 0.1 the step
    // is (6,8), which is 10 long; if only 5 is left, the step becomes the rest.
    if (item->m_accelerationSpeed > 0)
        item->m_speedVector = item->m_speedVector + item->m_acceleration * dt;
    const Vector2 rest = item->m_moveTarget - item->getPosition();
    Vector2 step = item->m_speedVector * dt;
    // The last step lands exactly on the target; a move with no speed left at all lands at once.
    if (lengthSq(rest) < lengthSq(step) || lengthSq(item->m_speedVector) == 0)
        step = rest;
    item->setPosition(item->getPosition() + step);
    const Vector2& at = item->getPosition();
    // A leftover within 0.001 of the target is snapped through setPositionBase, so the exact
    // equality test below can be met. setPositionBase also skips any roll an override adds to
    // setPosition.
    if (lengthSq(item->m_moveTarget - at) < 1e-6f && (at.x != item->m_moveTarget.x || at.y != item->m_moveTarget.y))
        item->setPositionBase(item->m_moveTarget);
    return item->getPosition().x == item->m_moveTarget.x && item->getPosition().y == item->m_moveTarget.y;
}

void cItem::taskMovingEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    // This must be cleared first: fall() refuses a piece whose moving flag is set.
    item->m_moving = false;
    // A fall that starts a further move ends here, so the landing sound and the inertia wait until
    // the last cell of the chain.
    if (item->canFall() && item->fall())
        return;
    if (item->m_falling)
    {
        item->m_falling = false;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playElementFalldown();
    }
    item->afterMoved();
}

void cItem::taskMovingStop(void* data)
{
    static_cast<cItem*>(data)->m_moving = false;
}

// The inertia takes the last speed vector as its direction.
void cItem::afterMoved()
{
    startInertionMove(m_speedVector);
}

// Refused for a piece that is busy or locked. With one cycle, the period equals the inertia time.
// Row 0 of the frame is the perpendicular, row 1 the unit direction and row 2 the start point. A
// zero direction still sets the task: its proc ends on the first frame, and its end snaps the
// piece to its cell.
void cItem::startInertionMove(const Vector2& direction)
{
    if (!isIdle() || isLocked())
        return;
    m_inertionCycles = 1;
    m_inertionDirection = direction;
    const Float sq = lengthSq(direction);
    if (sq > 0)
    {
        const Vector2 u = direction * (1.0f / std::sqrt(sq));
        m_inertionDirection = u;
        m_inertionPeriod = m_inertionTime / m_inertionCycles;
        const Vector2& p = getPosition();
        const Float frame[3][3] = {{-u.y, u.x, 0}, {u.x, u.y, 0}, {p.x, p.y, 1}};
        for (Int r = 0; r < 3; ++r)
            for (Int c = 0; c < 3; ++c)
                m_inertionFrame[r][c] = frame[r][c];
        m_inertionMoving = true;
        m_inertionElapsed = 0;
    }
    else
        m_inertionMoving = false;
    m_runner.setTask(new cTask(nullptr, &cItem::taskInertionMoveProc, &cItem::taskInertionMoveEnd, this));
}

// Stops at once if the piece can fall; the end callback then snaps the piece and lets it fall.
Bool cItem::taskInertionMoveProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    if (item->canFall())
        return true;
    item->m_inertionElapsed += frameTime();
    if (!item->m_inertionMoving || item->m_inertionElapsed >= item->m_inertionTime)
        return true;
    // A sine that fades linearly to zero at t. For example, with t and the period both 0.5, at e =
    // 0.25 the fade is 0.5 and the sine argument is 1 plus the phase.
    const Float e = item->m_inertionElapsed;
    const Float t = item->m_inertionTime;
    const Float s = (1 - e / t) * item->m_inertionAmplitude *
                    std::sin((item->m_inertionCycles * e / t) / item->m_inertionPeriod + item->m_inertionPhase);
    // The local point (0, s) through the frame: the start plus s along the direction.
    const Float(&f)[3][3] = item->m_inertionFrame;
    item->setPosition(Vector2(s * f[1][0] + f[2][0], s * f[1][1] + f[2][1]));
    return false;
}

// Snaps to the cell through setPositionBase, so no roll is added, and only then asks for a fall.
void cItem::taskInertionMoveEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    item->m_inertionMoving = false;
    if (cCell* cell = item->getBoardCell())
        item->setPositionBase(cell->getPosition());
    item->afterInertionMove();
}

void cItem::afterInertionMove()
{
    if (canFall())
        fall();
}

// A swap, a match, a shake or a pending destroy blocks a fall before the base rules are asked.
Bool cItem::canFall() const
{
    if (m_interchangeState != 0 || isInterchanging() || isMatching() || isMatched() || m_shaking || m_destroy.pending)
        return false;
    return cBasicItem::canFall();
}

// Each refused call during a fall delay takes one frame off the delay. The target must be a cCell.
// The falling flag lets taskMovingEnd play the landing sound once, at the end of the chain.
Bool cItem::fall()
{
    if (!canFall() || m_interchangeState != 0 || isInterchanging() || isMatching() || isMatched() || m_busy ||
        m_shaking || m_destroy.pending || m_moving)
        return false;
    if (m_fallDelay > 0)
    {
        m_fallDelay -= frameTime();
        return false;
    }
    cBasicCell* own = getCell();
    auto* target = own != nullptr ? dynamic_cast<cCell*>(own->getFallCell()) : nullptr;
    if (target == nullptr)
        return false;
    m_falling = true;
    setStopMoving();
    move(target);
    return true;
}

// The pulse is a copy of the leap template, and it starts only when no animation runs, so repeated
// leaps do not stack.
void cItem::leap()
{
    leapPrize();
    if (m_leapTask != nullptr && !isAnimated())
    {
        auto* pulse = new cResizeSinusTask(*m_leapTask);
        pulse->setControl(this);
        startAnimation(pulse);
    }
}

// Drops the press, the selection and the swap pairing, and locks the piece; setStopMoving is
// called only when no task is running.
void cItem::forceFree()
{
    unclicked();
    lock();
    deselect();
    m_interchangeState = 0;
    m_startCell = nullptr;
    m_partner = nullptr;
    if (m_runner.getTask() == nullptr)
        setStopMoving();
}

// ---- Selection and interchange ----

void cItem::clicked()
{
    cButtonPrototype::clicked();
}

void cItem::hovered()
{
    cButtonPrototype::hovered();
    // Remembers whether the hover is what opened the eyes, so unhovered closes only those eyes.
    m_eyesOpenedByHover = getState() == Engine::BS_HOVER;
    if (!m_eyesOpened && !m_eyesOpenTarget)
        openEyes();
    if (m_helpCloud != nullptr)
        m_helpCloud->wait();
}

void cItem::unhovered()
{
    // Eyes opened by a selection, or eyes still closed, are left as they are.
    if (m_eyesOpened && m_eyesOpenTarget && !m_selected && m_eyesOpenedByHover)
        closeEyesDelayed(0);
    hideHelp();
    cButtonPrototype::unhovered();
}

void cItem::disable()
{
    // The piece's own disabled flag is recorded before the base disables the control.
    m_ownEnabled = false;
    cButtonPrototype::disable();
}

// Hit test against a cell-sized box centred on the piece. The offset is turned by the piece's
// angle in radians. With a cell size of (80,80), a point 30 to the right of the centre hits and a
// point 50 to the right misses. Without a board, the base test is used.
Bool cItem::pointInRect(const Vector2& point)
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return cButtonPrototype::pointInRect(point);
    Vector2 d = point - getPosition();
    const Float a = getAngle() * 0.0174532924f;
    if (a != 0)
        d = Vector2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    const Vector2 h = board->getCellSize() * 0.5f;
    return -h.x <= d.x && d.x <= h.x && -h.y <= d.y && d.y <= h.y;
}

// Repeated calls do nothing; the board hears of each real change once.
void cItem::select()
{
    if (m_selected)
        return;
    if (!m_eyesOpened)
        openEyes();
    m_selected = true;
    if (cBoard* board = cBoard::getInstance())
        board->select(*this);
}

void cItem::deselect()
{
    if (!m_selected)
        return;
    if (m_eyesOpened)
        closeEyes();
    m_selected = false;
    if (cBoard* board = cBoard::getInstance())
        board->deselect(*this);
}

// The effect is made once, named after the colour number: colour 3 gives "TouchItem3". If it
// cannot be made, the call returns and a later call tries again. Turning it off only hides it, so
// it can be reused.
void cItem::highlight(const Bool& on)
{
    if (on)
    {
        if (m_highlight == nullptr)
        {
            cEffectsManager* effects = cEffectsManager::getInstance();
            if (effects == nullptr)
                return;
            m_highlight = effects->createEffect<cComboHighlightEffect>("TouchItem" + std::to_string(Int(getColor())));
            if (m_highlight == nullptr)
                return;
            m_highlight->setParent(this);
            m_highlight->setPosition(getPosition());
            m_highlight->enable();
        }
        m_highlight->show();
    }
    else if (m_highlight != nullptr)
        m_highlight->hide();
}

// A refusal by self, a partner without a cell or canMove is silent; pieces that cannot swap get
// the cant-move sound. True means only that the slides began, not that anything matched.
Bool cItem::interchange(cItem& item)
{
    return Engine::guard("bool cItem::interchange(cItem& _item)", [&]() -> Bool {
        cCell* cellB = item.getBoardCell();
        if (&item == this || cellB == nullptr || !canMove(cellB))
            return false;
        cGameSounds* sounds = cGameSounds::getInstance();
        if (!isInterchangeable() || !item.isInterchangeable())
        {
            if (sounds != nullptr)
                sounds->playItemCantMove();
            return false;
        }
        tradeAndMatch(item, *cellB);
        startInterchangeTask();
        if (sounds != nullptr)
            sounds->playElementMove();
        return true;
    });
}

void cItem::tradeAndMatch(cItem& item, cCell& target)
{
    // The test: the links exchanged, both matches built on them, then the links back.
    swap(item);
    cMatcher* matcher = cMatcher::getInstance();
    const eItemColor combo = matcher != nullptr ? matcher->getComboColor() : Color_Any;
    cBasicMatch* mA = createMatch();
    cBasicMatch* mB = item.createMatch();
    const Bool okA = checkMatch(mA);
    const Bool okB = item.checkMatch(mB);
    auto handOver = [&](cBasicMatch* made) {
        if (matcher != nullptr)
            matcher->addMatch(made);
        else
        {
            made->analyze();
            made->realise();
        }
    };
    // When both sides match, the move-match mark goes to the side with the combo colour, or to mA
    // if neither side has it.
    if (okA && okB)
    {
        mA->analyze();
        mB->analyze();
        cBasicMatch* carrier = mA->hasColor(combo) ? mA : (mB->hasColor(combo) ? mB : mA);
        carrier->setMoveMatch(true);
        handOver(mA);
        handOver(mB);
    }
    else if (okA)
    {
        mA->setMoveMatch(true);
        handOver(mA);
        mB->realise();
    }
    else if (okB)
    {
        mB->setMoveMatch(true);
        mA->realise();
        handOver(mB);
    }
    else
    {
        mA->realise();
        mB->realise();
    }
    // The step is taken only when a match was made, so a swap that makes nothing costs no step.
    if (okA || okB)
        if (cGame* game = cGame::getInstance())
            game->decStep();
    swap(item);

    // The partner must go first: it reads this piece's cell before this piece leaves it. The
    // partner's slide makes the partner that cell's item, so m_startCell becomes this piece's old
    // cell, and slideInto below leaves that cell to the partner.
    item.interchangedBy(*this);
    m_interchangeState = 1;
    m_partner = &item;
    m_startCell = getBoardCell();
    slideInto(&target);
}

// A null cell gives a zero delta, so the piece stays where it is. The old cell is emptied only
// while it still points at this piece.
void cItem::slideInto(cCell* cell)
{
    m_interchangeProgress = 0;
    m_interchangeFrom = getPosition();
    m_interchangeDelta = (cell != nullptr ? cell->getPosition() : getPosition()) - getPosition();
    cBasicCell* own = getCell();
    if (own != nullptr && own->getItem() == this)
        own->setItem(nullptr);
    setCell(cell);
    if (cell != nullptr)
        cell->setItem(this);
}

// State 2 marks the piece that was swapped, state 1 the one that started the swap.
void cItem::interchangedBy(cItem& item)
{
    cCell* cellA = item.getBoardCell();
    m_interchangeState = 2;
    m_partner = &item;
    m_startCell = getBoardCell();
    slideInto(cellA);
    startInterchangeTask();
}

void cItem::startInterchangeTask()
{
    m_runner.setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
}

Bool cItem::taskInterchangeProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    // The way there runs while the partner and start cell are set. The way back clears them before
    // its task starts, so it takes the back time.
    const Float time = item->m_startCell != nullptr && item->m_partner != nullptr ? item->m_interchangeTime
                                                                                  : item->m_interchangeBackTime;
    // A time of 0 or less is instant.
    if (time > 0)
        item->m_interchangeProgress += frameTime() / time;
    else
        item->m_interchangeProgress = 1;
    // Written as a negation so that a NaN progress also ends the slide.
    if (!(item->m_interchangeProgress < 1))
        item->m_interchangeProgress = 1;
    // Half-cosine ease: progress 0.25 gives k ≈ 0.146, progress 0.5 gives k = 0.5, and progress 1
    // gives k = 1.
    const Float k = 0.5f * (1 - std::cos(pi * item->m_interchangeProgress));
    item->setPosition(item->m_interchangeFrom + item->m_interchangeDelta * k);
    return item->m_interchangeProgress == 1;
}

void cItem::taskInterchangeEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    item->m_interchangeProgress = 1;
    item->onInterchanged();
}

// Each of the two pieces runs this at the end of its own slide. State 0 means the way back has
// just ended.
void cItem::onInterchanged()
{
    if (m_interchangeState == 0)
        return;
    // The cell is looked at before the partner is: only an item still in its cell is certainly alive.
    const Bool partnerStays =
        m_startCell != nullptr && m_partner != nullptr && m_startCell->getItem() == m_partner && m_partner->isValid();
    // An unmatched swap whose partner still holds the start cell pauses, then goes back.
    if (!isMatched() && partnerStays)
        incorrectMove();
    else
    {
        // The pair is done with: an item that keeps an old partner could never be pressed again.
        m_interchangeState = 0;
        m_partner = nullptr;
        m_startCell = nullptr;
    }
}

// A pause of m_incorrectMoveTime in which the piece does not move; then onIncorrectMoved starts
// the way back.
void cItem::incorrectMove()
{
    m_incorrectProgress = 0;
    m_runner.setTask(new cTask(nullptr, &cItem::taskIncorrectProc, &cItem::taskIncorrectEnd, this));
}

Bool cItem::taskIncorrectProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    if (item->m_incorrectMoveTime > 0)
        item->m_incorrectProgress += frameTime() / item->m_incorrectMoveTime;
    else
        item->m_incorrectProgress = 1;
    if (!(item->m_incorrectProgress < 1))
        item->m_incorrectProgress = 1;
    return item->m_incorrectProgress == 1;
}

void cItem::taskIncorrectEnd(void* data)
{
    static_cast<cItem*>(data)->onIncorrectMoved();
}

void cItem::onIncorrectMoved()
{
    uninterchange();
}

// Returns true when both slides back have started. While the partner is still in its pause or its
// slide nothing changes here, and the partner's own call later sends both pieces back.
Bool cItem::uninterchange()
{
    if (isLocked() || m_interchangeState == 0)
        return false;
    if (m_startCell == nullptr || m_partner == nullptr || m_startCell->getItem() != m_partner ||
        !m_partner->isValid() || m_partner->m_interchangeState == 0)
    {
        m_interchangeState = 0;
        m_startCell = nullptr;
        m_partner = nullptr;
        return false;
    }
    if (m_partner->isIncorrectMoving() || m_partner->isInterchanging())
        return false;
    // The partner leaves the start cell first, emptying it, and then this piece slides into it.
    cCell* back = m_startCell;
    const Bool moved = m_partner->uninterchangedBy(*this);
    if (moved)
        slideInto(back);
    m_interchangeState = 0;
    m_startCell = nullptr;
    m_partner = nullptr;
    if (moved)
        startInterchangeTask();
    return moved;
}

// The argument is not used. The partner is cleared before the task's first frame, so this slide
// also takes the back time.
Bool cItem::uninterchangedBy(cItem&)
{
    if (m_interchangeState == 0 || m_partner == nullptr || m_startCell == nullptr || isLocked())
        return false;
    cCell* back = m_startCell;
    m_interchangeState = 0;
    slideInto(back);
    m_partner = nullptr;
    m_startCell = nullptr;
    startInterchangeTask();
    return true;
}

// ---- Shakes ----

void cItem::shake(const Vector2& offset, const Float& time, const Float& delay)
{
    // A new shake during a shake keeps the first base, so the offsets do not build up. A piece
    // that is not shaking must be idle to start one.
    if (!m_shaking)
    {
        if (!isIdle())
            return;
        openEyes();
        m_shakeBase = getPosition();
    }
    m_shakeOffset = offset;
    m_shakeDelay = delay;
    m_shakeTime = time;
    m_shakeElapsed = 0;
    m_shaking = true;
}

// After the delay, the piece goes out to base plus offset and back once over the shake time. A
// time of 0 moves nothing and ends once the delay has passed.
void cItem::shakeProc(const Float& dt)
{
    m_shakeElapsed += dt;
    if (m_shakeElapsed > m_shakeDelay + m_shakeTime)
    {
        shakeEnd();
        return;
    }
    if (m_shakeTime > 0 && m_shakeDelay <= m_shakeElapsed)
    {
        const Float s = std::sin(pi * (m_shakeElapsed - m_shakeDelay) / m_shakeTime);
        setPosition(m_shakeBase + m_shakeOffset * s);
    }
}

// Like the end of an inertia move: the piece is snapped to its cell and then gets the same fall or
// face step.
void cItem::shakeEnd()
{
    cCell* cell = getBoardCell();
    setPositionBase(cell != nullptr ? cell->getPosition() : m_shakeBase);
    m_shaking = false;
    afterInertionMove();
}

// For example, a cell 80 to the right gives an 8-long push out and back over 0.15 s.
void cItem::nudgeTowards(const cCell& cell)
{
    shake((cell.getPosition() - getPosition()) * refusedNudge, refusedNudgeTime, 0);
}

// Only a selected piece that could move into this piece's cell is refused; it loses its selection
// and nudges towards the cell.
void cItem::refuseSelectedNeighbour()
{
    cBoard* board = cBoard::getInstance();
    auto* selected = board != nullptr ? dynamic_cast<cItem*>(board->getSelectedItem()) : nullptr;
    cCell* own = getBoardCell();
    if (selected == nullptr || selected == this || own == nullptr || !selected->canMove(own))
        return;
    selected->deselect();
    selected->nudgeTowards(*own);
}
