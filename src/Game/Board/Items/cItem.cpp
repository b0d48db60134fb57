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
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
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
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"

#include <cmath>
#include <sstream>

cItem* cItem::freedItem = nullptr;

namespace
{
constexpr Float pi = 3.14159265f;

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

// The tip on show, when it follows this item.
cBlockingTip* tipOn(const cItem* item)
{
    cTutorials* tips = cTutorials::getInstance();
    cBlockingTip* view = tips != nullptr ? tips->getCurrentView() : nullptr;
    return view != nullptr && view->getItem() == item ? view : nullptr;
}

// A positive value from the data replaces the current one; anything else keeps it.
void takePositive(Float value, Float& field)
{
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
    m_shadow = new cPicture(this);
}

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
    for (Int r = 0; r < 3; ++r)
        for (Int c = 0; c < 3; ++c)
            m_inertionFrame[r][c] = source.m_inertionFrame[r][c];
    if (source.m_shadow != nullptr)
    {
        m_shadow = new cPicture(*source.m_shadow);
        m_shadow->setParent(this);
    }
    else
        m_shadow = new cPicture(this);
    if (source.m_prizeView != nullptr)
    {
        auto* prize = dynamic_cast<const cPrize*>(source.m_prizeView);
        m_prizeView = prize != nullptr ? prize->clone() : new cPicture(*source.m_prizeView);
        m_prizeView->setParent(this);
    }
    adoptHelpCloud(source);
    if (source.m_leapTask != nullptr)
    {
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
    setDeep(45);
    // A piece on the board runs in the process set.
    enable();
    m_ownEnabled = true;
}

cItem::~cItem() noexcept(false)
{
    cBasicCell* cell = getCell();
    if (cell != nullptr && cell->getItem() == this)
        cell->setItem(nullptr);
    setCell(nullptr);
    if (cBoard* board = cBoard::getInstance())
        board->removeItem(this);
    if (m_partner != nullptr && m_partner->m_partner == this)
        m_partner->m_partner = nullptr;
    if (freedItem == this)
        freedItem = nullptr;
    delete m_leapTask;
}

void cItem::adoptHelpCloud(const cItem& source)
{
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
    auto* item = dynamic_cast<cItem*>(&other);
    return item != nullptr && interchange(*item);
}

Float cItem::frameTime()
{
    cTimer* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

Float cItem::randomIn(const Vector2& range) const
{
    return range.x + Float(Engine::rand()) * (range.y - range.x) / 32767.0f;
}

// ---- XML ----

void cItem::loadXML(iXML* xml)
{
    Engine::guard("void cItem::loadXML(iXML* _xml)", [&] {
        if (xml == nullptr)
            return;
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
            const WString numbered = u"EffectAlias" + toWString(Int(getUpgrade()));
            String id = toString((*child)[numbered]);
            if (id.empty())
                id = toString((*child)[u"EffectAlias"]);
            if (Engine::cNovaEffect* effect = makeEffect(this, id))
                m_overlayEffect = effect;
            if (Engine::cNovaEffect* effect = makeEffect(this, toString((*child)[u"BaseEffect"])))
                m_baseEffect = effect;
        }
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
            m_interchangeState = 0;
            m_startCell = nullptr;
            m_partner = nullptr;
        }
        cButtonPrototype::process();
        const Float dt = frameTime();
        if (m_destroy.advance(dt))
        {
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
            replaceBy(m_replaceColor, m_replaceLevel, m_replacePrize, m_replaceBlock);
            return;
        }
        cAnimatedObject::process();
        m_runner.process();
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
    if (!(state.state != own))
        return false;
    own = state.state;
    setSize(state.size);
    makeTransform();
    return true;
}

void cItem::makeFace()
{
    setState(m_faceState);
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
    return !(getPrize() == Prize_Key && tipOn(this) != nullptr);
}

void cItem::setStopMoving()
{
    m_incorrectProgress = 1;
    m_inertionMoving = false;
    m_moving = false;
    m_shaking = false;
}

String cItem::_toString() const
{
    std::ostringstream text;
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
    return dynamic_cast<cCell*>(getCell());
}

cItem* cItem::getNeighborBoardItem(const eCellDirection& direction) const
{
    return dynamic_cast<cItem*>(getNeighborItem(direction));
}

// ---- Release ----

void cItem::release()
{
    Engine::guard("void cItem::release()", [&] {
        cBasicCell* cell = getCell();
        if (cell != nullptr && cell->getItem() == this)
            cell->setItem(nullptr);
        setCell(nullptr);
        deselect();
        if (cBoard* board = cBoard::getInstance())
            board->removeItem(this);
        if (cBlockingTip* tip = tipOn(this))
            tip->setItem(nullptr);
        // The freed item must not outlive itself: a later item at the same place would take its record.
        if (freedItem == this)
            freedItem = nullptr;
        hide();
        disable();
        discard(this);
    });
}

// ---- Moves and falls ----

void cItem::startMoving(void (*end)(void*))
{
    m_runner.setTask(new cTask(&cItem::taskMovingStart, &cItem::taskMovingProc, end, this));
}

void cItem::move(const Vector2 position)
{
    m_moveTarget = position;
    startMoving(&cItem::taskMovingStop);
}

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

void cItem::cancelMove()
{
    cCell* cell = getBoardCell();
    if (!isIdle() || cell == nullptr)
        return;
    m_moveTarget = cell->getPosition();
    startMoving(&cItem::taskMovingEnd);
}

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

Bool cItem::taskMovingProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    const Float dt = frameTime();
    if (item->m_fallDelay > 0)
    {
        item->m_fallDelay -= dt;
        return false;
    }
    if (item->m_accelerationSpeed > 0)
        item->m_speedVector = item->m_speedVector + item->m_acceleration * dt;
    const Vector2 rest = item->m_moveTarget - item->getPosition();
    Vector2 step = item->m_speedVector * dt;
    // The last step lands exactly on the target; a move with no speed left at all lands at once.
    if (lengthSq(rest) < lengthSq(step) || lengthSq(item->m_speedVector) == 0)
        step = rest;
    item->setPosition(item->getPosition() + step);
    const Vector2& at = item->getPosition();
    if (lengthSq(item->m_moveTarget - at) < 1e-6f && (at.x != item->m_moveTarget.x || at.y != item->m_moveTarget.y))
        item->setPositionBase(item->m_moveTarget);
    return item->getPosition().x == item->m_moveTarget.x && item->getPosition().y == item->m_moveTarget.y;
}

void cItem::taskMovingEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    item->m_moving = false;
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

void cItem::afterMoved()
{
    startInertionMove(m_speedVector);
}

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

Bool cItem::taskInertionMoveProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    if (item->canFall())
        return true;
    item->m_inertionElapsed += frameTime();
    if (!item->m_inertionMoving || item->m_inertionElapsed >= item->m_inertionTime)
        return true;
    const Float e = item->m_inertionElapsed;
    const Float t = item->m_inertionTime;
    const Float s = (1 - e / t) * item->m_inertionAmplitude *
                    std::sin((item->m_inertionCycles * e / t) / item->m_inertionPeriod + item->m_inertionPhase);
    // The local point (0, s) through the frame: the start plus s along the direction.
    const Float(&f)[3][3] = item->m_inertionFrame;
    item->setPosition(Vector2(s * f[1][0] + f[2][0], s * f[1][1] + f[2][1]));
    return false;
}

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

Bool cItem::canFall() const
{
    if (m_interchangeState != 0 || isInterchanging() || isMatching() || isMatched() || m_shaking || m_destroy.pending)
        return false;
    return cBasicItem::canFall();
}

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
    m_eyesOpenedByHover = getState() == Engine::BS_HOVER;
    if (!m_eyesOpened && !m_eyesOpenTarget)
        openEyes();
    if (m_helpCloud != nullptr)
        m_helpCloud->wait();
}

void cItem::unhovered()
{
    if (m_eyesOpened && m_eyesOpenTarget && !m_selected && m_eyesOpenedByHover)
        closeEyesDelayed(0);
    hideHelp();
    cButtonPrototype::unhovered();
}

void cItem::disable()
{
    m_ownEnabled = false;
    cButtonPrototype::disable();
}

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
    if (okA || okB)
        if (cGame* game = cGame::getInstance())
            game->decStep();
    swap(item);

    item.interchangedBy(*this);
    m_interchangeState = 1;
    m_partner = &item;
    m_startCell = getBoardCell();
    m_interchangeProgress = 0;
    m_interchangeFrom = getPosition();
    m_interchangeDelta = target.getPosition() - getPosition();
    cBasicCell* own = getCell();
    if (own != nullptr && own->getItem() == this)
        own->setItem(nullptr);
    setCell(&target);
    target.setItem(this);
}

void cItem::interchangedBy(cItem& item)
{
    cCell* cellA = item.getBoardCell();
    m_interchangeState = 2;
    m_partner = &item;
    m_startCell = getBoardCell();
    m_interchangeProgress = 0;
    m_interchangeFrom = getPosition();
    m_interchangeDelta = (cellA != nullptr ? cellA->getPosition() : getPosition()) - getPosition();
    cBasicCell* own = getCell();
    if (own != nullptr && own->getItem() == this)
        own->setItem(nullptr);
    setCell(cellA);
    if (cellA != nullptr)
        cellA->setItem(this);
    startInterchangeTask();
}

void cItem::startInterchangeTask()
{
    m_runner.setTask(new cTask(nullptr, &cItem::taskInterchangeProc, &cItem::taskInterchangeEnd, this));
}

Bool cItem::taskInterchangeProc(void* data)
{
    auto* item = static_cast<cItem*>(data);
    const Float time = item->m_startCell != nullptr && item->m_partner != nullptr ? item->m_interchangeTime
                                                                                  : item->m_interchangeBackTime;
    // A time of 0 or less is instant.
    if (time > 0)
        item->m_interchangeProgress += frameTime() / time;
    else
        item->m_interchangeProgress = 1;
    if (!(item->m_interchangeProgress < 1))
        item->m_interchangeProgress = 1;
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

void cItem::onInterchanged()
{
    if (m_interchangeState == 0)
        return;
    // The cell is looked at before the partner is: only an item still in its cell is certainly alive.
    const Bool partnerStays =
        m_startCell != nullptr && m_partner != nullptr && m_startCell->getItem() == m_partner && m_partner->isValid();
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
    cCell* back = m_startCell;
    const Bool moved = m_partner->uninterchangedBy(*this);
    if (moved)
    {
        m_interchangeProgress = 0;
        m_interchangeFrom = getPosition();
        m_interchangeDelta = back->getPosition() - getPosition();
        cBasicCell* own = getCell();
        if (own != nullptr && own->getItem() == this)
            own->setItem(nullptr);
        setCell(back);
        back->setItem(this);
    }
    m_interchangeState = 0;
    m_startCell = nullptr;
    m_partner = nullptr;
    if (moved)
        startInterchangeTask();
    return moved;
}

Bool cItem::uninterchangedBy(cItem&)
{
    if (m_interchangeState == 0 || m_partner == nullptr || m_startCell == nullptr || isLocked())
        return false;
    cCell* back = m_startCell;
    m_interchangeState = 0;
    m_interchangeProgress = 0;
    m_interchangeFrom = getPosition();
    m_interchangeDelta = back->getPosition() - getPosition();
    cBasicCell* own = getCell();
    if (own != nullptr && own->getItem() == this)
        own->setItem(nullptr);
    setCell(back);
    back->setItem(this);
    m_partner = nullptr;
    m_startCell = nullptr;
    startInterchangeTask();
    return true;
}

// ---- Match, destruction and replacement ----

Bool cItem::checkMatch(cMatchGraph* match)
{
    if (cBoard* board = cBoard::getInstance(); board != nullptr && (board->isStarting() || board->isFinishing()))
        return false;
    if (!isMatchable() || canFall())
        return false;
    return cBasicItem::checkMatch(match);
}

UInt cItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    if (cBoard* board = cBoard::getInstance(); board != nullptr && (board->isStarting() || board->isFinishing()))
        return 0;
    if (!isMatchable() || canFall())
        return 0;
    return cBasicItem::continueMatch(direction, from, match);
}

cBasicMatch* cItem::createMatch()
{
    if (cMatcher* matcher = cMatcher::getInstance())
        if (cBasicMatch* made = matcher->createMatch<cTypicalMatch>("TypicalMatch" + std::to_string(Int(getColor()))))
            return made;
    return cBasicItem::createMatch();
}

Bool cItem::match(const Float& delay)
{
    setMatched(true);
    setMatching(true);
    // Asked again while waiting, the wait starts over, lengthened by the new delay.
    m_match.arm();
    if (delay > 0)
        m_match.delay += delay;
    return true;
}

void cItem::match()
{
    setMatched(true);
    setMatching(true);
    if (freedItem == this)
        if (cPlayer* player = cPlayer::getInstance(); player != nullptr && !player->getFreeCatchedWithOneMove())
            player->setFreeCatchedWithOneMove(true);
    deferredDestroy(0);
}

void cItem::deferredDestroy(const Float& delay)
{
    if (m_destroy.pending)
        return;
    m_destroy.arm();
    if (delay > 0)
        m_destroy.delay += delay;
}

void cItem::destroy()
{
    Engine::guard("void cItem::destroy()", [&] {
        cBoard* board = cBoard::getInstance();
        if (auto* prize = dynamic_cast<cPrize*>(m_prizeView))
            prize->destroy();
        if (m_prizeView != nullptr)
            m_prizeView->hide();
        // A free item that no match took scores on its own; matched items were scored by the collector.
        if (!isMatched() && getBlock() == Block_Free)
        {
            const cBalance* balance = cBalance::getInstance();
            const Long score = balance != nullptr ? Long(balance->getMatchScore(UInt(getLevel()), getUpgrade())) *
                                                        (m_scoreMultiplier + 1)
                                                  : 0;
            if (cGame* game = cGame::getInstance())
                game->addScore(score);
            cCell* cell = getBoardCell();
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->showSingleScores(UInt(getBlock()), cell != nullptr ? cell->getPosition() : getPosition(),
                                          score);
        }
        if (m_levelUp != 0)
        {
            const Int next = Int(getLevel()) + m_levelUp;
            if (next > 0 && board != nullptr && board->isItemAvailable(getColor(), eItemLevel(next)))
            {
                if (next == 2)
                    board->putMaximumUpdate(Int(getColor()));
                replaceBy(getColor(), eItemLevel(next), Prize_None, Block_Free);
                return;
            }
        }
        cBasicCell* cell = getCell();
        if (cell != nullptr && board != nullptr && cell->getTable() != nullptr)
        {
            const eCellDirection up = cBasicCell::opposite(cell->getTable()->getFallDirection());
            cBasicCell* above = cell->getNeighborCell(up);
            if (above != nullptr)
                if (auto* item = dynamic_cast<cItem*>(above->getItem()))
                    item->setFallDelay(Float(above->getColumn()) * board->getCalFallDelay());
        }
        release();
    });
}

void cItem::deferredReplaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                              const eItemBlock& block, const Float& delay)
{
    if (m_replace.pending)
        return;
    m_replaceColor = color;
    m_replaceLevel = level;
    m_replacePrize = prize;
    m_replaceBlock = block;
    m_replace.delay = delay;
    m_replace.arm();
}

void cItem::replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                      const eItemBlock& block)
{
    Engine::guard("void cItem::replaceBy(...)", [&] {
        if (cBoard* board = cBoard::getInstance())
            board->fillCell(getBoardCell(), color, level, prize, block);
        release();
    });
}

// ---- Eyes ----

void cItem::setEyesState(const Bool& opened)
{
    m_eyesOpened = opened;
    m_eyesOpenTarget = opened;
}

void cItem::openEyes()
{
    if (!isIdle() || cBasicItem::canFall() || m_eyesOpenTarget)
        return;
    if (!m_eyesOpened)
    {
        makeFace();
        setAnimFrame(0);
        m_eyesClock = 0;
    }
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
    if (item->m_eyesOpenTarget == item->m_eyesOpened)
        return true;
    const Float dt = frameTime();
    item->m_eyesClock += item->m_eyesOpenTarget ? dt : -dt;
    if (item->m_eyesClock <= 0 || item->m_eyesClock >= item->m_eyesAnimationTime)
        return true;
    item->setAnimPos(item->m_eyesClock / item->m_eyesAnimationTime);
    return false;
}

void cItem::taskEyesEnd(void* data)
{
    auto* item = static_cast<cItem*>(data);
    item->setAnimPos(item->m_eyesOpenTarget ? 1.0f : 0.0f);
    item->m_eyesOpened = item->m_eyesOpenTarget;
    item->afterEyes(item->m_eyesOpened);
}

void cItem::afterEyes(const Bool& opened)
{
    if (opened)
    {
        if (getState() != Engine::BS_HOVER && m_eyesOpenedByHover)
        {
            m_eyesOpenedByHover = false;
            closeEyesDelayed(0);
        }
    }
    else if (getState() == Engine::BS_HOVER)
        openEyes();
}

// ---- Shakes ----

void cItem::shake(const Vector2& offset, const Float& time, const Float& delay)
{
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

void cItem::shakeEnd()
{
    cCell* cell = getBoardCell();
    setPositionBase(cell != nullptr ? cell->getPosition() : m_shakeBase);
    m_shaking = false;
    afterInertionMove();
}

// ---- Tips and the help cloud ----

void cItem::leapPrize()
{
    if (auto* prize = dynamic_cast<cPrize*>(m_prizeView))
        prize->leap();
}

void cItem::checkTutorialShow()
{
    Engine::guard("void cItem::checkTutorialShow()", [&] {
        cTutorials* tips = cTutorials::getInstance();
        if (getPrize() == Prize_Crystal)
        {
            if (tips != nullptr && tips->getCurrentView() != nullptr)
                return;
            cGame* game = cGame::getInstance();
            if (game != nullptr && game->getProgressBar()->showReminder())
                leapPrize();
        }
        else if (getPrize() == Prize_Key)
        {
            if (tips == nullptr || !tips->isPossible(Tip_CAGE_ELEMENT))
                return;
            auto* lock = dynamic_cast<cItem*>(cBoard::getNeerLockedItem(getPosition()));
            if (lock != nullptr)
                tips->tryShowTip(Tip_CAGE_ELEMENT, lock, getPosition(), false);
        }
    });
}

Bool cItem::isHelpActive() const
{
    return m_helpCloud != nullptr && m_helpCloud->isActive();
}

void cItem::hideHelp()
{
    if (m_helpCloud != nullptr)
        m_helpCloud->deactive();
}

void cItem::reshowTutorial()
{
    hideHelp();
}

void cItem::onHelpActive(void* data)
{
    if (data != nullptr)
        static_cast<cItem*>(data)->reshowTutorial();
}
