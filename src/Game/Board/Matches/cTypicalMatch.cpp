#include "src/Game/Board/Matches/cTypicalMatch.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cArcMoveEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/Board/iBoardItem.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace
{
// The effect of the item's colour and level, else of its colour; null when the cache has neither.
template <class T> T* colourEffect(const String& word, const cBasicItem* node)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    if (effects == nullptr)
        return nullptr;
    const String colour = std::to_string(Int(node->getColor()));
    T* effect = effects->createEffect<T>(word + colour + std::to_string(Int(node->getLevel())));
    return effect != nullptr ? effect : effects->createEffect<T>(word + colour);
}

iBoardItem* boardItemOf(cBasicItem* node)
{
    return dynamic_cast<iBoardItem*>(node);
}

Vector2 positionOf(cBasicItem* node)
{
    iBoardItem* item = boardItemOf(node);
    return item != nullptr ? item->control().getPosition() : Vector2();
}

Float distance(const Vector2& a, const Vector2& b)
{
    const Float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Items of one wave in creation order, the same from run to run.
struct sWaveOrder
{
    bool operator()(cBasicItem* a, cBasicItem* b) const
    {
        const iBoardItem* first = boardItemOf(a);
        const iBoardItem* second = boardItemOf(b);
        if (first != nullptr && second != nullptr)
            return first->itemSerial() < second->itemSerial();
        return std::less<cBasicItem*>()(a, b);
    }
};
using WAVE = std::set<cBasicItem*, sWaveOrder>;

// The number of layers of a breadth-first walk from the main item over the arcs.
UInt countWaves(const cMatchGraph& graph, cBasicItem* main)
{
    UInt waves = 0;
    std::set<cBasicItem*> visited;
    std::vector<cBasicItem*> wave;
    if (main != nullptr)
        wave.push_back(main);
    while (!wave.empty())
    {
        std::vector<cBasicItem*> next;
        for (cBasicItem* item : wave)
            visited.insert(item);
        for (cBasicItem* item : wave)
            for (cBasicItem* neighbour : graph.getNearestNodes(item))
                if (visited.count(neighbour) == 0 && std::find(next.begin(), next.end(), neighbour) == next.end())
                    next.push_back(neighbour);
        wave = std::move(next);
        ++waves;
    }
    return waves;
}

// The dust of the match: the colour's particles flown in an arc from the main item to the level's progress, half a
// second whatever the distance. No board or progress bar, no flight.
void flyDust(const cBasicMatch& match, cBasicItem* main)
{
    cBoard* board = cBoard::getInstance();
    cGame* game = cGame::getInstance();
    cProgressBar* bar = game != nullptr ? game->getProgressBar() : nullptr;
    cEffectsManager* effects = cEffectsManager::getInstance();
    if (board == nullptr || bar == nullptr || main == nullptr)
        return;
    auto* carrier = new cControl(nullptr);
    carrier->setPosition(positionOf(main));
    carrier->show();
    carrier->enable();
    Engine::cNovaEffect* dust =
        effects != nullptr
            ? effects->createEffect<Engine::cNovaEffect>("MatchDust" + std::to_string(Int(match.getColor())))
            : nullptr;
    cArcMoveEffect::sParams params;
    params.control = carrier;
    params.nova = dust;
    params.target = bar->getPositionOfProgress();
    params.speed = 2 * distance(carrier->getPosition(), params.target);
    params.lingerTime = 0;
    params.arcOffset = Engine::rand() >= 16384 ? Vector2(0, 100) : Vector2(0, -100);
    new cArcMoveEffect(params, board);
    // The flight made its own copies of both.
    discard(carrier);
    if (dust != nullptr)
        discard(dust);
}

// The particles of a wave, from the item towards its neighbour, after the wave's delay.
void startWave(cBasicItem* from, Float angle, Float delay)
{
    cBoard* board = cBoard::getInstance();
    Engine::cNovaEffect* wave = board != nullptr ? colourEffect<Engine::cNovaEffect>("MatchWave", from) : nullptr;
    if (wave == nullptr)
        return;
    wave->setParent(board);
    wave->setStartDelay(wave->getStartDelay() + delay);
    wave->show();
    wave->enable();
    wave->setPosition(positionOf(from));
    wave->setAngle(angle);
    // Played to its own live time, then gone.
    wave->play(true, 0, nullptr, nullptr);
}

// The arc joining the item to the next one of a straight run in the direction, stored either way round; null when
// the run ends at the item.
cBasicItem* nextOnRun(const cMatchGraph& graph, cBasicItem* item, eCellDirection direction)
{
    for (const cMatchGraph::sArc* arc : graph.getAllArcs())
    {
        if (arc->first == item && arc->direction == direction)
            return arc->second;
        if (arc->second == item && arc->direction == eCellDirection((direction + 2) % 4))
            return arc->first;
    }
    return nullptr;
}

// The beams along the straight run that leaves the item through its neighbour: the run counts the neighbour and
// every next item in the same direction, each of which is then known to lie on a drawn run.
void showBands(const cMatchGraph& graph, cBasicItem* from, cBasicItem* neighbour, std::set<cBasicItem*>& onRun,
               Float angle, Float delay, UInt count, Bool jitter)
{
    const cMatchGraph::sArc* arc = graph.getArc(from, neighbour);
    cBoard* board = cBoard::getInstance();
    iBoardItem* item = boardItemOf(from);
    if (arc == nullptr || board == nullptr || item == nullptr)
        return;
    const auto direction = arc->first == from ? arc->direction : eCellDirection((arc->direction + 2) % 4);
    UInt run = 1;
    for (cBasicItem* current = nextOnRun(graph, neighbour, direction); current != nullptr && onRun.count(current) == 0;
         current = nextOnRun(graph, current, direction))
    {
        onRun.insert(current);
        ++run;
    }
    const Float width = item->control().getSize().x;
    for (UInt core = 0; core < count; ++core)
    {
        auto* band = colourEffect<cScaleEffect>("MatchWaveCore", from);
        if (band == nullptr)
            continue;
        band->setParent(board);
        Vector2 point = positionOf(from);
        if (jitter)
        {
            point.x = randomRange(point.x - 20, point.x + 20, 0);
            point.y = randomRange(point.y - 20, point.y + 20, 0);
        }
        band->setInverceY(Engine::rand() >= 16384);
        band->setDelay(delay);
        band->setPosition(point);
        band->setAngle(-angle);
        band->setXSize(Float(run - 1) * width + width * 0.5f);
        band->startEffect(nullptr, nullptr);
    }
}

// The burst over a matched item, after the delay of its wave.
void showBurst(cBasicItem* node, Float delay)
{
    cBoard* board = cBoard::getInstance();
    auto* effect = board != nullptr ? colourEffect<cSimpleMatchEffect>("SimpleMatch", node) : nullptr;
    if (effect == nullptr)
        return;
    effect->setParent(board);
    effect->setStartDelay(delay);
    effect->show();
    effect->enable();
    effect->setPosition(positionOf(node));
    effect->startEffect();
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

void cTypicalMatch::chooseLevelUp(NODE_TYPE* main, UInt size)
{
    const cBalance* balance = cBalance::getInstance();
    cPlayer* player = cPlayer::getInstance();
    if (balance == nullptr || player == nullptr)
        return;
    const UInt length = balance->getMatchLengthForUpgrade();
    NODE_TYPE* candidate = main;
    for (NODE_TYPE* node : getNodes())
    {
        // One level-up waiting on any item of the match is enough for this match.
        if (iBoardItem* item = boardItemOf(node); item != nullptr && item->getLevelUp() != 0)
            return;
        if (size >= length && candidate != nullptr && node->getLevel() > candidate->getLevel())
            candidate = node;
    }
    iBoardItem* chosen = candidate != nullptr ? boardItemOf(candidate) : nullptr;
    if (size < length || chosen == nullptr || isAutoMatch() || candidate->getLevel() >= 2)
        return;
    if (player->getItemAvailable(UInt(candidate->getColor()), UInt(candidate->getLevel()) + 1))
        chosen->setLevelUp(1);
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
        chooseLevelUp(main, n);
        cPlayer* player = cPlayer::getInstance();
        if (player != nullptr && player->getMaxMatchLength() < n && player->getActComplete(0))
            player->setMaxMatchLength(n);

        const UInt waves = countWaves(*this, main);
        const Float step = waves > 0 ? m_matchTime / Float(waves) : 0;
        flyDust(*this, main);
        UInt multiplier = 0;
        if (cMatcher* matcher = cMatcher::getInstance())
            if (hasColor(matcher->getComboColor()))
                multiplier = matcher->getComboCount();
        cGameSounds* sounds = cGameSounds::getInstance();
        // Each item's own end: its burst, then its delayed match and its colour's sound.
        auto finish = [&](NODE_TYPE* node, Float delay) {
            iBoardItem* item = boardItemOf(node);
            if (item == nullptr)
            {
                node->match();
                return;
            }
            item->setMatchLength(n);
            showBurst(node, delay);
            item->setScoreMultiplier(multiplier);
            item->matchAfter(delay);
            if (sounds != nullptr)
                sounds->playMatching(UInt(node->getColor()));
        };

        // The ripple: wave after wave from the main item over the arcs, a step of the match time apart.
        std::set<NODE_TYPE*> visited;
        std::set<NODE_TYPE*> onRun;
        WAVE next;
        if (main != nullptr)
            next.insert(main);
        Float delay = 0;
        Float lastDelay = 0;
        while (!next.empty())
        {
            const WAVE wave = std::move(next);
            next.clear();
            for (NODE_TYPE* from : wave)
            {
                // An item reached twice within one wave ends once.
                if (!visited.insert(from).second)
                    continue;
                for (NODE_TYPE* neighbour : getNearestNodes(from))
                {
                    if (visited.count(neighbour) != 0)
                        continue;
                    const Vector2 toNeighbour(positionOf(neighbour).x - positionOf(from).x,
                                              positionOf(neighbour).y - positionOf(from).y);
                    const Float angle =
                        Float(cCell::getDirection(toNeighbour)) * 90.0f + (diagonalMode ? 45.0f : 90.0f);
                    startWave(from, angle, delay);
                    if (onRun.count(neighbour) == 0)
                        showBands(*this, from, neighbour, onRun, angle, delay, m_coreCount, m_coreRandom);
                    if (iBoardItem* item = boardItemOf(neighbour))
                    {
                        item->setBusy(false);
                        item->openEyesNow();
                        item->setBusy(true);
                    }
                    next.insert(neighbour);
                }
                finish(from, delay);
            }
            lastDelay = delay;
            delay += step;
        }
        // Nodes no arc reaches from the main item end with the last wave.
        for (NODE_TYPE* node : getNodes())
            if (visited.count(node) == 0)
                finish(node, lastDelay);
        fireSpecialResult(main, multiplier);
        forEach(eachBusyDisable);
        realise();
    });
}
