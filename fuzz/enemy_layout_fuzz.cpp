// Loads arbitrary bytes as "Shop/Enemy.xml" and, when the enemy is built, plays every slot, the idle loop, the
// touch and a playlist for a few hundred frames. Whatever the file holds (no groups, no AutoIdle animation, looks
// of zero length, huge or negative places), a refused file is a clear error, and nothing reads out of range or
// turns the enemy's place or size into not-a-number.
#include "engine/core/cScavenger.h"
#include "fuzz/support/shopFuzzWorld.h"
#include "src/Shop/cEnemy.h"

#include <cstddef>
#include <cstdint>

namespace
{

void nothing(void*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    shopFuzz::start({"Shop/Enemy.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replaceFuzzData("Shop/Enemy.xml", data, size);
    cEnemy* enemy = nullptr;
    try
    {
        enemy = new cEnemy(nullptr, String());
    }
    catch (...)
    {
        cScavenger::freeAll();
        return 0;
    }
    for (UInt slot = 0; slot < 10; ++slot)
        enemy->addToPlaylist(slot, 0.1f * static_cast<Float>(slot % 3), &nothing, nullptr);
    enemy->playNormal(true);
    for (Int frame = 0; frame < 300; ++frame)
    {
        if (frame % 50 == 0)
            enemy->playTouch();
        if (frame % 70 == 0)
            enemy->prepareAnimation(static_cast<UInt>(frame / 70));
        enemy->process();
        if (shopFuzz::isBroken(enemy->getPosition().x) || shopFuzz::isBroken(enemy->getSize().y))
            __builtin_trap();
    }
    try
    {
        enemy->setGroup(1);
        enemy->loadXML(String());
    }
    catch (...)
    {
    }
    delete enemy;
    freeFuzzInput();
    return 0;
}
