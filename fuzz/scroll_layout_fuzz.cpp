// Loads arbitrary bytes as "Shop/Scroll.xml" and, when the scroll is built, opens it for every colour, selects
// every level, buys, runs the opening and the closing fade for a few hundred frames and closes it at once. Whatever
// the file holds (missing nodes, maxima above the tuning table or huge, medals without sockets, times of 0 or
// negative), a refused file is a clear error, and nothing reads out of range or turns a roller's place or size,
// or an alpha, into not-a-number.
#include "engine/core/cScavenger.h"
#include "fuzz/support/shopFuzzWorld.h"
#include "src/Shop/cScroll.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    shopFuzz::start({"Shop/Scroll.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replaceFuzzData("Shop/Scroll.xml", data, size);
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        player = new cPlayer(u"Fuzz");
    player->setStars(1000);
    cScroll* scroll = nullptr;
    try
    {
        scroll = new cScroll(nullptr);
    }
    catch (...)
    {
        cScavenger::freeAll();
        return 0;
    }
    for (UInt color = 0; color < cScroll::colorCount; ++color)
    {
        player->setItemAvailable(color, 0, (size + color) % 2 == 0);
        try
        {
            scroll->showModal(color);
        }
        catch (...)
        {
            // A colour without a medal cannot open.
            continue;
        }
        for (UInt level = 0; level < 4; ++level)
        {
            scroll->selectLevel(level);
            scroll->process();
            scroll->upgradeItem();
        }
        for (Int frame = 0; frame < 60; ++frame)
        {
            if (frame == 30)
                scroll->close();
            scroll->process();
            for (const cScroll::sScrollSide* side : {&scroll->getLeftSide(), &scroll->getRightSide()})
                if (shopFuzz::isBroken(side->view->getPosition().x) || shopFuzz::isBroken(side->view->getSize().x) ||
                    shopFuzz::isBroken(side->view->getAlpha()))
                    __builtin_trap();
        }
        scroll->closeImmediately();
    }
    delete scroll;
    freeFuzzInput();
    return 0;
}
