/*
 * Drives the fire dragon's walk over pieces of colours 2 and 4. A wait task polls for the next
 * selection; followDrag turns it into a step, eatForward or eatBack pick the facing, and
 * rotatingPrepare turns the dragon and calls rotatingProc. That starts the eat task, which moves
 * the dragon onto the piece and animates its mouth, and the task ends in waitNext again.
 * m_tailPieces holds three effects per step after the first, and m_startEffect marks the first.
 * The two smokes copy the dragon's position, depth, frame and group in each setter. An emptied
 * selection sends a walk of two or more entries to matchSelected.
 */
#include "src/Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cEatenItemEffect.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cSnakeMatch.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Tutorial/cTutorials.h"

#include <sstream>

namespace
{

using Engine::cNovaEffect;

// Midpoint of two points: from (0, 0) to (64, 32) it is (32, 16). It places the start effect and
// the bridges between cells.
Vector2 halfway(const Vector2& from, const Vector2& to)
{
    return Vector2(from.x + (to.x - from.x) * 0.5f, from.y + (to.y - from.y) * 0.5f);
}

// Squared distance, compared against a small threshold so that no square root is needed.
Float distanceSq(const Vector2& a, const Vector2& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

cFireSnakeItem::cFireSnakeItem(cView* parent) : cSnakeItem(parent)
{
    Engine::guard("cFireSnakeItem::cFireSnakeItem(cView* parent)", [&] {
        // The eaten-piece effect is made on the given parent view rather than on the dragon, and
        // it starts hidden; the smokes are children of the dragon.
        m_eatenEffect = new cEatenItemEffect(parent);
        m_eatenEffect->hide();
        m_leftSmoke = new cSmoke(this);
        m_rightSmoke = new cSmoke(this);
        if (cEffectsManager* effects = cEffectsManager::getInstance())
            for (const char* id : {"DragonTailBack", "DragonStart", "DragonTail", "DragonTailBridge"})
                effects->prepareEffect<cNovaEffect>(id);
    });
}

// The walk state is copied, including the head and previous-head pointers as they are; the start
// effect and the tail pieces are not copied.
cFireSnakeItem::cFireSnakeItem(const cFireSnakeItem& source)
    : cSnakeItem(source), m_eating(source.m_eating), m_mouthClosing(source.m_mouthClosing),
      m_direction(source.m_direction), m_nextDirection(source.m_nextDirection), m_mirrored(source.m_mirrored),
      m_mirrorChanged(source.m_mirrorChanged), m_turnStartAngle(source.m_turnStartAngle),
      m_turnDelta(source.m_turnDelta), m_eatingState(source.m_eatingState), m_rotateOnState(source.m_rotateOnState),
      m_rotateOffState(source.m_rotateOffState), m_rotateOnTime(source.m_rotateOnTime),
      m_rotateOffTime(source.m_rotateOffTime), m_rotateAroundTime(source.m_rotateAroundTime),
      m_eatTime(source.m_eatTime), m_previousHead(source.m_previousHead), m_head(source.m_head)
{
    Engine::guard("cFireSnakeItem::cFireSnakeItem(const cFireSnakeItem& _item)", [&] {
        if (source.m_eatenEffect != nullptr)
        {
            m_eatenEffect = new cEatenItemEffect(*source.m_eatenEffect);
            m_eatenEffect->hide();
        }
        // Only an upgraded dragon smokes.
        if (getUpgrade() != 0)
        {
            // Each copied smoke is reparented to the clone and started at once.
            if (source.m_leftSmoke != nullptr)
            {
                m_leftSmoke = new cSmoke(*source.m_leftSmoke);
                m_leftSmoke->setParent(this);
                playSmoke(m_leftSmoke);
            }
            if (source.m_rightSmoke != nullptr)
            {
                m_rightSmoke = new cSmoke(*source.m_rightSmoke);
                m_rightSmoke->setParent(this);
                playSmoke(m_rightSmoke);
            }
        }
        // Runs whether or not smokes exist, aligning any smoke with the clone's position, depth
        // and frame.
        placeSmokes();
    });
}

cFireSnakeItem::~cFireSnakeItem() noexcept(false)
{
    // The start effect is the only effect this destructor discards.
    if (m_startEffect != nullptr)
        discard(m_startEffect);
}

cFireSnakeItem* cFireSnakeItem::clone() const
{
    return new cFireSnakeItem(*this);
}

void cFireSnakeItem::playSmoke(cSmoke* smoke)
{
    if (smoke != nullptr)
        smoke->play(false, 0, nullptr, nullptr);
}

void cFireSnakeItem::placeSmokes()
{
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
        {
            // Copies position, depth and animation frame from the dragon onto each smoke that
            // exists.
            smoke->setPosition(getPosition());
            smoke->setDeep(getDeep());
            smoke->setEffectFrame(getAnimFrame());
        }
}

void cFireSnakeItem::loadXML(iXML* xml)
{
    Engine::guard("void cFireSnakeItem::loadXML(iXML* xml)", [&] {
        // A null document returns before anything else, so the base snake's keys are not loaded
        // either.
        if (xml == nullptr)
            return;
        iXML* child = nullptr;
        // The smokes are loaded and started before the base keys, which may then change the
        // dragon's position, depth or frame; placeSmokes at the end realigns them.
        if (m_leftSmoke != nullptr && xml->get("LeftSmoke", child) && child != nullptr)
            m_leftSmoke->loadXML(child);
        if (m_rightSmoke != nullptr && xml->get("RightSmoke", child) && child != nullptr)
            m_rightSmoke->loadXML(child);
        playSmoke(m_leftSmoke);
        playSmoke(m_rightSmoke);
        cSnakeItem::loadXML(xml);

        // A way the dragon cannot face reads as the default: facing right.
        UInt direction = 3;
        fromWString((*xml)[u"InitEatDirection"], direction);
        // Worked: a value of 2 is kept, while 7 falls back to 3; being unsigned, the value cannot
        // go below 0.
        m_direction = direction <= 3 ? Int(direction) : 3;
        fromWString((*xml)[u"RotateOnTime"], m_rotateOnTime);
        fromWString((*xml)[u"RotateOffTime"], m_rotateOffTime);
        fromWString((*xml)[u"RotateAroundTime"], m_rotateAroundTime);
        // EatTime sets both the length of the eat move and, halved, the mouth animation length in
        // eatStart.
        fromWString((*xml)[u"EatTime"], m_eatTime);
        if (xml->get("Eating", child) && child != nullptr)
            m_eatingState.loadXML(child);
        if (xml->get("RotateOn", child) && child != nullptr)
            m_rotateOnState.loadXML(child);
        if (xml->get("RotateOff", child) && child != nullptr)
            m_rotateOffState.loadXML(child);
        if (m_eatenEffect != nullptr && xml->get("EatenEffect", child) && child != nullptr)
        {
            m_eatenEffect->loadXML(child);
            m_eatenEffect->hide();
        }
        placeSmokes();
    });
}

void cFireSnakeItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cSnakeItem::getXMLKeys(keys);
    // These are the keys loadXML reads, listed after the base keys.
    keys.insert(keys.end(), {u"LeftSmoke", u"RightSmoke", u"InitEatDirection", u"RotateOnTime", u"RotateOffTime",
                             u"RotateAroundTime", u"EatTime", u"Eating", u"RotateOn", u"RotateOff", u"EatenEffect"});
}

void cFireSnakeItem::checkTutorialShow()
{
    Engine::guard("void cFireSnakeItem::checkTutorialShow()", [&] {
        // Unlike reshowTutorial, this tries the tip only while it is not marked done, and it does
        // not call the base tip check.
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials == nullptr || tutorials->tipDone[Tip_SHAKE_ELEMENT])
            return;
        tutorials->tryShowTip(Tip_SHAKE_ELEMENT, this, Vector2(-1, -1), false);
    });
}

void cFireSnakeItem::reshowTutorial()
{
    Engine::guard("void cFireSnakeItem::reshowTutorial()", [&] {
        // Help is hidden first, then the tip is tried with the last flag true.
        hideHelp();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_SHAKE_ELEMENT, this, Vector2(-1, -1), true);
    });
}

// ---- Looks ----

void cFireSnakeItem::setPosition(const Vector2& position)
{
    // While the snake is busy, cSnakeItem's override is bypassed and the position goes straight to
    // cItem; the smokes then read the dragon's resulting position, not the argument.
    if (isSnakeBusy())
        cItem::setPosition(position);
    else
        cSnakeItem::setPosition(position);
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setPosition(getPosition());
}

void cFireSnakeItem::setPositionBase(const Vector2& position)
{
    // Always takes the plain cItem path, whatever the busy state; this is how the dragon is put
    // back in its cell.
    cItem::setPosition(position);
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setPosition(getPosition());
}

void cFireSnakeItem::setAnimFrame(UInt frame)
{
    // Each setter here applies the change to the dragon first, then copies the dragon's resulting
    // value onto the smokes.
    cSnakeItem::setAnimFrame(frame);
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setEffectFrame(getAnimFrame());
}

void cFireSnakeItem::setDeep(const Float& deep)
{
    cSnakeItem::setDeep(deep);
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setDeep(getDeep());
}

void cFireSnakeItem::makeFace()
{
    cSnakeItem::makeFace();
    // Each pose sets the smokes' group after the dragon's own pose is made, so the smokes follow
    // whichever pose was applied last.
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setGroup(2);
}

void cFireSnakeItem::makeHorizontal()
{
    cSnakeItem::makeHorizontal();
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setGroup(1);
}

void cFireSnakeItem::makeVertical()
{
    cSnakeItem::makeVertical();
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setGroup(0);
}

void cFireSnakeItem::makeEating()
{
    // The eating state is applied and the smokes are switched before makeTransform, which comes
    // last.
    setState(m_eatingState);
    for (cSmoke* smoke : {m_leftSmoke, m_rightSmoke})
        if (smoke != nullptr)
            smoke->setGroup(3);
    makeTransform();
}

// ---- Walking ----

Bool cFireSnakeItem::canCreepOn(const cItem& item) const
{
    // Example: an idle, valid, matchable piece of colour 3 is refused, and one of colour 4 is
    // accepted.
    if (!item.isIdle() || !item.isValid() || !item.isMatchable() || item.isMatched())
        return false;
    const Int color = Int(item.getColor());
    return color == 2 || color == 4;
}

void cFireSnakeItem::waitNext()
{
    Engine::guard("void cFireSnakeItem::waitNext()", [&] {
        // Replaces the runner's task with the wait; taskWaitNextProc is its condition, and
        // taskWaitNextEnd runs once it holds.
        m_runner.setTask(new cTask(nullptr, &cFireSnakeItem::taskWaitNextProc, &cFireSnakeItem::taskWaitNextEnd, this));
    });
}

Bool cFireSnakeItem::taskWaitNextProc(void* data)
{
    auto* dragon = static_cast<cFireSnakeItem*>(data);
    // True once a piece is selected or the dragon is deactivated.
    return !dragon->m_selectedItems.empty() || !dragon->m_active;
}

void cFireSnakeItem::taskWaitNextEnd(void* data)
{
    auto* dragon = static_cast<cFireSnakeItem*>(data);
    Engine::guard("static void cFireSnakeItem::taskWaitNextEnd(void* data)", [&] {
        ITEMS_LIST& selected = dragon->m_selectedItems;
        ITEMS_LIST& walked = dragon->m_walkedItems;
        if (selected.empty())
        {
            // With m_eating false, the rotatingPrepare call below ends in rotatingProc's settle
            // branch rather than a new eat.
            dragon->m_eating = false;
            // A walk with fewer than two entries ate nothing, so the dragon only turns and
            // settles. Two or more entries are matched after the start effect is discarded and the
            // head piece shown.
            if (walked.size() < 2)
                dragon->rotatingPrepare(Direction_NextColumn);
            else
            {
                if (dragon->m_startEffect != nullptr)
                {
                    discard(dragon->m_startEffect);
                    dragon->m_startEffect = nullptr;
                }
                dragon->showEaten();
                dragon->matchSelected();
            }
            // Runs on both paths. It takes away the last step's three tail pieces, or the start
            // effect when no step left any.
            dragon->removeTail();
            return;
        }
        // After followDrag, m_head is the cell the dragon moves to and step.piece the piece the
        // step concerns; any other result just restarts the wait.
        const sDragStep step = dragon->followDrag(dragon->m_head, dragon->m_previousHead);
        switch (step.step)
        {
        case eDragStep::Back:
            // The dragon backs onto the piece before; the piece given up sinks to its resting depth.
            step.piece->setDeep(45.0f);
            // m_eating must be set before eatBack or eatForward, since rotatingProc reads it to
            // choose eating over settling.
            dragon->m_eating = true;
            dragon->eatBack();
            break;
        case eDragStep::Forward:
            // The piece being eaten gets depth 100, against 45 for a piece given up.
            step.piece->setDeep(100.0f);
            dragon->m_eating = true;
            dragon->eatForward();
            break;
        default:
            dragon->waitNext();
        }
    });
}

void cFireSnakeItem::eatForward()
{
    Engine::guard("void cFireSnakeItem::eatForward()", [&] {
        m_walkingBack = false;
        if (m_head != nullptr)
        {
            // The facing comes from the vector between the dragon and the head; when the two
            // positions coincide, the previous m_nextDirection is kept.
            const Vector2 to = m_head->getPosition(), from = getPosition();
            const Vector2 d(to.x - from.x, to.y - from.y);
            if (d.x * d.x + d.y * d.y > 0)
                m_nextDirection = cCell::getDirection(d);
        }
        rotatingPrepare(eCellDirection(m_nextDirection));
        // The tail is made after the turn, from m_previousHead and m_head as followDrag left them.
        createTail();
    });
}

void cFireSnakeItem::eatBack()
{
    Engine::guard("void cFireSnakeItem::eatBack()", [&] {
        m_walkingBack = true;
        if (m_head != nullptr)
        {
            const Vector2 to = m_head->getPosition(), from = getPosition();
            const Vector2 d(to.x - from.x, to.y - from.y);
            if (d.x * d.x + d.y * d.y > 0)
                m_nextDirection = (Int(cCell::getDirection(d)) + 2) % 4;
            else if (m_head == this)
            {
                const Vector2 home = homePosition();
                m_nextDirection = cCell::getDirection(Vector2(from.x - home.x, from.y - home.y));
            }
        }
        rotatingPrepare(eCellDirection(m_nextDirection));
        // Backing up removes the last step's tail instead of making one.
        removeTail();
    });
}

void cFireSnakeItem::rotatingPrepare(const eCellDirection& next)
{
    Engine::guard("void cFireSnakeItem::rotatingPrepare(const "
                  "cCell::eCellDirection& _next_dir)",
                  [&] {
                      // The requested direction is stored even when it lies outside 0 to 3 or
                      // equals the current one; in those cases no turn happens, but rotatingProc
                      // still runs.
                      m_nextDirection = Int(next);
                      if (m_direction != m_nextDirection && m_nextDirection >= 0 && m_nextDirection <= 3)
                      {
                          m_turnStartAngle = getAngle();
                          // Facing left or up the dragon is drawn mirrored.
                          const Bool mirrored = m_nextDirection == 1 || m_nextDirection == 2;
                          m_mirrorChanged = mirrored != m_mirrored;
                          m_mirrored = mirrored;
                          // A current direction of 4 is first replaced by the next one, so the
                          // checks below find the two equal and the turn is 0.
                          if (m_direction == 4)
                              m_direction = m_nextDirection;
                          // A next direction one above the current one (modulo 4) turns -90, three
                          // above turns +90, and the opposite direction 0. Worked: from 3 to 0
                          // gives -90; from 0 to 1 gives -90, but the mirroring changes, so it
                          // becomes +90.
                          if (m_nextDirection == (m_direction + 1) % 4)
                              m_turnDelta = -90.0f;
                          else if (m_nextDirection == (m_direction + 3) % 4)
                              m_turnDelta = 90.0f;
                          else
                              m_turnDelta = 0;
                          if (m_mirrorChanged)
                              m_turnDelta = -m_turnDelta;
                          m_direction = m_nextDirection;
                          // The new angle is applied at once, and setInverceX is called only when
                          // the mirroring actually differs.
                          if (getInverceX() != m_mirrored)
                              setInverceX(m_mirrored);
                          setAngle(m_turnStartAngle + m_turnDelta);
                      }
                      rotatingProc();
                  });
}

void cFireSnakeItem::rotatingProc()
{
    Engine::guard("void cFireSnakeItem::rotatingProc()", [&] {
        if (m_eating)
        {
            eatStart();
            return;
        }
        // The move ended without a match: the dragon settles.
        setMatching(false);
        setBusy(false);
        setDeep(45.0f);
        m_walkedItems.clear();
        makeHorizontal();
        setAnimPos(0);
        setEyesState(true);
    });
}

void cFireSnakeItem::eatStart()
{
    Engine::guard("void cFireSnakeItem::eatStart()", [&] {
        makeEating();
        anim_loop = false;
        // The mouth opens over half the eat time and, on a last step, closes over the other half.
        // Worked: an EatTime of 0.4 gives an anim_length of 0.2.
        anim_length = m_eatTime * 0.5f;
        // The move goes to the head's cell, or back to the dragon's own cell when there is no
        // head, and lasts the whole eat time.
        movingPrepare(m_head != nullptr ? cellPosition(*m_head) : homePosition(), m_eatTime);
        m_mouthClosing = false;
        m_runner.setTask(new cTask(nullptr, &cFireSnakeItem::taskEatProc, &cFireSnakeItem::taskEatEnd, this));
    });
}

Bool cFireSnakeItem::taskEatProc(void* data)
{
    auto* dragon = static_cast<cFireSnakeItem*>(data);
    return Engine::guard("static bool cFireSnakeItem::taskEatProc(void* data)", [&]() -> Bool {
        const Float dt = frameTime();
        // The mouth closes again on the last step of a walk; while more steps are planned it stays open.
        if (!dragon->m_mouthClosing && dragon->getAnimPos() >= dragon->anim_length)
            if (dragon->m_selectedItems.empty() || (dragon->m_walkingBack && dragon->m_selectedItems.size() == 1))
                dragon->m_mouthClosing = true;
        // While the mouth closes, the frame time is subtracted, so the animation runs back towards
        // 0.
        dragon->addAnimPosition(dt * (dragon->m_mouthClosing ? -1.0f : 1.0f));
        dragon->movingProc(dt);
        // 0.001 is compared with the squared distance, so the task ends once the dragon is within
        // about 0.03 of the move's target.
        return distanceSq(dragon->getPosition(), dragon->getLinearTarget()) < 0.001f;
    });
}

void cFireSnakeItem::taskEatEnd(void* data)
{
    // Each eat ends by waiting for the next selection, which closes the loop.
    static_cast<cFireSnakeItem*>(data)->waitNext();
}

Vector2 cFireSnakeItem::homePosition() const
{
    // The board cell's position when the dragon has one, otherwise wherever the dragon stands.
    if (const cCell* cell = getBoardCell())
        return cell->getPosition();
    return getPosition();
}

// ---- The tail ----

void cFireSnakeItem::createTail()
{
    Engine::guard("void cFireSnakeItem::createTail()", [&] {
        // The first step has no piece behind it, so only the start effect is placed, halfway
        // between the dragon's cell and the head, replacing an older one. No tail entries are
        // pushed, and removeTail relies on that.
        if (m_previousHead == nullptr || m_previousHead == this)
        {
            if (m_startEffect != nullptr)
                discard(m_startEffect);
            const Vector2 home = homePosition();
            m_startEffect = cEffectsManager::playEffectOnce(
                "DragonStart", nullptr, m_head != nullptr ? halfway(home, m_head->getPosition()) : home, false);
            return;
        }
        // Each piece that the cache cannot make still takes its entry, so a step back removes one step's three. The
        // pieces are kept (not self-deleting): the dragon drops them itself.
        const Vector2 from = m_previousHead->getPosition();
        cNovaEffect* back = cEffectsManager::playEffectOnce("DragonTailBack", m_previousHead, from, false);
        // The tail and bridge hang on the back effect when it exists, otherwise on the previous
        // head piece.
        cView* holder = back != nullptr ? static_cast<cView*>(back) : m_previousHead;
        const Vector2 base = back != nullptr ? back->getPosition() : from;
        cNovaEffect* tail = cEffectsManager::playEffectOnce("DragonTail", holder, base, false);
        cNovaEffect* bridge = cEffectsManager::playEffectOnce(
            "DragonTailBridge", holder, m_head != nullptr ? halfway(base, m_head->getPosition()) : base, false);
        m_tailPieces.push_back(back);
        m_tailPieces.push_back(tail);
        m_tailPieces.push_back(bridge);
    });
}

void cFireSnakeItem::dropEffect(cNovaEffect* effect)
{
    if (effect != nullptr)
        discard(effect);
}

void cFireSnakeItem::removeTail()
{
    Engine::guard("void cFireSnakeItem::removeTail()", [&] {
        // Entries come in threes, so more than two means at least one step to undo.
        if (m_tailPieces.size() > 2)
        {
            cNovaEffect* dropped = nullptr;
            for (Int i = 0; i < 3; ++i)
            {
                cNovaEffect* piece = m_tailPieces.back();
                m_tailPieces.pop_back();
                // Only consecutive duplicates are caught, by remembering the last effect dropped;
                // null entries are skipped.
                if (piece != nullptr && piece != dropped)
                {
                    dropEffect(piece);
                    dropped = piece;
                }
            }
            return;
        }
        // With no tail entries left, the step being undone is the first one, so the start effect
        // goes instead.
        if (m_startEffect != nullptr)
        {
            discard(m_startEffect);
            m_startEffect = nullptr;
        }
    });
}

void cFireSnakeItem::showEaten()
{
    // Shows the current head piece, if any, before the match is made.
    if (m_head != nullptr)
        m_head->show();
}

// ---- The end of a move ----

void cFireSnakeItem::matchSelected()
{
    Engine::guard("void cFireSnakeItem::matchSelected()", [&] {
        // With fewer than two walked entries, the selection and walk are cleared and the dragon is
        // deactivated, with no match and no move counted.
        if (m_walkedItems.size() < 2)
        {
            m_selectedItems.clear();
            m_walkedItems.clear();
            m_active = false;
            return;
        }
        cMatcher* matcher = cMatcher::getInstance();
        cDragonMatch* match = matcher != nullptr ? matcher->createMatch<cDragonMatch>("DragonMatch") : nullptr;
        if (match == nullptr)
        {
            // Nothing can take the eaten pieces: they are given back, the dragon returns to its cell and settles.
            sysLog("The match prototype \"DragonMatch\" is missing: the fire snake's "
                   "move is dropped.");
            // Each walked piece except the dragon is released from matching and sunk back to depth
            // 45.
            for (cItem* item : m_walkedItems)
                if (item != this)
                {
                    item->setMatching(false);
                    item->setDeep(45.0f);
                    item->closeEyes();
                }
            for (cNovaEffect* piece : m_tailPieces)
                dropEffect(piece);
            m_tailPieces.clear();
            m_selectedItems.clear();
            m_active = false;
            m_eating = false;
            // The head pointers are cleared and the dragon is put back in its cell before turning;
            // with m_eating false, the turn ends in rotatingProc's settle branch.
            m_head = nullptr;
            m_previousHead = nullptr;
            m_walkedItems.clear();
            setPositionBase(homePosition());
            rotatingPrepare(Direction_NextColumn);
            return;
        }
        // A move is counted only when a match exists.
        if (cGame* game = cGame::getInstance())
            game->decStep();
        // The arcs come from the cells: the dragon stands over the last piece it ate, not in its own cell.
        addWalkToMatch(*match);
        match->setColor(getColor());
        match->setLevel(getUpgrade());
        match->forEach(&cMatchGraph::eachMatchingDisable);
        match->forEach(&cMatchGraph::eachMatchedEnable);
        match->forEach(&cTypicalMatch::eachBusyEnable);
        match->setDragon(this);
        // The match counts in the colour combo chain as a move's match does.
        match->setMoveMatch(true);
        // The dragon itself is marked busy and matched and taken out of matching before the
        // matcher receives the match.
        setBusy(true);
        setMatched(true);
        setMatching(false);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSoundVariant("BonusRedDragonExplode", 0, cGameSounds::PLAY_KEPT);
        matcher->addMatch(match);
        m_selectedItems.clear();
        m_walkedItems.clear();
        m_active = false;
    });
}

String cFireSnakeItem::_toString() const
{
    std::ostringstream text;
    // Worked: with m_eating set, this appends ", Eat: 1" to the base text.
    text << cSnakeItem::_toString() << ", Eat: " << (m_eating ? 1 : 0);
    return text.str();
}
