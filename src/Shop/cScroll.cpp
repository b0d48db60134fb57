/*
 * The shop's upgrade scroll: a modal dialog that shows one item colour at a time, with one medal
 * per level and one socket per upgrade. For the selected upgrade it shows the text, caption,
 * picture and video, and a buy button priced from the balance table. The layout and every colour,
 * level and upgrade record are read from "Shop/Scroll.xml" when the scroll is built.
 * showModal(color) chooses the colour and a starting level. Opening then runs two chained runner
 * tasks: the rollers grow out of the medal, then slide to their layout places while the back
 * fills. Static click handlers find the scroll as the sender's parent. A purchase changes the
 * player's stars and upgrades, saves, and redraws through update(). close() fades everything out
 * in a third task and finishes in closeImmediately().
 */
#include "src/Shop/cScroll.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cStringManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "engine/xml/cHeldDocument.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/animationSupport.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cUpgradeMedal.h"
#include "src/Shop/iShopScreen.h"

#include <cmath>
#include <sstream>
#include <string>

using Engine::cNovaEffect;

namespace
{

// Returns the translated string for a key; with no string manager the key itself is returned, so
// the text still appears untranslated.
WString localised(const WString& key)
{
    cStringManager* strings = cStringManager::getInstance();
    return strings != nullptr ? strings->getString(key) : key;
}

// Installed on every medal so that clicks on its sockets do nothing.
void doNothingOnSocket(Int, Int) {}

Float length(const Vector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Price of one upgrade step from the balance table, or 0 when there is no balance. update() hides
// the buy button for a price of 0.
ULong priceOf(UInt color, UInt level, UInt upgrade)
{
    cBalance* balance = cBalance::getInstance();
    return balance != nullptr ? balance->getUpgradeData(color, level, upgrade).Price : 0;
}

// Number of built houses one upgrade step requires. A value of 0 means there is no requirement,
// and it is also returned when there is no balance.
UInt needOf(UInt color, UInt level, UInt upgrade)
{
    cBalance* balance = cBalance::getInstance();
    return balance != nullptr ? balance->getUpgradeData(color, level, upgrade).NeedHouseCount : 0;
}

// Prices appear on the buy button as plain decimal digits with no grouping.
WString decimal(ULong value)
{
    return toWString(std::to_string(value));
}

// The text of an element child, or empty.
WString childText(iXML* node, const char* name)
{
    iXML* child = nullptr;
    return node->get(name, child) ? child->getTextWString() : WString();
}

} // namespace

// Every child control is created before loadXML runs so that loading can fill them. The two
// rollers are reached only through leftSide.view and rightSide.view. BuyButtonIcon is a child of
// BuyButton, so it moves and fades with it. A missing resource manager or a missing file throws.
cScroll::cScroll(cView* parent) : iScroll(parent)
{
    Engine::guard("cScroll::cScroll(cView* _parent)", [&] {
        auto* left = new cPicture(this);
        auto* right = new cButtonPrototype(this);
        leftSide.view = left;
        rightSide.view = right;
        ScrollBack = new cProgressFloat(this);
        Video = new cVideoTutorial(this);
        BackButton = new cAnimButton(this);
        BackButton->setOnClick(&cScroll::onButton);
        BuyButton = new cTextAnimButton(this);
        BuyButton->setOnClick(&cScroll::onButton);
        Scheme = new cPicture(this);
        CaptionText = new cTextLine(this);
        InfoText = new cMultilineText(this);
        BuildButtonText = new cMultilineText(this);
        Cursor = new cNovaEffect(this, String());
        HintText = new cTextLine(this);
        BuyButtonIcon = new cPicture(BuyButton);
        cResourceManager* cache = cResourceManager::getInstance();
        cHeldDocument document(cache != nullptr ? cache->getXML("Shop/Scroll.xml") : nullptr);
        if (document.get() == nullptr)
            throw "Information about upgrades not found!";
        loadXML(document.get());
    });
}

cScroll::~cScroll() noexcept(false) = default;

// Reads the hints, the timings, a pool of build buttons, the child layouts and then the whole
// Upgrades tree. Each call creates another buildButtonCount build buttons and new medals, so
// calling it again adds controls rather than replacing them.
void cScroll::loadXML(iXML* xml)
{
    Engine::guard("void cScroll::loadXML(iXML* xml_doc)", [&] {
        cDialog::loadXML(xml);
        // The base dialog receives the pointer before the null check here rejects it.
        if (xml == nullptr)
            throw "Information about upgrades not found!";
        // Each hint key is localised and kept only when present; otherwise the previous hint text
        // stays.
        if (!(*xml)[u"NeedStarsHint"].empty())
            NeedStarsHint = localised((*xml)[u"NeedStarsHint"]);
        if (!(*xml)[u"BuyPrevHint"].empty())
            BuyPrevHint = localised((*xml)[u"BuyPrevHint"]);
        if (!(*xml)[u"OwnedHint"].empty())
            OwnedHint = localised((*xml)[u"OwnedHint"]);
        Animation::readKey(xml, u"LeftScrollStartOffset", LeftScrollStartOffset);
        Animation::readKey(xml, u"RightScrollStartOffset", RightScrollStartOffset);
        Animation::readKey(xml, u"OpenScrollSpeed", OpenScrollSpeed);
        Animation::readKey(xml, u"ScaleScrollSpeed", ScaleScrollSpeed);
        Animation::readKey(xml, u"FadeOffTime", FadeOffTime);

        iXML* node = nullptr;
        // One shared prototype styles every build button. Without it the buttons keep their
        // defaults.
        const Bool hasProto = xml->get("ButtonBuildProto", node);
        iXML* proto = node;
        // Every build button starts hidden and disabled. update() shows only as many as there are
        // unbuilt houses to name.
        for (UInt i = 0; i < buildButtonCount; ++i)
        {
            auto* button = new cTextAnimButton(this);
            if (hasProto)
                button->loadXML(proto);
            button->hide();
            button->disable();
            buildButtons.push_back(button);
        }
        if (xml->get("Lock", node))
        {
            if (!(*node)[u"captionLockText"].empty())
                captionLockText = (*node)[u"captionLockText"];
            if (!(*node)[u"infoLocktext"].empty())
                infoLocktext = (*node)[u"infoLocktext"];
            Animation::readKey(node, u"buttonsPosition", buttonsPosition);
            Animation::readKey(node, u"buttonsStep", buttonsStep);
            Animation::readKey(node, u"buttonsDeep", buttonsDeep);
        }
        if (xml->get("BuildButtonText", node))
            BuildButtonText->loadXML(node);
        BuildButtonText->hide();
        if (xml->get("HintText", node))
            HintText->loadXML(node);
        // The colour loaded for HintText becomes the warning colour. Hints that are not warnings
        // take CaptionText's colour instead (see showHint).
        hintWarningColor = HintText->getColor();
        HintText->hide();
        if (xml->get("BuyButton", node))
            BuyButton->loadXML(node);
        if (xml->get("BuyButtonNormal", node))
            BuyButtonNormal.loadXML(node);
        if (xml->get("BuyButtonMax", node))
            BuyButtonMax.loadXML(node);
        // The buy button's layout position, restored each time update() shows the button.
        buyButtonPosition = BuyButton->getPosition();
        if (xml->get("BuyButtonIcon", node))
            BuyButtonIcon->loadXML(node);
        if (xml->get("BackButton", node))
            BackButton->loadXML(node);
        if (xml->get("LeftScroll", node))
            leftSide.view->loadXML(node);
        if (xml->get("RightScroll", node))
            rightSide.view->loadXML(node);
        if (xml->get("ScrollBack", node))
            ScrollBack->loadXML(node);
        if (xml->get("InfoText", node))
            InfoText->loadXML(node);
        if (xml->get("CaptionText", node))
            CaptionText->loadXML(node);
        if (xml->get("Video", node))
            Video->loadXML(node);
        if (xml->get("Cursor", node))
            Cursor->loadXML(node);
        if (xml->get("Scheme", node))
            Scheme->loadXML(node);
        // The picture used by any upgrade that has no Scheme Picture of its own.
        defaultScheme = "pixel.png";
        // The border is a child of Video, so it shows and hides together with the video.
        auto* videoBorder = new cPicture(Video);
        if (xml->get("VideoBorder", node))
            videoBorder->loadXML(node);

        iXML* upgrades = nullptr;
        if (!xml->get("Upgrades", upgrades))
            throw "Information about upgrades not found!";
        colors.clear();
        // colors is rebuilt with exactly colorCount entries, which keeps the later
        // colors[colorShown] lookups in range.
        colors.resize(colorCount);
        cBalance* balance = cBalance::getInstance();
        for (UInt i = 0; i < colorCount; ++i)
        {
            std::ostringstream name;
            name << "Color" << i;
            iXML* colorNode = nullptr;
            // A missing colour stops loading by throwing a std::string such as "Color2 not
            // found!". Missing levels and upgrades below are handled the same way.
            if (!upgrades->get(name.str(), colorNode))
            {
                name << " not found!";
                throw name.str();
            }
            sColorInfo info;
            info.lastLevel = levelCount - 1;
            info.levels.resize(levelCount);
            if (colorNode->get("Medal", node))
            {
                info.medal = new cBorder(this);
                info.medal->loadXML(node);
                info.medal->hide();
            }
            for (UInt j = 0; j < levelCount; ++j)
            {
                std::ostringstream levelName;
                levelName << "Level" << j;
                iXML* levelNode = nullptr;
                if (!colorNode->get(levelName.str(), levelNode))
                {
                    levelName << " not found!";
                    throw levelName.str();
                }
                sLevelInfo& level = info.levels[j];
                // MaxUpgrade is the highest upgrade index, so a level has MaxUpgrade + 1 upgrades.
                // For example, MaxUpgrade 3 requires the nodes Upgrade0 through Upgrade3.
                fromWString((*levelNode)[u"MaxUpgrade"], level.MaxUpgrade);
                // Prices are looked up for every upgrade shown: never beyond the tuning table's.
                if (balance != nullptr && level.MaxUpgrade > balance->getMaxUpgrade(i, j))
                {
                    // A value above the table's is logged with the colour, level and both counts,
                    // then lowered to the table's value.
                    sysLog("[cScroll] Color" + toString(static_cast<Int>(i)) + " Level" +
                           toString(static_cast<Int>(j)) + " MaxUpgrade " +
                           toString(static_cast<Int>(level.MaxUpgrade)) + " is above the tuning table's " +
                           toString(static_cast<Int>(balance->getMaxUpgrade(i, j))) + "; clamped");
                    level.MaxUpgrade = static_cast<UInt>(balance->getMaxUpgrade(i, j));
                }
                // A count that cannot be held is a broken file, not a table to allocate.
                if (level.MaxUpgrade > 1000)
                    level.MaxUpgrade = 1000;
                for (const char* kind : {"Button", "ButtonDisable"})
                {
                    if (!levelNode->get(kind, node))
                        continue;
                    // Both medal kinds carry the level index as their tag, which onMedalClick uses
                    // to select that level. They stay hidden until the scroll opens.
                    auto* medal = new cUpgradeMedal(this);
                    medal->setTag(static_cast<Int>(j));
                    medal->loadXML(node);
                    medal->setOnClick(&cScroll::onMedalClick);
                    medal->setOnSocketClick(&doNothingOnSocket);
                    medal->hide();
                    (String(kind) == "Button" ? level.button : level.disabledButton) = medal;
                }
                // Sized after clamping, so indices 0..MaxUpgrade are always valid.
                level.upgrades.resize(level.MaxUpgrade + 1);
                for (UInt k = 0; k <= level.MaxUpgrade; ++k)
                {
                    std::ostringstream upgradeName;
                    upgradeName << "Upgrade" << k;
                    iXML* upgradeNode = nullptr;
                    if (!levelNode->get(upgradeName.str(), upgradeNode))
                    {
                        upgradeName << " not found!";
                        throw upgradeName.str();
                    }
                    sUpgradeInfo record;
                    record.scheme = defaultScheme;
                    // Text and Caption are read from child elements, not attributes, and go
                    // through the string manager.
                    record.text = localised(childText(upgradeNode, "Text"));
                    record.caption = localised(childText(upgradeNode, "Caption"));
                    if (upgradeNode->get("Scheme", node))
                    {
                        String picture;
                        // An empty Picture attribute keeps the default scheme.
                        fromWString((*node)[u"Picture"], picture);
                        if (!picture.empty())
                            record.scheme = picture;
                    }
                    if (upgradeNode->get("Video", node))
                        record.video.loadXML(node);
                    level.upgrades[k] = record;
                }
            }
            colors[i] = info;
        }
        // The positions and sizes that the rollers load with become the targets for the opening
        // animation, which starts from the medal and grows and slides back to them.
        for (sScrollSide* side : {&leftSide, &rightSide})
        {
            side->basePosition = side->view->getPosition();
            side->baseSize = side->view->getSize();
        }
        // Everything starts hidden until showModal. Medals, the cursor and the build buttons are
        // already hidden by their own setup.
        hideParts();
    });
}

// Lists only the scalar keys. Child nodes such as Upgrades and Lock are not included.
void cScroll::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDialog::getXMLKeys(keys);
    keys.insert(keys.end(), {u"NeedStarsHint", u"BuyPrevHint", u"OwnedHint", u"LeftScrollStartOffset",
                             u"RightScrollStartOffset", u"OpenScrollSpeed", u"ScaleScrollSpeed", u"FadeOffTime"});
}

// Hides the main parts only. Medals, the hint, the cursor and the build buttons are left as they
// are.
void cScroll::hideParts()
{
    BackButton->hide();
    BuyButton->hide();
    leftSide.view->hide();
    rightSide.view->hide();
    ScrollBack->hide();
    InfoText->hide();
    CaptionText->hide();
    Video->hide();
    Scheme->hide();
}

// An out-of-range colour falls back to colour 0. If colors is empty, at() throws
// std::out_of_range.
const cScroll::sColorInfo& cScroll::getColorInfo(const UInt& color) const
{
    return colors.at(color < colors.size() ? color : 0);
}

// Returns null for a bad colour or level instead of throwing.
const cScroll::sLevelInfo* cScroll::levelInfo(UInt level) const
{
    if (colorShown >= colors.size() || level >= colors[colorShown].levels.size())
        return nullptr;
    return &colors[colorShown].levels[level];
}

// The rollers grow from the shown colour's medal. A colour with no Medal node throws here, which
// aborts opening and every growth step.
const Vector2& cScroll::getMedalPosition() const
{
    const sColorInfo& info = getColorInfo(colorShown);
    if (info.medal == nullptr)
        throw "Medal's position is incorrect!";
    return info.medal->getPosition();
}

const Vector2& cScroll::getMedalSize() const
{
    const sColorInfo& info = getColorInfo(colorShown);
    if (info.medal == nullptr)
        throw "Medal's size is incorrect!";
    return info.medal->getSize();
}

// Clears the one-purchase-per-frame flag. The serial is taken before cDialog::process because
// processing may destroy this view; isAlive checks it afterwards so that runner is never touched
// on a dead object.
void cScroll::process()
{
    m_boughtThisFrame = false;
    const auto serial = getSerial();
    cDialog::process();
    if (cView::isAlive(this, serial))
        runner.process();
}

void cScroll::playCue(const char* name)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSound(name);
}

// Built houses of the shown colour for a level and upgrade. Without a shop this is 0, so any
// nonzero requirement blocks the purchase.
UInt cScroll::builtHouses(UInt level, UInt upgrade) const
{
    iShopScreen* shop = iShopScreen::getInstance();
    return shop != nullptr ? shop->getBuildedHousesCount(colorShown, level, upgrade) : 0;
}

// ---- Selection, display and purchase ----

void cScroll::showModal(UInt color)
{
    // Preselects the cheapest next purchase. Levels are walked in order, and the walk stops after
    // the first level the player does not own, which is the next one that can be bought. When a
    // level is already at MaxUpgrade, its price carries over the best price so far. Example: level
    // 0 next costs 50, level 1 next costs 30, level 2 is not owned and costs 100. The best goes
    // 50, then 30, then stays, so level 1 is selected. A best price of 0 or less is always
    // replaced by the next level's price.
    Engine::guard("void cScroll::showModal(cItem::eItemColor color)", [&] {
        // Colours out of range become colour 0.
        colorShown = color < colorCount ? color : 0;
        selectedLevel = 0;
        cPlayer* player = cPlayer::getInstance();
        if (player != nullptr)
        {
            UInt bestLevel = 0;
            LongLong bestPrice = -1;
            for (UInt i = 0; i < levelCount; ++i)
            {
                const Bool available = player->getItemAvailable(colorShown, i);
                const UInt next = available ? player->getItemUpgrade(colorShown, i) + 1 : 0;
                LongLong price = bestPrice;
                if (next <= colors[colorShown].levels[i].MaxUpgrade)
                    price = static_cast<LongLong>(priceOf(colorShown, i, next));
                if (bestPrice <= 0 || price < bestPrice)
                {
                    bestLevel = i;
                    bestPrice = price;
                }
                if (!available)
                    break;
            }
            selectLevel(bestLevel);
        }
        // Opens through the owner overload below. Without a player, no level is preselected but
        // the scroll still opens.
        showModal(static_cast<cView*>(nullptr));
    });
}

void cScroll::selectLevel(UInt level)
{
    // Works out the step to show: the next upgrade when the level is owned, otherwise the stored
    // upgrade, capped at MaxUpgrade. The call returns early when the level or step would not
    // change; otherwise it stores both, moves the cursor and redraws.
    Engine::guard("void cScroll::selectLevel(UInt level)", [&] {
        if (level >= levelCount)
            return;
        // A negative selectedUpgrade means no step has been chosen yet. update() fills it in, so
        // reselecting that level then changes nothing.
        if (level == selectedLevel && selectedUpgrade < 0)
            return;
        cPlayer* player = cPlayer::getInstance();
        if (player == nullptr)
            return;
        const sLevelInfo& info = colors[colorShown].levels[level];
        UInt upgrade = player->getItemAvailable(colorShown, level) ? player->getItemUpgrade(colorShown, level) + 1
                                                                   : player->getItemUpgrade(colorShown, level);
        if (upgrade > info.MaxUpgrade)
            upgrade = info.MaxUpgrade;
        if (level == selectedLevel && static_cast<Int>(upgrade) == selectedUpgrade)
            return;
        selectedLevel = level;
        selectedUpgrade = static_cast<Int>(upgrade);
        // The cursor glow starts afresh on every newly selected level.
        if (info.button != nullptr)
        {
            info.button->setSelected(true);
            Cursor->resetEmitter();
            Cursor->play(false, 0, nullptr, nullptr);
            Cursor->setPosition(info.button->getPosition());
        }
        else if (info.disabledButton != nullptr)
        {
            // On a disabled medal the cursor is also made visible explicitly.
            Cursor->resetEmitter();
            Cursor->play(false, 0, nullptr, nullptr);
            Cursor->show();
            Cursor->setPosition(info.disabledButton->getPosition());
        }
        else
        {
            // A level with no medal of either kind has no cursor.
            Cursor->stopPlaying();
            Cursor->hide();
        }
        update();
    });
}

// Redraws the scroll for the shown colour. It sets which medals appear, their gem counts and
// socket locks, then the selected upgrade's text, caption, video and picture. Finally it sets the
// buy button's look and state and ends with a hint or with labels naming the houses that are still
// unbuilt.
void cScroll::update()
{
    Engine::guard("void cScroll::update()", [&] {
        cPlayer* player = cPlayer::getInstance();
        if (player == nullptr)
            return;
        const UInt C = colorShown;
        const sColorInfo& color = colors[C];
        for (UInt j = 0; j < levelCount; ++j)
        {
            const sLevelInfo& level = color.levels[j];
            // A level's medal shows when the level is owned or the level before it is owned, which
            // means it is bought or can be bought next. Other levels show their disabled medal.
            // Example: owning levels 0 and 1 shows the medals for levels 0, 1 and 2, and disabled
            // medals from level 3 on.
            if (player->getItemAvailable(C, j) || (j > 0 && player->getItemAvailable(C, j - 1)))
            {
                if (level.button != nullptr)
                {
                    level.button->setSelected(j == selectedLevel);
                    level.button->show();
                }
            }
            else
            {
                if (level.button != nullptr)
                    level.button->setSelected(false);
                if (level.disabledButton != nullptr)
                    level.disabledButton->show();
            }
        }
        for (UInt j = 0; j < levelCount; ++j)
            if (cUpgradeMedal* button = color.levels[j].button)
                button->setUpgrade(player->getItemAvailable(C, j) ? player->getItemUpgrade(C, j) + 1 : 0);
        for (UInt j = 0; j < levelCount; ++j)
        {
            cUpgradeMedal* button = color.levels[j].button;
            if (button == nullptr)
                continue;
            for (UInt k = 0; k <= color.levels[j].MaxUpgrade; ++k)
                if (cUpgradeMedal::cSocket* socket = button->getSocket(k))
                {
                    const UInt need = needOf(C, j, k);
                    // A socket shows its lock while fewer houses are built than its step requires.
                    if (need != 0 && builtHouses(j, k) < need)
                        socket->getLockPicture()->show();
                    else
                        socket->getLockPicture()->hide();
                }
        }
        // Build labels and the hint are cleared on every redraw; the branches below show only what
        // applies.
        for (cTextAnimButton* button : buildButtons)
            button->hide();
        BuildButtonText->hide();
        HintText->hide();

        const UInt L = selectedLevel;
        const sLevelInfo& level = color.levels[L];
        const Bool avail = player->getItemAvailable(C, L);
        const UInt up = player->getItemUpgrade(C, L);
        // The first redraw after a reset fills in the pending selection.
        if (selectedUpgrade < 0)
            selectedUpgrade = static_cast<Int>(std::min(avail ? up + 1 : up, level.MaxUpgrade));
        // Clamped so the lookup into upgrades stays in range.
        const UInt u = std::min(static_cast<UInt>(selectedUpgrade), level.MaxUpgrade);
        const sUpgradeInfo& record = level.upgrades[u];
        InfoText->setText(record.text, false);
        CaptionText->setText(record.caption);
        Video->setVideoState(record.video);
        Scheme->setPicture(record.scheme);
        Scheme->makeTransform();
        const ULong price = priceOf(C, L, u);
        const UInt need = needOf(C, L, u);
        const Bool prevAvail = L > 0 && player->getItemAvailable(C, L - 1);
        cUpgradeMedal::cSocket* socket = level.button != nullptr ? level.button->getSocket(u) : nullptr;

        // The selected step is already owned, so there is nothing to buy.
        if (avail && u == up)
        {
            BuyButton->hide();
            // Bought already: when it is the level's last step, nothing more is offered here.
            if (up >= level.MaxUpgrade)
                showHint(OwnedHint, false);
            return;
        }
        // Only the very next step can be bought: the next upgrade of an owned level, or upgrade 0
        // of a level whose previous level is owned. Example: with a level owned at upgrade 2, only
        // u == 3 qualifies.
        const Bool purchasable = (avail && u == up + 1) || (!avail && prevAvail && u == 0);
        if (purchasable && need <= builtHouses(L, u))
        {
            if (socket != nullptr)
                socket->getLockPicture()->hide();
            // The normal look is copied onto the button's state before it is rebuilt and shown.
            static_cast<cState&>(*BuyButton) = BuyButtonNormal;
            BuyButton->makeTransform();
            BuyButton->setText(decimal(price));
            BuyButton->show();
            BuyButton->enable();
            BuyButton->setPosition(buyButtonPosition);
            // A price of 0 never shows a button, for example when there is no balance table.
            if (price == 0)
                BuyButton->hide();
            return;
        }
        // Any other case shows the button with its Max look, disabled.
        static_cast<cState&>(*BuyButton) = BuyButtonMax;
        BuyButton->makeTransform();
        BuyButton->setText(decimal(price));
        BuyButton->show();
        BuyButton->disable();
        BuyButton->setPosition(buyButtonPosition);
        if (price == 0)
            BuyButton->hide();
        // With no house shortage, the block comes from ownership. When neither this level nor the
        // previous one is owned, the hint says to buy the previous level first.
        if (need == 0 || need <= builtHouses(L, u))
        {
            if (socket != nullptr)
                socket->getLockPicture()->hide();
            if (!avail && !prevAvail)
                showHint(BuyPrevHint, false);
            return;
        }
        if (socket != nullptr)
            socket->getLockPicture()->show();
        // Names each unbuilt house of the selected colour, level and upgrade on a build label, in
        // the order the shop lists them.
        UInt filled = 0;
        if (iShopScreen* shop = iShopScreen::getInstance())
            for (const cHouse* house : shop->getHouses())
            {
                // Five labels at most: further missing houses are not named.
                if (filled >= buildButtons.size())
                    break;
                if (house == nullptr || house->isBuilt() || house->getHouseColor() != C || house->getLevel() != L ||
                    house->getUpgrade() != u)
                    continue;
                buildButtons[filled]->setText(house->getNumberString());
                ++filled;
            }
        for (UInt i = 0; i < filled; ++i)
        {
            cTextAnimButton* button = buildButtons[i];
            const Float n = static_cast<Float>(i);
            // Label i sits at buttonsPosition plus i times buttonsStep. For example, a step of
            // (40, 0) puts labels at x offsets 0, 40 and 80.
            button->setPosition(Vector2(buttonsPosition.x + n * buttonsStep.x, buttonsPosition.y + n * buttonsStep.y));
            button->setDeep(buttonsDeep);
            button->show();
            button->disable();
            BuildButtonText->show();
        }
        // A visible buy button, meaning its price is nonzero, is enabled again so that clicks
        // reach onButton, which offers the locked-upgrade tip instead of buying.
        if (BuyButton->isOwnVisible())
            BuyButton->enable();
    });
}

Bool cScroll::upgradeItem()
{
    // Buys the next step of the selected level and returns whether anything was bought. At most
    // one purchase happens per frame because of m_boughtThisFrame. House requirements are not
    // checked here; onButton checks them first.
    return Engine::guard("Bool cScroll::upgradeItem()", [&] {
        cPlayer* player = cPlayer::getInstance();
        if (player == nullptr || m_boughtThisFrame)
            return false;
        iShopScreen* shop = iShopScreen::getInstance();
        const UInt C = colorShown;
        const UInt L = selectedLevel;
        const sLevelInfo& level = colors[C].levels[L];
        Bool bought = false;
        // The stars a refused purchase lacked; the hint says it after the display refresh.
        ULong missing = 0;
        if (player->getItemAvailable(C, L))
        {
            // The next upgrade of an owned level. It is bought only while it is within MaxUpgrade.
            const UInt d = player->getItemUpgrade(C, L) + 1;
            if (d <= level.MaxUpgrade)
            {
                const ULong price = priceOf(C, L, d);
                const ULong stars = player->getStars();
                if (stars < price)
                {
                    // Example: a price of 120 with 90 stars gives missing = 30, which the hint
                    // below reports.
                    missing = price - stars;
                    if (shop != nullptr)
                        shop->playNotEnoughStarsAnimation();
                }
                else
                {
                    // The payment and the upgrade change together and are saved at once.
                    player->setStars(stars - price);
                    player->setItemUpgrade(C, L, d);
                    if (d == level.MaxUpgrade)
                        player->setItemUpgraded(C, L, true);
                    cPlayer::save();
                    bought = true;
                    playCue("StarsSpend");
                    if (shop != nullptr)
                        shop->update();
                    if (level.button != nullptr)
                        level.button->openGem(d + 1);
                }
            }
        }
        else if (L > 0 && player->getItemAvailable(C, L - 1))
        {
            // Buying a level that is not owned yet starts it at upgrade 0. This is allowed only
            // when the previous level is owned.
            const ULong price = priceOf(C, L, 0);
            const ULong stars = player->getStars();
            if (stars < price)
            {
                missing = price - stars;
                if (shop != nullptr)
                    shop->playNotEnoughStarsAnimation();
            }
            else
            {
                player->setStars(stars - price);
                player->setItemAvailable(C, L, true);
                player->setItemUpgrade(C, L, 0);
                if (level.MaxUpgrade == 0)
                    player->setItemUpgraded(C, L, true);
                cPlayer::save();
                bought = true;
                if (shop != nullptr)
                    shop->update();
                if (level.button != nullptr)
                    level.button->openGem(1);
                // Owning this level makes the next level's medal available in place of its
                // disabled medal.
                if (L + 1 < levelCount)
                {
                    const sLevelInfo& next = colors[C].levels[L + 1];
                    if (next.disabledButton != nullptr)
                        next.disabledButton->hide();
                    if (next.button != nullptr)
                        next.button->openMedal();
                }
            }
        }
        if (bought)
        {
            m_boughtThisFrame = true;
            // Checks whether every colour and level is owned at MaxUpgrade. If so and the flag is
            // not yet set, the all-upgraded flag is set and saved once.
            Bool all = true;
            for (UInt c = 0; c < colorCount && all; ++c)
                for (UInt j = 0; j < levelCount; ++j)
                    if (!player->getItemAvailable(c, j) ||
                        player->getItemUpgrade(c, j) != colors[c].levels[j].MaxUpgrade)
                    {
                        all = false;
                        break;
                    }
            if (all && !player->getAllItemsUpgraded())
            {
                player->setAllItemsUpgraded(true);
                cPlayer::save();
            }
        }
        // Redraws before showing the hint, because update() hides HintText.
        update();
        if (missing != 0)
        {
            WString hint = NeedStarsHint;
            // Every "%d" in the hint is replaced by the number of missing stars.
            replaceAll(hint, u"%d", toWString(std::to_string(missing)));
            showHint(hint, true);
        }
        return bought;
    });
}

// Empty text shows nothing. Warnings use the colour loaded for HintText; other hints use
// CaptionText's colour.
void cScroll::showHint(const WString& text, Bool warning)
{
    if (text.empty())
        return;
    HintText->setColor(warning ? hintWarningColor : CaptionText->getColor());
    HintText->setText(text);
    HintText->show();
}

// Clears the shop's tips, but only when a player exists.
void cScroll::updateTutorial()
{
    if (cPlayer::getInstance() == nullptr)
        return;
    if (iShopScreen* shop = iShopScreen::getInstance())
        shop->clearTips();
}

void cScroll::onButton(cButtonPrototype* sender)
{
    // Back and buy buttons share this handler. Both are direct children of the scroll, so the
    // parent is the scroll.
    auto* scroll = dynamic_cast<cScroll*>(sender->getParent());
    if (scroll == nullptr)
        return;
    if (sender == scroll->BackButton)
    {
        scroll->close();
        return;
    }
    if (sender != scroll->BuyButton)
        return;
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    const UInt C = scroll->colorShown;
    const UInt L = scroll->selectedLevel;
    // The step to check is the next upgrade when the level is owned, otherwise the stored upgrade,
    // as in selectLevel.
    const UInt a = player->getItemAvailable(C, L) ? player->getItemUpgrade(C, L) + 1 : player->getItemUpgrade(C, L);
    iShopScreen* shop = iShopScreen::getInstance();
    // An unmet house requirement offers the locked-upgrade tip instead of buying. A step beyond
    // MaxUpgrade skips this check, and upgradeItem then buys nothing.
    if (a <= scroll->colors[C].levels[L].MaxUpgrade && needOf(C, L, a) > scroll->builtHouses(L, a))
    {
        if (shop != nullptr)
            shop->tryShowTip("Tip_UPGRADE_LOCKED", scroll);
        return;
    }
    // A refused or impossible purchase plays the error cue and stops before any tutorial change.
    if (!scroll->upgradeItem())
    {
        playCue("UpgradeError");
        return;
    }
    if (shop != nullptr)
        shop->updateTutorial();
    scroll->updateTutorial();
    // After a successful purchase, as long as the sun tip is not done, these four tips are marked
    // complete together and the shown tips are cleared.
    if (shop != nullptr && !shop->isTipDone("Tip_SUN_RISED"))
    {
        shop->clearTips();
        for (const char* tip : {"Tip_SHOP_SECOND", "Tip_SUN_RISE", "Tip_SUN_RISED", "Tip_SHOP_AVAILABLE"})
            shop->completeTip(tip);
    }
    playCue("UpgradeClick");
    // Reselecting the same level moves the selection to the new next step. Example: after buying
    // upgrade 3 the owned upgrade is 3, so the shown step goes from 3 to 4 and selectLevel does
    // not return early.
    scroll->selectLevel(L);
}

void cScroll::onMedalClick(cButtonPrototype* sender)
{
    // The medal's tag holds its level index from loadXML. A negative tag is ignored.
    auto* scroll = dynamic_cast<cScroll*>(sender->getParent());
    auto* medal = dynamic_cast<cControl*>(sender);
    if (scroll == nullptr || medal == nullptr || medal->getTag() < 0)
        return;
    scroll->selectLevel(static_cast<UInt>(medal->getTag()));
    scroll->updateTutorial();
}

// ---- Opening and closing ----

void cScroll::showModal(cView* owner)
{
    // Opens the dialog and hides every part. Only the colour's medal stays visible, and the grow
    // task starts from it. The level medals appear only when growth ends.
    Engine::guard("void cScroll::showModal(cView* owner)", [&] {
        cDialog::showModal(owner, nullptr, nullptr);
        hideParts();
        const sColorInfo& info = getColorInfo(colorShown);
        for (const sLevelInfo& level : info.levels)
        {
            if (level.button != nullptr)
            {
                level.button->setSelected(false);
                level.button->hide();
            }
            if (level.disabledButton != nullptr)
                level.disabledButton->hide();
        }
        if (info.medal != nullptr)
            info.medal->show();
        setSideGrowing(leftSide);
        setSideGrowing(rightSide);
        // Replaces any running task. The growth task has no start step.
        runner.setTask(new cTask(nullptr, &cScroll::taskScaleScrollsProc, &cScroll::taskScaleScrollsEnd, this));
    });
}

void cScroll::setSideGrowing(sScrollSide& side)
{
    // A roller starts as 1 by 1 at the medal, and its growth lasts ScaleScrollSpeed.
    side.view->setPosition(getMedalPosition());
    side.view->setSize(Vector2(1, 1));
    side.view->show();
    side.time = 0;
    side.duration = ScaleScrollSpeed;
}

Bool cScroll::taskScaleScrollsProc(void* data)
{
    // One growth step. The scale k runs from 0.5 to 1 over the duration, so the first step jumps
    // from 1 by 1 to about half size. Example: duration 0.4 and time 0.2 give k = 0.75 of the base
    // size. Each roller is kept at the medal plus its start offset. The task ends when both
    // durations reach 0.
    auto* scroll = static_cast<cScroll*>(data);
    const Float dt = Animation::frameTime();
    for (sScrollSide* side : {&scroll->leftSide, &scroll->rightSide})
    {
        if (!(side->duration > 0))
            continue;
        side->time += dt;
        const Float k = side->time / side->duration * 0.5f + 0.5f;
        if (k < 1)
            side->view->setSize(Vector2(side->baseSize.x * k, side->baseSize.y * k));
        else
        {
            side->duration = 0;
            side->view->setSize(side->baseSize);
        }
        const Vector2 offset =
            side == &scroll->leftSide ? scroll->LeftScrollStartOffset : scroll->RightScrollStartOffset;
        const Vector2 medal = scroll->getMedalPosition();
        side->view->setPosition(Vector2(medal.x + offset.x, medal.y + offset.y));
    }
    return !(scroll->leftSide.duration > 0) && !(scroll->rightSide.duration > 0);
}

void cScroll::taskScaleScrollsEnd(void* data)
{
    auto* scroll = static_cast<cScroll*>(data);
    // A growing phase of no length never ran a step: the rollers take their full size now.
    for (sScrollSide* side : {&scroll->leftSide, &scroll->rightSide})
        if (!(scroll->ScaleScrollSpeed > 0))
            side->view->setSize(side->baseSize);
    // A speed of 0 or less is treated as 1.
    const Float speed = scroll->OpenScrollSpeed > 0 ? scroll->OpenScrollSpeed : 1.0f;
    for (sScrollSide* side : {&scroll->rightSide, &scroll->leftSide})
    {
        // Each slide runs from where growth left the roller to its layout position.
        side->from = side->view->getPosition();
        side->path = Vector2(side->basePosition.x - side->from.x, side->basePosition.y - side->from.y);
        // Duration is distance divided by speed, and the left roller's duration is then divided by
        // 0.2, making it five times longer. Example: a path length of 200 at speed 400 gives 0.5
        // for the right roller and 2.5 for the left.
        side->duration = length(side->path) / speed;
        if (side == &scroll->leftSide)
            side->duration /= 0.2f;
        side->time = 0;
    }
    scroll->ScrollBack->setCurrentValue(0);
    scroll->ScrollBack->show();
    scroll->BuyButton->show();
    scroll->InfoText->show();
    scroll->CaptionText->show();
    scroll->BackButton->show();
    scroll->Scheme->show();
    for (const sLevelInfo& level : scroll->getColorInfo(scroll->colorShown).levels)
    {
        if (level.button != nullptr)
            level.button->show();
        if (level.disabledButton != nullptr)
            level.disabledButton->show();
    }
    // Redraws now so the level medals and buy button are correct while the rollers slide.
    scroll->update();
    scroll->runner.setTask(new cTask(nullptr, &cScroll::taskOpenScrollProc, &cScroll::taskOpenScrollEnd, scroll));
}

Bool cScroll::taskOpenScrollProc(void* data)
{
    auto* scroll = static_cast<cScroll*>(data);
    const Float dt = Animation::frameTime();
    for (sScrollSide* side : {&scroll->leftSide, &scroll->rightSide})
    {
        if (!(side->duration > 0))
            continue;
        side->time += dt;
        // A linear slide. The back's progress follows the right roller's fraction as a percentage.
        const Float k = side->time / side->duration;
        if (k < 1)
            side->view->setPosition(Vector2(side->from.x + side->path.x * k, side->from.y + side->path.y * k));
        else
        {
            side->duration = 0;
            side->view->setPosition(Vector2(side->from.x + side->path.x, side->from.y + side->path.y));
        }
        if (side == &scroll->rightSide)
            scroll->ScrollBack->setCurrentValue(k * 100);
    }
    return !(scroll->leftSide.duration > 0) && !(scroll->rightSide.duration > 0);
}

void cScroll::taskOpenScrollEnd(void* data)
{
    // After the slide, the video appears, the scroll is redrawn and the tips are cleared.
    auto* scroll = static_cast<cScroll*>(data);
    scroll->Video->show();
    scroll->update();
    scroll->updateTutorial();
}

void cScroll::close()
{
    // Ignored while a task runs on a locked dialog, as happens during the fade-off itself.
    if (runner.getTask() != nullptr && isLocked())
        return;
    runner.setTask(new cTask(&cScroll::taskFadeOffStart, &cScroll::taskFadeOffProc, &cScroll::taskFadeOffEnd, this));
    playCue("UpgradeEnd");
}

void cScroll::taskFadeOffStart(void* data)
{
    auto* scroll = static_cast<cScroll*>(data);
    // Restarts the fade clock and locks the dialog so that a second close() is ignored.
    scroll->fadeOffTime = 0;
    scroll->Video->hide();
    scroll->lock();
}

Bool cScroll::taskFadeOffProc(void* data)
{
    auto* scroll = static_cast<cScroll*>(data);
    scroll->fadeOffTime += Animation::frameTime();
    // Alpha falls linearly from 1 as time passes. Example: FadeOffTime 0.5 and 0.2 elapsed give
    // alpha 0.6. A FadeOffTime of 0 or less ends the fade on its first step.
    const Float a = scroll->FadeOffTime > 0 ? 1 - scroll->fadeOffTime / scroll->FadeOffTime : 0;
    if (!(a > 0))
        return true;
    for (cControl* control :
         std::initializer_list<cControl*>{scroll->leftSide.view, scroll->rightSide.view, scroll->InfoText,
                                          scroll->CaptionText, scroll->BackButton, scroll->BuyButton, scroll->Scheme})
        control->setAlpha(a);
    scroll->BuyButtonIcon->setAlpha(a);
    scroll->HintText->setAlpha(a);
    scroll->ScrollBack->setAlphaTree(a);
    for (const sLevelInfo& level : scroll->getColorInfo(scroll->colorShown).levels)
    {
        if (level.button != nullptr)
            level.button->setAlphaTree(a);
        if (level.disabledButton != nullptr)
            level.disabledButton->setAlphaTree(a);
    }
    return false;
}

void cScroll::taskFadeOffEnd(void* data)
{
    auto* scroll = static_cast<cScroll*>(data);
    // The colour is saved before closing so the shop can play that medal's close effect.
    const UInt color = scroll->colorShown;
    scroll->closeImmediately();
    if (iShopScreen* shop = iShopScreen::getInstance())
        shop->playMedalCloseEffect(color);
}

// Stops any task, restores full alpha on every part the fade touched, and hides them, so the next
// opening starts visible. It then hides the colour's medal, unlocks the dialog and closes it.
void cScroll::closeImmediately()
{
    Engine::guard("void cScroll::closeImmediately()", [&] {
        // An opening under way must not show its parts again on a closed scroll.
        runner.setTask(nullptr);
        for (cControl* control : std::initializer_list<cControl*>{leftSide.view, rightSide.view, CaptionText, InfoText,
                                                                  BackButton, BuyButton, Scheme})
        {
            control->setAlpha(1);
            control->hide();
        }
        BuyButtonIcon->setAlpha(1);
        HintText->setAlpha(1);
        HintText->hide();
        ScrollBack->setAlphaTree(1);
        ScrollBack->hide();
        const sColorInfo& info = getColorInfo(colorShown);
        for (const sLevelInfo& level : info.levels)
            for (cUpgradeMedal* medal : {level.button, level.disabledButton})
                if (medal != nullptr)
                {
                    medal->setAlphaTree(1);
                    medal->hide();
                }
        if (info.medal != nullptr)
            info.medal->hide();
        unlock();
        cDialog::close();
    });
}
