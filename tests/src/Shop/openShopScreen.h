#pragma once
// The shop screen made under its module as the module's preparation and start leave it: reset, with its hearts
// button, shown and in play, the module prepared.
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"

inline cShop* openShopScreen(cShopModule* module)
{
    auto* shop = new cShop(module);
    shop->resetShop();
    shop->attachHeartsButton();
    module->show();
    module->enable();
    shop->enable();
    module->isPrepared = true;
    return shop;
}
