#pragma once
// A piece on the board: the button the player presses, joined with the piece's rules, a runner of one timed task at
// a time (moving, interchanging, the wait of a move that made nothing, the eyes) and the animation tasks (the leap).
// Attached to it are its shadow, its face look, the prize riding on it, the highlight of the running combo and the
// overlay and base particle effects. It is cloned from the prototype of its colour and level, falls cell by cell,
// trades places with a neighbour, blinks and shakes, and ends by a delayed destruction once a match took it.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cPersonage.h"
#include "src/Effects/cAnimatedObject.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Items/cStoredState.h"
#include "src/Game/Board/iBoardItem.h"

class cCell;
class cComboHighlightEffect;
class cHelpCloud;
class cResizeSinusTask;
namespace Engine
{
class cNovaEffect;
}

class cItem : public cButtonPrototype, public cBasicItem, public cAnimatedObject, public iBoardItem
{
public:
    explicit cItem(cView* parent);
    // The prototype's look, tuning and flags; its own shadow, prize picture and leap; its own running copy of the
    // prototype's overlay (the upgraded look); no base effect, no highlight, no partner; depth 45 plus the colour
    // and level term.
    cItem(const cItem& source);
    ~cItem() noexcept(false) override;
    using cBasicItem::getColor;
    using cBasicItem::match;
    using cBasicItem::setColor;
    using cButtonPrototype::setState;

    // A new copy of this piece, owned by the caller.
    virtual cItem* clone() const;
    // The board's factory: the pressable piece for every free colour and level, a rolling piece for the blockers.
    static iBoardItem* makePrototype(cView* parent, Int color, Int level, Int block);

    // ---- The board's side of the piece ----
    cBasicItem& basic() override { return *this; }
    cControl& control() override { return *this; }
    iBoardItem* cloneItem() const override { return clone(); }
    Bool interchangeWith(iBoardItem& other) override;
    Bool fallStep() override { return fall(); }
    Bool isMoving() const override { return m_moving; }
    void openEyes(const Float& delay) override { openEyesDelayed(delay); }
    void openEyesNow() override { openEyes(); }
    void setEyesOpen(const Bool& value) override { setEyesState(value); }
    void setMatchLength(const UInt& value) override { m_lastMatchSize = value; }
    void setScoreMultiplier(const UInt& value) override { m_scoreMultiplier = Int(value); }
    void matchAfter(const Float& delay) override { match(delay); }
    void destroyItem() override { destroy(); }
    void replaceItem(Int color, Int level, Int prize, Int block) override
    {
        replaceBy(eItemColor(color), eItemLevel(level), eItemPrize(prize), eItemBlock(block));
    }
    void setPrizeView(cPicture* view) override { m_prizeView = view; }
    std::uint64_t itemSerial() const override { return getSerial(); }

    // ---- The view ----
    // "ItemColor", "ItemLevel", "ItemMulticolor", "Automachable"; the tuning table's item times; the children
    // "Face", "Shadow", "ItemLeap" and "OverlayEffect"; the button's own keys; the depth again with its term.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The interchange watch, the button, the pending destroy, shake, match, eyes and replace, the animation
    // tasks, the task runner, and the next motion task when none runs.
    void process() override;
    // The item, then its shadow, prize, highlight and effects at the same position.
    void setPosition(const Vector2& position) override;
    void setRenderType(const UInt& value) override;
    void setAnimFrame(UInt frame) override;
    // Own depth = depth + 6 x colour + level; the shadow one below, the prize level, the overlay two above; the help
    // cloud keeps its own (cHelpCloud::drawDeep, above every piece of the board).
    void setDeep(const Float& deep) override;
    void clicked() override;
    void hovered() override;
    void unhovered() override;
    // Out of the process set; the item stops being idle.
    void disable() override;
    // A cell-sized rectangle around the item, turned with it; the edges count as inside.
    Bool pointInRect(const Vector2& point) override;

    // ---- The rules, as a view sees them ----
    void release() override;
    void destroy() override;
    void match() override;
    void replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                   const eItemBlock& block) override;
    Bool canFall() const override;
    Bool fall() override;
    Bool isMatchable() const override;
    Bool isInterchangeable() const override;
    Bool isValid() const override;
    Bool isIdle() const override;
    // The item's match test: refused while the board is not playing, the item is not matchable or can fall.
    Bool checkMatch(cMatchGraph* match) override;
    UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match) override;
    // A copy of the match prototype "TypicalMatch" + colour, a plain match without one.
    cBasicMatch* createMatch() override;
    String _toString() const override;
    Bool buildMatch(cMatchGraph* match) { return checkMatch(match); }
    cCell* getBoardCell() const;
    cItem* getNeighborBoardItem(const eCellDirection& direction) const;

    // ---- Own operations ----
    const Bool& isBusy() const { return m_busy; }
    void setBusy(const Bool& value) override { m_busy = value; }
    const Int& getInterchangeState() const { return m_interchangeState; }
    void setInterchangeState(const Int& value) { m_interchangeState = value; }
    const Bool& isDestroyDeferred() const { return m_destroy.pending; }
    const Bool& isMatchDeferred() const { return m_match.pending; }
    const Float& getMatchDelay() const { return m_match.delay; }
    const Bool& isInertionMoving() const { return m_inertionMoving; }
    const Bool& isShaking() const { return m_shaking; }
    const Bool& isSelected() const override { return m_selected; }
    virtual void setEyesState(const Bool& opened);
    const Bool& getEyesOpenTarget() const { return m_eyesOpenTarget; }
    const Bool& getEyesOpened() const { return m_eyesOpened; }
    const Bool& isReplaceDeferred() const { return m_replace.pending; }
    Bool isInterchanging() const { return m_interchangeProgress < 1; }
    Bool isIncorrectMoving() const { return m_incorrectProgress < 1; }
    // Idle, valid (neither matched nor matching) and resting in its cell.
    Bool canShowTutorial() const override;
    cItem* tipItem() override { return this; }
    // A crystal asks the progress bar for its crystal hint and leaps when it is shown; a key points the cage tip
    // at the nearest unclaimed lock.
    void checkTutorialShow() override;
    // Ends the running motions by their flags; the running task sees them.
    virtual void setStopMoving();
    const Int& getLevelUp() const override { return m_levelUp; }
    void setLevelUp(const Int& value) override { m_levelUp = value; }
    const UInt& getLastMatchSize() const { return m_lastMatchSize; }
    void setLastMatchSize(const UInt& value) { m_lastMatchSize = value; }
    const Float& getMovingSpeed() const { return m_movingSpeed; }
    void setMovingSpeed(const Float& value) { m_movingSpeed = value; }
    cPicture* getPrizeView() const { return m_prizeView; }
    const Float& getFallDelay() const override { return m_fallDelay; }
    void setFallDelay(const Float& value) override { m_fallDelay = value; }
    // The item moved without turning its face.
    void setPositionBase(const Vector2& position) override;

    // Selection and interchange.
    virtual Bool interchange(cItem& item);
    virtual void interchangedBy(cItem& item);
    virtual Bool uninterchange();
    virtual Bool uninterchangedBy(cItem& item);
    virtual void onInterchanged();
    virtual void incorrectMove();
    virtual void onIncorrectMoved();
    void select() override;
    void deselect() override;
    void highlight(const Bool& on) override;

    // Moves and falls.
    virtual void leap();
    void forceFree() override;
    virtual void move(const Vector2 position);
    virtual void move(cCell* cell);
    virtual void cancelMove();
    virtual void afterMoved();
    virtual void startInertionMove(const Vector2& direction);
    virtual void afterInertionMove();

    // Match, destruction and replacement.
    void deferredDestroy(const Float& delay) override;
    virtual Bool match(const Float& delay);
    virtual void deferredReplaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                                   const eItemBlock& block, const Float& delay);

    // Eyes and shakes.
    virtual void openEyes();
    virtual void openEyesDelayed(const Float& delay);
    virtual void closeEyes();
    virtual void closeEyesDelayed(const Float& delay);
    virtual void afterEyes(const Bool& opened);
    virtual void shake(const Vector2& offset, const Float& time, const Float& delay);
    virtual void shakeProc(const Float& dt);
    virtual void shakeEnd();
    // A move refused where the player asked for it (a drag onto an empty cell, a busy neighbour or a piece that never
    // moves; a press on such a piece beside the selected one): the piece nudges a short way towards the cell and back,
    // so the player sees the move was taken. No sound of its own.
    void nudgeTowards(const cCell& cell);

    // Looks.
    virtual void makeFace();
    // Takes the stored look's pictures and size when they differ from the item's own; true when they did.
    virtual Bool setState(const cStoredState& state);
    const cStoredState& getFaceState() const { return m_faceState; }

    const Int& getScoreMultiplier() const { return m_scoreMultiplier; }
    void setScoreMultiplier(const Int& value) { m_scoreMultiplier = value; }
    // The item a key last freed from its lock: matched before the player's next press, it earns a record.
    static void setFreedItem(cItem* item) { freedItem = item; }
    static cItem* getFreedItem() { return freedItem; }
    // The prize riding on the item leaps.
    virtual void leapPrize();
    // The help cloud: whether it is open, closing it, and what a click on the open cloud does (closing it here).
    virtual Bool isHelpActive() const;
    virtual void hideHelp();
    virtual void reshowTutorial();
    // The cloud's call back: the item given as data shows its tip again.
    static void onHelpActive(void* data);
    cHelpCloud* getHelpCloud() const { return m_helpCloud; }

    // Task callbacks; data is the item.
    static void taskMovingStart(void* data);
    static Bool taskMovingProc(void* data);
    static void taskMovingEnd(void* data);
    static void taskMovingStop(void* data);
    static Bool taskInertionMoveProc(void* data);
    static void taskInertionMoveEnd(void* data);
    static Bool taskInterchangeProc(void* data);
    static void taskInterchangeEnd(void* data);
    static Bool taskIncorrectProc(void* data);
    static void taskIncorrectEnd(void* data);
    static Bool taskEyesProc(void* data);
    static void taskEyesEnd(void* data);

    // For the tests and the tools: the timings and the attached views.
    Engine::cPersonage& taskRunner() { return m_runner; }
    const Float& getDestroyDelay() const { return m_destroy.delay; }
    const Float& getInterchangeTime() const { return m_interchangeTime; }
    const Float& getInterchangeBackTime() const { return m_interchangeBackTime; }
    const Float& getIncorrectMoveTime() const { return m_incorrectMoveTime; }
    const Float& getAccelerationSpeed() const { return m_accelerationSpeed; }
    const Float& getEyesAnimationTime() const { return m_eyesAnimationTime; }
    const Float& getEyesDelay() const { return m_eyesDelay; }
    const Vector2& getEyesOpenDelay() const { return m_eyesOpenDelay; }
    cPicture* getShadow() const { return m_shadow; }
    cComboHighlightEffect* getHighlight() const { return m_highlight; }
    Engine::cNovaEffect* getOverlayEffect() const { return m_overlayEffect; }
    Engine::cNovaEffect* getBaseEffect() const { return m_baseEffect; }
    cResizeSinusTask* getLeapTask() const { return m_leapTask; }
    cItem* getPartner() const { return m_partner; }
    const Float& getInterchangeProgress() const { return m_interchangeProgress; }
    const Float& getIncorrectProgress() const { return m_incorrectProgress; }

protected:
    // The frame clock's scaled frame time.
    static Float frameTime();
    // A piece without a help cloud of its own gets a copy of the source's, answering on this piece.
    void adoptHelpCloud(const cItem& source);
    // Starts the moving task with the end callback given.
    void startMoving(void (*end)(void*));
    void startInterchangeTask();
    // The trade every swap makes once both pieces may trade: the links exchanged, both matches built on them and
    // handed over (the one with the combo colour carries the move when both match; any match costs a step), the
    // links back; then the other piece is told, and this one starts toward the target cell, which it takes at once.
    void tradeAndMatch(cItem& item, cCell& target);
    // A press on this piece, which never moves, with its neighbour selected: that neighbour's swap onto it is refused
    // as a drag onto it is: the neighbour is let go and nudges towards this piece and back. Let go, as every swap the
    // board does not make lets its piece go (one that makes no line trades and comes back with both let go; a drag
    // lets go as it is decided), so the next press starts a selection afresh. Nothing for a selection elsewhere.
    void refuseSelectedNeighbour();
    // Starts the swap's way into the cell (none: the piece stays where it is and holds no cell): the way from here,
    // from its start, and the cell taken over at once from the one the piece leaves.
    void slideInto(cCell* cell);
    Float randomIn(const Vector2& range) const;

    // A wait the item counts on its own frame: armed, counted by the frame time, and due once.
    struct sDelayedAction
    {
        Bool pending = false;
        Float elapsed = 0;
        Float delay = 0;
        // Due only once the count is past the delay, not as it reaches it.
        Bool strict = false;

        // Starts the count from nothing; the delay is the caller's.
        void arm()
        {
            pending = true;
            elapsed = 0;
        }
        // Counts the frame's time on a pending wait; true on the one frame it falls due, which ends it.
        Bool advance(Float dt)
        {
            if (!pending)
                return false;
            elapsed += dt;
            if (strict ? elapsed <= delay : elapsed < delay)
                return false;
            pending = false;
            return true;
        }
    };

    Engine::cPersonage m_runner;
    // The view's own enabled flag, whatever its parents say: a piece on the board has it, a released one not.
    Bool m_ownEnabled = false;

    Float m_moveProgress = 0;
    Bool m_moving = false;
    Vector2 m_moveFrom;
    Vector2 m_moveTarget;
    Vector2 m_speedVector;
    Float m_movingSpeed = 600;
    Vector2 m_acceleration;
    Float m_accelerationSpeed = 5000;
    Float m_inertionElapsed = 0;
    Bool m_inertionMoving = false;
    Vector2 m_inertionDirection;
    Float m_inertionAmplitude = 30;
    Float m_inertionPhase = 0;
    Float m_inertionPeriod = 0;
    Float m_inertionTime = 0.4f;
    Float m_inertionCycles = 1;
    Float m_inertionFrame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Float m_eyesClock = 0;
    Float m_eyesDelay = 0;
    Vector2 m_eyesOpenDelay;
    Vector2 m_eyesCloseDelay;
    Bool m_eyesDelayedOpen = false;
    Bool m_eyesOpened = false;
    Bool m_eyesOpenTarget = false;
    Float m_eyesAnimationTime = 0;
    Bool m_eyesOpenedByHover = false;
    Int m_interchangeState = 0;
    cItem* m_partner = nullptr;
    cCell* m_startCell = nullptr;
    Float m_interchangeTime = 0.2f;
    Float m_interchangeBackTime = 0.2f;
    Float m_interchangeProgress = 1;
    Vector2 m_interchangeDelta;
    Vector2 m_interchangeFrom;
    Float m_incorrectMoveTime = 0.3f;
    Float m_incorrectProgress = 1;
    Engine::cNovaEffect* m_overlayEffect = nullptr;
    Engine::cNovaEffect* m_baseEffect = nullptr;
    cResizeSinusTask* m_leapTask = nullptr;
    Bool m_shaking = false;
    Vector2 m_shakeBase;
    Vector2 m_shakeOffset;
    Float m_shakeDelay = 0;
    Float m_shakeElapsed = 0;
    Float m_shakeTime = 0;
    sDelayedAction m_destroy{.delay = 0.3f};
    sDelayedAction m_match;
    Int m_levelUp = 0;
    UInt m_lastMatchSize = 0;
    eItemColor m_replaceColor = eItemColor(0);
    eItemPrize m_replacePrize = Prize_None;
    eItemLevel m_replaceLevel = eItemLevel(0);
    eItemBlock m_replaceBlock = Block_Free;
    // The replacement falls due only once its wait is past.
    sDelayedAction m_replace{.strict = true};
    Bool m_busy = false;
    Bool m_selected = false;
    cStoredState m_faceState;
    cPicture* m_prizeView = nullptr;
    cHelpCloud* m_helpCloud = nullptr;
    cComboHighlightEffect* m_highlight = nullptr;
    cPicture* m_shadow = nullptr;
    Bool m_falling = false;
    Int m_scoreMultiplier = 0;
    Float m_fallDelay = 0;

    static cItem* freedItem;
};
