#include "src/Game/Board/Matches/cTypicalMatch.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/iBoardItem.h"
#include "engine/Ui/cControl.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCell.h"

#include <set>
#include <vector>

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
        for (const std::vector<NODE_TYPE*>& wave : waves)
        {
            for (NODE_TYPE* node : wave)
            {
                auto* item = dynamic_cast<iBoardItem*>(node);
                if (item == nullptr)
                {
                    node->match();
                    continue;
                }
                item->setMatchLength(n);
                item->setScoreMultiplier(multiplier);
                item->matchAfter(delay);
                if (sounds != nullptr)
                    sounds->playMatching(UInt(node->getColor()));
            }
            delay += step;
        }
        forEach(eachBusyDisable);
        realise();
    });
}
