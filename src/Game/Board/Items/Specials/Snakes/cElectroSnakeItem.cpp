/*
 * Drives the electro snake's drag. A wait task polls for a new selection, followDrag turns it into
 * a forward or back step, and the bolt head is sent to the target cell. On the head's arrival,
 * createBolt or deleteBolt adds or removes that step's tail and bridge, and waitNext starts the
 * wait again. m_boltEffects holds two entries per forward step, m_firstTail the one tail with no
 * piece under it, and m_cursorEffect the bolt head. When the selection empties, a walk of more
 * than one entry becomes a cElectroSnakeMatch; a shorter walk only settles the snake.
 */
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cSnakeMatch.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Tutorial/cTutorials.h"

namespace
{

using Engine::cNovaEffect;

} // namespace

cElectroSnakeItem::cElectroSnakeItem(cView* parent) : cSnakeItem(parent)
{
    // Effects are prepared only when the effects manager exists; the bolt code below checks each
    // effect it receives for null.
    Engine::guard("cElectroSnakeItem::cElectroSnakeItem(cView* _parent)", [&] {
        if (cEffectsManager* effects = cEffectsManager::getInstance())
        {
            effects->prepareEffect<cBoltHead>("ElectroSnakeCursor");
            effects->prepareEffect<cNovaEffect>("ElectroSnakeTail");
            effects->prepareEffect<cNovaEffect>("ElectroSnakeTailBridge");
        }
    });
}

// The bolt origin, target and first-tail pointers are copied as they are, so the clone points at
// the source's pieces and tail; the bolt head and the bolt effect list start empty.
cElectroSnakeItem::cElectroSnakeItem(const cElectroSnakeItem& source)
    : cSnakeItem(source), m_boltFrom(source.m_boltFrom), m_boltTarget(source.m_boltTarget),
      m_firstTail(source.m_firstTail), m_cursorSpeed(source.m_cursorSpeed)
{
    // m_dragSound is assigned only when the sound manager exists.
    if (cGameSounds* sounds = cGameSounds::getInstance())
        m_dragSound = sounds->createSound("LightningDraging", true, false);
}

cElectroSnakeItem::~cElectroSnakeItem() noexcept(false) = default;

cElectroSnakeItem* cElectroSnakeItem::clone() const
{
    return new cElectroSnakeItem(*this);
}

void cElectroSnakeItem::loadXML(iXML* xml)
{
    Engine::guard("void cElectroSnakeItem::loadXML(iXML* xml_doc)", [&] {
        // The base keys load before the null check, so a null document still reaches
        // cSnakeItem::loadXML.
        cSnakeItem::loadXML(xml);
        if (xml == nullptr)
            return;
        // The walk waits for the bolt head's arrival: a speed that never arrives keeps the one there is.
        Float speed = m_cursorSpeed;
        fromWString((*xml)[u"CursorSpeed"], speed);
        if (speed > 0)
            m_cursorSpeed = speed;
    });
}

void cElectroSnakeItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    // Base keys come first, then the one key this class reads in loadXML.
    cSnakeItem::getXMLKeys(keys);
    keys.push_back(u"CursorSpeed");
}

void cElectroSnakeItem::checkTutorialShow()
{
    Engine::guard("void cElectroSnakeItem::checkTutorialShow()", [&] {
        // The base tip is tried first; this snake's own tip follows only when the tutorials report
        // it possible.
        cSnakeItem::checkTutorialShow();
        cTutorials* tutorials = cTutorials::getInstance();
        if (tutorials != nullptr && tutorials->isPossible(Tip_ELECTROSHAKE_ELEMENT))
            tutorials->tryShowTip(Tip_ELECTROSHAKE_ELEMENT, this, Vector2(-1, -1), false);
    });
}

void cElectroSnakeItem::reshowTutorial()
{
    Engine::guard("void cElectroSnakeItem::reshowTutorial()", [&] {
        // Help on screen is hidden before the tip is asked for again, with the last flag true
        // where checkTutorialShow passes false.
        hideHelp();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_ELECTROSHAKE_ELEMENT, this, Vector2(-1, -1), true);
    });
}

void cElectroSnakeItem::forceFree()
{
    cSnakeItem::forceFree();
}

Bool cElectroSnakeItem::canCreepOn(const cItem& item) const
{
    // The state tests come before the colour test. For example, an idle, valid, matchable piece of
    // colour 4 is refused and one of colour 5 accepted.
    if (!item.isIdle() || !item.isValid() || !item.isMatchable() || item.isMatched())
        return false;
    const Int color = Int(item.getColor());
    return color == 3 || color == 5;
}

// ---- The step machine ----

void cElectroSnakeItem::waitNext()
{
    Engine::guard("void cElectroSnakeItem::waitNext()", [&] {
        // Each wait starts from the same pose: eyes open, face shown, and the last animation
        // frame, or frame 0 when there are no frames, so the subtraction cannot go below zero.
        setEyesState(true);
        makeFace();
        setAnimFrame(framesCount() > 0 ? framesCount() - 1 : 0);
        // The bolt head is made only once per move; later steps reuse it, and settle is where it
        // is discarded.
        if (m_cursorEffect == nullptr)
            m_cursorEffect =
                cEffectsManager::playEffectOnce<cBoltHead>("ElectroSnakeCursor", this, getPosition(), false);
        // setTask hands the runner the wait: taskWaitProc is its condition and taskWaitEnd its
        // ending, both given the snake as data.
        m_runner.setTask(new cTask(nullptr, &cElectroSnakeItem::taskWaitProc, &cElectroSnakeItem::taskWaitEnd, this));
    });
}

Bool cElectroSnakeItem::taskWaitProc(void* data)
{
    // True once another piece is selected or the snake has been deactivated.
    auto* snake = static_cast<cElectroSnakeItem*>(data);
    return !snake->m_selectedItems.empty() || !snake->m_active;
}

void cElectroSnakeItem::taskWaitEnd(void* data)
{
    auto* snake = static_cast<cElectroSnakeItem*>(data);
    Engine::guard("static void cElectroSnakeItem::taskWaitEnd(void* data)", [&] {
        ITEMS_LIST& selected = snake->m_selectedItems;
        ITEMS_LIST& walked = snake->m_walkedItems;
        // An empty selection means the drag is over. A walk of more than one entry becomes a
        // match; one entry or none means nothing was passed, and the snake only settles.
        if (selected.empty())
        {
            if (walked.size() > 1)
            {
                // The first tail lies on no piece, so the match would not take it along; it is
                // discarded here before matching.
                if (snake->m_firstTail != nullptr)
                {
                    discard(snake->m_firstTail);
                    snake->m_firstTail = nullptr;
                }
                snake->matchSelected();
            }
            else
                snake->settle();
            return;
        }
        // After followDrag, m_boltTarget names the cell the head must reach. A result that is
        // neither Back nor Forward changes nothing, and the wait simply restarts.
        switch (snake->followDrag(snake->m_boltTarget, snake->m_boltFrom).step)
        {
        case eDragStep::Back:
            // The bolt returns to the piece before.
            snake->moveBolt(cellPosition(*snake->m_boltTarget), true);
            break;
        case eDragStep::Forward:
            snake->moveBolt(cellPosition(*snake->m_boltTarget), false);
            break;
        default:
            snake->waitNext();
        }
    });
}

void cElectroSnakeItem::moveBolt(const Vector2& position, Bool back)
{
    // The arrival callback picks the work: onBoltBackMoved removes the last step's bolt and
    // onBoltMoved adds one, and either then calls waitNext.
    if (m_cursorEffect != nullptr)
    {
        m_cursorEffect->moveTo(position, m_cursorSpeed, 0,
                               back ? &cElectroSnakeItem::onBoltBackMoved : &cElectroSnakeItem::onBoltMoved);
        return;
    }
    // No bolt head to wait for: the step has arrived.
    if (back)
        deleteBolt();
    else
        createBolt();
    waitNext();
}

void cElectroSnakeItem::onBoltMoved(cBoltHead* self)
{
    Engine::guard("static void cElectroSnakeItem::onBoltMoved(cDynamicControl<cNovaEffect>* _self)", [&] {
        // The head was created with the snake as its parent, so the parent is cast back to reach
        // the snake; a head with any other parent is ignored.
        auto* snake = self != nullptr ? dynamic_cast<cElectroSnakeItem*>(self->getParent()) : nullptr;
        if (snake == nullptr)
            return;
        snake->createBolt();
        snake->waitNext();
    });
}

void cElectroSnakeItem::onBoltBackMoved(cBoltHead* self)
{
    Engine::guard("static void cElectroSnakeItem::onBoltBackMoved(cDynamicControl<cNovaEffect>* _self)", [&] {
        auto* snake = self != nullptr ? dynamic_cast<cElectroSnakeItem*>(self->getParent()) : nullptr;
        if (snake == nullptr)
            return;
        // The same path as onBoltMoved, but the arrival takes the last step's two entries away
        // instead of adding them.
        snake->deleteBolt();
        snake->waitNext();
    });
}

// ---- The bolt ----

Float cElectroSnakeItem::bridgeAngle(eCellDirection direction, Bool diagonal)
{
    // Worked: direction 2 gives 2 * 90 + 90 = 270 on a normal board and 2 * 90 + 45 = 225 on a
    // diagonal one; direction 0 gives 90 or 45.
    return Float(Int(direction)) * 90.0f + (diagonal ? 45.0f : 90.0f);
}

void cElectroSnakeItem::createBolt()
{
    Engine::guard("void cElectroSnakeItem::createBolt()", [&] {
        // Without an origin piece, the tail sits at the snake's own position, as on the first step
        // of a walk.
        const Vector2 base = m_boltFrom != nullptr ? m_boltFrom->getPosition() : getPosition();
        // The bolt's pieces are kept (not self-deleting): deleteBolt drops them.
        cNovaEffect* tail = cEffectsManager::playEffectOnce("ElectroSnakeTail", m_boltFrom, base, false);
        // A tail without a piece under it goes before the match; an earlier one is handed on first.
        if (tail != nullptr && m_boltFrom == nullptr)
        {
            if (m_firstTail != nullptr)
                dropEffect(m_firstTail);
            m_firstTail = tail;
        }
        // The tail is pushed even when null, keeping each step at exactly two entries.
        m_boltEffects.push_back(tail);

        cNovaEffect* bridge = nullptr;
        if (m_boltTarget != nullptr)
        {
            // Without a tail the bridge lies where the tail would be.
            const Vector2 target = m_boltTarget->getPosition();
            // The bridge sits at the midpoint. From base (100, 100) to target (164, 100) the half
            // step is (32, 0), so the bridge lands at (132, 100) and its direction comes from (32,
            // 0).
            const Vector2 half((target.x - base.x) * 0.5f, (target.y - base.y) * 0.5f);
            cView* holder = tail != nullptr ? static_cast<cView*>(tail) : m_boltFrom;
            bridge = cEffectsManager::placeEffect<cNovaEffect>("ElectroSnakeTailBridge", holder,
                                                               Vector2(base.x + half.x, base.y + half.y));
            if (bridge != nullptr)
                bridge->setAngle(bridgeAngle(cCell::getDirection(half), diagonalMode));
            cEffectsManager::replayEffect(bridge);
        }
        // The second entry is the bridge, or the tail again when no bridge was made.
        if (bridge != nullptr)
            m_boltEffects.push_back(bridge);
        else
            m_boltEffects.push_back(tail);
    });
}

void cElectroSnakeItem::deleteBolt()
{
    Engine::guard("void cElectroSnakeItem::deleteBolt()", [&] {
        // Fewer than two entries means no forward step is recorded, so nothing is removed.
        if (m_boltEffects.size() < 2)
            return;
        cNovaEffect* last = m_boltEffects.back();
        m_boltEffects.pop_back();
        if (last != nullptr)
            dropEffect(last);
        cNovaEffect* before = m_boltEffects.back();
        m_boltEffects.pop_back();
        // When a step stored its tail twice, last and before are the same effect, and this
        // comparison keeps it from being discarded twice.
        if (before != nullptr && before != last)
            dropEffect(before);
    });
}

void cElectroSnakeItem::dropEffect(cNovaEffect* effect)
{
    // Clearing m_firstTail here keeps later code from discarding the same effect again through
    // that pointer.
    if (effect == m_firstTail)
        m_firstTail = nullptr;
    discard(effect);
}

// ---- The end of a move ----

void cElectroSnakeItem::settle()
{
    if (m_cursorEffect != nullptr)
    {
        discard(m_cursorEffect);
        m_cursorEffect = nullptr;
    }
    setMatching(false);
    setBusy(false);
    setDeep(45.0f);
    m_walkedItems.clear();
}

void cElectroSnakeItem::matchSelected()
{
    Engine::guard("void cElectroSnakeItem::matchSelected()", [&] {
        cMatcher* matcher = cMatcher::getInstance();
        cElectroSnakeMatch* match =
            matcher != nullptr ? matcher->createMatch<cElectroSnakeMatch>("ElectroSnakeMatch") : nullptr;
        if (match == nullptr)
        {
            // Nothing can take the walked pieces: they are given back and the snake settles, the bolt gone.
            sysLog("The match prototype \"ElectroSnakeMatch\" is missing: the electro snake's move is dropped.");
            // Every walked piece except the snake itself is released from matching.
            for (cItem* item : m_walkedItems)
                if (item != this)
                {
                    item->setMatching(false);
                    item->closeEyes();
                }
            // dropEffect clears m_firstTail when it meets it, so the check after the loop drops a
            // first tail only if it was not in the list.
            for (cNovaEffect* effect : std::vector<cNovaEffect*>(m_boltEffects))
                if (effect != nullptr)
                    dropEffect(effect);
            m_boltEffects.clear();
            if (m_firstTail != nullptr)
                dropEffect(m_firstTail);
            m_selectedItems.clear();
            m_active = false;
            settle();
            return;
        }
        // A move is counted only once a match exists; the fallback above does not call decStep.
        if (cGame* game = cGame::getInstance())
            game->decStep();
        addWalkToMatch(*match);
        match->setColor(getColor());
        match->setDragon(this);
        match->setLevel(getUpgrade());
        // The match counts in the colour combo chain as a move's match does.
        match->setMoveMatch(true);
        // The passes run in this order: matching turned off, matched turned on, then busy on, all
        // before the matcher receives the match.
        match->forEach(&cMatchGraph::eachMatchingDisable);
        match->forEach(&cMatchGraph::eachMatchedEnable);
        match->forEach(&cTypicalMatch::eachBusyEnable);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSoundVariant("LightningExplode", 0, cGameSounds::PLAY_KEPT);
        // addMatch comes after all setup, so the matcher receives a fully configured match; the
        // lists are cleared only afterwards.
        matcher->addMatch(match);
        m_selectedItems.clear();
        m_walkedItems.clear();
        m_active = false;
    });
}
