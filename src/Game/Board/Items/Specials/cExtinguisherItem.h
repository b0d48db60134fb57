#pragma once
// The extinguisher, the special of colour 3 at level 2. It plays as the ordinary piece does, with the bomb's fuse:
// a second press while it is selected, released without a drag, uses a move and sends it alone into the match
// collector. Its destruction puts out the fire around it: each plain item of colour 4 on the cells of its pattern
// (the "ExtinguisherPatterns" entry of its upgrade) is hit by a jet of water, steams, and after "ReplaceTime" turns
// into an item of colour 0. The view-less form recolours at once, for the logical copies of the board.
#include "src/Game/Board/Items/cDraggingItem.h"

class cBasicCell;
class cBoardPattern;

class cExtinguisherItem : public cDraggingItem
{
public:
    explicit cExtinguisherItem(cView* parent) : cDraggingItem(parent) {}
    cExtinguisherItem(const cExtinguisherItem& source) = default;
    ~cExtinguisherItem() noexcept(false) override = default;

    cExtinguisherItem* clone() const override;
    // The rolling piece's keys, then "WaterFlyTime" and "ReplaceTime".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // A press on the idle, selected extinguisher without its help showing arms it; then the piece's press.
    void clicked() override;
    // The piece's release; a selected, armed and valid extinguisher then fires: one move, and its match alone.
    void unclicked() override;
    void checkTutorialShow() override;
    void reshowTutorial() override;
    // The first destruction hits the targets of the pattern; every one then leaves the board as a piece does.
    void destroy() override;

    virtual const Bool& isArmed() const { return m_armed; }
    // The hit on one target: water, steam, their sounds and the replacement after "ReplaceTime".
    virtual void recolor(cItem& item);
    // A valid, idle-enough plain item of colour 4.
    virtual Bool canRecolor(cItem& item);
    // Walks the pattern from the extinguisher's own cell and hits every valid item found.
    void extinguish(const cBoardPattern& pattern);

    const Bool& isExtinguished() const { return m_extinguished; }
    const Float& getWaterFlyTime() const { return m_waterFlyTime; }
    const Float& getReplaceTime() const { return m_replaceTime; }
    // The direction of the water jet in degrees, from the +x axis towards +y: 0 right, 90 below, 180 left, -90
    // above; 0 for no distance.
    static Float waterAngle(const Vector2& delta);

    // One cell of the walk; data is the extinguisher.
    static void OnPattern(cBasicCell* founded_cell, void* data, UInt word);
    // Every level-0 item of colour 4 on the pattern's cells placed at the cell becomes colour 0 at once,
    // keeping its level, prize and block.
    static void silentExtingushe(const cBoardPattern& pattern, cBasicCell* cell);
    // One cell of the view-less form. The item is recoloured whatever its flags; the data is not read.
    static void OnSilentPattern(cBasicCell* founded_cell, void* data, UInt word);

private:
    Bool m_extinguished = false;
    Bool m_armed = false;
    Float m_waterFlyTime = 0.9f;
    Float m_replaceTime = 1.5f;
};
