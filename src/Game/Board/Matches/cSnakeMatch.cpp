/*
 * Runs the two snake matches once they fire, using only the match graph the snake drew and the
 * snake item itself. Both start through startMatch, which flags every node and picks the combo
 * multiplier, then split the chain into breadth-first layers over the arcs with layers and give
 * each item a delayed match and a burst in the snake's colour. The dragon advances one step per
 * layer and finishes in the last reached item's cell. The electro snake advances one step per
 * item, and once upgraded also strikes a nearby idle item from each chain item through
 * findNearItem.
 */
#include "src/Game/Board/Matches/cSnakeMatch.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/specialSupport.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/Board/iBoardItem.h"

#include <cmath>
#include <deque>
#include <set>

namespace
{
Vector2 positionOf(cBasicItem* node)
{
    // Nodes that are not board items have no control, so they sit at the zero vector.
    auto* item = dynamic_cast<iBoardItem*>(node);
    return item != nullptr ? item->control().getPosition() : Vector2();
}

// The colour's burst at the place, on the board, after the delay.
void burst(Int colour, const Vector2& position, Float delay)
{
    SpecialSupport::matchBurst(colour, position, delay, cBoard::getInstance());
}

// The electro snake's bolt from a chain item to the item it strikes, drawn after the delay.
void strike(const Vector2& from, const Vector2& to, Float delay)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    cBoard* board = cBoard::getInstance();
    auto* bolt =
        effects != nullptr && board != nullptr ? effects->createEffect<cScaleEffect>("ElectroSnakeLightning") : nullptr;
    if (bolt == nullptr)
        return;
    const Float dx = to.x - from.x, dy = to.y - from.y;
    bolt->setParent(board);
    bolt->setPosition(from);
    // The bolt's length is the straight distance between the two items, so it reaches the target
    // whatever the direction.
    bolt->setXSize(std::sqrt(dx * dx + dy * dy));
    // Screen y grows downward: a target above is 90 degrees, one to the left 180 (0 - dy keeps a level bolt's zero
    // positive).
    bolt->setAngle(std::atan2(0.0f - dy, dx) * 57.29578f);
    bolt->setDelay(delay);
    // The death delay is pushed back by the start delay, so a late bolt still plays its whole life
    // before it goes.
    bolt->setDeathDelay(bolt->getDeathDelay() + delay);
    bolt->startEffect(nullptr, nullptr);
}
} // namespace

cSnakeMatch::cSnakeMatch(const cSnakeMatch& source)
    : cBasicMatch(source), m_dragon(source.m_dragon), m_level(source.m_level)
{
}

Vector2 cSnakeMatch::getMainPoint() const
{
    return m_dragon != nullptr ? m_dragon->control().getPosition() : Vector2();
}

void cSnakeMatch::analyze()
{
    if (m_dragon != nullptr)
        setColor(m_dragon->basic().getColor());
    forEach(eachMatchedEnable);
}

void cSnakeMatch::cancel()
{
    forEach(cTypicalMatch::eachBusyDisable);
    cBasicMatch::cancel();
}

UInt cSnakeMatch::startMatch()
{
    forEach(eachMatchedEnable);
    forEach(eachMatchingEnable);
    forEach(cTypicalMatch::eachBusyEnable);
    if (cPlayer* player = cPlayer::getInstance())
        if (getSize() > player->getMaxMatchLengthByOneSnake())
            player->setMaxMatchLengthByOneSnake(getSize());
    cMatcher* matcher = cMatcher::getInstance();
    // The combo count scores only when the snake's colour is the running combo colour; any other
    // colour gets multiplier 0.
    return matcher != nullptr && getColor() == matcher->getComboColor() ? matcher->getComboCount() : 0;
}

std::vector<std::vector<cSnakeMatch::NODE_TYPE*>> cSnakeMatch::layers(const std::vector<NODE_TYPE*>& first,
                                                                      NODE_TYPE** lastReached) const
{
    std::vector<std::vector<NODE_TYPE*>> result;
    // The visited set covers the start items as well, so an item listed twice in first, or reached
    // again by another arc, appears in only one layer.
    std::set<NODE_TYPE*> visited;
    // Within a layer the items go in address order.
    std::set<NODE_TYPE*> front;
    for (NODE_TYPE* item : first)
        if (item != nullptr && visited.insert(item).second)
            front.insert(item);
    while (!front.empty())
    {
        // Each layer is the front before expansion, so the start items make layer 0.
        result.emplace_back(front.begin(), front.end());
        std::set<NODE_TYPE*> next;
        for (NODE_TYPE* item : front)
            for (NODE_TYPE* leaf : getLeafNodes(item))
                if (visited.insert(leaf).second)
                    next.insert(leaf);
        front = std::move(next);
    }
    if (lastReached != nullptr)
        *lastReached = result.empty() ? nullptr : result.back().back();
    std::vector<NODE_TYPE*> stray;
    for (NODE_TYPE* node : getNodes())
        if (visited.count(node) == 0)
            stray.push_back(node);
    if (!stray.empty())
    {
        // When no start item was usable, the strays become the only layer.
        if (result.empty())
            result.emplace_back();
        result.back().insert(result.back().end(), stray.begin(), stray.end());
    }
    return result;
}

cDragonMatch::cDragonMatch(const cDragonMatch& source) : cSnakeMatch(source), m_matchTime(source.m_matchTime) {}

void cDragonMatch::loadXML(iXML* xml_doc)
{
    if (xml_doc != nullptr)
        fromWString((*xml_doc)[u"MatchTime"], m_matchTime);
}

void cDragonMatch::setBodyMatch(const cMatchGraph& graph)
{
    clear();
    addGraph(graph);
}

void cDragonMatch::match()
{
    Engine::guard("void cDragonMatch::match()", [&] {
        const UInt multiplier = startMatch();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSoundVariant("BonusRedDragon", 0, 2);
        const UInt size = getSize();
        // The steps are per layer, not per item: items in one layer share a delay. For example, a
        // match time of 1.0 and size 4 give steps of 0.2. The extra step is the dragon's own.
        const Float step = m_matchTime / Float(size + 1);
        NODE_TYPE* dragon = m_dragon != nullptr ? &m_dragon->basic() : nullptr;
        m_time = 0;
        NODE_TYPE* last = nullptr;
        const Int colour = Int(getColor());
        // The dragon and the main node together form layer 0.
        const std::vector<std::vector<NODE_TYPE*>> walk = layers({dragon, getMainNode()}, &last);
        for (std::size_t l = 0; l < walk.size(); ++l)
        {
            for (NODE_TYPE* node : walk[l])
            {
                if (node == dragon)
                {
                    // The dragon's first bite is where it stood; it leaves its cell and ends in the last item's.
                    cBasicCell* cell = dragon->getCell();
                    auto* view = dynamic_cast<cCell*>(cell);
                    burst(colour, view != nullptr ? view->getPosition() : positionOf(dragon), m_time);
                    // The cell is cleared only while it still holds the dragon, so an item already
                    // placed there is never dropped.
                    if (cell != nullptr && cell->getItem() == dragon)
                        cell->setItem(nullptr);
                    // The dragon is not matched with its layer; it is matched once, after the last
                    // layer.
                    continue;
                }
                auto* item = dynamic_cast<iBoardItem*>(node);
                if (item == nullptr)
                {
                    // Items without a board view are matched at once, without a delay.
                    node->match();
                    continue;
                }
                // The dragon is counted in the length, so a 4-item chain reports 5.
                item->setMatchLength(size + 1);
                burst(colour, positionOf(node), m_time);
                item->setBusy(true);
                item->setScoreMultiplier(multiplier);
                item->matchAfter(m_time);
            }
            // This runs after the last layer's items, so the dragon shares their delay. An empty
            // walk never reaches here, and the dragon then is not matched.
            if (l + 1 == walk.size() && m_dragon != nullptr)
            {
                // A chain longer than the upgrade length brings the dragon back one level higher.
                if (const cBalance* balance = cBalance::getInstance())
                    if (size > balance->getMatchLengthForUpgrade())
                        m_dragon->setLevelUp(1);
                m_dragon->setMatchLength(size + 1);
                // The dragon stays out of any cell when the walk reached nothing beyond the
                // dragon, or the last item had no cell.
                if (last != nullptr && last != dragon && last->getCell() != nullptr)
                {
                    cBasicCell* cell = last->getCell();
                    dragon->setCell(cell);
                    cell->setItem(dragon);
                }
                m_dragon->setScoreMultiplier(multiplier);
                m_dragon->matchAfter(m_time);
                // An upgraded dragon blows up the cells around the one it ends in.
                if (m_level > 0)
                    if (const cMatcher* matcher = cMatcher::getInstance())
                        if (auto* cell = dynamic_cast<cCell*>(dragon->getCell()))
                            cBombItem::bombExplosion(matcher->getMatchBombPattern(), cell, multiplier);
            }
            // The delay grows after each layer.
            m_time += step;
        }
        realise();
    });
}

cElectroSnakeMatch::cElectroSnakeMatch(const cElectroSnakeMatch& source)
    : cSnakeMatch(source), m_timePerItem(source.m_timePerItem), m_matchTime(source.m_matchTime)
{
}

void cElectroSnakeMatch::loadXML(iXML* xml_doc)
{
    if (xml_doc == nullptr)
        return;
    fromWString((*xml_doc)[u"TimePerItem"], m_timePerItem);
    fromWString((*xml_doc)[u"MatchTime"], m_matchTime);
}

void cElectroSnakeMatch::match()
{
    Engine::guard("void cElectroSnakeMatch::match()", [&] {
        const UInt multiplier = startMatch();
        const UInt size = getSize();
        // A size of 0 gives a step of 0 instead of dividing by zero. For example, an unupgraded
        // snake with a match time of 0.7 and a 7-item chain steps 0.1 per item.
        const Float step = m_level > 0 ? m_timePerItem : (size > 0 ? m_matchTime / Float(size) : 0);
        const Int colour = Int(getColor());
        Float delay = 0;
        for (const std::vector<NODE_TYPE*>& layer : layers({getMainNode()}))
            for (NODE_TYPE* node : layer)
            {
                auto* item = dynamic_cast<iBoardItem*>(node);
                if (item == nullptr)
                    node->match();
                else
                {
                    burst(colour, positionOf(node), delay);
                    item->setScoreMultiplier(multiplier);
                    item->matchAfter(delay);
                    if (m_level > 0)
                        if (auto* struck = dynamic_cast<iBoardItem*>(findNearItem(*node, node->getColor())))
                        {
                            // Struck, not matched: the item scores on its own when it goes.
                            struck->deferredDestroy(delay);
                            struck->setScoreMultiplier(multiplier);
                            strike(positionOf(node), positionOf(&struck->basic()), delay);
                            burst(colour, positionOf(&struck->basic()), delay);
                        }
                }
                // The delay also advances for nodes matched at once, so they still take up a slot
                // in the timing.
                delay += step;
            }
        realise();
    });
}

cElectroSnakeMatch::NODE_TYPE* cElectroSnakeMatch::findNearItem(const NODE_TYPE& from, const eItemColor& filter) const
{
    NODE_TYPE* found = nullptr;
    std::deque<cBasicCell*> queue;
    std::vector<cBasicCell*> seen;
    if (from.getCell() != nullptr)
        queue.push_back(from.getCell());
    while (!queue.empty())
    {
        cBasicCell* cell = queue.front();
        queue.pop_front();
        // The item is tested before the cell's mark, so the start cell's own item is a candidate
        // too.
        NODE_TYPE* item = cell->getItem();
        if (item != nullptr && item->getColor() == filter && item->isIdle())
        {
            found = item;
            break;
        }
        // A cell can be queued twice before it is marked; the second time it comes out, it is
        // skipped here.
        if (cell->getVisited() == 1)
            continue;
        cell->setVisited(1);
        seen.push_back(cell);
        // Only four directions are searched, 0 to 3, so the search spreads across neighbouring
        // cells in steps of one.
        for (Int direction = 0; direction < 4; ++direction)
        {
            cBasicCell* next = cell->getNeighborCell(cBasicCell::eCellDirection(direction));
            if (next != nullptr && next->getVisited() != 1)
                queue.push_back(next);
        }
    }
    // Every cell marked by this search is cleared again, including after an early break. Cells are
    // marked only here, so visited flags do not leak into later searches.
    for (cBasicCell* cell : seen)
        cell->setVisited(0);
    return found;
}
