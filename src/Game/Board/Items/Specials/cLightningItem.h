#pragma once
// The lightning, the special of colour 5 at level 2. Destroyed, it sends a bolt from its cell along its row (along
// its column with "PerpendicularBolt", both ways with an upgrade): the bolt's picture lies over the board line for
// a moment and every usable item on the line is destroyed after the bolt's delay, with the lightning's multiplier.
// The bolts are also fired by long matches: with views on the board, and silently in the logical copies of the
// board, where they destroy the records at once.
#include "engine/Ui/cPicture.h"
#include "engine/core/Types.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/cBasicCell.h"

class cCell;

class cLightningItem : public cDraggingItem
{
public:
    // The bolt's picture: it fades in, stays its live time, fades out and then hides or deletes itself. It also
    // carries the delay after which the items its bolt hit are destroyed.
    class cLightningEffect : public Engine::cPicture
    {
    public:
        explicit cLightningEffect(cView* parent);
        // The picture, both times, the countdown, the discard flag and the fade speed.
        cLightningEffect(const cLightningEffect& source);
        ~cLightningEffect() noexcept(false) override = default;

        // The picture's keys, then "DeferDestroyTime" and "LiveTime"; an absent key keeps the value.
        void loadXML(iXML* xml) override;
        void getXMLKeys(std::vector<const char16_t*>& keys) const override;
        // The picture's step, then the countdown; at its end the fade-out starts.
        void process() override;

        virtual const Float& getDeferDestroyTime() const { return m_deferDestroyTime; }
        // Hidden at once, then faded in; the fade-out after the live time deletes the picture when discard is set.
        virtual void start(const Bool& discard);

        const Float& getLiveTime() const { return m_liveTime; }
        const Float& getRemaining() const { return m_remaining; }
        const Bool& isDiscarding() const { return m_discard; }

    private:
        Float m_deferDestroyTime = 0.3f;
        Float m_liveTime = 0.5f;
        Float m_remaining = 0;
        Bool m_discard = false;
    };

    explicit cLightningItem(cView* parent);
    cLightningItem(const cLightningItem& source);
    ~cLightningItem() noexcept(false) override = default;

    cLightningItem* clone() const override;
    // The rolling piece's keys, then "PerpendicularBolt".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The first call fires the bolt; every call then ends as a piece's destroy does.
    void destroy() override;
    // The lightning's tip, offered while the tips may show one; no prize tip.
    void checkTutorialShow() override;
    // Hides the piece's help and shows the lightning's tip again.
    virtual void reshowTutorial();

    const Bool& isExploded() const { return m_exploded; }
    const Bool& isPerpendicularBolt() const { return m_perpendicularBolt; }

    // One bolt through the cell along the direction's axis, both ways to the board's edge; the cell itself is
    // not hit. Every valid, free item on the line is destroyed after the bolt's delay with the multiplier.
    static void lightningBoltWithEffect(cCell* from, const eCellDirection& direction, UInt multiplier);
    // The bolt along the column, then along the row.
    static void lightningBolt(cCell* from, UInt multiplier);

    // Without views: destroys at once every valid item on the line through the cell along the direction's axis,
    // both ways to the edge of the table; the cell's own item is left alone.
    static void lightningBolt(cBasicCell* from, const cBasicCell::eCellDirection& direction);
    // The silent bolt along the column, then along the row.
    static void silentLightningBolt(cBasicCell* from);

private:
    void explosion();

    Bool m_exploded = false;
    Bool m_perpendicularBolt = false;
};
