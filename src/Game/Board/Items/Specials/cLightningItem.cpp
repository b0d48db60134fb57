/*
 * Destroying a lightning item fires bolts from its cell, and long matches can fire the same bolts
 * through the static methods. The two walkers in the anonymous namespace go from the cell's
 * neighbour to the board's edge in one direction, and each bolt method runs a walker on a
 * direction and then on its opposite. destroy sets m_exploded and calls explosion once; explosion
 * chooses the axis from m_perpendicularBolt, or fires both axes when the item is upgraded.
 * lightningBoltWithEffect places a cLightningEffect over the line and uses its defer time as the
 * delay for every struck item. cLightningEffect::process counts down from start until the picture
 * fades out.
 */
#include "src/Game/Board/Items/Specials/cLightningItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/specialSupport.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"

#include <algorithm>

namespace
{

// From the cell to the edge in one direction, the cell itself excepted. Each cell is read when it is reached,
// so items that earlier destructions took away are not met.
void strike(cBasicCell* from, cBasicCell::eCellDirection direction)
{
    for (cBasicCell* cell = from->getNeighborCell(direction); cell != nullptr; cell = cell->getNeighborCell(direction))
    {
        cBasicItem* item = cell->getItem();
        if (item != nullptr && item->isValid())
            item->destroy();
    }
}

// The visible walk: every valid, free item is doomed after the delay with the multiplier and gets the
// lightning's burst. Empty cells and skipped items do not stop the walk; only the edge does.
void strikeWithEffect(cCell* from, cBasicCell::eCellDirection direction, Float delay, UInt multiplier, cView* board)
{
    for (cCell* cell = from->getNeighborCell(direction); cell != nullptr; cell = cell->getNeighborCell(direction))
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isValid() || item->isBusy())
            continue;
        item->deferredDestroy(delay);
        item->setScoreMultiplier(Int(multiplier));
        // The burst uses colour 5, the lightning's own, with no delay, so it plays as the bolt
        // appears even though the item goes only after the bolt's delay.
        SpecialSupport::matchBurst(5, item->getPosition(), 0, board);
    }
}

} // namespace

// ---- The bolt's picture ----

cLightningItem::cLightningEffect::cLightningEffect(cView* parent) : cPicture(parent) {}

cLightningItem::cLightningEffect::cLightningEffect(const cLightningEffect& source)
    : cPicture(source), m_deferDestroyTime(source.m_deferDestroyTime), m_liveTime(source.m_liveTime),
      m_remaining(source.m_remaining), m_discard(source.m_discard)
{
    setTransparencySpeed(source.getTransparencySpeed());
}

void cLightningItem::cLightningEffect::loadXML(iXML* xml)
{
    Engine::guard("void cLightningItem::cLightningEffect::loadXML(iXML* _xml)", [&] {
        cPicture::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"DeferDestroyTime"], m_deferDestroyTime);
        fromWString((*xml)[u"LiveTime"], m_liveTime);
    });
}

void cLightningItem::cLightningEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.push_back(u"DeferDestroyTime");
    keys.push_back(u"LiveTime");
}

void cLightningItem::cLightningEffect::start(const Bool& discard)
{
    // Calling start on a running bolt resets its countdown to the full live time.
    m_remaining = m_liveTime;
    m_discard = discard;
    if (cView::isValid(this))
        hide();
    showTransparently();
}

void cLightningItem::cLightningEffect::process()
{
    Engine::guard("void cLightningItem::cLightningEffect::process()", [&] {
        cPicture::process();
        // A countdown at zero or below means the picture is idle (never started or already
        // fading), so only the base step runs; only start arms it again.
        if (m_remaining <= 0)
            return;
        const cTimer* timer = cTimer::getInstance();
        // With no timer the countdown does not move, and the picture stays until a timer exists.
        // With the default live time of 0.5 and frames of 0.1, the fade begins on the fifth frame.
        m_remaining -= timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
        if (m_remaining > 0)
            return;
        // Discarding is what start(true) asks for; a picture started without discard is only
        // hidden and can be started again.
        if (m_discard)
            discardTransparently();
        else
            hideTransparently();
    });
}

// ---- The item ----

cLightningItem::cLightningItem(cView* parent) : cDraggingItem(parent) {}

// m_exploded is copied, so a clone of an item that has already exploded never fires a bolt.
cLightningItem::cLightningItem(const cLightningItem& source)
    : cDraggingItem(source), m_exploded(source.m_exploded), m_perpendicularBolt(source.m_perpendicularBolt)
{
}

cLightningItem* cLightningItem::clone() const
{
    return new cLightningItem(*this);
}

void cLightningItem::loadXML(iXML* xml)
{
    Engine::guard("void cLightningItem::loadXML(iXML* _xml)", [&] {
        cRollingItem::loadXML(xml);
        if (xml != nullptr)
            fromWString((*xml)[u"PerpendicularBolt"], m_perpendicularBolt);
    });
}

void cLightningItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDraggingItem::getXMLKeys(keys);
    keys.push_back(u"PerpendicularBolt");
}

void cLightningItem::destroy()
{
    Engine::guard("void cLightningItem::destroy()", [&] {
        if (!m_exploded)
        {
            // The flag is set before the bolt fires, so a destroy reached again while the bolt
            // runs cannot fire a second one.
            m_exploded = true;
            explosion();
        }
        cItem::destroy();
    });
}

void cLightningItem::explosion()
{
    Engine::guard("void cLightningItem::explosion()", [&] {
        cCell* cell = getBoardCell();
        // Without a board cell there is no bolt, but destroy still finishes the item.
        if (cell == nullptr)
            return;
        // A negative multiplier is clamped to 0 before the cast to UInt: -2 becomes 0, not a huge
        // value.
        const UInt multiplier = UInt(std::max(getScoreMultiplier(), 0));
        // An upgraded lightning fires along both axes and ignores m_perpendicularBolt.
        if (getUpgrade() > 0)
        {
            lightningBolt(cell, multiplier);
            return;
        }
        // Direction_PreviousColumn and its opposite walk along the row; Direction_PreviousRow and
        // its opposite walk along the column.
        const eCellDirection direction = m_perpendicularBolt ? Direction_PreviousRow : Direction_PreviousColumn;
        lightningBoltWithEffect(cell, direction, multiplier);
    });
}

void cLightningItem::checkTutorialShow()
{
    SpecialSupport::offerTip(Tip_LIGHTING_ELEMENT, this, false);
}

void cLightningItem::reshowTutorial()
{
    hideHelp();
    SpecialSupport::offerTip(Tip_LIGHTING_ELEMENT, this, true);
}

void cLightningItem::lightningBoltWithEffect(cCell* from, const eCellDirection& direction, UInt multiplier)
{
    Engine::guard("static void cLightningItem::lightningBoltWithEffect(cCell* _from, const cCell::eCellDirection& "
                  "_dir, unsigned int _multiplier)",
                  [&] {
                      // A direction outside 0 to 3 fires nothing, which also guards the opposite()
                      // call below.
                      if (from == nullptr || direction < 0 || direction > 3)
                          return;
                      cBoard* board = cBoard::getInstance();
                      Float delay = 0;
                      cEffectsManager* effects = cEffectsManager::getInstance();
                      cLightningEffect* bolt =
                          effects != nullptr ? effects->createEffect<cLightningEffect>("Lightning") : nullptr;
                      if (bolt != nullptr)
                      {
                          // A row bolt lies at the board's x and the cell's y at angle 0. A column
                          // bolt lies at the cell's x and the board's y, turned 90 degrees. For
                          // example, a board at (40,60) and a cell at (200,340) give a row bolt at
                          // (40,340).
                          const Vector2 origin = board != nullptr ? board->getPosition() : Vector2();
                          const Vector2& at = from->getPosition();
                          const Bool alongRow =
                              direction == Direction_PreviousColumn || direction == Direction_NextColumn;
                          bolt->setAngle(alongRow ? 0.0f : 90.0f);
                          bolt->setPosition(alongRow ? Vector2(origin.x, at.y) : Vector2(at.x, origin.y));
                          if (board != nullptr)
                              bolt->setParent(board);
                          bolt->show();
                          bolt->enable();
                          // Passing true makes the picture delete itself after it fades, so
                          // nothing here keeps or frees it.
                          bolt->start(true);
                          // Items die only after this delay (0.3 by default), which lets the bolt
                          // show before they go.
                          delay = bolt->getDeferDestroyTime();
                          SpecialSupport::playCue("LightningBolt");
                      }
                      // Both halves share one delay, so the whole line goes at the same moment.
                      strikeWithEffect(from, direction, delay, multiplier, board);
                      strikeWithEffect(from, cBasicCell::opposite(direction), delay, multiplier, board);
                  });
}

void cLightningItem::lightningBolt(cCell* from, UInt multiplier)
{
    Engine::guard("static void cLightningItem::lightningBolt(cCell* _from, unsigned int _multiplier)", [&] {
        // Each axis gets its own picture and cue. The two lines meet only at the origin cell,
        // which neither walk strikes.
        lightningBoltWithEffect(from, Direction_NextRow, multiplier);
        lightningBoltWithEffect(from, Direction_PreviousColumn, multiplier);
    });
}

void cLightningItem::lightningBolt(cBasicCell* from, const cBasicCell::eCellDirection& direction)
{
    Engine::guard("static void cLightningItem::lightningBolt(cBasicCell* _from, const cCell::eCellDirection& _dir)",
                  [&] {
                      if (from == nullptr || direction < 0 || direction > 3)
                          return;
                      // The silent walkers destroy at once, so an item's destroy runs inside the
                      // walk; cells are read as they are reached.
                      strike(from, direction);
                      strike(from, cBasicCell::opposite(direction));
                  });
}

void cLightningItem::silentLightningBolt(cBasicCell* from)
{
    Engine::guard("static void cLightningItem::silentLightningBolt(cBasicCell* _from)", [&] {
        lightningBolt(from, Direction_NextRow);
        lightningBolt(from, Direction_PreviousColumn);
    });
}
