/*
 * The extinguisher's press, release, destruction and recolouring. A press on the idle, selected
 * piece arms it. A later release of the armed piece calls decStep and sends a match holding only
 * the extinguisher to the collector; without a collector or a match it bursts and is destroyed
 * after a delay. The first destroy walks the upgrade's extinguisher pattern from its cell and
 * sends a water jet, steam and sounds to each target that canRecolor accepts, with a deferred
 * change to colour 0. The static silent walk changes colour at once, with no effects.
 */
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"

#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMoveTask.h"
#include "src/Game/Board/Items/Specials/itemTips.h"
#include "src/Game/Board/Items/Specials/specialSupport.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cBoardPattern.h"
#include "src/Game/cGame.h"

#include <cmath>

namespace
{

// The view the jets and the steam play under: the board, or the item's own parent without one.
cView* effectParent(cItem& item)
{
    // Effects are parented to the board when one exists, so they are not clipped to or removed
    // with the item's own view.
    if (cBoard* board = cBoard::getInstance())
        return board;
    return item.getParent();
}

} // namespace

cExtinguisherItem* cExtinguisherItem::clone() const
{
    return new cExtinguisherItem(*this);
}

void cExtinguisherItem::loadXML(iXML* xml)
{
    Engine::guard("void cExtinguisherItem::loadXML(iXML* _xml)", [&] {
        cDraggingItem::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"WaterFlyTime"], m_waterFlyTime);
        fromWString((*xml)[u"ReplaceTime"], m_replaceTime);
    });
}

void cExtinguisherItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDraggingItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"WaterFlyTime", u"ReplaceTime"});
}

void cExtinguisherItem::clicked()
{
    Engine::guard("void cExtinguisherItem::clicked()", [&] {
        // Arming is judged on the state before the base press runs. That press may select or
        // deselect the piece.
        if (isIdle() && isSelected() && !isHelpActive())
            m_armed = true;
        cDraggingItem::clicked();
    });
}

void cExtinguisherItem::unclicked()
{
    Engine::guard("void cExtinguisherItem::unclicked()", [&] {
        cDraggingItem::unclicked();
        // The base release runs first. A release that deselected the piece, or came without
        // arming, does nothing more.
        if (!isSelected() || !isArmed() || !isValid())
            return;
        if (cGame* game = cGame::getInstance())
            game->decStep();
        // createMatch may return null. That case, or a missing collector, falls through to the
        // burst below.
        cBasicMatch* made = createMatch();
        cMatcher* matcher = cMatcher::getInstance();
        if (made != nullptr && matcher != nullptr)
        {
            // The match holds only this item and is flagged as a move match before the collector
            // takes it.
            made->addNode(this);
            made->setMoveMatch(true);
            matcher->addMatch(static_cast<cMatch*>(made));
            return;
        }
        // A match built with no collector to take it is handed back through realise before the
        // burst.
        if (made != nullptr)
            made->realise();
        // Without a collector the extinguisher flashes and goes on its own; its destruction still puts out the
        // fire.
        SpecialSupport::matchBurst(getColor(), getPosition(), 0, cBoard::getInstance());
        deferredDestroy(0);
    });
}

void cExtinguisherItem::checkTutorialShow()
{
    ItemTips::offer(Tip_QUENCHER_ELEMENT, this);
}

void cExtinguisherItem::reshowTutorial()
{
    hideHelp();
    ItemTips::reshow(Tip_QUENCHER_ELEMENT, this);
}

void cExtinguisherItem::destroy()
{
    Engine::guard("void cExtinguisherItem::destroy()", [&] {
        // The flag limits the pattern walk to the first destroy. A repeated call still reaches the
        // base destroy but hits no targets again.
        if (!m_extinguished)
        {
            m_extinguished = true;
            if (cMatcher* matcher = cMatcher::getInstance())
                extinguish(matcher->getExtinguisherPattern(getUpgrade()));
        }
        cDraggingItem::destroy();
    });
}

void cExtinguisherItem::extinguish(const cBoardPattern& pattern)
{
    // The pattern is anchored at the cell's table and point, so an item with no cell has nothing
    // to walk.
    cBasicCell* cell = getCell();
    if (cell == nullptr)
        return;
    pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cExtinguisherItem::OnPattern, this, 0);
}

void cExtinguisherItem::OnPattern(cBasicCell* founded_cell, void* data, UInt)
{
    // Cells hold cBasicItem. Anything that is not a cItem, and any invalid item, is skipped before
    // canRecolor is asked.
    auto* item = dynamic_cast<cItem*>(founded_cell->getItem());
    if (item != nullptr && item->isValid())
        static_cast<cExtinguisherItem*>(data)->recolor(*item);
}

Bool cExtinguisherItem::canRecolor(cItem& item)
{
    // Only plain level-0 items of colour 4 qualify. A busy one, for example one already moving, is
    // left alone.
    return item.isValid() && !item.isBusy() && item.getLevel() == 0 && item.getColor() == 4;
}

Float cExtinguisherItem::waterAngle(const Vector2& delta)
{
    // The cosine x/distance gives 0 to 180 degrees, and the sign of y picks the half. For (0, 10):
    // distance 10, cosine 0, so 90. For (0, -3) the result is -90. For (-5, 0) it is 180.
    const Float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (distance == 0)
        return 0;
    const Float angle = clampedAcos(delta.x / distance) * 180.0f / 3.14159265f;
    return delta.y < 0 ? -angle : angle;
}

void cExtinguisherItem::recolor(cItem& item)
{
    Engine::guard("void cExtinguisherItem::recolor(cItem& _item)", [&] {
        if (!canRecolor(item))
            return;
        cGameSounds* sounds = cGameSounds::getInstance();
        const Vector2 from = getPosition();
        const Vector2 to = item.getPosition();
        using cWater = cAnimatedControl<Engine::cNovaEffect>;
        // The water flies from here to the target, so its place comes from the flight.
        if (auto* water =
                cEffectsManager::playEffectOnce<cWater>("ExtinguisherWater", effectParent(*this), std::nullopt))
        {
            // The jet is turned along the vector from the extinguisher to the target before it
            // starts flying.
            water->setAngle(waterAngle(Vector2(to.x - from.x, to.y - from.y)));
            // The move task carries the jet from the extinguisher to the target over
            // "WaterFlyTime".
            auto* flight = new cMoveTask(water);
            flight->setMoveFrom(from)->setMoveTo(to)->setMoveTime(m_waterFlyTime);
            water->startAnimation(flight);
        }
        // The steam plays at the target's position.
        if (auto* steam = cEffectsManager::playEffectOnce("ExtinguisherSteam", effectParent(*this), to))
        {
            // The hiss comes when the steam starts.
            if (sounds != nullptr)
                sounds->playDelayed("BonusBlueExp", steam->getStartDelay(), cGameSounds::PLAY_KEPT);
        }
        // The ready sound plays at once. The hiss waits for the steam's start delay.
        if (sounds != nullptr)
            sounds->playSoundVariant("BonusBlueExpReady", 0, cGameSounds::PLAY_KEPT);
        // Waiting for its replacement the target is no longer valid, so a second extinguisher passes over it.
        item.deferredReplaceBy(eItemColor(0), item.getLevel(), item.getPrize(), item.getBlock(), m_replaceTime);
    });
}

void cExtinguisherItem::silentExtingushe(const cBoardPattern& pattern, cBasicCell* cell)
{
    Engine::guard(
        "static void cExtinguisherItem::silentExtingushe(const cBoardPattern& _pattern, cBasicCell* _cell)", [&] {
            if (cell == nullptr)
                return;
            // The callback reads no data, so null is passed.
            pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cExtinguisherItem::OnSilentPattern, nullptr, 0);
        });
}

void cExtinguisherItem::OnSilentPattern(cBasicCell* founded_cell, void*, UInt)
{
    // An empty cell gives a null item, which is skipped.
    cBasicItem* item = founded_cell->getItem();
    if (item == nullptr || item->getLevel() != 0 || item->getColor() != 4)
        return;
    const cBasicItem::eItemColor color = cBasicItem::eItemColor(0);
    const cBasicItem::eItemLevel level = item->getLevel();
    const cBasicItem::eItemPrize prize = item->getPrize();
    const cBasicItem::eItemBlock block = item->getBlock();
    item->replaceBy(color, level, prize, block);
}
