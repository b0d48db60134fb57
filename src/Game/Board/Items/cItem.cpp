// The piece itself: construction and copies, loading and the prototypes of each kind, the frame with its delayed
// actions, the attached views, the flag tests, the release and the eyes. Its moves, its matching and its tips live
// beside it in cItemMoves.cpp, cItemMatch.cpp and cItemTips.cpp.
#include "src/Game/Board/Items/cItem.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/iTips.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cResizeSinusTask.h"
#include "src/Game/Board/Items/Prizes/cPrize.h"
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "src/Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/cCagedItem.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cInformalItem.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "src/Game/Board/Items/cRollingItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"

#include <sstream>

// One item record shared by all items. The destructor and release both clear it when it names the
// item going away.
cItem* cItem::freedItem = nullptr;

namespace
{
// Whether the tip on show follows this item.
Bool followedByTip(const cItem* item)
{
    // With no tips system, no item counts as followed.
    const iTips* tips = iTips::get();
    return tips != nullptr && tips->getFollowedItem() == item;
}

// A positive value from the data replaces the current one; anything else keeps it.
void takePositive(Float value, Float& field)
{
    // For example, a tuning value of 0 or -1 leaves the built-in default in place.
    if (value > 0)
        field = value;
}

// The item's own looping overlay: kept under the item, never deleted by its end. No id, no effect.
Engine::cNovaEffect* makeEffect(cItem* item, const String& id)
{
    return id.empty() ? nullptr : cEffectsManager::playEffectOnce(id, item, std::nullopt, false);
}
} // namespace

cItem::cItem(cView* parent) : cButtonPrototype(parent)
{
    // Each piece owns its own shadow as a child; copies build a separate one.
    m_shadow = new cPicture(this);
    // The pieces and their help clouds share the button pass's depth arbitration: where a cloud lies over a piece,
    // or two pieces meet on a cell's edge, only the topmost takes the pointer and the press. The copies keep it.
    setIsDeepProcessing(true);
}

// Fields not listed here, such as the partner, the start cell and the pending replacement, are not
// copied.
cItem::cItem(const cItem& source)
    : cButtonPrototype(source), cBasicItem(source), cAnimatedObject(source), m_moveProgress(source.m_moveProgress),
      m_moving(source.m_moving), m_moveFrom(source.m_moveFrom), m_moveTarget(source.m_moveTarget),
      m_speedVector(source.m_speedVector), m_movingSpeed(source.m_movingSpeed), m_acceleration(source.m_acceleration),
      m_accelerationSpeed(source.m_accelerationSpeed), m_inertionElapsed(source.m_inertionElapsed),
      m_inertionMoving(source.m_inertionMoving), m_inertionDirection(source.m_inertionDirection),
      m_inertionAmplitude(source.m_inertionAmplitude), m_inertionPhase(source.m_inertionPhase),
      m_inertionPeriod(source.m_inertionPeriod), m_inertionTime(source.m_inertionTime),
      m_inertionCycles(source.m_inertionCycles), m_eyesClock(source.m_eyesClock), m_eyesDelay(source.m_eyesDelay),
      m_eyesOpenDelay(source.m_eyesOpenDelay), m_eyesCloseDelay(source.m_eyesCloseDelay),
      m_eyesDelayedOpen(source.m_eyesDelayedOpen), m_eyesOpened(source.m_eyesOpened),
      m_eyesOpenTarget(source.m_eyesOpenTarget), m_eyesAnimationTime(source.m_eyesAnimationTime),
      m_eyesOpenedByHover(source.m_eyesOpenedByHover), m_interchangeState(source.m_interchangeState),
      m_interchangeTime(source.m_interchangeTime), m_interchangeBackTime(source.m_interchangeBackTime),
      m_interchangeProgress(source.m_interchangeProgress), m_incorrectMoveTime(source.m_incorrectMoveTime),
      m_incorrectProgress(source.m_incorrectProgress), m_shaking(source.m_shaking), m_shakeBase(source.m_shakeBase),
      m_shakeOffset(source.m_shakeOffset), m_shakeDelay(source.m_shakeDelay), m_shakeElapsed(source.m_shakeElapsed),
      m_shakeTime(source.m_shakeTime), m_destroy(source.m_destroy), m_match(source.m_match),
      m_levelUp(source.m_levelUp), m_lastMatchSize(source.m_lastMatchSize), m_busy(source.m_busy),
      m_selected(source.m_selected), m_faceState(source.m_faceState), m_scoreMultiplier(source.m_scoreMultiplier)
{
    // The 3×3 inertion frame is a plain array, so it is copied element by element.
    for (Int r = 0; r < 3; ++r)
        for (Int c = 0; c < 3; ++c)
            m_inertionFrame[r][c] = source.m_inertionFrame[r][c];
    // The copied shadow is re-parented to the copy. Without a source shadow a fresh one is made,
    // so later setPosition and setDeep calls have one to move.
    if (source.m_shadow != nullptr)
    {
        m_shadow = new cPicture(*source.m_shadow);
        m_shadow->setParent(this);
    }
    else
        m_shadow = new cPicture(this);
    if (source.m_prizeView != nullptr)
    {
        // A cPrize is copied through its own clone so that it keeps its type; any other view is
        // copied as a plain picture.
        auto* prize = dynamic_cast<const cPrize*>(source.m_prizeView);
        m_prizeView = prize != nullptr ? prize->clone() : new cPicture(*source.m_prizeView);
        m_prizeView->setParent(this);
    }
    adoptHelpCloud(source);
    if (source.m_leapTask != nullptr)
    {
        // The copied task is pointed at the copy; left as it was, it would keep driving the
        // source.
        m_leapTask = new cResizeSinusTask(*source.m_leapTask);
        m_leapTask->setControl(this);
    }
    // The upgraded look goes with every piece made from the prototype, so an upgraded piece shows on the board.
    if (source.m_overlayEffect != nullptr)
    {
        m_overlayEffect = new Engine::cNovaEffect(*source.m_overlayEffect);
        m_overlayEffect->setParent(this);
        m_overlayEffect->enable();
        m_overlayEffect->show();
        m_overlayEffect->play(false, 0, nullptr, nullptr);
    }
    // Inside this constructor the call resolves to cItem::setDeep. For example, colour 3 and level
    // 1 give a depth of 45 + 18 + 1 = 64, with the shadow at 63 and the overlay at 66.
    setDeep(45);
    // A piece on the board runs in the process set.
    enable();
    // isIdle requires this flag, so a fresh copy can become idle.
    m_ownEnabled = true;
}

cItem::~cItem() noexcept(false)
{
    // The cell is emptied only if it still holds this item, so a cell already refilled keeps its
    // new piece.
    cBasicCell* cell = getCell();
    if (cell != nullptr && cell->getItem() == this)
        cell->setItem(nullptr);
    setCell(nullptr);
    if (cBoard* board = cBoard::getInstance())
        board->removeItem(this);
    // The partner link is undone only when it is mutual.
    if (m_partner != nullptr && m_partner->m_partner == this)
        m_partner->m_partner = nullptr;
    if (freedItem == this)
        freedItem = nullptr;
    delete m_leapTask;
}

void cItem::adoptHelpCloud(const cItem& source)
{
    // An item that already has a cloud, for example one from its own data, keeps it. The callback
    // is bound to this item, not to the source.
    if (m_helpCloud != nullptr || source.m_helpCloud == nullptr)
        return;
    m_helpCloud = new cHelpCloud(*source.m_helpCloud);
    m_helpCloud->setParent(this);
    m_helpCloud->setOnActivate(&cItem::onHelpActive, this);
}

cItem* cItem::clone() const
{
    return new cItem(*this);
}

// The order decides overlapping cases. Colour 4 at level 2 is a bomb only when free; locked it is
// a cLockedItem. A free colour 4 at level 1 is a fire snake. Any other non-free block becomes a
// plain rolling piece.
iBoardItem* cItem::makePrototype(cView* parent, Int color, Int level, Int block)
{
    // The special item classes by colour and level.
    if (block == Block_Free && color == 4 && level == 2)
        return new cBombItem(parent);
    // The blocker classes.
    if (block == Block_Locked)
        return new cLockedItem(parent);
    if (block == Block_Binded1 || block == Block_Binded2)
        return new cCagedItem(parent);
    if (block == Block_Blocked)
        return new cInformalItem(parent);
    if (block != Block_Free)
        return new cRollingItem(parent);
    if (level == 1 && color == 5)
        return new cElectroSnakeItem(parent);
    if (level == 1 && color == 4)
        return new cFireSnakeItem(parent);
    return new cDraggingItem(parent);
}

Bool cItem::interchangeWith(iBoardItem& other)
{
    // Anything that is not a cItem is refused without trying.
    auto* item = dynamic_cast<cItem*>(&other);
    return item != nullptr && interchange(*item);
}

Float cItem::frameTime()
{
    cTimer* timer = cTimer::getInstance();
    // With no timer the step is 0, so no countdown or animation advances.
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

Float cItem::randomIn(const Vector2& range) const
{
    // This scales Engine::rand by 32767 onto the range. For example, range (1, 3) with a draw of
    // 16383 gives about 2.0.
    return range.x + Float(Engine::rand()) * (range.y - range.x) / 32767.0f;
}

// ---- XML ----

void cItem::loadXML(iXML* xml)
{
    Engine::guard("void cItem::loadXML(iXML* _xml)", [&] {
        // Without data the item keeps all its current settings.
        if (xml == nullptr)
            return;
        // The current values are the starting point handed to fromWString and then set back.
        UInt color = UInt(getColor());
        UInt level = UInt(getLevel());
        Bool multicolor = isMulticolor();
        Bool automatchable = isAutomatchable();
        fromWString((*xml)[u"ItemColor"], color);
        fromWString((*xml)[u"ItemLevel"], level);
        fromWString((*xml)[u"ItemMulticolor"], multicolor);
        fromWString((*xml)[u"Automachable"], automatchable);
        setColor(eItemColor(color));
        setLevel(eItemLevel(level));
        setMulticolor(multicolor);
        setAutomatchable(automatchable);

        // Speeds and times at or below 0 keep the defaults: a move must arrive and a wait must end.
        if (const cBalance* balance = cBalance::getInstance())
        {
            takePositive(balance->m_movingSpeed, m_movingSpeed);
            takePositive(balance->m_accelerationSpeed, m_accelerationSpeed);
            takePositive(balance->m_destroyDelay, m_destroy.delay);
            takePositive(balance->m_eyesAnimationTime, m_eyesAnimationTime);
            // The eye delays are taken whatever their sign; they are the ranges that randomIn
            // draws from.
            m_eyesOpenDelay = balance->m_eyesOpenDelay;
            m_eyesCloseDelay = balance->m_eyesCloseDelay;
            takePositive(balance->m_interchangeTime, m_interchangeTime);
            takePositive(balance->m_interchangeBackTime, m_interchangeBackTime);
            takePositive(balance->m_incorrectMoveTime, m_incorrectMoveTime);
        }

        iXML* child = nullptr;
        if (xml->get("Face", child))
            m_faceState.loadXML(child);
        if (xml->get("Shadow", child) && m_shadow != nullptr)
            m_shadow->loadXML(child);
        if (xml->get("ItemLeap", child))
        {
            // A new leap task replaces any earlier one.
            delete m_leapTask;
            m_leapTask = new cResizeSinusTask(this);
            m_leapTask->loadXML(child);
        }
        if (xml->get("HelpCloud", child))
        {
            delete m_helpCloud;
            m_helpCloud = new cHelpCloud(this);
            m_helpCloud->loadXML(child);
            m_helpCloud->setOnActivate(&cItem::onHelpActive, this);
        }
        if (xml->get("OverlayEffect", child))
        {
            // The upgrade-numbered alias is tried first. For example, upgrade 2 looks for
            // EffectAlias2 and falls back to EffectAlias.
            const WString numbered = u"EffectAlias" + toWString(Int(getUpgrade()));
            String id = toString((*child)[numbered]);
            if (id.empty())
                id = toString((*child)[u"EffectAlias"]);
            // An id that yields no effect leaves the earlier overlay in place.
            if (Engine::cNovaEffect* effect = makeEffect(this, id))
                m_overlayEffect = effect;
            if (Engine::cNovaEffect* effect = makeEffect(this, toString((*child)[u"BaseEffect"])))
                m_baseEffect = effect;
        }
        // The face look is set before the button reads its own keys.
        makeFace();
        // The button's keys set the depth through setDeep, which adds the colour and level term once.
        cButtonPrototype::loadXML(xml);
    });
}

void cItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cButtonPrototype::getXMLKeys(keys);
    keys.insert(keys.end(), {u"ItemColor", u"ItemLevel", u"ItemMulticolor", u"Automachable", u"Face", u"Shadow",
                             u"HelpCloud", u"ItemLeap", u"OverlayEffect"});
}

// ---- The frame ----

void cItem::process()
{
    Engine::guard("void cItem::process()", [&] {
        // A finished interchange whose partner has left the cell this item came from is forgotten.
        if (m_interchangeState != 0 && !isInterchanging() && !isIncorrectMoving() &&
            (m_partner == nullptr || m_startCell == nullptr || m_startCell->getItem() != m_partner))
        {
            // Clearing the state, start cell and partner together lets the item be interchanged
            // again.
            m_interchangeState = 0;
            m_startCell = nullptr;
            m_partner = nullptr;
        }
        cButtonPrototype::process();
        const Float dt = frameTime();
        if (m_destroy.advance(dt))
        {
            // If destroying the item disabled it, the rest of the frame is skipped.
            destroy();
            if (!isEnabled())
                return;
        }
        if (m_shaking)
            shakeProc(dt);
        if (m_match.advance(dt))
            match();
        if (m_eyesDelay > 0)
        {
            // This delayed eye change counts down before any eye animation task starts.
            m_eyesClock += dt;
            if (m_eyesClock >= m_eyesDelay)
            {
                m_eyesDelay = 0;
                if (m_eyesDelayedOpen)
                    openEyes();
                else
                    closeEyes();
            }
        }
        if (m_replace.advance(dt))
        {
            // The replacement takes this item's place, so nothing more of this frame runs on it.
            replaceBy(m_replaceColor, m_replaceLevel, m_replacePrize, m_replaceBlock);
            return;
        }
        cAnimatedObject::process();
        m_runner.process();
        // Only when no task is running does the next one start, in order of priority: interchange,
        // then the refused move, then the plain move.
        if (m_runner.getTask() == nullptr)
        {
            if (isInterchanging())
                startInterchangeTask();
            else if (isIncorrectMoving())
                m_runner.setTask(new cTask(nullptr, &cItem::taskIncorrectProc, &cItem::taskIncorrectEnd, this));
            else if (m_moving)
                startMoving(&cItem::taskMovingEnd);
        }
    });
}

// ---- Attached views ----

void cItem::setPosition(const Vector2& position)
{
    // Each attached view follows the piece, so each must be moved here when one is added.
    cButtonPrototype::setPosition(position);
    if (m_shadow != nullptr)
        m_shadow->setPosition(position);
    if (m_prizeView != nullptr)
        m_prizeView->setPosition(position);
    if (m_highlight != nullptr)
        m_highlight->setPosition(position);
    if (m_overlayEffect != nullptr)
        m_overlayEffect->setPosition(position);
    if (m_baseEffect != nullptr)
        m_baseEffect->setPosition(position);
}

void cItem::setPositionBase(const Vector2& position)
{
    // The base position is simply the position.
    setPosition(position);
}

void cItem::setRenderType(const UInt& value)
{
    cButtonPrototype::setRenderType(value);
    if (m_shadow != nullptr)
        m_shadow->setRenderType(value);
}

void cItem::setAnimFrame(UInt frame)
{
    cButtonPrototype::setAnimFrame(frame);
    if (m_prizeView != nullptr)
        m_prizeView->setAnimFrame(frame);
}

void cItem::setDeep(const Float& deep)
{
    // The colour and level term separates pieces standing at the same base depth. For example,
    // base 45 with colour 2 and level 1 gives 58; the shadow sits one below and the overlay two
    // above.
    const Float own = deep + 6.0f * Float(getColor()) + Float(getLevel());
    cButtonPrototype::setDeep(own);
    if (m_shadow != nullptr)
        m_shadow->setDeep(own - 1);
    if (m_prizeView != nullptr)
        m_prizeView->setDeep(own);
    if (m_overlayEffect != nullptr)
        m_overlayEffect->setDeep(own + 2);
}

Bool cItem::setState(const cStoredState& state)
{
    cState& own = *this;
    // Re-applying the same look returns false without redrawing.
    if (!(state.state != own))
        return false;
    own = state.state;
    setSize(state.size);
    // Another look has its own sheet of frames: the sprite is cut from it again, even when the size and the frame
    // stay as they were (a stone turning back from a roll to its face keeps frame 0 and its size).
    markDirty();
    makeTransform();
    return true;
}

void cItem::makeFace()
{
    setState(m_faceState);
    // A prize view turns to its face together with the piece.
    if (auto* prize = dynamic_cast<cPrize*>(m_prizeView))
        prize->makeFace();
}

// ---- Flag tests ----

Bool cItem::isValid() const
{
    return cBasicItem::isValid() && !m_destroy.pending && !m_replace.pending && !m_busy;
}

Bool cItem::isIdle() const
{
    // The fall test walks down the column: it comes last.
    return m_ownEnabled && !isAnimated() && !m_busy && !m_destroy.pending && !m_moving && !m_shaking && !isMatching() &&
           !m_inertionMoving && !m_replace.pending && !isInterchanging() && !isIncorrectMoving() && !canFall();
}

Bool cItem::canShowTutorial() const
{
    // Idle already means resting in the cell; valid keeps a tip away from a piece a handed-over match is about to
    // take.
    return isIdle() && isValid();
}

Bool cItem::isInterchangeable() const
{
    // Idle already means not able to fall.
    return cBasicItem::isInterchangeable() && m_interchangeState == 0 && isIdle();
}

Bool cItem::isMatchable() const
{
    if (!cBasicItem::isMatchable())
        return false;
    if (m_destroy.pending || m_busy || m_shaking || m_inertionMoving || isInterchanging() || isIncorrectMoving() ||
        isAnimated() || m_interchangeState != 0 || m_replace.pending || canFall())
        return false;
    // A key prize that the tip is following is held back from matching.
    return !(getPrize() == Prize_Key && followedByTip(this));
}

void cItem::setStopMoving()
{
    // Progress 1 marks a refused move as finished.
    m_incorrectProgress = 1;
    m_inertionMoving = false;
    m_moving = false;
    m_shaking = false;
}

String cItem::_toString() const
{
    std::ostringstream text;
    // Builds a one-line state dump from the flags that isIdle and isMatchable test.
    text << cBasicItem::_toString() << ", I-ed: " << m_interchangeState << ", I-ing: " << Int(isInterchanging())
         << ", Busy: " << Int(m_busy) << ", D-ed: " << Int(m_destroy.pending) << ", Moving: " << Int(m_moving)
         << ", Shaking: " << Int(m_shaking) << ", InertM-ing: " << Int(m_inertionMoving)
         << ", IncorM-ing: " << Int(isIncorrectMoving()) << ", R-ed: " << Int(m_replace.pending)
         << ", A-ed: " << Int(isAnimated()) << ", CanFall: " << Int(canFall()) << ", LvlUp: " << m_levelUp
         << ", Task: " << Int(const_cast<Engine::cPersonage&>(m_runner).getTask() != nullptr);
    return text.str();
}

cCell* cItem::getBoardCell() const
{
    // This is null when the item's cell is not a board cell.
    return dynamic_cast<cCell*>(getCell());
}

cItem* cItem::getNeighborBoardItem(const eCellDirection& direction) const
{
    return dynamic_cast<cItem*>(getNeighborItem(direction));
}

// ---- Release ----

void cItem::release()
{
    // The item is detached from its cell, selection, board and tips before it is hidden, disabled
    // and handed to discard.
    Engine::guard("void cItem::release()", [&] {
        cBasicCell* cell = getCell();
        if (cell != nullptr && cell->getItem() == this)
            cell->setItem(nullptr);
        setCell(nullptr);
        deselect();
        if (cBoard* board = cBoard::getInstance())
            board->removeItem(this);
        if (iTips* tips = iTips::get())
            tips->forgetItem(this);
        // The freed item must not outlive itself: a later item at the same place would take its record.
        if (freedItem == this)
            freedItem = nullptr;
        hide();
        disable();
        discard(this);
    });
}

// ---- Eyes ----

void cItem::setEyesState(const Bool& opened)
{
    // This sets the eye state with no animation; both flags agree, so a running eye task ends at
    // once.
    m_eyesOpened = opened;
    m_eyesOpenTarget = opened;
}

void cItem::openEyes()
{
    // The open is skipped while busy or falling, or when the eyes are already opening or open.
    if (!isIdle() || cBasicItem::canFall() || m_eyesOpenTarget)
        return;
    // Eyes that are fully closed start from the face frame with the clock at 0. Eyes caught
    // mid-close keep their clock and reverse from there.
    if (!m_eyesOpened)
    {
        makeFace();
        setAnimFrame(0);
        m_eyesClock = 0;
    }
    // Making the flags differ is what keeps taskEyesProc running.
    m_eyesOpened = false;
    m_eyesOpenTarget = true;
    m_runner.setTask(new cTask(nullptr, &cItem::taskEyesProc, &cItem::taskEyesEnd, this));
}

void cItem::closeEyes()
{
    if (!isIdle() || cBasicItem::canFall() || !m_eyesOpenTarget)
        return;
    if (m_eyesOpened)
    {
        makeFace();
        // Closing starts from the last frame with the clock at its full time, and the clock then
        // runs down to 0.
        setAnimFrame(framesCount() - 1);
        m_eyesClock = m_eyesAnimationTime;
    }
    m_eyesOpened = true;
    m_eyesOpenTarget = false;
    m_runner.setTask(new cTask(nullptr, &cItem::taskEyesProc, &cItem::taskEyesEnd, this));
}

void cItem::openEyesDelayed(const Float& delay)
{
    m_eyesClock = 0;
    // A delay of 0 or less draws a random one from the configured range.
    m_eyesDelay = delay > 0 ? delay : randomIn(m_eyesOpenDelay);
    m_eyesDelayedOpen = true;
}

void cItem::closeEyesDelayed(const Float& delay)
{
    m_eyesClock = 0;
    m_eyesDelay = delay > 0 ? delay : randomIn(m_eyesCloseDelay);
    m_eyesDelayedOpen = false;
}

Bool cItem::taskEyesProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    // Returns true to end the task.
    if (item->m_eyesOpenTarget == item->m_eyesOpened)
        return true;
    const Float dt = frameTime();
    // The clock runs up while opening and down while closing.
    item->m_eyesClock += item->m_eyesOpenTarget ? dt : -dt;
    if (item->m_eyesClock <= 0 || item->m_eyesClock >= item->m_eyesAnimationTime)
        return true;
    // For example, with an animation time of 0.5 and the clock at 0.25, the position is 0.5.
    item->setAnimPos(item->m_eyesClock / item->m_eyesAnimationTime);
    return false;
}

void cItem::taskEyesEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    // The end snaps to the exact end frame, whatever the last step overshot.
    item->setAnimPos(item->m_eyesOpenTarget ? 1.0f : 0.0f);
    item->m_eyesOpened = item->m_eyesOpenTarget;
    item->afterEyes(item->m_eyesOpened);
}

void cItem::afterEyes(const Bool& opened)
{
    if (opened)
    {
        // Eyes opened by hover close after a random delay once the pointer has left.
        if (getState() != Engine::BS_HOVER && m_eyesOpenedByHover)
        {
            m_eyesOpenedByHover = false;
            closeEyesDelayed(0);
        }
    }
    else if (getState() == Engine::BS_HOVER)
        openEyes();
}
