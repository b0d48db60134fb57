// The medal flights between an idol and the upgrade scroll, and the unlock panels over the shop screen.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/iTips.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Shop/cUnlockUpgradePanel.h"

#include <cmath>

namespace
{

// A flight moves and resizes the medal in twice its frame animation's length, whatever the distance.
Bool flyMedal(cShop::cMedal* medal, const Vector2& to, const Vector2& toSize, cShop::cMedal::fOperationEnd onEnd)
{
    // A flight's speed is worked out so that it always lasts the same time: with a frame animation
    // of 0.5, time is 1, so a medal 300 away moves at 300 per unit of time and lands after 1.
    const Vector2 from = medal->getPosition();
    const Vector2 d(to.x - from.x, to.y - from.y);
    const Vector2 s(toSize.x - medal->getSize().x, toSize.y - medal->getSize().y);
    const Float time = 2 * medal->anim_length;
    const Float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // A flight of no length or no time would never start, and its end would never come.
    if (!(distance > 0) || !(time > 0) || !std::isfinite(distance / time))
        return false;
    // Only the move carries the end callback, so the flight ends when the medal arrives; the
    // resize runs alongside with no callback of its own.
    medal->move(d, distance / time, 0, onEnd);
    const Float growth = std::sqrt(s.x * s.x + s.y * s.y);
    // When the start and target sizes match, no resize is started and the medal keeps its size for
    // the whole flight.
    if (growth > 0)
        medal->resize(s, growth / time, nullptr);
    return true;
}

cShop::cMedal* takeMedal(UInt color)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    // The medal comes from the effects manager by colour, so colour 2 asks for "Medal2"; without a
    // manager there is no medal and callers fall back to acting at once.
    return effects != nullptr ? effects->createEffect<cShop::cMedal>("Medal" + std::to_string(color)) : nullptr;
}

} // namespace

Bool cShop::scrollMedal(UInt color, Vector2& position, Vector2& size) const
{
    // The place of the requested colour's medal, not of the colour the scroll showed last.
    const auto* scroll = dynamic_cast<const cScroll*>(iScroll::getInstance());
    if (scroll == nullptr)
        return false;
    // The place and size are written only when the scroll has a medal border for the colour; on
    // false both outputs keep what the caller put in them.
    const cBorder* medal = scroll->getColorInfo(color).medal;
    if (medal == nullptr)
        return false;
    position = medal->getPosition();
    size = medal->getSize();
    return true;
}

void cShop::playMedalOpenEffect(UInt color)
{
    Engine::guard("void cShop::playMedalOpenEffect(cItem::eItemColor color)", [&] {
        // Colours past the six idols have no button to fly from, so they are ignored.
        if (color >= colorCount)
            return;
        iScroll* scroll = iScroll::getInstance();
        Vector2 target;
        Vector2 targetSize;
        // With no medal place on the scroll no medal is taken, so the scroll opens directly below.
        const Bool hasTarget = scrollMedal(color, target, targetSize);
        cMedal* medal = hasTarget ? takeMedal(color) : nullptr;
        if (medal == nullptr)
        {
            // Without a medal to fly the scroll opens at once.
            if (scroll != nullptr)
                scroll->showModal(color);
            return;
        }
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playUpgradeOn();
        medal->enable();
        medal->show();
        // The tag carries the colour to the end callback, which gets only the medal.
        medal->setTag(static_cast<Int>(color));
        cCompositeButton* idol = elementButtons[color];
        // The idol is hidden and the medal starts at its place and size, so the medal appears to
        // lift off the idol; the base position and size are set to the same values.
        idol->hide();
        medal->setPosition(idol->getPosition());
        medal->setBasePosition(idol->getPosition());
        medal->setSize(idol->getSize());
        medal->setBaseSize(idol->getSize());
        const Bool flies = flyMedal(medal, target, targetSize, &cShop::onMedalEffectEnd);
        // The idols are enabled and the enemy unlocked here; the element click handler locks the
        // idols, build buttons and enemy again right after this call returns.
        unlockElemButtons(false);
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->unlock();
        // A flight that cannot start still ends the same way, so the scroll opens and the medal is
        // discarded.
        if (!flies)
            onMedalEffectEnd(medal);
    });
}

void cShop::onMedalEffectEnd(cDynamicControl<cMirrorAnimPicture>* self)
{
    Engine::guard("void cShop::onMedalEffectEnd(cDynamicControl<cPicture>* self)", [&] {
        if (self == nullptr)
            return;
        if (iScroll* scroll = iScroll::getInstance())
            scroll->showModal(static_cast<UInt>(self->getTag()));
        // The medal is only a flight effect: once the scroll shows its own medal, this one goes.
        discard(self);
    });
}

void cShop::playMedalCloseEffect(UInt color)
{
    Engine::guard("void cShop::playMedalCloseEffect(cItem::eItemColor color)", [&] {
        if (color >= colorCount)
            return;
        Vector2 from;
        Vector2 fromSize;
        const Bool hasPlace = scrollMedal(color, from, fromSize);
        // The return flight runs the other way, from the scroll's medal to the idol's place and
        // size.
        cMedal* medal = hasPlace ? takeMedal(color) : nullptr;
        cCompositeButton* idol = elementButtons[color];
        Bool flies = false;
        if (medal != nullptr)
        {
            medal->enable();
            medal->show();
            medal->setTag(static_cast<Int>(color));
            medal->setPosition(from);
            medal->setBasePosition(from);
            medal->setSize(fromSize);
            medal->setBaseSize(fromSize);
            flies = flyMedal(medal, idol->getPosition(), idol->getSize(), &cShop::onCloseMedalEffectEnd);
        }
        unlockElemButtons(false);
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->unlock();
        unlockBuildButtons();
        // The buttons come back and the screen refreshes at once, while the idol stays hidden
        // until the returning medal lands on it.
        update();
        // Without a flight the idol is back at once.
        if (medal == nullptr)
            idol->show();
        else if (!flies)
            onCloseMedalEffectEnd(medal);
    });
}

void cShop::onCloseMedalEffectEnd(cDynamicControl<cMirrorAnimPicture>* self)
{
    Engine::guard("void cShop::onCloseMedalEffectEnd(cDynamicControl<cPicture>* self)", [&] {
        if (self == nullptr)
            return;
        cShop* shop = getInstance();
        const Int color = self->getTag();
        // The tag is range-checked before it indexes the idols, since the medal handed in could
        // carry any tag.
        if (shop != nullptr && color >= 0 && color < static_cast<Int>(colorCount))
            shop->elementButtons[static_cast<UInt>(color)]->show();
        discard(self);
    });
}

void cShop::dropUnlockPanel()
{
    // A panel still exists while it fades out or waits for the end of its frame: it goes now, so that the new one
    // is the only one.
    if (cUnlockUpgradePanel* old = cUnlockUpgradePanel::getInstance())
    {
        // A panel still enabled is disabled before it is deleted.
        if (old->isEnabled())
            old->disable();
        delete old;
    }
    // The shop forgets the panel too, so that unlockAllButtons no longer waits for an answer from
    // it.
    if (cShop* shop = getInstance())
        shop->unlockPanel = nullptr;
}

void cShop::showUnlockUpgradePanel(UInt color)
{
    Engine::guard("void cShop::showUnlockUpgradePanel(UInt color)", [&] {
        dropUnlockPanel();
        // The upgrade panel gets the colour and -1 as its act; the element panel below gets 0 and
        // the act.
        auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", color, -1);
        unlockPanel = panel;
        // Enter does not answer the panel as Yes.
        panel->enterIsYes = false;
        if (panel->isEnabled())
        {
            panel->disable();
            panel->enable();
        }
        panel->setOnNo(&cShop::onUnlockUpgradeOk);
        // The panel only informs: its Yes (the Space key answers it even with the button hidden) closes it the same
        // way, or the default answer would drop it and leave the shop locked.
        panel->setOnYes(&cShop::onUnlockUpgradeOk);
        // The panel is hidden and enabled first, so that it can then fade in from nothing.
        panel->hide();
        panel->enable();
        panel->showTransparently();
        // The panel is recorded before the lock, so any unlockAllButtons call made before it is
        // answered returns without freeing anything.
        lockAllButtons();
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->disable();
    });
}

void cShop::showUnlockElementPanel(UInt act)
{
    Engine::guard("void cShop::showUnlockElementPanel(UInt act)", [&] {
        dropUnlockPanel();
        auto* panel = new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", 0, static_cast<Int>(act));
        unlockPanel = panel;
        panel->enterIsYes = false;
        if (panel->isEnabled())
        {
            panel->disable();
            panel->enable();
        }
        panel->setOnNo(&cShop::onUnlockElementOk);
        panel->setOnYes(&cShop::onUnlockElementOk);
        panel->hide();
        panel->enable();
        panel->absoluteEnable();
        // The element panel comes up after a 0.5 delay, once the idol's appearance effect has had
        // its moment.
        panel->showDelayed(0.5f);
        lockAllButtons();
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->disable();
    });
}

void cShop::onUnlockUpgradeOk(cView* panel)
{
    Engine::guard("void cShop::onUnlockUpgradeOk(cView* panel)", [&] {
        // The panel singleton is preferred, since the view handed in may no longer be the panel
        // that is shown.
        if (auto* dialog = cUnlockUpgradePanel::getInstance())
            dialog->discardTransparently();
        else if (panel != nullptr)
            panel->discardTransparently();
        cShop* shop = getInstance();
        if (shop == nullptr)
            return;
        // The panel is cleared before the unlock: while it is set, unlockAllButtons returns
        // without doing anything.
        shop->unlockPanel = nullptr;
        shop->unlockAllButtons();
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->enable();
    });
}

void cShop::onUnlockElementOk(cView* panel)
{
    Engine::guard("void cShop::onUnlockElementOk(cView* panel)", [&] {
        if (auto* dialog = cUnlockUpgradePanel::getInstance())
            dialog->discardTransparently();
        else if (panel != nullptr)
            panel->discardTransparently();
        cShop* shop = getInstance();
        if (shop == nullptr)
            return;
        shop->unlockPanel = nullptr;
        // The act's new colour may already be affordable, so the idol lights are refreshed as the
        // panel goes.
        shop->updateTutorial();
        shop->unlockAllButtons();
        if (cEnemy* enemy = cEnemy::getInstance())
            enemy->enable();
        iTips* tips = iTips::get();
        const iScroll* scroll = iScroll::getInstance();
        const cShopModule* module = cShopModule::getInstance();
        // The calendar tip shows only when no paid stages wait, the last of the six idols is
        // visible, the screen is enabled with the scroll closed, and the shop module is prepared.
        if (tips != nullptr && tips->isPossible(Tip_BUILD_CALENDAR) && shop->pendingStages == 0 &&
            shop->elementButtons[5]->isVisible() && shop->isEnabled() && (scroll == nullptr || !scroll->isVisible()) &&
            module != nullptr && module->isPrepared)
        {
            Engine::traceEvent(Engine::traceChannel::shop, "Tip_BUILD_CALENDAR");
            tips->tryShowTip(Tip_BUILD_CALENDAR, 1, Vector2(-1, -1), Rect{0, 0, 0, 0}, nullptr, false);
        }
    });
}
