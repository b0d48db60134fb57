#include "src/Game/Board/Items/Specials/cLightningItem.h"

#include "engine/core/Guard.h"
#include "src/Game/Board/Items/cBasicItem.h"

namespace
{

// From the cell to the edge in one direction, the cell itself excepted. Each cell is read when it is reached,
// so items that earlier destructions took away are not met.
void strike(cBasicCell* from, cBasicCell::eCellDirection direction)
{
    for (cBasicCell* cell = from->getNeighborCell(direction); cell != nullptr; cell = cell->getNeighborCell(direction))
    {
        cBasicItem* item = cell->getItem();
        if (item != nullptr && item->isValid())
            item->destroy();
    }
}

} // namespace

void cLightningItem::lightningBolt(cBasicCell* from, const cBasicCell::eCellDirection& direction)
{
    Engine::guard("static void cLightningItem::lightningBolt(cBasicCell* _from, const cCell::eCellDirection& _dir)",
                  [&] {
                      if (from == nullptr || direction < 0 || direction > 3)
                          return;
                      strike(from, direction);
                      strike(from, cBasicCell::opposite(direction));
                  });
}

void cLightningItem::silentLightningBolt(cBasicCell* from)
{
    Engine::guard("static void cLightningItem::silentLightningBolt(cBasicCell* _from)", [&] {
        lightningBolt(from, Direction_NextRow);
        lightningBolt(from, Direction_PreviousColumn);
    });
}
