#include "src/Shop/cShopModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cPlayer.h"
#include "src/Common/iTips.h"
#include "src/Game/cGame.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"

namespace
{
const String moduleFile = "Modules/ShopModule.xml";
}

cShopModule::cShopModule(cView*) : cModule(moduleFile, eModuleRole::Shop) {}

cShopModule::~cShopModule() noexcept(false)
{
    if (iScroll* scroll = iScroll::getInstance())
        discard(scroll);
    if (cEnemy* enemy = cEnemy::getInstance())
        discard(enemy);
    if (cShop* shop = cShop::getInstance())
        discard(shop);
}

void cShopModule::process()
{
    cModule::process();
}

void cShopModule::disable()
{
    cModule::disable();
    // The shop goes out of play (the quit question over it, or the screen leaving): a tip on show was not followed
    // and comes again once the shop is back in play.
    if (auto* tips = iTips::get())
        tips->takeAway();
}

void cShopModule::startLoading()
{
    Engine::guard("void cShopModule::startLoading()", [&] {
        // The screen survives from the last visit with its own enabling on: the module's view enabled for the load
        // would put it back in play under the fade, its buttons taking presses and its tips coming before the visit
        // is prepared. It stays out of play until the visit starts running.
        if (cShop* shop = cShop::getInstance())
            shop->disable();
        cModule::startLoading();
    });
}

void cShopModule::onCreating()
{
    Engine::guard("void cShopModule::onCreating()", [&] {
        switch (getStepCounter())
        {
        case 0:
        {
            isPrepared = false;
            cShop* shop = cShop::getInstance();
            if (shop == nullptr)
                shop = new cShop(this);
            shop->hide();
            shop->disable();
            break;
        }
        case 1:
        {
            iScroll* scroll = iScroll::getInstance();
            if (scroll == nullptr)
                scroll = new cScroll(cShop::getInstance());
            scroll->hide();
            break;
        }
        case 2:
        {
            const cPlayer* player = cPlayer::getInstance();
            const Bool storyComplete = player != nullptr && player->getStoryComplete();
            cEnemy* enemy = cEnemy::getInstance();
            if (!storyComplete)
            {
                if (enemy != nullptr)
                    enemy->setParent(cShop::getInstance());
                else
                    enemy = new cEnemy(cShop::getInstance(), String());
                enemy->setGroup(1);
                enemy->loadXML(String());
                enemy->show();
                enemy->playNormal(true);
            }
            else if (enemy != nullptr)
                discard(enemy);
            break;
        }
        default:
            break;
        }
        cModule::onCreating();
    });
}

void cShopModule::discardUnions()
{
    cModule::discardUnions();
}

void cShopModule::onPrepared()
{
    Engine::guard("void cShopModule::onPrepared()", [&] {
        cModule::onPrepared();
        isPrepared = true;
        if (cShop* shop = cShop::getInstance())
        {
            shop->resetShop();
            shop->attachHeartsButton();
            shop->disable();
        }
        if (cGame::isSaveGameExist())
            cGame::deleteSaveGame();
        if (!ClearUnused)
            ShowPreload = false;
    });
}

void cShopModule::startRunning()
{
    Engine::guard("void cShopModule::startRunning()", [&] {
        cModule::startRunning();
        if (cShop* shop = cShop::getInstance())
            shop->enable();
    });
}

void cShopModule::onRunFinish()
{
    disable();
}
