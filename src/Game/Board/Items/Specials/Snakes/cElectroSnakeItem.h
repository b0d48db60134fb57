#pragma once
// The electro snake: the special of colour 5 at level 1. Its path runs over pieces of colours 3 and 5; a bolt
// head travels from cell to cell at a fixed speed and every passed cell keeps a tail with a bridge towards the
// next one; dragging back draws the bolt back and takes the last tail away. The snake's own view never moves.
// The bolt head is a child of the snake's view; each tail is a child of the piece it lies on and each bridge a
// child of its tail, so the match that destroys the pieces takes the bolt with them.
#include "src/Effects/cDynamicControl.h"
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include <vector>

namespace Engine
{
class cNovaEffect;
}

class cElectroSnakeItem : public cSnakeItem
{
public:
    using cBoltHead = cDynamicControl<Engine::cNovaEffect>;

    // Asks the effect cache for the bolt head, tail and bridge ahead of the first drag.
    explicit cElectroSnakeItem(cView* parent);
    // No bolt head or effects of its own; the looping drag sound "LightningDraging", not started.
    cElectroSnakeItem(const cElectroSnakeItem& source);
    ~cElectroSnakeItem() noexcept(false) override;

    cElectroSnakeItem* clone() const override;
    // The snake's keys, then "CursorSpeed" (position units per second; a value not above 0 keeps the speed).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void checkTutorialShow() override;
    void reshowTutorial() override;
    void forceFree() override;

    // Idle, valid, matchable, not matched, and of colour 3 or 5.
    Bool canCreepOn(const cItem& item) const override;
    // Eyes open on the last frame, the bolt head made once, then the wait task.
    void waitNext() override;
    // The walked pieces as one electro snake match, one move counted. Without a match prototype the snake settles
    // as after a drag that passed nothing.
    void matchSelected() override;

    static Bool taskWaitProc(void* data);
    static void taskWaitEnd(void* data);
    // The tail on the piece left and the bridge towards the piece reached: two entries per forward step.
    void createBolt();
    // The two entries of the last forward step, each handed to deferred deletion once.
    void deleteBolt();
    static void onBoltMoved(cBoltHead* self);
    static void onBoltBackMoved(cBoltHead* self);

    cBoltHead* getCursorEffect() const { return m_cursorEffect; }
    const std::vector<Engine::cNovaEffect*>& getBoltEffects() const { return m_boltEffects; }
    cItem* getBoltFrom() const { return m_boltFrom; }
    cItem* getBoltTarget() const { return m_boltTarget; }
    Engine::cNovaEffect* getFirstTail() const { return m_firstTail; }
    const Float& getCursorSpeed() const { return m_cursorSpeed; }

    // The bridge's angle in degrees for a step in the direction: a quarter turn per direction, plus 90 on a
    // normal board and 45 on a diagonal one.
    static Float bridgeAngle(eCellDirection direction, Bool diagonal);

private:
    // Sends the bolt head to the position; without a head the step's arrival work runs at once.
    void moveBolt(const Vector2& position, Bool back);
    // Ends a move that passed nothing: no bolt, not matching, not busy, ordinary depth, lists empty.
    void settle();
    void dropEffect(Engine::cNovaEffect* effect);

    cBoltHead* m_cursorEffect = nullptr;
    // Entries may be null when the cache had no effect for them; they are never handed on.
    std::vector<Engine::cNovaEffect*> m_boltEffects;
    cItem* m_boltFrom = nullptr;
    cItem* m_boltTarget = nullptr;
    Engine::cNovaEffect* m_firstTail = nullptr;
    Float m_cursorSpeed = 1000.0f;
};
