#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"

#include "engine/core/Guard.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cBoardPattern.h"

void cExtinguisherItem::silentExtingushe(const cBoardPattern& pattern, cBasicCell* cell)
{
    Engine::guard(
        "static void cExtinguisherItem::silentExtingushe(const cBoardPattern& _pattern, cBasicCell* _cell)", [&] {
            if (cell == nullptr)
                return;
            pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cExtinguisherItem::OnSilentPattern, nullptr, 0);
        });
}

void cExtinguisherItem::OnSilentPattern(cBasicCell* founded_cell, void*, UInt)
{
    cBasicItem* item = founded_cell->getItem();
    if (item == nullptr || item->getLevel() != 0 || item->getColor() != 4)
        return;
    const cBasicItem::eItemColor color = cBasicItem::eItemColor(0);
    const cBasicItem::eItemLevel level = item->getLevel();
    const cBasicItem::eItemPrize prize = item->getPrize();
    const cBasicItem::eItemBlock block = item->getBlock();
    item->replaceBy(color, level, prize, block);
}
