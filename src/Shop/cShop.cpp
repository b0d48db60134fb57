/*
 * The shop screen, built once from "Shop/Shop.xml": one idol per colour with its shadow and soul
 * effect, one building per act (pyramids, then a calendar last), the place buttons, the star and
 * score counters, the house panel and the houses. resetShop prepares each visit from the player's
 * act, stages and items. Before the first frame it shows the finished buildings, sets the stages
 * still to land and locks the buttons while they are pending. cScreenLink passes calls from the
 * houses, the panel, the scroll and the enemy back to the shop. Tips are looked up by name in
 * TIP_NAMES, and a name's index is its eTip value.
 */
#include "src/Shop/cShop.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/input/cInput.h"
#include "engine/input/eControl.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Common/iTips.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cCalendar.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cPyramid.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iScroll.h"

#include <algorithm>
#include <cmath>

namespace
{

// The screen as the houses, the panel, the scroll and the enemy reach it.
class cScreenLink final : public iShopScreen
{
public:
    explicit cScreenLink(cShop& shop) : m_shop(shop) {}

    // Each override forwards the call unchanged to the shop; the link keeps no state beyond the
    // reference.
    const std::vector<cHouse*>& getHouses() const override { return m_shop.getHouses(); }
    Bool isHouseSelected() const override { return m_shop.isHouseSelected(); }
    UInt getSelectedHouse() const override { return m_shop.getSelectedHouse(); }
    void setSelectedHouse(UInt house, Bool selected) override { m_shop.setSelectedHouse(house, selected); }
    UInt getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const override
    {
        return m_shop.getBuildedHousesCount(color, level, upgrade);
    }
    void updateHouseGroups() override { m_shop.updateHouseGroups(); }
    void update() override { m_shop.update(); }
    void playNotEnoughStarsAnimation() override { m_shop.playNotEnoughStarsAnimation(); }
    void showUnlockUpgradePanel(UInt color) override { m_shop.showUnlockUpgradePanel(color); }
    void updateTutorial() override { m_shop.updateTutorial(); }
    void playMedalCloseEffect(UInt color) override { m_shop.playMedalCloseEffect(color); }
    cView* getEffectsParent() override { return m_shop.getEffectsParent(); }
    Bool isScreenEnabled() const override { return m_shop.isScreenEnabled(); }
    Bool tryShowTip(const char* tip, cView* owner) override { return m_shop.tryShowTip(tip, owner); }
    Bool isTipShown() const override { return m_shop.isTipShown(); }
    Bool isTipDone(const char* tip) const override { return m_shop.isTipDone(tip); }
    void completeTip(const char* tip) override { m_shop.completeTip(tip); }
    void clearTips() override { m_shop.clearTips(); }

private:
    // A reference, not ownership: the shop creates this link in its constructor and deletes it in
    // its destructor.
    cShop& m_shop;
};

} // namespace

cShop::cShop(cView* parent) : cBack(parent)
{
    Engine::guard("cShop::cShop(cView* parent)", [&] {
        m_link = new cScreenLink(*this);
        // A layout that fails leaves nothing behind: the views go with the screen's bases, the link here.
        try
        {
            const cBalance* balance = cBalance::getInstance();
            // One building per act from the balance table, or none when there is no balance; with
            // no buildings, a missing layout is allowed by loadXML.
            buildings.assign(balance != nullptr ? balance->getActsCount() : 0, nullptr);
            for (UInt c = 0; c < colorCount; ++c)
            {
                elementButtons[c] = new cCompositeButton(this);
                elementButtons[c]->setOnClick(&cShop::onElementButtonClick);
                // The tag is the colour index, so the shared static click handler can tell which
                // idol was pressed.
                elementButtons[c]->setTag(static_cast<Int>(c));
                elementShadows[c] = new cPicture(elementButtons[c]);
                if (auto* effects = cEffectsManager::getInstance())
                    elementSouls[c] = effects->createEffect<Engine::cNovaEffect>("ElementSoul" + std::to_string(c));
                if (elementSouls[c] != nullptr)
                {
                    elementSouls[c]->setParent(this);
                    // A soul starts hidden; displayElement shows it only while its idol is hidden.
                    elementSouls[c]->hide();
                    elementSouls[c]->enable();
                }
            }
            controlsLayer = new cBack(this);
            for (UInt i = 0; i < buildings.size(); ++i)
            {
                // Every building but the last is a pyramid and the last is the calendar. With 4
                // acts, buildings 0 to 2 are pyramids and 3 is the calendar. Effect names are
                // 0-based ("PyramidLightning0"), while loadXML reads 1-based nodes ("Pyramid1").
                if (i + 1 < buildings.size())
                {
                    auto* pyramid = new cPyramid(this);
                    pyramid->setOnBuildStage(&cShop::onBuildPyramidStage);
                    pyramid->setEffectName("PyramidLightning" + std::to_string(i));
                    buildings[i] = pyramid;
                }
                else
                {
                    auto* calendar = new cCalendar(this);
                    calendar->setOnBuildStage(&cShop::onBuildCalendarStage);
                    buildings[i] = calendar;
                }
            }
            unbrokenCalendar = new cUnbrokenCalendar(this);
            photoButton = new cAnimButton(this);
            photoButton->setOnClick(&cShop::onButtonFotoClick);
            photoPictureButton = new cAnimButton(this);
            photoPictureButton->setOnClick(&cShop::onButtonFotoPictureClick);
            menuButton = new cAnimButton(controlsLayer);
            menuButton->setOnClick(&cShop::onButtonClick);
            scoresText = new cCurrencyText(controlsLayer);
            for (UInt i = 0; i < placeCount; ++i)
            {
                placeButtons[i] = new cButtonPrototype(this);
                placeButtons[i]->setTag(static_cast<Int>(i));
                // The last place button opens the calendar place and all earlier ones open a
                // pyramid place; the tag carries the index for the handler.
                placeButtons[i]->setOnClick(i + 1 < placeCount ? &cShop::onPyramidPlaceClick
                                                               : &cShop::onCalendarPlaceClick);
            }
            starsText = new cCurrencyText(controlsLayer);
            enemyTooltip = new cBorder(this);
            housePanel = new cHousePanel(this);
            enemyShadow = new cPicture(this);

            cResourceManager* cache = cResourceManager::getInstance();
            iXML* document = cache != nullptr ? cache->getXML("Shop/Shop.xml") : nullptr;
            if (document != nullptr)
            {
                try
                {
                    // The document is released on both paths: here before the exception goes on,
                    // and below after a successful load.
                    loadXML(document);
                }
                catch (...)
                {
                    document->release();
                    throw;
                }
                document->release();
            }
            else
                loadXML(nullptr);
            // Taken after the layout, so the hearts button joins the controls layer that is
            // already laid out.
            takeHeartsButton();
            absoluteEnable();
            if (const cPlayer* player = cPlayer::getInstance())
                housesGroupedCount = player->getHouseGruppedCount();
        }
        catch (...)
        {
            delete m_link;
            m_link = nullptr;
            throw;
        }
    });
}

cShop::~cShop() noexcept(false)
{
    if (cInput* input = cInput::getInstance(); input != nullptr && photoPictureButton != nullptr)
        input->unbind(Control::key::escape, &cShop::onPhotoEscape, photoPictureButton);
    delete m_link;
    m_link = nullptr;
    if (cPlayer* player = cPlayer::getInstance())
    {
        // The current totals become the "last" ones. resetShop starts the counters from these and
        // update moves them to the current values, so a visit shows only what changed since this
        // point.
        player->setLastStars(player->getStars());
        player->setLastScores(player->getScores());
        player->setLastCoins(player->getCoins());
    }
    // Only the pointer lists are emptied; the objects were created with this screen as their
    // parent.
    houses.clear();
    buildings.clear();
}

void cShop::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBack::getXMLKeys(keys);
    // The screen's own keys, read by loadXML beside those of its base.
    keys.insert(keys.end(), {u"IdolAnimSpeed", u"IdolAnimAmplitude", u"MaxHousesInGroup"});
}

void cShop::loadXML(iXML* xml)
{
    Engine::guard("void cShop::loadXML(iXML* xml_doc)", [&] {
        cBack::loadXML(xml);
        if (xml == nullptr)
        {
            // Without a layout the buildings stay without stages; the first is still required.
            if (!buildings.empty())
                throw String("Pyramid1 not found!");
            return;
        }
        iXML* node = nullptr;
        if (xml->get("HousePanel", node))
            housePanel->loadXML(node);
        housePanel->hide();
        // The index matches placeButtons: the last name is the calendar's place.
        const char* placeNames[placeCount] = {"PyramidPlaceButton1", "PyramidPlaceButton2", "PyramidPlaceButton3",
                                              "CalendarPlaceButton"};
        for (UInt i = 0; i < placeCount; ++i)
            if (xml->get(placeNames[i], node))
                placeButtons[i]->loadXML(node);
        fromWString((*xml)[u"IdolAnimSpeed"], idolAnimSpeed);
        fromWString((*xml)[u"IdolAnimAmplitude"], idolAnimAmplitude);
        // Read through a signed value, so a negative entry such as -3 becomes 0 instead of
        // wrapping to a huge unsigned limit.
        Int maxInGroup = static_cast<Int>(maxHousesInGroup);
        fromWString((*xml)[u"MaxHousesInGroup"], maxInGroup);
        maxHousesInGroup = static_cast<UInt>(std::max(maxInGroup, 0));
        for (UInt c = 0; c < colorCount; ++c)
        {
            // Layout names are 1-based: colour 0 reads "Element1Button". An idol without a node
            // keeps its defaults.
            if (!xml->get("Element" + std::to_string(c + 1) + "Button", node))
                continue;
            cCompositeButton* idol = elementButtons[c];
            idol->loadXML(node);
            // Set again after loadXML, in case the layout overwrote the colour tag.
            idol->setTag(static_cast<Int>(c));
            elementPositions[c] = idol->getPosition();
            // A random starting phase per idol, so the idols do not bob in step; a rand result of
            // 32767 gives 3.14.
            idolPhases[c] = static_cast<Float>(Engine::rand()) * 3.14f / 32767.0f;
            // The idol starts at its base position offset by amplitude times sin(phase): with
            // amplitude 10 and phase 1.57 it sits about 10 below the base y in screen terms.
            idol->setPosition(
                Vector2(elementPositions[c].x, elementPositions[c].y + idolAnimAmplitude * std::sin(idolPhases[c])));
            iXML* shadow = nullptr;
            if (node->get("BackPictureShadow", shadow))
            {
                elementShadows[c]->loadXML(shadow);
                shadowPositions[c] = elementShadows[c]->getPosition();
                elementShadows[c]->show();
                shadowSizes[c] = elementShadows[c]->getSize();
            }
        }
        if (xml->get("EnemyShadow", node))
            enemyShadow->loadXML(node);
        if (xml->get("Calendar", node))
            unbrokenCalendar->loadXML(node);
        if (xml->get("ButtonPhoto", node))
        {
            photoButton->loadXML(node);
            photoButton->show();
        }
        if (xml->get("ButtonPhotoPicture", node))
        {
            photoPictureButton->loadXML(node);
            photoPictureButton->hide();
        }
        if (xml->get("ControlsLayer", node))
            controlsLayer->loadXML(node);
        if (xml->get("MenuButton", node))
            menuButton->loadXML(node);
        if (xml->get("StarsText", node))
            starsText->loadXML(node);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            if (cSound* sound = sounds->createSound("StarsGet", false, false))
                starsText->setIncreaseSound(sound, 0);
        if (xml->get("ScoresText", node))
            scoresText->loadXML(node);
        if (xml->get("EnemyTooltip", node))
        {
            enemyTooltip->loadXML(node);
            enemyTooltip->hide();
        }
        for (UInt i = 0; i < buildings.size(); ++i)
        {
            const String name = "Pyramid" + std::to_string(i + 1);
            // Every building needs its node; a missing one aborts the layout with its name, such
            // as "Pyramid2 not found!".
            if (!xml->get(name, node))
                throw String(name + " not found!");
            buildings[i]->loadXML(node);
            buildings[i]->enable();
        }
        if (xml->get("Houses", node))
        {
            // Houses are looked up as House1 to HouseN, where N is the child count. A missing name
            // is skipped, so the vector can be shorter than N and each house keeps its own number
            // n - 1.
            housesCount = node->getChildCount();
            for (UInt n = 1; n <= housesCount; ++n)
            {
                iXML* child = nullptr;
                if (!node->get("House" + std::to_string(n), child))
                    continue;
                auto* house = new cHouse(this, n - 1);
                houses.push_back(house);
                house->loadXML(child);
            }
        }
        // Groups are recomputed once all houses exist.
        updateHouseGroups();
    });
}

Bool cShop::isInPlay() const
{
    const cApplication* application = cApplication::getInstance();
    const cModule* current = application != nullptr ? application->getCurrentModule() : nullptr;
    // With no current module the screen also counts as in play.
    return current == nullptr || current == cModule::find(eModuleRole::Shop);
}

cHeartsButton* cShop::takeHeartsButton()
{
    // Taken from the screen in play, the one way on would leave it: a level's finish panel would offer no Play.
    if (!isInPlay())
        return nullptr;
    cHeartsButton* hearts = cHeartsButton::getInstance();
    // The single hearts button is moved under this screen's controls layer, or created there when
    // none exists.
    if (hearts != nullptr)
        hearts->setParent(controlsLayer);
    else
        hearts = new cHeartsButton(controlsLayer);
    // The hearts button shares the menu button's handler.
    hearts->setOnClick(&cShop::onButtonClick);
    return hearts;
}

cHeartsButton* cShop::getHeartsButton() const
{
    cHeartsButton* hearts = cHeartsButton::getInstance();
    // Null unless the hearts button currently sits under this screen's controls layer.
    return hearts != nullptr && hearts->getParent() == controlsLayer ? hearts : nullptr;
}

void cShop::attachHeartsButton()
{
    show();
    // Shown first, then the hearts button is taken, which still depends only on isInPlay.
    takeHeartsButton();
}

void cShop::resetShop()
{
    Engine::guard("void cShop::resetShop()", [&] {
        cPlayer* player = cPlayer::getInstance();
        if (player != nullptr)
        {
            // The counters restart from the values saved when the last screen closed; the update
            // at the end of this method moves them to the current totals.
            starsText->setCurrent(player->getLastStars());
            scoresText->setCurrent(player->getLastScores());
        }
        enemyTooltip->hide();
        tooltipAlpha = 0;
        if (iScroll* scroll = iScroll::getInstance())
        {
            // A scroll left open is cut short without its fade and hidden.
            scroll->closeImmediately();
            scroll->hide();
        }
        // A house panel left open on the last visit is closed as its No button closes it: a visit starts with no
        // question over a blinking house.
        if (housePanel != nullptr && (houseSelected || housePanel->isOwnVisible()))
            cHousePanel::onNo(nullptr);
        // A visit starts with nothing landing; the stages it finds paid start in its first frame.
        pendingStages = 0;
        m_stagesLanding = false;
        // Everything is unlocked here; the pending-stage branch below may lock it again.
        unlockAllButtons();
        controlsLayer->show();
        for (UInt c = 0; c < colorCount; ++c)
            displayElement(c, player != nullptr && player->getItemAvailable(c, 0));
        const UInt act = player != nullptr ? player->getCurrentAct() : 0;
        const UInt count = static_cast<UInt>(buildings.size());
        for (UInt i = 0; i < count; ++i)
        {
            // With act 2 of 4: buildings 0 and 1 show fully built, building 2 is the current one,
            // and building 3 is hidden.
            if (i < act)
            {
                buildings[i]->show();
                buildings[i]->showStagesTo(buildings[i]->getStagesCount());
            }
            else
                buildings[i]->hide();
        }
        cEnemy* enemy = cEnemy::getInstance();
        if (act < count)
        {
            if (enemy != nullptr)
            {
                enemy->show();
                enemy->playNormal(true);
            }
            currentBuilding = buildings[act];
            currentBuilding->show();
            unbrokenCalendar->hide();
            UInt last = player != nullptr ? player->getLastPyramidStage() : 0;
            const UInt paid = player != nullptr ? player->getCurrentStage() : 0;
            // A profile saved while the building's last stage was still dropping holds it raised and paid, but the
            // act was never completed: that stage drops again, and its landing completes the act.
            const UInt stages = currentBuilding->getStagesCount();
            // The check on last short-circuits when there is no player, since last is then 0, so
            // player is never dereferenced here. Example: 5 stages, last 5, paid 5, act not
            // complete gives last 4 and one pending stage.
            if (stages > 0 && last >= stages && paid >= stages && !player->getActComplete(act))
            {
                last = stages - 1;
                player->setLastPyramidStage(last);
            }
            currentBuilding->showStagesTo(last);
            // An edited or inconsistent profile may hold a raised count above the paid one: nothing is pending.
            pendingStages = paid > last ? paid - last : 0;
            // The paid stages start to land in the screen's first frame and the buttons stay locked until the last
            // has landed: none takes a press before the first starts (Play would leave the stages standing unbuilt
            // and the act unended).
            if (pendingStages != 0)
                lockAllButtons();
        }
        else
        {
            // Every act is done: no enemy and no current building, and the finished calendar is
            // shown.
            if (enemy != nullptr)
                enemy->hide();
            enemyShadow->hide();
            unbrokenCalendar->show();
            currentBuilding = nullptr;
            pendingStages = 0;
        }
        updateTutorial();
        if (player != nullptr)
            housesGroupedCount = player->getHouseGruppedCount();
        for (cHouse* house : houses)
            house->updateHouseBuilded();
        update();
    });
}

void cShop::displayElement(const UInt& color, const Bool& visible)
{
    // Colours out of range are ignored.
    if (color >= colorCount)
        return;
    if (visible)
        elementButtons[color]->show();
    else
        elementButtons[color]->hide();
    Engine::cNovaEffect* soul = elementSouls[color];
    if (soul == nullptr)
        return;
    // A soul that goes with its shown idol stops emitting; one that comes back starts as a fresh cloud.
    if (visible && soul->isVisible())
        soul->stopPlaying();
    if (!visible && !soul->isVisible())
    {
        soul->resetEmitter();
        soul->play(false, 0, nullptr, nullptr);
    }
    // The soul is shown exactly while its idol is hidden.
    if (visible)
        soul->hide();
    else
        soul->show();
}

void cShop::update()
{
    if (const cPlayer* player = cPlayer::getInstance())
    {
        // setValue moves the counters toward the player's totals, from whatever current value they
        // hold.
        starsText->setValue(player->getStars());
        scoresText->setValue(player->getScores());
    }
    updateHouseGroups();
}

void cShop::updateHouseGroups()
{
    // Recomputed from every house, with at most maxHousesInGroup per group.
    housesGroupedCount = cHouse::updateGroups(houses, static_cast<Int>(maxHousesInGroup));
}

UInt cShop::getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const
{
    UInt count = 0;
    // Counts only built houses that match all three of colour, level and upgrade.
    for (const cHouse* house : houses)
        if (house->isBuilt() && house->getHouseColor() == color && house->getLevel() == level &&
            house->getUpgrade() == upgrade)
            ++count;
    return count;
}

void cShop::setSelectedHouse(UInt house, Bool selected)
{
    // Deselecting also resets the index to 0, so houseSelected, not the index, tells whether a
    // house is selected.
    selectedHouse = selected ? house : 0;
    houseSelected = selected;
}

Bool cShop::tryShowTip(const char* tip, cView* owner)
{
    iTips* tips = iTips::get();
    if (tips == nullptr || tip == nullptr)
        return false;
    // The tip's index in TIP_NAMES is taken as its eTip value; an unknown name shows nothing and
    // returns false.
    for (UInt i = 0; i < tipCount; ++i)
        if (String(TIP_NAMES[i]) == tip)
            return tips->tryShowTip(static_cast<eTip>(i), 1, Vector2(-1, -1), Rect{0, 0, 0, 0}, owner, true);
    return false;
}

Bool cShop::isTipShown() const
{
    const iTips* tips = iTips::get();
    return tips != nullptr && tips->isTipShown();
}

Bool cShop::isTipDone(const char* tip) const
{
    const iTips* tips = iTips::get();
    if (tips == nullptr || tip == nullptr)
        return false;
    for (UInt i = 0; i < tipCount; ++i)
        if (String(TIP_NAMES[i]) == tip)
            return tips->isCompleted(static_cast<eTip>(i));
    return false;
}

void cShop::completeTip(const char* tip)
{
    iTips* tips = iTips::get();
    if (tips == nullptr || tip == nullptr)
        return;
    // The loop does not stop at the first match, so every entry with this name is completed.
    for (UInt i = 0; i < tipCount; ++i)
        if (String(TIP_NAMES[i]) == tip)
            tips->complete(static_cast<eTip>(i));
}

void cShop::clearTips()
{
    // The scroll asks it when it has opened, a level is chosen on it or an upgrade is bought: the player is doing
    // what the shop's tips asked, so the tip on show is done.
    if (auto* tips = iTips::get())
        tips->clear();
}

Bool cShop::tryShowPlaceTip(eTip tip)
{
    iTips* tips = iTips::get();
    const iScroll* scroll = iScroll::getInstance();
    // No place tip while the screen is disabled, the scroll is visible, another tip is shown, or
    // the unlock panel exists.
    if (tips == nullptr || !isEnabled() || (scroll != nullptr && scroll->isVisible()) || tips->isTipShown() ||
        cUnlockUpgradePanel::getInstance() != nullptr)
        return false;
    return tips->tryShowTip(tip, 1, Vector2(-1, -1), Rect{0, 0, 0, 0}, nullptr, true);
}

Engine::cNovaEffect* cShop::playEffect(const String& name, cView* parent, fCallback callback, void* data)
{
    Engine::cNovaEffect* effect = cEffectsManager::playEffectOnce(name, parent, std::nullopt, true, callback, data);
    // The shop trace records only effects that were actually created.
    if (effect != nullptr)
        Engine::traceEvent(Engine::traceChannel::shop, name);
    return effect;
}
