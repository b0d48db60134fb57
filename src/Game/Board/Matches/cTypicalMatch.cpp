#include "src/Game/Board/Matches/cTypicalMatch.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/iBoardItem.h"
#include "engine/Ui/cControl.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "engine/core/Random.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"

#include <cmath>
#include <set>
#include <vector>

namespace
{
// The effect of the item's colour and level, else of its colour; null when the cache has neither.
template <class T> T* colourEffect(const String& word, cBasicItem* node)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    if (effects == nullptr)
        return nullptr;
    const String colour = std::to_string(Int(node->getColor()));
    T* effect = effects->createEffect<T>(word + colour + std::to_string(Int(node->getLevel())));
    return effect != nullptr ? effect : effects->createEffect<T>(word + colour);
}

// The burst over a matched item, after the delay of its wave.
void showBurst(cBasicItem* node, const cControl& view, Float delay)
{
    cBoard* board = cBoard::getInstance();
    auto* effect = board != nullptr ? colourEffect<cSimpleMatchEffect>("SimpleMatch", node) : nullptr;
    if (effect == nullptr)
        return;
    effect->setParent(board);
    effect->setStartDelay(delay);
    effect->show();
    effect->enable();
    effect->setPosition(view.getPosition());
    effect->startEffect();
}

Vector2 positionOf(cBasicItem* node)
{
    auto* item = dynamic_cast<iBoardItem*>(node);
    return item != nullptr ? item->control().getPosition() : Vector2();
}

// The beams of the straight runs that leave the item: each neighbour not yet on a run starts one, which goes on
// through every next item in the same direction. Every run is drawn once, from its item nearest the main one.
void showBands(const cBasicMatch& match, cBasicItem* from, std::set<cBasicItem*>& onRun, Float delay, UInt count,
               Bool jitter)
{
    cBoard* board = cBoard::getInstance();
    auto* fromItem = dynamic_cast<iBoardItem*>(from);
    if (board == nullptr || fromItem == nullptr)
        return;
    const Vector2 start = positionOf(from);
    // An item on a drawn run is never the far end of another beam.
    onRun.insert(from);
    for (cBasicItem* next : match.getNearestNodes(from))
    {
        if (onRun.count(next) != 0)
            continue;
        const Vector2 first = positionOf(next);
        const Vector2 step(first.x - start.x, first.y - start.y);
        const Float length = std::sqrt(step.x * step.x + step.y * step.y);
        if (!(length > 0))
            continue;
        UInt run = 2;
        onRun.insert(next);
        cBasicItem* current = next;
        for (Bool found = true; found;)
        {
            found = false;
            const Vector2 at = positionOf(current);
            for (cBasicItem* candidate : match.getNearestNodes(current))
            {
                const Vector2 p = positionOf(candidate);
                const Vector2 d(p.x - at.x, p.y - at.y);
                if (candidate != from && onRun.count(candidate) == 0 && std::fabs(d.x - step.x) < 1 &&
                    std::fabs(d.y - step.y) < 1)
                {
                    onRun.insert(candidate);
                    current = candidate;
                    ++run;
                    found = true;
                    break;
                }
            }
        }
        const Float angle = std::atan2(-step.y, step.x) * 57.2957795f;
        const Float width = fromItem->control().getSize().x;
        for (UInt core = 0; core < count; ++core)
        {
            auto* band = colourEffect<cScaleEffect>("MatchWaveCore", from);
            if (band == nullptr)
                continue;
            band->setParent(board);
            Vector2 point = start;
            if (jitter)
            {
                point.x = randomRange(point.x - 20, point.x + 20, 0);
                point.y = randomRange(point.y - 20, point.y + 20, 0);
            }
            band->setInverceY(Engine::rand() >= 16384);
            band->setDelay(delay);
            band->setPosition(point);
            band->setAngle(angle);
            band->setXSize(Float(run - 1) * width + width * 0.5f);
            band->startEffect(nullptr, nullptr);
        }
    }
}
} // namespace

void cTypicalMatch::fireSpecialResult(NODE_TYPE* main, UInt multiplier)
{
    const cMatcher* matcher = cMatcher::getInstance();
    auto* cell = main != nullptr ? dynamic_cast<cCell*>(main->getCell()) : nullptr;
    if (matcher == nullptr || cell == nullptr)
        return;
    // The match's own items are busy and matching, so the bolts and the explosion pass over them.
    switch (getSpecialResult(*matcher))
    {
    case Result_CrossBolt:
        cLightningItem::lightningBolt(cell, multiplier);
        break;
    case Result_LineBolt:
    {
        const ARC_LIST arcs = getArcs(main);
        if (arcs.empty())
            break;
        // Two bolts across the line: through the main item and through an end of the match.
        const auto across = static_cast<cBasicCell::eCellDirection>((arcs.front()->direction + 1) % 4);
        cLightningItem::lightningBoltWithEffect(cell, across, multiplier);
        const NODES_LIST& nodes = getNodes();
        NODE_TYPE* end = nodes.front() != main ? nodes.front() : nodes.back();
        if (auto* other = dynamic_cast<cCell*>(end->getCell()))
            cLightningItem::lightningBoltWithEffect(other, across, multiplier);
        break;
    }
    case Result_Bomb:
        cBombItem::bombExplosion(matcher->getMatchBombPattern(), cell, multiplier);
        break;
    case Result_None:
        break;
    }
}

cTypicalMatch::cTypicalMatch(const cTypicalMatch& source)
    : cBasicMatch(source), m_matchTime(source.m_matchTime), m_coreCount(source.m_coreCount),
      m_coreRandom(source.m_coreRandom)
{
}

void cTypicalMatch::loadXML(iXML* xml_doc)
{
    if (xml_doc == nullptr)
        return;
    fromWString((*xml_doc)[u"MatchTime"], m_matchTime);
    fromWString((*xml_doc)[u"CoreCount"], m_coreCount);
    fromWString((*xml_doc)[u"CoreRandom"], m_coreRandom);
}

Bool cTypicalMatch::isReady() const
{
    for (const NODE_TYPE* node : getNodes())
        if (!node->isIdle())
            return false;
    return true;
}

Vector2 cTypicalMatch::getMainPoint() const
{
    const NODE_TYPE* main = getMainNode();
    if (main == nullptr)
        return Vector2();
    if (auto* cell = dynamic_cast<cCell*>(main->getCell()))
        return cell->getPosition();
    if (auto* item = dynamic_cast<iBoardItem*>(const_cast<NODE_TYPE*>(main)))
        return item->control().getPosition();
    return Vector2();
}

void cTypicalMatch::eachBusyEnable(NODE_TYPE* node)
{
    if (auto* item = dynamic_cast<iBoardItem*>(node))
        item->setBusy(true);
}

void cTypicalMatch::eachBusyDisable(NODE_TYPE* node)
{
    if (auto* item = dynamic_cast<iBoardItem*>(node))
        item->setBusy(false);
}

void cTypicalMatch::match()
{
    Engine::guard("void cTypicalMatch::match()", [&] {
        forEach(eachMatchedEnable);
        forEach(eachMatchingEnable);
        forEach(eachBusyEnable);
        const UInt n = getSize();
        NODE_TYPE* main = getMainNode();
        if (main == nullptr && n > 0)
            main = getNodes().front();
        cPlayer* player = cPlayer::getInstance();
        if (player != nullptr && player->getMaxMatchLength() < n && player->getActComplete(0))
            player->setMaxMatchLength(n);

        // The waves: breadth-first layers from the main item over the arcs.
        std::vector<std::vector<NODE_TYPE*>> waves;
        std::set<NODE_TYPE*> visited;
        if (main != nullptr)
        {
            std::vector<NODE_TYPE*> wave{main};
            visited.insert(main);
            while (!wave.empty())
            {
                waves.push_back(wave);
                std::vector<NODE_TYPE*> next;
                for (NODE_TYPE* item : wave)
                    for (NODE_TYPE* neighbour : getNearestNodes(item))
                        if (visited.insert(neighbour).second)
                            next.push_back(neighbour);
                wave = std::move(next);
            }
        }
        // Nodes no arc reaches go with the last wave.
        std::vector<NODE_TYPE*> stray;
        for (NODE_TYPE* node : getNodes())
            if (visited.count(node) == 0)
                stray.push_back(node);
        if (!stray.empty())
        {
            if (waves.empty())
                waves.push_back(stray);
            else
                waves.back().insert(waves.back().end(), stray.begin(), stray.end());
        }
        const Float step = waves.empty() ? 0 : m_matchTime / Float(waves.size());
        UInt multiplier = 0;
        if (cMatcher* matcher = cMatcher::getInstance())
            if (hasColor(matcher->getComboColor()))
                multiplier = matcher->getComboCount();
        cGameSounds* sounds = cGameSounds::getInstance();
        Float delay = 0;
        std::set<NODE_TYPE*> onRun;
        for (const std::vector<NODE_TYPE*>& wave : waves)
        {
            for (NODE_TYPE* node : wave)
                showBands(*this, node, onRun, delay, m_coreCount, m_coreRandom);
            for (NODE_TYPE* node : wave)
            {
                auto* item = dynamic_cast<iBoardItem*>(node);
                if (item == nullptr)
                {
                    node->match();
                    continue;
                }
                item->setMatchLength(n);
                showBurst(node, item->control(), delay);
                item->setScoreMultiplier(multiplier);
                item->matchAfter(delay);
                if (sounds != nullptr)
                    sounds->playMatching(UInt(node->getColor()));
            }
            delay += step;
        }
        fireSpecialResult(main, multiplier);
        forEach(eachBusyDisable);
        realise();
    });
}
