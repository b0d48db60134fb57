#pragma once
// The bomb, the special of colour 4 at level 2: an ordinary dragging piece with a fuse. A second press while it is
// selected arms it; the release that follows uses one move and sends it alone into the collector, and its
// destruction blows up the cells of its board pattern, each piece after a delay growing with the square of its
// distance. Two eyes and a burning wick ride on its face. The explosion routines are shared: long matches set
// off the same explosion, and the logical copies of the board the view-less one.
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/Items/cFramedEffect.h"

class cBasicCell;
class cBoardPattern;
class cCell;

class cBombItem : public cDraggingItem
{
public:
    using cEffect = cFramedEffect<Engine::cNovaEffect>;

    explicit cBombItem(cView* parent);
    // Not exploded; the wave time and the armed flag of the source; the eyes and the wick copied and playing.
    cBombItem(const cBombItem& item);
    ~cBombItem() noexcept(false) override = default;

    cBombItem* clone() const override;
    // "LeftEye", "RightEye" and "Wick" (then playing), the rolling piece's keys, "ExplosionWaveTime"; the effects
    // then take the item's place.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void setPosition(const Vector2& position) override;
    void setPositionBase(const Vector2& position) override;
    void setAnimFrame(UInt frame) override;
    void setDeep(const Float& deep) override;
    void makeHorizontal() override;
    void makeVertical() override;
    void makeFace() override;
    // A press while idle, selected and without its help bubble arms the bomb; then the dragging piece's press.
    void clicked() override;
    // The dragging piece's release; an armed, selected and valid bomb then fires: one move, its lone match.
    void unclicked() override;
    void checkTutorialShow() override;
    void reshowTutorial() override;
    // The first call explodes the bomb over its pattern; then the ordinary destruction.
    void destroy() override;

    const Bool& isArmed() const { return m_armed; }
    const Bool& isExploded() const { return m_exploded; }
    const Float& getExplosionWaveTime() const { return m_explosionWaveTime; }
    cEffect* getLeftEye() const { return m_leftEye; }
    cEffect* getRightEye() const { return m_rightEye; }
    cEffect* getWick() const { return m_wick; }

    // The explosion with effects around the cell: the bomb wave is made and its divisor kept; every valid, idle
    // piece of the pattern gets the multiplier and is destroyed after its squared distance / waveDivisor seconds;
    // informal blockers flash and are counted for the player's record; then the wave starts and "BobmExplosion".
    static void bombExplosion(const cBoardPattern& pattern, cCell* cell, UInt score_multiplier);
    // One cell of it; data is the exploding cell, the word the multiplier.
    static void OnBombWithEffectPattern(cBasicCell* founded_cell, void* data, UInt score_multiplier);
    // Destroys, at once and without effects, every valid item on the pattern's cells placed at the cell.
    static void silentBombExplosion(const cBoardPattern& pattern, cBasicCell* cell);
    // One cell of the silent explosion; the data and the word are not read.
    static void OnBombPattern(cBasicCell* founded_cell, void* data, UInt word);

    // Divides a piece's squared distance into its destruction delay; the running (or last) bomb wave's value.
    static Float waveDivisor;
    // Informal blockers hit by the running explosion with effects.
    static UInt informalCount;

private:
    // Each existing effect in turn.
    template <class F> void eachEffect(F&& action)
    {
        for (cEffect* effect : {m_leftEye, m_rightEye, m_wick})
            if (effect != nullptr)
                action(*effect);
    }
    // The effects at the item's position, depth and frame.
    void placeEffects();

    Bool m_exploded = false;
    Float m_explosionWaveTime = 0.05f;
    Bool m_armed = false;
    cEffect* m_leftEye = nullptr;
    cEffect* m_rightEye = nullptr;
    cEffect* m_wick = nullptr;
};
