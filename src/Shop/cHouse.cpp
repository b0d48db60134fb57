/*
 * Keeps one house's look in step with the player's stored values: the constructor and
 * updateHouseBuilded read built and grouped from cPlayer, while setBuilt and setGroupped write
 * them back. update turns those flags, the hover state and the shop's house list into shown
 * pictures, a shown build button and running back effects. A click on the build button goes
 * through onBuildClick, which selects the house on the shop screen and opens cHousePanel; that
 * panel's purchase ends in setBuilt and build. updateGroups decides which unbuilt houses are
 * offered, and process only animates the pictures' alpha while blinking is set.
 */
#include "src/Shop/cHouse.h"

#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cBalance.h"
#include "src/Effects/animationSupport.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/iShopScreen.h"

using Engine::cNovaEffect;

namespace
{

// The click handler given to every house picture; a click on a picture runs nothing of its own.
void doNothing(cButtonPrototype*) {}

// True only with a player, a colour below cPlayer::colours and the player's item (colour, 0)
// available; with no player no colour counts, so no house is offered.
Bool colorAvailable(UInt color)
{
    cPlayer* player = cPlayer::getInstance();
    return player != nullptr && color < cPlayer::colours && player->getItemAvailable(color, 0);
}

// The shop screen's house list, or a static empty list when there is no shop screen, so callers
// can hold a reference and loop without a null check.
const std::vector<cHouse*>& shopHouses()
{
    static const std::vector<cHouse*> none;
    iShopScreen* shop = iShopScreen::getInstance();
    return shop != nullptr ? shop->getHouses() : none;
}

} // namespace

// The build button exists before any XML, so loadXML can load its look into it.
cHouse::cHouse(cView* parent, UInt index) : cControl(parent), index(index)
{
    Engine::guard("cHouse::cHouse(cView* _parent, UInt index)", [&] {
        buildButton = new cTextAnimButton(this);
        buildButton->setOnClick(&cHouse::onBuildClick);
        updateHouseBuilded();
    });
}

cHouse::~cHouse() noexcept(false) = default;

void cHouse::updateHouseBuilded()
{
    cPlayer* player = cPlayer::getInstance();
    // An index at or past cPlayer::houses has no stored values, and built and grouped keep their
    // defaults.
    if (player == nullptr || index >= cPlayer::houses)
        return;
    built = player->getHouseBuilded(index);
    grouped = player->getHouseGrupped(index);
}

void cHouse::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
    keys.insert(keys.end(), {u"HouseType", u"HouseColor", u"HouseLevel", u"HouseUpgrade", u"HouseStarsCost",
                             u"HouseNeedColor", u"HouseNeedHouse", u"ButtonBuildPosition", u"numberString"});
}

void cHouse::loadXML(iXML* xml)
{
    Engine::guard("void cHouse::loadXML(iXML* xml_doc)", [&] {
        cControl::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* node = nullptr;
        if (xml->get("BackNova", node))
            for (UInt i = 0; i < node->getChildCount(); ++i)
            {
                iXML* child = nullptr;
                // Unreadable children are skipped, so backNovas can hold fewer effects than the
                // node has children.
                if (!node->get(i, child, nullptr))
                    continue;
                auto* effect = new cNovaEffect(this, String());
                effect->loadXML(child);
                backNovas.push_back(effect);
            }
        fromWString((*xml)[u"HouseType"], type);
        fromWString((*xml)[u"HouseColor"], color);
        fromWString((*xml)[u"HouseLevel"], level);
        fromWString((*xml)[u"HouseUpgrade"], upgrade);
        fromWString((*xml)[u"HouseStarsCost"], starsCost);
        fromWString((*xml)[u"HouseNeedColor"], needColor);
        // HouseNeedHouse counts houses from 1: empty or 0 means no requirement, and "3" gives
        // needHouse 2, the third entry of the shop's list.
        UInt need = 0;
        if (!(*xml)[u"HouseNeedHouse"].empty())
            fromWString((*xml)[u"HouseNeedHouse"], need);
        needHouse = need == 0 ? noHouse : (need == noHouse ? noHouse : need - 1);
        Animation::readKey(xml, u"ButtonBuildPosition", buildButtonPosition);
        numberString = (*xml)[u"numberString"];

        // The button's look is the colour's prototype, e.g. colour 2 reads
        // "ButtonBuildProtoColor2"; position and text are set after it, so this house's keys win
        // over the prototype's. The shop document is released again once read.
        if (cResourceManager* cache = cResourceManager::getInstance())
        {
            iXML* shop = cache->getXML("Shop/Shop.xml");
            iXML* proto = nullptr;
            if (shop != nullptr && shop->get("ButtonBuildProtoColor" + toString(static_cast<Int>(color)), proto))
            {
                buildButton->loadXML(proto);
                buildButton->hide();
                buildButton->setPosition(buildButtonPosition);
                buildButton->setText(numberString);
            }
            if (shop != nullptr)
                shop->release();
        }

        if (xml->get("Pictures", node))
            for (UInt i = 0; i < node->getChildCount(); ++i)
            {
                iXML* child = nullptr;
                if (!node->get(i, child, nullptr))
                    continue;
                // Every picture starts hidden; update decides when it shows.
                auto* picture = new cButtonPrototype(this);
                picture->loadXML(child);
                picture->hide();
                picture->setOnClick(&doNothing);
                pictures.push_back(picture);
            }
    });
}

// Alpha moves linearly from blinkFrom to blinkTo over blinkPeriod, then back: with the defaults 0,
// 1 and 1, blinkTime 0.25 gives 0.25 while rising and 0.75 while falling. On the frame the period
// is passed, the timer restarts and the direction flips without a new alpha, so the last value
// holds for that frame.
void cHouse::process()
{
    if (!blinking)
        return;
    blinkTime += Animation::frameTime();
    if (blinkTime <= blinkPeriod)
    {
        const Float t = blinkTime / blinkPeriod;
        blinkAlpha = blinkRising ? blinkFrom + (blinkTo - blinkFrom) * t : blinkTo - (blinkTo - blinkFrom) * t;
    }
    else
    {
        blinkTime = 0;
        blinkRising = !blinkRising;
    }
    for (cButtonPrototype* picture : pictures)
        picture->setAlpha(blinkAlpha);
}

// A number past the list or naming an empty entry is logged once per house and counts as met: with
// four houses, needHouse 5 logs that it needs house 6.
Bool cHouse::requiredHouseBuilt() const
{
    if (needHouse == noHouse)
        return true;
    const std::vector<cHouse*>& houses = shopHouses();
    if (needHouse >= houses.size() || houses[needHouse] == nullptr)
    {
        if (!m_needLogged)
            sysLog("[cHouse] house " + toString(static_cast<Int>(index + 1)) + " needs house " +
                   toString(static_cast<Int>(needHouse + 1)) + ", which does not exist; no requirement");
        m_needLogged = true;
        return true;
    }
    return houses[needHouse]->isBuilt();
}

// Null entries are skipped; an empty list is not a clearing phase.
Bool cHouse::isClearingPhase(const std::vector<cHouse*>& houses)
{
    for (const cHouse* house : houses)
        if (house != nullptr && house->type == 0 && !house->built)
            return true;
    return false;
}

// Built houses end here: the blink stops, type 0 pictures hide, type 1 pictures show, the button
// hides and the back effects start unless they already run.
void cHouse::update(Bool offer)
{
    if (built)
    {
        setBlink(false);
        if (type == 0)
            hidePictures();
        else
            showPictures();
        buildButton->hide();
        for (cNovaEffect* effect : backNovas)
            if (!effect->isStarted())
                effect->play(false, 0, nullptr, nullptr);
        return;
    }
    // The back effects of a house that does not stand (a progress reset) stop running.
    for (cNovaEffect* effect : backNovas)
        if (effect->isStarted())
            effect->stopPlaying();
    // Button and pictures are hidden first; the branches below show only what the current phase
    // allows.
    buildButton->hide();
    hidePictures();
    // A house is offered only when its colour is available, its required house stands and the
    // caller allows an offer.
    const Bool offered = colorAvailable(color) && requiredHouseBuilt() && offer;
    // While a type 0 house stands unbuilt, type 1 houses stay hidden and type 0 pictures show even
    // when not offered; an offered one also gets the button, joins the group and blinks while
    // hovered.
    if (isClearingPhase(shopHouses()))
    {
        if (type != 0)
            return;
        showPictures();
        if (!offered)
            return;
        buildButton->show();
        setGroupped(true);
        setBlink(isHovered);
        showPictures();
        return;
    }
    // After the clearing phase only offered type 1 houses appear, and their pictures show only
    // while hovered.
    if (type != 1 || !offered)
        return;
    buildButton->show();
    setGroupped(true);
    setBlink(isHovered);
    if (isHovered)
        showPictures();
}

// Reruns update with an offer allowed, so the hover shows at once in the blink and pictures.
void cHouse::hovered()
{
    isHovered = true;
    update(true);
}

void cHouse::unhovered()
{
    isHovered = false;
    update(true);
}

// The flag is kept here and, for an index below cPlayer::houses, in the player's values too.
void cHouse::setGroupped(Bool set)
{
    grouped = set;
    if (cPlayer* player = cPlayer::getInstance(); player != nullptr && index < cPlayer::houses)
        player->setHouseGrupped(index, set);
}

// A blinking house keeps the alpha process gives it; otherwise pictures show fully opaque.
void cHouse::showPictures()
{
    for (cButtonPrototype* picture : pictures)
    {
        picture->show();
        if (!blinking)
            picture->setAlpha(1.0f);
    }
}

void cHouse::hidePictures()
{
    for (cButtonPrototype* picture : pictures)
        picture->hide();
}

// Type 1 houses start the blink rising, type 0 falling; blinkTime is not reset, so the blink goes
// on from where its timer stands.
void cHouse::setBlink(Bool on)
{
    blinking = on;
    blinkRising = type != 0;
}

// The button was made as this house's child, so its parent is the house. Built houses ignore the
// click.
void cHouse::onBuildClick(cButtonPrototype* sender)
{
    auto* house = dynamic_cast<cHouse*>(sender->getParent());
    if (house == nullptr || house->built)
        return;
    iShopScreen* shop = iShopScreen::getInstance();
    if (shop != nullptr)
    {
        // The previous selection is unhovered before the new one is set, so it stops blinking and
        // only one house stays highlighted.
        const std::vector<cHouse*>& houses = shop->getHouses();
        if (shop->isHouseSelected() && shop->getSelectedHouse() < houses.size() &&
            houses[shop->getSelectedHouse()] != nullptr)
            houses[shop->getSelectedHouse()]->unhovered();
        shop->setSelectedHouse(house->index, true);
    }
    house->hovered();
    if (cHousePanel* panel = cHousePanel::getInstance())
        panel->showPanel(house->index);
}

// Sets only the stored state, with no sound and no look; leaving the group lets the next group
// pass count the house out.
void cHouse::setBuilt()
{
    built = true;
    if (cPlayer* player = cPlayer::getInstance(); player != nullptr && index < cPlayer::houses)
        player->setHouseBuilded(index, true);
    setGroupped(false);
}

// Calling setBuilt again changes nothing when the panel already did; unhovering afterwards sends
// update down its built branch.
void cHouse::build()
{
    Engine::guard("void cHouse::build()", [&] {
        setBuilt();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("BuildHouse");
        iShopScreen* shop = iShopScreen::getInstance();
        if (shop != nullptr)
        {
            const std::vector<cHouse*>& houses = shop->getHouses();
            if (shop->isHouseSelected() && shop->getSelectedHouse() < houses.size() &&
                houses[shop->getSelectedHouse()] != nullptr)
                houses[shop->getSelectedHouse()]->unhovered();
            shop->setSelectedHouse(0, false);
        }
        if (isHovered)
            unhovered();
        if (cHousePanel* panel = cHousePanel::getInstance())
            panel->hidePanel();
        cBalance* balance = cBalance::getInstance();
        if (balance == nullptr || shop == nullptr)
            return;
        // The unlock panel shows only when the built count of this colour, level and upgrade
        // equals NeedHouseCount exactly: with a need of 3 it shows on the third house, not on a
        // fourth, and a need of 0 never shows it.
        const UInt need = balance->getUpgradeData(color, level, upgrade).NeedHouseCount;
        if (need != 0 && shop->getBuildedHousesCount(color, level, upgrade) == need)
            shop->showUnlockUpgradePanel(color);
    });
}

// A stored group count above zero keeps the open group: grouped houses are updated with an offer
// and counted, others without. Once setBuilt has cleared every grouped flag, this pass counts 0
// and stores it, and the next pass forms a new group.
UInt cHouse::updateGroups(const std::vector<cHouse*>& houses, Int maxInGroup)
{
    cPlayer* player = cPlayer::getInstance();
    UInt count = player != nullptr ? player->getHouseGruppedCount() : 0;
    UInt counted = 0;
    if (count > 0)
    {
        for (cHouse* house : houses)
        {
            if (house == nullptr)
                continue;
            if (house->grouped)
            {
                house->update(true);
                ++counted;
            }
            else
                house->update(false);
        }
    }
    else
    {
        // A new group: houses are offered in list order while the count stays below both the
        // number of available colours and maxInGroup. With 2 colours available and maxInGroup 3,
        // the first two houses left grouped by update fill it, and the rest get no offer; a
        // maxInGroup of 0 or below offers none.
        UInt available = 0;
        for (UInt c = 0; c < cPlayer::colours; ++c)
            if (colorAvailable(c))
                ++available;
        for (cHouse* house : houses)
        {
            if (house == nullptr)
                continue;
            if (counted < available && static_cast<Int>(counted) < maxInGroup)
            {
                house->update(true);
                if (house->grouped)
                    ++counted;
            }
            else
                house->update(false);
        }
    }
    if (player != nullptr)
        player->setHouseGruppedCount(counted);
    return counted;
}
