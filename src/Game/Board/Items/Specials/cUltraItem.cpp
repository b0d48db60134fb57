/*
 * The ultra item destroys every item of its recorded colours when it is destroyed. Without an
 * upgrade, checkMatch and continueMatch make it a wildcard by lending it, for the length of each
 * test, the colour of the neighbour or chain item involved; its own colour is always restored.
 * With an upgrade, interchange and interchangedBy store the swap partner's colour in
 * m_chosenColor, and checkMatch turns that colour into a one-node match. matchAnalyze fills
 * m_colors from the finished match. destroy then calls destroyOthers, which sends a comet and a
 * delayed destroy to every matching item.
 */
#include "src/Game/Board/Items/Specials/cUltraItem.h"

#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/itemTips.h"
#include "src/Game/Board/Items/Specials/specialSupport.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/cBoard.h"

#include <vector>

namespace
{

using cComet = cDynamicControl<Engine::cNovaEffect>;

// The match tests answer only while a level plays.
Bool boardAllowsMatches()
{
    return matchingAllowed;
}

} // namespace

cUltraItem::cUltraItem(cView* parent) : cDraggingItem(parent) {}

cUltraItem::cUltraItem(const cUltraItem& source)
    : cDraggingItem(source), m_colors(source.m_colors), m_chosenColor(source.m_chosenColor)
{
}

cUltraItem::~cUltraItem() noexcept(false)
{
    m_colors.clear();
}

cUltraItem* cUltraItem::clone() const
{
    return new cUltraItem(*this);
}

void cUltraItem::loadXML(iXML* xml)
{
    Engine::guard("void cUltraItem::loadXML(iXML* _xml)", [&] {
        cRollingItem::loadXML(xml);
        if (xml != nullptr)
            fromWString((*xml)[u"CometeEffectTime"], m_cometeEffectTime);
    });
}

void cUltraItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDraggingItem::getXMLKeys(keys);
    keys.push_back(u"CometeEffectTime");
}

Bool cUltraItem::checkMatch(cMatchGraph* match)
{
    return Engine::guard("bool cUltraItem::checkMatch(cMatchGraph* _match)", [&]() -> Bool {
        if (!boardAllowsMatches() || !isMatchable() || getCell() == nullptr || isMatched())
            return false;
        if (getUpgrade() > 0)
        {
            // A null graph is only a query: the colour bomb lets any swap go ahead.
            if (match == nullptr)
                return true;
            // Without a colour chosen by a swap, the colour bomb does not match.
            if (m_chosenColor == Color_Any)
                return false;
            m_colors.insert(m_chosenColor);
            match->addNode(this);
            match->setMainNode(this);
            return true;
        }
        const UInt length = getMatchLength();
        const eItemColor own = getColor();
        Bool result = false;
        // Each axis is tried twice, once with each side's colour. With red on the left and blue on
        // the right, one try builds the chain as red and the other as blue.
        for (Int i = 0; i < 4; ++i)
        {
            cMatchGraph graph;
            setMatching(true);
            graph.addNode(this);
            const auto first = static_cast<eCellDirection>(i);
            const eCellDirection second = cBasicCell::opposite(first);
            if (cBasicItem* neighbour = getNeighborItem(first))
            {
                // The colour of the side tried, whether or not that neighbour can go on.
                setColor(neighbour->getColor());
                if (neighbour->isMatchable() && canMatchingWith(neighbour))
                    neighbour->continueMatch(first, this, graph);
            }
            if (cBasicItem* neighbour = getNeighborItem(second))
                if (neighbour->isMatchable() && canMatchingWith(neighbour))
                    neighbour->continueMatch(second, this, graph);
            // With a match length of 3, the wildcard plus two red items to its left counts as a
            // match.
            if (graph.getSize() >= length)
            {
                if (match != nullptr)
                    match->addGraph(graph);
                result = true;
            }
            graph.forEach(&cMatchGraph::eachMatchingDisable);
        }
        // The real colour returns only after all four tries; until then the item carries the
        // colour of the last side tried.
        setColor(own);
        return result;
    });
}

UInt cUltraItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    // The isMatching check keeps a chain from passing through the wildcard twice.
    if (isMatching() || getUpgrade() > 0 || from == nullptr)
        return 0;
    const eItemColor own = getColor();
    setColor(from->getColor());
    UInt result = 0;
    // The catch restores the colour before rethrowing, so a failing chain never leaves the item in
    // a borrowed colour.
    try
    {
        result = cDraggingItem::continueMatch(direction, from, match);
    }
    catch (...)
    {
        setColor(own);
        throw;
    }
    setColor(own);
    return result;
}

void cUltraItem::matchAnalyze(cBasicMatch* match)
{
    if (match == nullptr)
        return;
    // Cleared on each analysis, so only the latest match's colours are destroyed.
    m_colors.clear();
    if (m_chosenColor != Color_Any)
        m_colors.insert(m_chosenColor);
    for (cBasicItem* node : match->getNodes())
        if (node != this)
            m_colors.insert(node->getColor());
}

Bool cUltraItem::interchange(cItem& other)
{
    return Engine::guard("bool cUltraItem::interchange(cItem& _item)", [&]() -> Bool {
        // The colour is set before the base swap so that matching during the swap already sees it.
        if (getUpgrade() > 0)
            m_chosenColor = other.getColor();
        const Bool done = cDraggingItem::interchange(other);
        if (!done && getUpgrade() > 0)
            m_chosenColor = Color_Any;
        return done;
    });
}

void cUltraItem::interchangedBy(cItem& other)
{
    if (getUpgrade() > 0)
        m_chosenColor = other.getColor();
    cDraggingItem::interchangedBy(other);
}

void cUltraItem::destroy()
{
    Engine::guard("void cUltraItem::destroy()", [&] {
        destroyOthers();
        cItem::destroy();
    });
}

void cUltraItem::destroyOthers()
{
    Engine::guard("void cUltraItem::destroyOthers()", [&] {
        cEffectsManager* effects = cEffectsManager::getInstance();
        // Iterates a copy of the colour set.
        for (const eItemColor color : std::set<eItemColor>(m_colors))
        {
            // A copy in creation order: destroying items changes the board's set.
            const std::vector<iBoardItem*> all(boardItems.begin(), boardItems.end());
            for (iBoardItem* entry : all)
            {
                auto* target = dynamic_cast<cItem*>(entry);
                // Targets already invalid, items of other colours and the ultra item itself are
                // skipped. An item hit by an earlier colour is skipped only if it has already
                // become invalid.
                if (target == nullptr || target == this || target->getColor() != color || !target->isValid())
                    continue;
                if (cComet* comet = effects != nullptr ? effects->createEffect<cComet>("UltraComete") : nullptr)
                {
                    comet->setPosition(getPosition());
                    comet->show();
                    comet->play(true, 0, nullptr, nullptr);
                    // The comet flies from the ultra item to the target in cometTime, the same
                    // delay as the burst, the destroy and the cue, so all four land together.
                    comet->moveTo_t(target->getPosition(), cometTime, 0, nullptr);
                }
                SpecialSupport::matchBurst(Int(color), target->getPosition(), cometTime, nullptr);
                // The target takes the ultra item's multiplier, so its score is counted with it.
                target->setScoreMultiplier(getScoreMultiplier());
                target->deferredDestroy(cometTime);
                SpecialSupport::playCueDelayed("BonusGoldExp", cometTime);
            }
        }
        SpecialSupport::playCue("BonusGoldExpReady");
    });
}

void cUltraItem::checkTutorialShow()
{
    // Upgrades above 1 offer no tip.
    if (getUpgrade() == 0)
        ItemTips::offer(Tip_ULTRA_ELEMENT, this);
    else if (getUpgrade() == 1)
        ItemTips::offer(Tip_ULTRA2_ELEMENT, this);
}

void cUltraItem::reshowTutorial()
{
    cDraggingItem::reshowTutorial();
    // The base class's reshow runs before the tip is shown again for the current upgrade.
    if (getUpgrade() == 0)
        ItemTips::reshow(Tip_ULTRA_ELEMENT, this);
    else if (getUpgrade() == 1)
        ItemTips::reshow(Tip_ULTRA2_ELEMENT, this);
}
