#include "src/Game/Board/Items/Specials/cBombItem.h"

#include "engine/core/Guard.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cBoardPattern.h"

void cBombItem::silentBombExplosion(const cBoardPattern& pattern, cBasicCell* cell)
{
    Engine::guard("static void cBombItem::silentBombExplosion(const cBoardPattern& _pattern, cBasicCell* _cell)", [&] {
        if (cell == nullptr)
            return;
        pattern.forEachPoint(cell->getTable(), cell->getPoint(), &cBombItem::OnBombPattern, nullptr, 0);
    });
}

void cBombItem::OnBombPattern(cBasicCell* founded_cell, void*, UInt)
{
    cBasicItem* item = founded_cell->getItem();
    if (item != nullptr && item->isValid())
        item->destroy();
}
