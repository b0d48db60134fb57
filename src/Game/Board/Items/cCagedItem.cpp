/*
 * Implements the liana-bound blocker. It owns a front and a back liana whose frame follows the
 * remaining lives, keeps them at the item's position and at set depth offsets, and loads them from
 * XML. Copies wrap a rolling target piece with duplicated, reparented views. Each match costs a
 * life and scores; at zero lives a free piece of the same colour, level and prize fills the cell
 * and this one is released.
 */
#include "src/Game/Board/Items/cCagedItem.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Game/Board/Items/blockerSupport.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Tutorial/cTutorials.h"

namespace
{
// Drawn only where the board's mask is set.
constexpr UInt stencilMasked = 8;
} // namespace

cCagedItem::cCagedItem(cView* parent) : cWrappedItem(parent)
{
    m_front = new cLiana(this);
    m_back = new cLiana(this);
}

// The reference cast throws std::bad_cast when the target is not a rolling item; cloneAround
// checks this first.
cCagedItem::cCagedItem(const cCagedItem& item, const cItem& target)
    : cWrappedItem(dynamic_cast<const cRollingItem&>(target)), m_life(item.m_life),
      m_frontDeepOffset(item.m_frontDeepOffset), m_backDeepOffset(item.m_backDeepOffset)
{
    takeViews(item);
    adoptHelpCloud(item);
    // Set after the views are taken, so the new lianas get their offsets from depth 45.
    setDeep(45);
}

void cCagedItem::takeViews(const cCagedItem& source)
{
    m_front = new cLiana(*source.m_front);
    m_front->setParent(this);
    m_back = new cLiana(*source.m_back);
    m_back->setParent(this);
    takeWrapping(source);
    showLife();
}

void cCagedItem::showLife()
{
    // Example: 2 lives show frame 1, while 0 lives stay on frame 0 instead of wrapping.
    const UInt frame = m_life > 0 ? m_life - 1 : 0;
    m_front->setAnimFrame(frame);
    m_back->setAnimFrame(frame);
    if (cMaskedFlareEffect* flare = getFlare())
        flare->setAnimFrame(frame);
}

cCagedItem* cCagedItem::clone() const
{
    // The prototype is also the target, so the copy wraps a copy of itself.
    return new cCagedItem(*this, *this);
}

iBoardItem* cCagedItem::cloneAround(const iBoardItem& target) const
{
    const auto* item = dynamic_cast<const cRollingItem*>(&target);
    // A non-rolling target cannot be wrapped, so a plain clone is returned.
    if (item == nullptr)
        return clone();
    return new cCagedItem(*this, *item);
}

void cCagedItem::loadXML(iXML* xml)
{
    Engine::guard("void cCagedItem::loadXML(iXML* _xml)", [&] {
        cWrappedItem::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"life"], m_life);
        // A bound piece has at least one liana: the first cut frees it and no frame index wraps.
        if (m_life == 0)
            m_life = 1;
        fromWString((*xml)[u"FrontDeepOffset"], m_frontDeepOffset);
        fromWString((*xml)[u"BackDeepOffset"], m_backDeepOffset);
        iXML* child = nullptr;
        if (xml->get("Front", child))
            m_front->loadXML(child);
        child = nullptr;
        if (xml->get("Back", child))
            m_back->loadXML(child);
        loadWrapping(xml);
        m_front->setRenderType(m_front->getRenderType() | stencilMasked);
        m_back->setRenderType(m_back->getRenderType() | stencilMasked);
        showLife();
        // Placed again so the freshly loaded lianas stand at the item's position.
        setPosition(getPosition());
        // Lowers the depth by 6 per colour and 1 per level, e.g. by 13 for colour 2 at level 1, so
        // every colour-level pair with a level below 6 gets its own depth.
        setDeep(getDeep() - 6.0f * Float(getColor()) - Float(getLevel()));
    });
}

void cCagedItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cWrappedItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"life", u"FrontDeepOffset", u"BackDeepOffset", u"Front", u"Back", u"Flare"});
}

void cCagedItem::setPosition(const Vector2& position)
{
    cWrappedItem::setPosition(position);
    if (m_front != nullptr)
        m_front->setPosition(getPosition());
    if (m_back != nullptr)
        m_back->setPosition(getPosition());
}

void cCagedItem::setDeep(const Float& deep)
{
    cWrappedItem::setDeep(deep);
    if (m_front != nullptr)
        m_front->setDeep(getDeep() + m_frontDeepOffset);
    if (m_back != nullptr)
        m_back->setDeep(getDeep() + m_backDeepOffset);
}

void cCagedItem::clicked()
{
    cItem::clicked();
    BlockerSupport::playCue("ItemCantMove");
    refuseSelectedNeighbour();
}

void cCagedItem::checkTutorialShow()
{
    cTutorials* tips = cTutorials::getInstance();
    if (tips != nullptr && tips->isPossible(Tip_LIANS_ELEMENT))
        tips->tryShowTip(Tip_LIANS_ELEMENT, this, Vector2(-1, -1), false);
}

void cCagedItem::reshowTutorial()
{
    cWrappedItem::reshowTutorial();
    if (cTutorials* tips = cTutorials::getInstance())
        tips->tryShowTip(Tip_LIANS_ELEMENT, this, Vector2(-1, -1), true);
}

void cCagedItem::match()
{
    Engine::guard("void cCagedItem::match()", [&] {
        // Never below 0, so a match at 0 lives still counts as the last cut.
        if (m_life > 0)
            --m_life;
        // Scored with the block kind as it is now, before it turns into kind 2.
        BlockerSupport::scoreUnblock(*this, 1);
        // Read now because the effect plays after the item may already be released.
        const Vector2 position = getPosition();
        if (m_life > 0)
        {
            // Lives are left, so the flags are cleared for the blocker to be matched again, and it
            // stays bound as kind 2.
            setMatched(false);
            setMatching(false);
            showLife();
            setBlock(Block_Binded1);
            setBusy(false);
            BlockerSupport::playCue("LianaDamage");
        }
        else
        {
            BlockerSupport::playCue("LianaDestroy");
            cBoard* board = cBoard::getInstance();
            cCell* cell = getBoardCell();
            if (board != nullptr && cell != nullptr)
                board->fillCell(cell, board->createItem(getColor(), getLevel(), getPrize(), Block_Free));
            release();
        }
        BlockerSupport::fireEffect("MatchLiana", position);
    });
}
