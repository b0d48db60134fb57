// The story on the shop screen: each landed stage answered, the next paid stage raised, a finished pyramid struck
// and the act completed with the next colour revealed, the finished calendar ending the story with the comics.
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Comics/cComics.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cShop.h"
#include "src/Shop/iPyramid.h"

namespace
{

// The enemy's reaction to a finished pyramid.
constexpr UInt reactionAnimation = 1;

void completeAct()
{
    if (cBalance* balance = cBalance::getInstance())
        balance->completeAct();
    if (cPlayer* player = cPlayer::getInstance())
    {
        player->setLastEarnedStars(0);
        player->setLastPyramidStage(0);
        player->save();
    }
}

} // namespace

void cShop::continueBuilding(UInt builtStages)
{
    cPlayer* player = cPlayer::getInstance();
    cGameSounds* sounds = cGameSounds::getInstance();
    const UInt paid = player != nullptr ? player->getCurrentStage() : 0;
    if (builtStages < paid && currentBuilding != nullptr)
    {
        if (player != nullptr)
            player->setLastPyramidStage(builtStages + 1);
        Engine::traceEvent(Engine::traceChannel::shop, "PiramDown");
        if (sounds != nullptr)
            sounds->playPiramDown();
        currentBuilding->buildStagesTo(builtStages + 1);
    }
    else
    {
        // Every paid stage stands: the buttons come back, unless the act's unlock panel still waits over them.
        m_stagesLanding = false;
        unlockAllButtons();
        Engine::traceEvent(Engine::traceChannel::shop, "PiramDown");
        if (sounds != nullptr)
            sounds->playPiramDown();
    }
}

void cShop::onBuildPyramidStage(iPyramid* self, UInt builtStages)
{
    Engine::guard("void cShop::onBuildPyramidStage(cPyramid* self, UInt builtStages)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr || self == nullptr)
            return;
        if (builtStages != self->getStagesCount())
        {
            shop->continueBuilding(builtStages);
            return;
        }
        // The last stage of the act has landed; the act's end keeps the screen locked until its panel is answered.
        shop->m_stagesLanding = false;
        shop->lockAllButtons();
        Engine::traceEvent(Engine::traceChannel::shop, "PiramDownFinal");
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playPiramDownFinal();
        if (!self->getEffectName().empty())
            shop->playEffect(self->getEffectName(), shop, nullptr, nullptr);
        Engine::cNovaEffect* hit = shop->playEffect("PyramidLightningHit", shop, nullptr, nullptr);
        const Float delay = hit != nullptr ? hit->getStartDelay() : 0.0f;
        cEnemy* enemy = cEnemy::getInstance();
        const Bool canReact = enemy != nullptr && reactionAnimation < enemy->getAnimations().size() &&
                              enemy->getAnimations()[reactionAnimation].present;
        if (canReact)
            enemy->addToPlaylist(reactionAnimation, delay, &cShop::onEnemyAnimEnd, nullptr);
        else
            // Without the reaction the reveal would never come and the shop would stay locked.
            shop->m_reactionDelay = delay;
        Engine::traceEvent(Engine::traceChannel::shop, "completeAct");
        completeAct();
    });
}

void cShop::onBuildCalendarStage(iPyramid* self, UInt builtStages)
{
    Engine::guard("void cShop::onBuildCalendarStage(void* self, UInt builtStages)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr || self == nullptr)
            return;
        if (builtStages != self->getStagesCount())
        {
            shop->continueBuilding(builtStages);
            return;
        }
        shop->m_stagesLanding = false;
        Engine::traceEvent(Engine::traceChannel::shop, "PiramDownFinal");
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playPiramDownFinal();
        cEnemy* enemy = cEnemy::getInstance();
        if (enemy != nullptr)
            enemy->show();
        Engine::cNovaEffect* leaves = shop->playEffect("EnemyLeaves", shop, &cShop::onEnemyLeaves, nullptr);
        if (enemy != nullptr)
            enemy->hide();
        // Its shadow goes with it, as the screen shows a finished story; left alone it would hang under nothing.
        if (shop->enemyShadow != nullptr)
            shop->enemyShadow->hide();
        shop->unbrokenCalendar->show();
        Engine::traceEvent(Engine::traceChannel::shop, "completeAct");
        completeAct();
        // Without the effect the ending goes on at once.
        if (leaves == nullptr)
            onEnemyLeaves(nullptr);
    });
}

void cShop::onEnemyAnimEnd(void*)
{
    Engine::guard("void cShop::onEnemyAnimEnd(void* data)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr)
            return;
        cEnemy* enemy = cEnemy::getInstance();
        if (enemy != nullptr)
            enemy->playNormal(false);
        shop->lockAllButtons();
        if (enemy != nullptr)
            enemy->disable();
        const cBalance* balance = cBalance::getInstance();
        const UInt act = balance != nullptr ? balance->getCurrentAct() : 0;
        Engine::cNovaEffect* appear =
            shop->playEffect("IdolApearEffect" + std::to_string(act), shop, &cShop::onMedalApearShow, shop);
        Engine::traceEvent(Engine::traceChannel::shop, "ShopElementAppears");
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("ShopElementAppears");
        if (appear == nullptr)
            onMedalApearShow(shop);
    });
}

void cShop::onMedalApearShow(void*)
{
    Engine::guard("void cShop::onMedalApearShow(void* data)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr)
            return;
        Engine::traceEvent(Engine::traceChannel::shop, "resetShop");
        shop->resetShop();
        const cBalance* balance = cBalance::getInstance();
        Engine::traceEvent(Engine::traceChannel::shop, "UnlockElementPanel");
        shop->showUnlockElementPanel(balance != nullptr ? balance->getCurrentAct() : 0);
    });
}

void cShop::onEnemyLeaves(void*)
{
    Engine::guard("void cShop::onEnemyLeaves(void* data)", [&] {
        constexpr Int ending = 1;
        cComics* comics = cComics::getInstance();
        // A comics left from another telling would replay the wrong story: it goes first.
        if (comics != nullptr && comics->getNumber() != ending)
        {
            delete comics;
            comics = nullptr;
        }
        if (comics == nullptr)
            comics = new cComics(ending);
        Engine::traceEvent(Engine::traceChannel::shop, "Comics");
        cApplication* application = cApplication::getInstance();
        cModule* comicsModule = cModule::find(eModuleRole::Comics);
        if (comics->isFound() && application != nullptr && comicsModule != nullptr)
            application->startModule(comicsModule);
        else
            comics->finish();
    });
}
