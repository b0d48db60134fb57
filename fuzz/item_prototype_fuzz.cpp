// Feeds arbitrary bytes, read as an XML document, to the board pieces as an item file: a plain piece, a rolling
// piece, a pressable piece, the snakes and the lightning, sort and ultra items each load it, are copied as the board
// copies them, and the copies step a few frames while they move, turn back their faces, blink and shake. Nothing may
// crash, hang or leave a copy's depth or timings unusable.
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "src/Game/Board/Items/Specials/Snakes/cFireSnakeItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Items/Specials/cSortItem.h"
#include "src/Game/Board/Items/Specials/cUltraItem.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/Items/cRollingItem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

namespace
{
void exercise(cItem& proto)
{
    std::unique_ptr<cItem> copy(proto.clone());
    // Speeds and times from data never stop a move or a wait from ending.
    if (!(copy->getMovingSpeed() > 0) || !(copy->getInterchangeTime() > 0) || !(copy->getIncorrectMoveTime() > 0))
        std::abort();
    if (auto* rolling = dynamic_cast<cRollingItem*>(copy.get()))
        if (!(rolling->getDiameter() > 0) || !(rolling->getRestoreFrontTime() > 0))
            std::abort();
    copy->move(Vector2(30, 40));
    copy->shake(Vector2(3, 0), 0.1f, 0.05f);
    copy->openEyes();
    copy->setPosition(Vector2(10, 0));
    if (auto* rolling = dynamic_cast<cRollingItem*>(copy.get()))
        rolling->restoreFront();
    copy->leap();
    for (int frame = 0; frame < 8; ++frame)
        copy->process();
    copy->closeEyes();
    copy->process();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cXML document;
    if (!readFuzzXml(document, data, size))
        return 0;
    cView parent(nullptr);
    {
        cItem plain(&parent);
        plain.loadXML(&document);
        exercise(plain);
        cRollingItem rolling(&parent);
        rolling.loadXML(&document);
        exercise(rolling);
        cDraggingItem dragging(&parent);
        dragging.loadXML(&document);
        exercise(dragging);
        cElectroSnakeItem electro(&parent);
        electro.loadXML(&document);
        // The bolt head must arrive: its speed stays above 0.
        if (!(electro.getCursorSpeed() > 0))
            std::abort();
        exercise(electro);
        cFireSnakeItem dragon(&parent);
        dragon.loadXML(&document);
        // The dragon faces one of the four ways.
        if (dragon.getEatDirection() < 0 || dragon.getEatDirection() > 3)
            std::abort();
        dragon.setUpgrade(1);
        exercise(dragon);
        cLightningItem lightning(&parent);
        lightning.loadXML(&document);
        exercise(lightning);
        cSortItem sort(&parent);
        sort.loadXML(&document);
        exercise(sort);
        cUltraItem ultra(&parent);
        ultra.loadXML(&document);
        exercise(ultra);
    }
    cScavenger::freeAll();
    return 0;
}
