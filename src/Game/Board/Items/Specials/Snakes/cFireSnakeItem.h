#pragma once
// The fire snake, the dragon: the special of colour 4 at level 1. Its path runs over pieces of colours 2 and 4; the
// dragon itself walks it one cell a step, turned at once to the step's way (drawn mirrored when it faces left or up),
// eating each piece with its mouth open and laying a tail on the pieces it leaves; dragging back makes it back up over
// its trail. From upgrade 1 two smokes ride on its face, following its looks, frames, depth and place. The smokes are
// children of the dragon's view; the start effect is its own and goes to deferred deletion.
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"
#include "src/Game/Board/Items/cFramedEffect.h"
#include "src/Game/Board/Items/cStoredState.h"

#include <vector>

class cEatenItemEffect;
namespace Engine
{
class cNovaEffect;
}

class cFireSnakeItem : public cSnakeItem
{
public:
    using cSmoke = cFramedEffect<Engine::cNovaEffect>;

    // An eaten-piece effect under the parent, two smokes under the dragon; the effect cache prepares the start and
    // tail effects.
    explicit cFireSnakeItem(cView* parent);
    // The pose, looks and times; the smokes are copied, placed and played only from upgrade 1.
    cFireSnakeItem(const cFireSnakeItem& source);
    ~cFireSnakeItem() noexcept(false) override;

    cFireSnakeItem* clone() const override;
    // The smokes ("LeftSmoke", "RightSmoke"), the snake's keys, "InitEatDirection" (outside 0 to 3 reads as 3),
    // "RotateOnTime", "RotateOffTime", "RotateAroundTime", "EatTime" and the looks "Eating", "RotateOn", "RotateOff",
    // and the eaten-piece effect's "EatenEffect".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void checkTutorialShow() override;
    void reshowTutorial() override;

    // While the snake is busy the face does not roll with the distance.
    void setPosition(const Vector2& position) override;
    void setPositionBase(const Vector2& position) override;
    void setAnimFrame(UInt frame) override;
    void setDeep(const Float& deep) override;
    void makeFace() override;
    void makeHorizontal() override;
    void makeVertical() override;
    // The eating look, and the smokes' eating group.
    void makeEating();

    // Idle, valid, matchable, not matched, and of colour 2 or 4.
    Bool canCreepOn(const cItem& item) const override;
    void waitNext() override;
    // The walked pieces as one dragon match, one move counted. Without a match prototype the dragon goes back to its
    // cell and settles as after a drag that ate nothing.
    void matchSelected() override;
    String _toString() const override;

    static Bool taskWaitNextProc(void* data);
    static void taskWaitNextEnd(void* data);
    static Bool taskEatProc(void* data);
    static void taskEatEnd(void* data);
    void eatForward();
    void eatBack();
    // Turns at once to nextDirection, then starts the step, or settles when no step is under way.
    void rotatingPrepare(const eCellDirection& next);
    void rotatingProc();
    void eatStart();
    // After a forward step: the start effect on the first step, three tail pieces on each later one.
    void createTail();
    // After a step back: the three pieces of the last forward step, or the start effect once back at the start.
    void removeTail();
    void showEaten();

    const std::vector<Engine::cNovaEffect*>& getTailPieces() const { return m_tailPieces; }
    Engine::cNovaEffect* getStartEffect() const { return m_startEffect; }
    cSmoke* getLeftSmoke() const { return m_leftSmoke; }
    cSmoke* getRightSmoke() const { return m_rightSmoke; }
    cEatenItemEffect* getEatenEffect() const { return m_eatenEffect; }
    const Bool& isEating() const { return m_eating; }
    const Bool& isMouthClosing() const { return m_mouthClosing; }
    const Bool& isWalkingBack() const { return m_walkingBack; }
    const Int& getEatDirection() const { return m_direction; }
    const Bool& isMirrored() const { return m_mirrored; }
    const Float& getEatTime() const { return m_eatTime; }
    const Float& getRotateOnTime() const { return m_rotateOnTime; }
    const cStoredState& getEatingState() const { return m_eatingState; }
    cItem* getHead() const { return m_head; }
    cItem* getPreviousHead() const { return m_previousHead; }

private:
    // The smokes take the dragon's place, depth and frame.
    void placeSmokes();
    void playSmoke(cSmoke* smoke);
    Vector2 homePosition() const;
    void dropEffect(Engine::cNovaEffect* effect);

    std::vector<Engine::cNovaEffect*> m_tailPieces;
    Bool m_eating = false;
    Bool m_mouthClosing = false;
    Int m_direction = 4;
    Int m_nextDirection = 4;
    Bool m_mirrored = false;
    Bool m_mirrorChanged = false;
    Float m_turnStartAngle = 0;
    Float m_turnDelta = 0;
    cStoredState m_eatingState;
    cStoredState m_rotateOnState;
    cStoredState m_rotateOffState;
    Float m_rotateOnTime = 0.3f;
    Float m_rotateOffTime = 0.3f;
    Float m_rotateAroundTime = 0.3f;
    Float m_eatTime = 1.0f;
    cItem* m_previousHead = nullptr;
    cItem* m_head = nullptr;
    // Configured and copied with the dragon, kept hidden: nothing starts it. Its parent view owns it.
    cEatenItemEffect* m_eatenEffect = nullptr;
    Engine::cNovaEffect* m_startEffect = nullptr;
    cSmoke* m_leftSmoke = nullptr;
    cSmoke* m_rightSmoke = nullptr;
    Bool m_walkingBack = false;
};
