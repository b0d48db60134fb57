// The shop screen while it shows: the frame step, the tips it offers, its buttons and their lock families, and what
// it does when hidden.
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/input/cInput.h"
#include "engine/input/eControl.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/conversions.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Common/iTips.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Shop/iPyramid.h"
#include "src/Shop/iScroll.h"

#include <algorithm>
#include <cmath>

namespace
{

Bool scrollVisible()
{
    const iScroll* scroll = iScroll::getInstance();
    return scroll != nullptr && scroll->isVisible();
}

Bool modulePrepared()
{
    const cShopModule* module = cShopModule::getInstance();
    return module != nullptr && module->isPrepared;
}

} // namespace

void cShop::process()
{
    Engine::guard("void cShop::process()", [&] {
        const auto serial = getSerial();
        cBack::process();
        if (!isAlive(this, serial))
            return;
        const Float dt = Animation::frameTime();
        if (m_reactionDelay >= 0)
        {
            m_reactionDelay -= dt;
            if (m_reactionDelay <= 0)
            {
                m_reactionDelay = -1;
                onEnemyAnimEnd(nullptr);
            }
        }
        idolTime += dt;
        for (UInt c = 0; c < colorCount; ++c)
        {
            const Float t = idolTime * idolAnimSpeed + idolPhases[c];
            elementButtons[c]->setPosition(
                Vector2(elementPositions[c].x, elementPositions[c].y + idolAnimAmplitude * std::sin(t)));
            elementShadows[c]->setPosition(shadowPositions[c]);
            const Float factor = 1 + 0.2f * std::sin(std::sin(t));
            elementShadows[c]->setSize(Vector2(shadowSizes[c].x * factor, shadowSizes[c].y * factor));
        }

        cEnemy* enemy = cEnemy::getInstance();
        if (enemy != nullptr && !isLocked() && enemy->isVisible())
        {
            Vector2 cursor;
            if (cLogic* logic = cLogic::getInstance())
                cursor = logic->getCursorPosition();
            const Vector2& position = enemy->getPosition();
            const Vector2 half(enemy->getSize().x / 2, enemy->getSize().y / 2);
            const Bool inside = position.x - half.x <= cursor.x && cursor.x < position.x + half.x &&
                                position.y - half.y <= cursor.y && cursor.y < position.y + half.y;
            const Float rate = inside && !scrollVisible() ? 1.0f : -2.0f;
            tooltipAlpha = std::clamp(tooltipAlpha + dt * rate, 0.0f, 1.0f);
            if (tooltipAlpha == 0)
                enemyTooltip->hide();
            else
            {
                enemyTooltip->show();
                enemyTooltip->setAlphaTree(tooltipAlpha);
            }
        }

        cPlayer* player = cPlayer::getInstance();
        if (player != nullptr && currentBuilding != nullptr && pendingStages != 0)
        {
            const UInt last = player->getLastPyramidStage();
            if (currentBuilding->getStagesCount() > last)
            {
                pendingStages = 0;
                m_stagesLanding = true;
                lockAllButtons();
                player->setLastPyramidStage(last + 1);
                Engine::traceEvent(Engine::traceChannel::shop, "BuildStage");
                currentBuilding->buildStagesTo(last + 1);
                iTips* tips = iTips::get();
                if (tips != nullptr && tips->isPossible(Tip_SHOP_FIRST_ENTER) && isEnabled() && !scrollVisible() &&
                    modulePrepared())
                {
                    Engine::traceEvent(Engine::traceChannel::shop, "Tip_SHOP_FIRST_ENTER");
                    tips->tryShowTip(Tip_SHOP_FIRST_ENTER, 1, Vector2(-1, -1), Rect{0, 0, 0, 0}, nullptr, false);
                }
            }
        }
        updateTutorial();
    });
}

void cShop::updateTutorial()
{
    Engine::guard("void cShop::updateTutorial()", [&] {
        cPlayer* player = cPlayer::getInstance();
        iTips* tips = iTips::get();
        const cBalance* balance = cBalance::getInstance();
        if (player == nullptr || tips == nullptr || balance == nullptr || !tips->isPossible(Tip_SHOP_AVAILABLE) ||
            isLanding() || !isEnabled() || scrollVisible())
            return;
        Bool anyAffordable = false;
        UInt last = 0;
        for (UInt c = 0; c < colorCount; ++c)
        {
            if (medalLightings[c] != nullptr)
                medalLightings[c]->hide();
            if (!isUpgradeAffordable(c))
                continue;
            anyAffordable = true;
            last = c;
            if (medalLightings[c] != nullptr)
            {
                medalLightings[c]->setPosition(elementButtons[c]->getPosition());
                medalLightings[c]->show();
            }
            else
                // The shop keeps the light for the next pass, so it does not delete itself.
                medalLightings[c] = cEffectsManager::playEffectOnce("ShopMedalLighting", elementButtons[c],
                                                                    elementButtons[c]->getPosition(), false);
        }
        if (anyAffordable && tips->isPossible(Tip_SHOP_AVAILABLE) && elementButtons[last]->isEnabled() &&
            !scrollVisible() && !isLocked())
        {
            if (tips->tryShowTip(Tip_SHOP_AVAILABLE, 1, elementButtons[last]->getPosition(), Rect{0, 0, 0, 0}, nullptr,
                                 false, &cShop::onCloseBuyTips))
            {
                lockAllButtons();
                elementButtons[last]->enable();
            }
        }
    });
}

Bool cShop::isUpgradeAffordable(UInt color) const
{
    const cPlayer* player = cPlayer::getInstance();
    cBalance* balance = cBalance::getInstance();
    if (player == nullptr || balance == nullptr || color >= colorCount || !player->getItemAvailable(color, 0) ||
        !elementButtons[color]->isEnabled())
        return false;
    const Float stars = static_cast<Float>(player->getStars());
    Bool affordable = false;
    // Level 2, when it is examined, decides over level 1.
    for (UInt level = 1; level <= 2; ++level)
    {
        if (!player->getItemAvailable(color, level - 1))
            continue;
        const ULong next = player->getItemAvailable(color, level) ? ULong(player->getItemUpgrade(color, level)) + 1 : 0;
        // A level with no further upgrade leaves the value as the level before left it.
        if (next > balance->getMaxUpgrade(color, level))
            continue;
        const sUpgradeData& data = balance->getUpgradeData(color, level, static_cast<UInt>(next));
        if (static_cast<Float>(data.Price) <= stars)
            affordable = true;
        if (data.NeedHouseCount != 0 &&
            data.NeedHouseCount > getBuildedHousesCount(color, level, static_cast<UInt>(next)))
            affordable = false;
    }
    return affordable;
}

void cShop::onCloseBuyTips(void*)
{
    if (cShop* shop = getInstance())
        shop->unlockAllButtons();
}

void cShop::playNotEnoughStarsAnimation()
{
    starsText->playNotEnoughAnimation();
}

void cShop::onButtonFotoClick(cButtonPrototype*)
{
    if (cShop* shop = getInstance())
    {
        shop->photoPictureButton->show();
        // Escape puts the large picture away as a click on it does, for as long as it is open.
        if (cInput* input = cInput::getInstance())
            input->bind(Control::key::escape, &cShop::onPhotoEscape, shop->photoPictureButton);
    }
}

void cShop::onButtonFotoPictureClick(cButtonPrototype*)
{
    if (cShop* shop = getInstance())
    {
        shop->photoPictureButton->hide();
        if (cInput* input = cInput::getInstance())
            input->unbind(Control::key::escape, &cShop::onPhotoEscape, shop->photoPictureButton);
    }
}

void cShop::onPhotoEscape(cView*)
{
    // The view handed back is never read: the shop may have gone since the key was bound.
    cShop* shop = getInstance();
    if (shop == nullptr || !shop->isVisible() || shop->isLocked() || !shop->photoPictureButton->isVisible())
        return;
    onButtonFotoPictureClick(shop->photoPictureButton);
}

void cShop::onPyramidPlaceClick(cButtonPrototype* sender)
{
    Engine::guard("void cShop::onPyramidPlaceClick(cView* sender)", [&] {
        cShop* shop = getInstance();
        const cPlayer* player = cPlayer::getInstance();
        if (shop == nullptr || player == nullptr || sender == nullptr)
            return;
        const UInt act = player->getCurrentAct();
        const UInt count = static_cast<UInt>(shop->buildings.size());
        if (act >= count)
        {
            shop->tryShowPlaceTip(Tip_CLICK_ALL_BUILDED);
            return;
        }
        // A place beyond the buildings has nothing to tell.
        const UInt index = static_cast<UInt>(sender->getTag());
        if (sender->getTag() < 0 || index >= count)
            return;
        iPyramid* building = shop->buildings[index];
        if (building->getCurrentStage() >= building->getStagesCount())
            return;
        shop->tryShowPlaceTip(Tip_CLICK_PYRAMID);
    });
}

void cShop::onCalendarPlaceClick(cButtonPrototype* sender)
{
    Engine::guard("void cShop::onCalendarPlaceClick(cView* sender)", [&] {
        cShop* shop = getInstance();
        cPlayer* player = cPlayer::getInstance();
        const cBalance* balance = cBalance::getInstance();
        if (shop == nullptr || player == nullptr || sender == nullptr || shop->buildings.empty())
            return;
        const UInt act = player->getCurrentAct();
        const UInt count = static_cast<UInt>(shop->buildings.size());
        if (act >= count)
        {
            shop->tryShowPlaceTip(Tip_CLICK_ALL_BUILDED);
            return;
        }
        // The calendar is always the last building, whatever the place's tag says.
        iPyramid* calendar = shop->buildings[count - 1];
        const UInt built = calendar->getCurrentStage();
        const UInt stages = calendar->getStagesCount();
        if (act != count - 1 || built >= stages || !shop->tryShowPlaceTip(Tip_CLICK_CALENDAR))
            return;
        ULong sum = 0;
        const UInt tableStages = balance != nullptr && act < balance->getActsCount()
                                     ? static_cast<UInt>(balance->getActData(act).stages.size())
                                     : 0;
        // Stages beyond the tuning table cost nothing.
        for (UInt k = built; k < stages && k < tableStages; ++k)
            sum += balance->getStageData(act, k).needStars;
        const ULong earned = player->getEarnedStars();
        const ULong need = earned >= sum ? 0 : sum - earned;
        iTips* tips = iTips::get();
        if (tips != nullptr && tips->isTipShown())
        {
            WString text = tips->getShownText();
            replaceAll(text, u"%d", toWString(std::to_string(need)));
            tips->setShownText(text);
        }
    });
}

void cShop::onButtonClick(cButtonPrototype* sender)
{
    Engine::guard("void cShop::onButtonClick(cView* sender)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr || sender == nullptr)
            return;
        if (sender == shop->menuButton)
        {
            Engine::traceEvent(Engine::traceChannel::shop, "MenuModule");
            if (cApplication* application = cApplication::getInstance())
                application->startModule(cModule::find(eModuleRole::Menu));
        }
        else if (cHeartsButton* hearts = shop->getHeartsButton(); hearts != nullptr && sender == hearts)
        {
            Engine::traceEvent(Engine::traceChannel::shop, "NextLevel");
            hearts->play(0);
        }
    });
}

void cShop::onElementButtonClick(cButtonPrototype* sender)
{
    Engine::guard("void cShop::onElementButtonClick(cView* sender)", [&] {
        cShop* shop = getInstance();
        if (shop == nullptr || sender == nullptr || sender->getTag() < 0 ||
            sender->getTag() >= static_cast<Int>(colorCount))
            return;
        const UInt color = static_cast<UInt>(sender->getTag());
        // The scroll may already be open when the flight cannot happen; the buttons then stay as the scroll needs.
        shop->playMedalOpenEffect(color);
        // The upgrade tip points at this idol: the click is what it asks for, and it is done (not offered again
        // when the scroll closes). Any other tip on show is passed by the click as by a click elsewhere.
        if (auto* tips = iTips::get())
            tips->clear();
        shop->lockElemButtons(false);
        shop->lockBuildButtons();
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->lock();
    });
}

void cShop::lockBuildButtons()
{
    if (housePanel != nullptr)
        housePanel->hide();
    for (cHouse* house : houses)
        if (house->getBuildButton() != nullptr)
            house->getBuildButton()->disable();
    photoButton->disable();
}

void cShop::unlockBuildButtons()
{
    for (cHouse* house : houses)
        if (house->getBuildButton() != nullptr)
            house->getBuildButton()->enable();
    photoButton->enable();
}

void cShop::lockElemButtons(const Bool& useLock)
{
    for (cCompositeButton* idol : elementButtons)
    {
        if (useLock)
            idol->lock();
        else
            idol->disable();
    }
}

void cShop::unlockElemButtons(const Bool& useLock)
{
    for (cCompositeButton* idol : elementButtons)
    {
        if (useLock)
            idol->unlock();
        else
            idol->enable();
    }
}

void cShop::lockAllButtons()
{
    lockBuildButtons();
    lockElemButtons(false);
    menuButton->disable();
    if (cHeartsButton* hearts = takeHeartsButton())
        hearts->disable();
    // The places and the enemy ask for tips when pressed: they wait with the buttons.
    for (cButtonPrototype* place : placeButtons)
        place->disable();
    if (cEnemy* enemy = cEnemy::getInstance())
        enemy->lock();
}

void cShop::unlockAllButtons()
{
    // A panel is answered where it stands, before anything beneath it takes a press: a stage landing under it, or a
    // tip closing, leaves the screen locked. Paid stages still to land keep it locked too, whatever was answered
    // meanwhile: the last one's landing frees it.
    if (unlockPanel != nullptr || isLanding())
        return;
    unlockBuildButtons();
    unlockElemButtons(false);
    menuButton->enable();
    if (cHeartsButton* hearts = takeHeartsButton())
        hearts->enable();
    for (cButtonPrototype* place : placeButtons)
        place->enable();
    if (cEnemy* enemy = cEnemy::getInstance())
        enemy->unlock();
}

void cShop::hid()
{
    Engine::guard("void cShop::hid()", [&] {
        cBack::hid();
        // Nothing of a screen gone answers a panel left over it: the panel goes too, and the enemy comes back as its
        // answer would bring it back; the next visit's reset frees the buttons.
        const Bool unanswered = unlockPanel != nullptr;
        dropUnlockPanel();
        if (cEnemy* enemy = cEnemy::getInstance(); unanswered && enemy != nullptr)
            enemy->enable();
        // A tip still on show as the screen goes came up after the player's last press, or that press would have
        // closed it: it was not followed and comes again on the next visit.
        if (auto* tips = iTips::get())
            tips->takeAway();
        if (cPlayer* player = cPlayer::getInstance())
        {
            player->setLastStars(player->getStars());
            player->setLastScores(player->getScores());
            player->setLastCoins(player->getCoins());
            player->save();
        }
    });
}
