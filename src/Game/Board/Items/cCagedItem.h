#pragma once
// The blocker bound by lianas (kinds 2 and 3): the colour's ordinary piece that still matches with its colour but
// never moves. Every match that takes it cuts one liana and scores; the last cut frees it (a free piece of the same
// colour, level and prize takes its cell). A special that destroys the cell's piece removes it at once. It owns its
// lianas, flare and leap pulse through the view tree and itself.
#include "src/Game/Board/Items/cWrappedItem.h"

class cCagedItem : public cWrappedItem
{
public:
    using cLiana = cWrapping;

    explicit cCagedItem(cView* parent);
    ~cCagedItem() noexcept(false) override = default;
    // The lianas of the blocker prototype around a copy of the target (the colour's ordinary piece); the lianas,
    // the flare and the leap pulse are the new item's own.
    cCagedItem(const cCagedItem& item, const cItem& target);

    // A copy with views of its own.
    cCagedItem* clone() const override;
    // The board's way to build a bound piece: this prototype's lianas around a copy of the target.
    iBoardItem* cloneAround(const iBoardItem& target) const override;
    // The rolling piece's keys, then "life", "FrontDeepOffset", "BackDeepOffset", "Front", "Back", "Flare" and
    // "ItemLeap". The lianas are drawn only inside the board's mask and show the frame of the last life.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void setPosition(const Vector2& position) override;
    // The item's depth; the front liana FrontDeepOffset from it, the back one BackDeepOffset.
    void setDeep(const Float& deep) override;
    // The press plays "ItemCantMove"; nothing is selected, and a selected neighbour's swap onto it is refused.
    void clicked() override;
    void checkTutorialShow() override;
    // One liana cut: score; the piece stays as kind 2 while lives are left ("LianaDamage"), else a free piece
    // takes its cell ("LianaDestroy"); "MatchLiana" plays over it.
    void match() override;
    using cRollingItem::match;
    void reshowTutorial() override;

    const UInt& getLife() const { return m_life; }
    cLiana* getFront() const { return m_front; }
    cLiana* getBack() const { return m_back; }
    const Float& getFrontDeepOffset() const { return m_frontDeepOffset; }
    const Float& getBackDeepOffset() const { return m_backDeepOffset; }

protected:
    // Both lianas pulse with the piece.
    std::vector<cWrapping*> wrappingViews() const override { return {m_front, m_back}; }

private:
    // The views of the source made the new item's own, on the frame of its life.
    void takeViews(const cCagedItem& source);
    // The lianas and the flare on the frame of the last life.
    void showLife();

    cLiana* m_front = nullptr;
    cLiana* m_back = nullptr;
    UInt m_life = 0;
    Float m_frontDeepOffset = 3.0f;
    Float m_backDeepOffset = -3.0f;
};
