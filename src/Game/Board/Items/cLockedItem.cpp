/*
 * A caged piece built around a copy of a rolling piece. Its cage follows the piece's position,
 * render type and depth through the overrides. A press refuses the swap and makes the nearest key
 * leap. unlock runs once and puts a free piece of the same colour, level and prize into the cell
 * before this item is released.
 */
#include "src/Game/Board/Items/cLockedItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/blockerSupport.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Tutorial/cTutorials.h"

cLockedItem::cLockedItem(cView* parent) : cWrappedItem(parent)
{
    m_cage = new cCage(this);
}

// The dynamic_cast on a reference throws std::bad_cast if the target is not a cRollingItem;
// cloneAround checks this first. The depth is fixed at 45, and setDeep then places the cage above
// it.
cLockedItem::cLockedItem(const cLockedItem& copy, const cItem& target)
    : cWrappedItem(dynamic_cast<const cRollingItem&>(target)), m_unlockDelay(copy.m_unlockDelay),
      m_closed(copy.m_closed), m_frontDeepOffset(copy.m_frontDeepOffset)
{
    m_cage = new cCage(*copy.m_cage);
    m_cage->setParent(this);
    adoptHelpCloud(copy);
    takeWrapping(copy);
    setDeep(45);
}

cLockedItem* cLockedItem::clone() const
{
    return new cLockedItem(*this, *this);
}

// A target that is not a rolling piece falls back to a plain clone of this prototype.
iBoardItem* cLockedItem::cloneAround(const iBoardItem& target) const
{
    const auto* item = dynamic_cast<const cRollingItem*>(&target);
    if (item == nullptr)
        return clone();
    return new cLockedItem(*this, *item);
}

void cLockedItem::loadXML(iXML* xml)
{
    Engine::guard("void cLockedItem::loadXML(iXML* _xml)", [&] {
        cWrappedItem::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"UnlockDelay"], m_unlockDelay);
        fromWString((*xml)[u"FrontDeepOffset"], m_frontDeepOffset);
        iXML* child = nullptr;
        if (xml->get("Cage", child))
            m_cage->loadXML(child);
        loadWrapping(xml);
        // Applied again after loading, so the cage takes the piece's place.
        setPosition(getPosition());
        // For example, colour number 2 and level 1 from a depth of 45 give 45 - 12 - 1 = 32, with
        // the cage at 35 by default.
        setDeep(getDeep() - 6.0f * Float(getColor()) - Float(getLevel()));
    });
}

void cLockedItem::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cWrappedItem::getXMLKeys(keys);
    keys.insert(keys.end(), {u"UnlockDelay", u"FrontDeepOffset", u"Cage", u"Flare"});
}

void cLockedItem::setPosition(const Vector2& position)
{
    // The cage takes the piece's actual position after the base call, which may differ from the
    // one asked for.
    cWrappedItem::setPosition(position);
    if (m_cage != nullptr)
        m_cage->setPosition(getPosition());
}

void cLockedItem::setRenderType(const UInt& value)
{
    cWrappedItem::setRenderType(value);
    if (m_cage != nullptr)
        m_cage->setRenderType(value);
}

void cLockedItem::setDeep(const Float& deep)
{
    cWrappedItem::setDeep(deep);
    if (m_cage != nullptr)
        m_cage->setDeep(getDeep() + m_frontDeepOffset);
}

void cLockedItem::clicked()
{
    Engine::guard("void cLockedItem::clicked()", [&] {
        cItem::clicked();
        BlockerSupport::playCue("ItemCantMove");
        refuseSelectedNeighbour();
        if (cItem* keyItem = getNearestKeyItem())
            keyItem->leapPrize();
    });
}

void cLockedItem::checkTutorialShow()
{
    cWrappedItem::checkTutorialShow();
}

void cLockedItem::reshowTutorial()
{
    Engine::guard("void cLockedItem::reshowTutorial()", [&] {
        cWrappedItem::reshowTutorial();
        cTutorials* tips = cTutorials::getInstance();
        if (tips == nullptr)
            return;
        const cItem* keyItem = getNearestKeyItem();
        // Without a key, (-1,-1) is passed as the point.
        tips->tryShowTip(Tip_CAGE_ELEMENT, this, keyItem != nullptr ? keyItem->getPosition() : Vector2(-1, -1), true);
    });
}

void cLockedItem::unlock()
{
    Engine::guard("void cLockedItem::unlock()", [&] {
        // Only the first call does anything, because m_closed is cleared at once.
        if (!m_closed)
            return;
        m_closed = false;
        BlockerSupport::scoreUnblock(*this, 1);
        BlockerSupport::playCue("CageUnlock");
        // Taken before release, so the effect plays where the lock stood.
        const Vector2 position = getPosition();
        if (cBoard* board = cBoard::getInstance())
        {
            iBoardItem* freed = board->createItem(getColor(), getLevel(), getPrize(), Block_Free);
            cCell* cell = getBoardCell();
            if (freed != nullptr && cell != nullptr)
            {
                board->fillCell(cell, freed);
                setFreedItem(dynamic_cast<cItem*>(freed));
            }
            else if (freed != nullptr)
            {
                // Nowhere to put it: the piece does not stay on the board.
                board->removeItem(freed);
                discard(&freed->control());
            }
        }
        if (cPlayer* player = cPlayer::getInstance())
            player->setUnlockedItemsCount(player->getUnlockedItemsCount() + 1);
        BlockerSupport::fireEffect("MatchCage", position);
        if (cTutorials* tips = cTutorials::getInstance();
            tips != nullptr && tips->getCurrentView() != nullptr && tips->currentTip == Tip_CAGE_ELEMENT)
        {
            // The player brought the key: he did what the tip asked, so it ends as done.
            tips->clear();
        }
        release();
    });
}

void cLockedItem::tryUnlock()
{
    // Only marks the key as claimed; the opening itself is unlock.
    setKeyClaimed(true);
}

cItem* cLockedItem::getNearestKeyItem() const
{
    cItem* nearest = nullptr;
    Float best = 0;
    for (iBoardItem* entry : boardItems)
    {
        if (entry->basic().getPrize() != Prize_Key)
            continue;
        auto* item = dynamic_cast<cItem*>(entry);
        if (item == nullptr)
            continue;
        const Float dx = item->getPosition().x - getPosition().x;
        const Float dy = item->getPosition().y - getPosition().y;
        // Squared distances are enough for the comparison; the strict less-than keeps the first
        // piece on ties.
        const Float distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < best)
        {
            nearest = item;
            best = distance;
        }
    }
    return nearest;
}
