#include "src/Shop/cScroll.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/resources/cTexture.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Shop/cUpgradeMedal.h"
#include "tests/src/Shop/ShopWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace
{

String failureText(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const Engine::cTrace& error)
    {
        return error.substr(0, error.find('\n'));
    }
    catch (const char* text)
    {
        return text;
    }
    return "";
}

class ScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (UInt c = 0; c < 6; ++c)
            for (UInt l = 0; l < 3; ++l)
            {
                world.player().setItemAvailable(c, l, false);
                world.player().setItemUpgrade(c, l, 0);
            }
        scroll = new cScroll(nullptr);
    }
    void TearDown() override
    {
        for (cHouse* house : shop.houses)
            delete house;
        delete scroll;
    }
    // Houses of colour 1, level 1, upgrade 1 (the upgrade that waits for two of them).
    void addHouses(UInt count, UInt built)
    {
        for (UInt i = 0; i < count; ++i)
        {
            auto* house = new cHouse(nullptr, i);
            documents.push_back(shopXml("<House HouseType=\"0\" HouseColor=\"1\" HouseLevel=\"1\" HouseUpgrade=\"1\" "
                                        "numberString=\"N" +
                                        std::to_string(i + 1) + "\"/>"));
            house->loadXML(documents.back().get());
            if (i < built)
                house->setBuilt();
            shop.houses.push_back(house);
        }
    }
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            scroll->process();
    }

    cShopWorld world;
    cTestShopScreen shop;
    cScroll* scroll = nullptr;
    std::vector<std::unique_ptr<cXML>> documents;
};

} // namespace

TEST_F(ScrollTest, OpensOnTheLevelWithTheCheapestNextPurchase)
{
    struct sCase
    {
        const char* name;
        std::array<Bool, 3> available;
        std::array<UInt, 3> upgrade;
        UInt level;
    };
    // Prices of colour 1: level 0 steps 0/20/40, level 1 60/80/100, level 2 120/150/180.
    for (const sCase& row : {sCase{"level 0 locked", {false, false, false}, {0, 0, 0}, 0},
                             sCase{"level 0 next 20 beats the unlock 60", {true, false, false}, {0, 0, 0}, 0},
                             sCase{"level 0 done: the unlock of level 1", {true, false, false}, {2, 0, 0}, 1},
                             sCase{"next 40 beats 80", {true, true, false}, {1, 0, 0}, 0},
                             sCase{"nothing left to buy: the last level", {true, true, true}, {2, 2, 2}, 2}})
    {
        SCOPED_TRACE(row.name);
        for (UInt l = 0; l < 3; ++l)
        {
            world.player().setItemAvailable(1, l, row.available[l]);
            world.player().setItemUpgrade(1, l, row.upgrade[l]);
        }
        scroll->showModal(1u);
        EXPECT_EQ(scroll->getSelectedLevel(), row.level);
        EXPECT_EQ(scroll->getShownColor(), 1u);
        scroll->closeImmediately();
    }
}

TEST_F(ScrollTest, TheSelectionIsClampedToTheLastUpgrade)
{
    world.player().setItemAvailable(2, 0, true);
    world.player().setItemUpgrade(2, 0, 2);
    world.player().setItemAvailable(2, 1, true);
    scroll->showModal(2u);
    scroll->selectLevel(0);
    EXPECT_EQ(scroll->getSelectedLevel(), 0u);
    EXPECT_EQ(scroll->getSelectedUpgrade(), 2);
    scroll->selectLevel(1);
    EXPECT_EQ(scroll->getSelectedUpgrade(), 1);
    scroll->selectLevel(7); // no such level
    EXPECT_EQ(scroll->getSelectedLevel(), 1u);
}

TEST_F(ScrollTest, TheBuyButtonIsOwnedBuyableLockedOrNamesTheMissingHouses)
{
    world.player().setItemAvailable(1, 0, true);
    addHouses(2, 0);
    scroll->showModal(1u);
    scroll->update();
    cTextAnimButton* buy = scroll->getBuyButton();

    // Buyable: level 0's step 1 for 20 stars.
    scroll->selectLevel(0);
    EXPECT_TRUE(buy->isOwnVisible());
    EXPECT_TRUE(buy->isEnabled());
    EXPECT_EQ(buy->caption->getText(), u"20");
    EXPECT_EQ(buy->getPosition(), scroll->getBuyButtonPosition());

    // Locked: level 2's unlock while level 1 is locked.
    scroll->selectLevel(2);
    EXPECT_TRUE(buy->isOwnVisible());
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_EQ(buy->caption->getText(), u"120");

    // Missing houses: level 1's step 1 needs two houses; both are named, one label after the other.
    world.player().setItemAvailable(1, 1, true);
    scroll->selectLevel(1);
    EXPECT_EQ(scroll->getSelectedUpgrade(), 1);
    EXPECT_TRUE(buy->isOwnVisible());
    EXPECT_TRUE(buy->isEnabled()); // clickable, to explain the lock
    const std::vector<cTextAnimButton*>& labels = scroll->getBuildButtons();
    EXPECT_TRUE(labels[0]->isOwnVisible() && labels[1]->isOwnVisible());
    EXPECT_FALSE(labels[2]->isOwnVisible());
    EXPECT_EQ(labels[0]->caption->getText(), u"N1");
    EXPECT_EQ(labels[1]->caption->getText(), u"N2");
    EXPECT_EQ(labels[0]->getPosition(), scroll->getButtonsPosition());
    EXPECT_EQ(labels[1]->getPosition(), Vector2(scroll->getButtonsPosition().x + scroll->getButtonsStep().x,
                                                scroll->getButtonsPosition().y + scroll->getButtonsStep().y));
    EXPECT_TRUE(scroll->getBuildButtonText()->isOwnVisible());
    cUpgradeMedal* medal = scroll->getColorInfo(1).levels[1].button;
    EXPECT_TRUE(medal->getSocket(1)->getLockPicture()->isOwnVisible());
    // A click explains the lock and buys nothing.
    world.player().setStars(1000);
    cScroll::onButton(buy);
    EXPECT_EQ(shop.tips, std::vector<String>{"Tip_UPGRADE_LOCKED"});
    EXPECT_EQ(world.player().getStars(), 1000u);

    // Owned: a fully upgraded level hides the button, and the line under it says why.
    world.player().setItemUpgrade(1, 0, 2);
    scroll->selectLevel(0);
    EXPECT_FALSE(buy->isOwnVisible());
    EXPECT_TRUE(scroll->getHintText()->isOwnVisible());
}

TEST_F(ScrollTest, MoreMissingHousesThanLabelsNameFive)
{
    world.player().setItemAvailable(1, 0, true);
    world.player().setItemAvailable(1, 1, true);
    addHouses(7, 0);
    scroll->showModal(1u);
    scroll->selectLevel(1);
    for (cTextAnimButton* label : scroll->getBuildButtons())
        EXPECT_TRUE(label->isOwnVisible());
    EXPECT_EQ(scroll->getBuildButtons()[4]->caption->getText(), u"N5");
}

TEST_F(ScrollTest, PurchasesPayOnceAndAreSavedAtOnce)
{
    struct sCase
    {
        const char* name;
        UInt level;
        Bool available0, available1;
        UInt upgrade;
        ULong stars;
        Bool bought;
        ULong starsAfter;
        UInt upgradeAfter;
        // The line under the buttons after the purchase, empty while it is hidden: a price the stars cannot pay,
        // or why nothing is offered (every step bought, or the level before still locked).
        const char16_t* hint;
        // The same line once the display is refreshed: why nothing is offered, and nothing about the stars.
        const char16_t* hintAfter;
    };
    // Colour 3: level 0 steps 0/20/40, level 1 unlock 60.
    for (const sCase& row :
         {sCase{"an upgrade", 0, true, false, 0, 20, true, 0, 1, u"", u""},
          sCase{"one short", 0, true, false, 0, 19, false, 19, 0, u"Not enough stars: 1 more needed.", u""},
          sCase{"the last upgrade", 0, true, false, 1, 100, true, 60, 2, u"Every step of this level is bought.",
                u"Every step of this level is bought."},
          sCase{"nothing beyond the last", 0, true, false, 2, 100, false, 100, 2,
                u"Every step of this level is bought.", u"Every step of this level is bought."},
          sCase{"an unlock", 1, true, false, 0, 60, true, 0, 0, u"", u""},
          sCase{"an unlock with no stars", 1, true, false, 0, 0, false, 0, 0, u"Not enough stars: 60 more needed.",
                u""},
          sCase{"no unlock after a locked level", 1, false, false, 0, 100, false, 100, 0,
                u"Buy the level before first.", u"Buy the level before first."}})
    {
        SCOPED_TRACE(row.name);
        world.player().setItemAvailable(3, 0, row.available0);
        world.player().setItemAvailable(3, 1, row.available1);
        world.player().setItemUpgrade(3, row.level, row.upgrade);
        world.player().setItemUpgraded(3, 0, false);
        world.player().setStars(row.stars);
        scroll->showModal(3u);
        scroll->selectLevel(row.level);
        scroll->process(); // a new frame
        EXPECT_EQ(scroll->upgradeItem(), row.bought);
        EXPECT_EQ(world.player().getStars(), row.starsAfter);
        EXPECT_EQ(world.player().getItemUpgrade(3, row.level), row.upgradeAfter);
        EXPECT_EQ(scroll->getHintText()->isOwnVisible(), *row.hint != 0);
        if (*row.hint != 0)
        {
            EXPECT_EQ(scroll->getHintText()->getText(), WString(row.hint));
        }
        // The next refresh of the display (another level chosen, a purchase) takes the stars away from the line.
        scroll->update();
        EXPECT_EQ(scroll->getHintText()->isOwnVisible(), *row.hintAfter != 0);
        if (*row.hintAfter != 0)
        {
            EXPECT_EQ(scroll->getHintText()->getText(), WString(row.hintAfter));
        }
        if (row.level == 1)
        {
            EXPECT_EQ(world.player().getItemAvailable(3, 1), row.bought);
        }
        if (row.name == String("the last upgrade"))
        {
            EXPECT_TRUE(world.player().getItemUpgraded(3, 0));
        }
        scroll->closeImmediately();
        world.player().setItemUpgrade(3, 1, 0);
    }

    // Two clicks in one frame pay once.
    world.player().setItemAvailable(3, 0, true);
    world.player().setItemUpgrade(3, 0, 0);
    world.player().setStars(100);
    scroll->showModal(3u);
    scroll->selectLevel(0);
    scroll->process();
    EXPECT_TRUE(scroll->upgradeItem());
    EXPECT_FALSE(scroll->upgradeItem());
    EXPECT_EQ(world.player().getStars(), 80u);
    EXPECT_EQ(world.player().getItemUpgrade(3, 0), 1u);
}

TEST_F(ScrollTest, WhatTheScrollSaysAgreesWithWhatItOffers)
{
    // The orange stones with the first level's first step bought: the second step is bought through the button.
    world.player().setItemAvailable(1, 0, true);
    world.player().setItemUpgrade(1, 0, 1);
    world.player().setStars(1000);
    scroll->showModal(1u);
    frames(300);
    ASSERT_EQ(scroll->getSelectedLevel(), 0u);
    cTextAnimButton* buy = scroll->getBuyButton();
    ASSERT_TRUE(buy->isOwnVisible());
    // The price stands beside a star.
    EXPECT_TRUE(scroll->getBuyButtonIcon()->isVisible());
    cScroll::onButton(buy);
    ASSERT_EQ(world.player().getItemUpgrade(1, 0), 2u);
    // Nothing more to buy on this level, and the scroll says why.
    EXPECT_FALSE(buy->isOwnVisible());
    EXPECT_FALSE(scroll->getBuyButtonIcon()->isVisible());
    EXPECT_TRUE(scroll->getHintText()->isVisible());
    EXPECT_EQ(scroll->getHintText()->getText(), u"Every step of this level is bought.");

    // Opened again, the scroll offers the second level's unlock: its heading names the level, its text and its
    // button offer the unlock, and nothing claims the level is unlocked already.
    scroll->closeImmediately();
    scroll->showModal(1u);
    frames(300);
    ASSERT_EQ(scroll->getSelectedLevel(), 1u);
    ASSERT_EQ(scroll->getSelectedUpgrade(), 0);
    EXPECT_EQ(scroll->getCaptionText()->getText(), u"Orange stones, second level");
    EXPECT_EQ(scroll->getInfoText()->getText(), u"Unlock the second level of the orange stones.");
    EXPECT_TRUE(buy->isOwnVisible());
    EXPECT_EQ(buy->caption->getText(), u"60");
    EXPECT_FALSE(scroll->getHintText()->isVisible());
    // The same for every unlock of every colour that the scroll can offer.
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 1; l < 3; ++l)
        {
            SCOPED_TRACE("colour " + std::to_string(c) + " level " + std::to_string(l));
            const cScroll::sUpgradeInfo& unlock = scroll->getColorInfo(c).levels[l].upgrades[0];
            EXPECT_EQ(unlock.caption.find(u"unlocked"), WString::npos) << toString(unlock.caption);
            EXPECT_EQ(unlock.text.rfind(u"Unlock ", 0), 0u) << toString(unlock.text);
        }
    scroll->closeImmediately();
}

TEST(ScrollMedalTest, EveryMedalShowsThePieceOfItsColourAndLevel)
{
    // The medals are the scroll's pictures of what an upgrade is for: each shows the colour's piece of its level,
    // scaled with the medal when it opens. The pictures are read as the renderer loads them.
    cShopWorld world({}, false, true);
    cTestShopScreen shop;
    auto scroll = std::make_unique<cScroll>(nullptr);
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
        {
            SCOPED_TRACE("colour " + std::to_string(c) + " level " + std::to_string(l));
            const cScroll::sLevelInfo& level = scroll->getColorInfo(c).levels[l];
            for (const cUpgradeMedal* medal : {level.button, level.disabledButton})
            {
                ASSERT_NE(medal, nullptr);
                const String piece = "textures/items/face_" + std::to_string(c) + std::to_string(l) + ".png";
                Int shown = 0;
                for (const cUpgradeMedal::sMedalPart& part : medal->getParts())
                {
                    const auto* picture = dynamic_cast<const cPicture*>(part.control);
                    const cTexture* texture = picture != nullptr ? picture->getCurrentTexture() : nullptr;
                    if (texture != nullptr && part.control != medal && texture->getName() == piece)
                        ++shown;
                }
                EXPECT_EQ(shown, 1);
            }
        }
}

TEST_F(ScrollTest, TheLastUpgradeOfAllSetsTheFlagOnce)
{
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
        {
            world.player().setItemAvailable(c, l, true);
            world.player().setItemUpgrade(c, l, 2);
        }
    world.player().setItemUpgrade(5, 2, 1);
    world.player().setStars(1000);
    scroll->showModal(5u);
    scroll->selectLevel(2);
    scroll->process();
    EXPECT_FALSE(world.player().getAllItemsUpgraded());
    EXPECT_TRUE(scroll->upgradeItem());
    EXPECT_TRUE(world.player().getAllItemsUpgraded());
}

TEST_F(ScrollTest, RollersGrowThenTravelThenTheScrollFades)
{
    world.player().setItemAvailable(0, 0, true);
    world.step(0.15f);
    scroll->showModal(0u);
    const Vector2 medal = scroll->getMedalPosition();
    const cScroll::sScrollSide& left = scroll->getLeftSide();
    const cScroll::sScrollSide& right = scroll->getRightSide();
    EXPECT_EQ(left.view->getSize(), Vector2(1, 1));
    EXPECT_FALSE(scroll->getBackButton()->isOwnVisible());
    frames(1);
    // 0.15 s of 0.3 s: three quarters of the size, at the start offsets from the medal.
    EXPECT_NEAR(left.view->getSize().x, left.baseSize.x * 0.75f, 1e-3);
    EXPECT_EQ(left.view->getPosition(), Vector2(medal.x - 20, medal.y));
    EXPECT_EQ(right.view->getPosition(), Vector2(medal.x + 20, medal.y));
    frames(1);
    // Grown: the parts show and the rollers start to travel, the left one at a fifth of the speed.
    EXPECT_EQ(left.view->getSize(), left.baseSize);
    EXPECT_TRUE(scroll->getBackButton()->isOwnVisible());
    const Float rightPath = right.basePosition.x - (medal.x + 20);
    EXPECT_NEAR(right.duration, std::fabs(rightPath) / 2000, 1e-4);
    EXPECT_NEAR(left.duration, std::fabs(left.basePosition.x - (medal.x - 20)) / 2000 / 0.2f, 1e-4);
    world.step(0.05f);
    frames(1);
    EXPECT_NEAR(scroll->getScrollBack()->getCurrentValue(), 0.05f / right.duration * 100, 0.01);
    frames(20);
    EXPECT_EQ(left.view->getPosition(), left.basePosition);
    EXPECT_EQ(right.view->getPosition(), right.basePosition);
    EXPECT_FLOAT_EQ(scroll->getScrollBack()->getCurrentValue(), 100);
    EXPECT_TRUE(scroll->getVideo()->isOwnVisible());
    EXPECT_EQ(scroll->getRunner().getTask(), nullptr);

    // The fade: alpha 1 - t / 0.3, the video hidden at once, the input locked.
    world.step(0.1f);
    scroll->close();
    EXPECT_FALSE(scroll->getVideo()->isOwnVisible());
    EXPECT_TRUE(scroll->isLocked());
    frames(1);
    EXPECT_NEAR(left.view->getAlpha(), 1 - 0.1f / 0.3f, 1e-4);
    EXPECT_NEAR(scroll->getBuyButton()->getAlpha(), 1 - 0.1f / 0.3f, 1e-4);
    frames(3);
    EXPECT_FALSE(left.view->isOwnVisible());
    EXPECT_FLOAT_EQ(left.view->getAlpha(), 1);
    EXPECT_FALSE(scroll->isLocked());
    EXPECT_EQ(shop.closeEffects, std::vector<UInt>{0});
}

TEST_F(ScrollTest, ACloseWhileGrowingFadesAtOnceAndASecondCloseIsIgnored)
{
    world.step(0.1f);
    scroll->showModal(0u);
    frames(1);
    scroll->close();
    const cTask* fade = scroll->getRunner().getTask();
    ASSERT_NE(fade, nullptr);
    scroll->close();
    EXPECT_EQ(scroll->getRunner().getTask(), fade);
    frames(4);
    EXPECT_EQ(shop.closeEffects, std::vector<UInt>{0});
    EXPECT_FALSE(scroll->getLeftSide().view->isOwnVisible());
    // closeImmediately during an opening leaves nothing running.
    scroll->showModal(0u);
    scroll->closeImmediately();
    EXPECT_EQ(scroll->getRunner().getTask(), nullptr);
}

TEST(ScrollLoadTest, BrokenTablesFailWithTheirMessagesAndLargeMaximaAreClamped)
{
    const String shipped = shopDataFile("Shop/Scroll.xml");
    struct sCase
    {
        const char* name;
        String from;
        String to;
        const char* failure;
    };
    for (const sCase& row :
         {sCase{"no upgrades", "<Upgrades>", "<Upgradez>", "Information about upgrades not found!"},
          sCase{"no colour 3", "<Color3>", "<Colour3>", "Color3 not found!"},
          sCase{"no level 1", "<Level1 MaxUpgrade=\"2\">", "<Levelx MaxUpgrade=\"2\">", "Level1 not found!"}})
    {
        SCOPED_TRACE(row.name);
        String text = shipped;
        text.replace(text.find(row.from), row.from.size(), row.to);
        const String closeTag = "</" + row.from.substr(1, row.from.find_first_of(" >") - 1) + ">";
        const String newClose = "</" + row.to.substr(1, row.to.find_first_of(" >") - 1) + ">";
        text.replace(text.find(closeTag), closeTag.size(), newClose);
        cShopWorld world(tShopFiles{{"Shop/Scroll.xml", text}});
        EXPECT_NE(failureText([] { new cScroll(nullptr); }).find(row.failure), String::npos);
        EXPECT_EQ(iScroll::getInstance(), nullptr);
    }

    String text = shipped;
    const String from = "<Level2 MaxUpgrade=\"2\">";
    text.replace(text.find(from), from.size(), "<Level2 MaxUpgrade=\"5\">");
    cShopWorld world(tShopFiles{{"Shop/Scroll.xml", text}});
    cScroll scroll(nullptr);
    EXPECT_EQ(scroll.getColorInfo(0).levels[2].MaxUpgrade, 2u);
    EXPECT_NE(world.base.syslog().find("MaxUpgrade 5 is above the tuning table's 2; clamped"), String::npos);
}

TEST(ScrollTextTest, EveryUpgradesTextFitsItsBox)
{
    // The description wraps within the box's width; its lines must also fit the box's height, or they run over the
    // buttons below it and off the parchment. Every step of every level, and a locked level's notice, in the
    // shipped texts and fonts.
    cShopWorld world({{"sys/strings.xml", shopDataFile("sys/strings.xml")}});
    cTestShopScreen shop;
    auto scroll = std::make_unique<cScroll>(nullptr);
    Int checked = 0;
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
            for (UInt u = 0; u < 4; ++u)
            {
                SCOPED_TRACE("colour " + std::to_string(c) + " level " + std::to_string(l) + " step " +
                             std::to_string(u));
                const Bool locked = u == 3;
                world.player().setItemAvailable(c, 0, true);
                world.player().setItemAvailable(c, l, !locked);
                world.player().setItemUpgrade(c, l, locked ? 0 : u);
                scroll->showModal(c);
                // Open to the end, where the texts are set.
                for (Int frame = 0; frame < 300 && scroll->getRunner().getTask() != nullptr; ++frame)
                    scroll->process();
                scroll->selectLevel(l);
                cMultilineText* info = scroll->getInfoText();
                info->makeLines();
                ASSERT_FALSE(info->getLines().empty());
                EXPECT_LE(static_cast<Float>(info->getLines().size()) * info->getInterlinear(), info->getSize().y)
                    << info->getLines().size() << " lines";
                scroll->closeImmediately();
                world.player().setItemUpgrade(c, l, 0);
                world.player().setItemAvailable(c, l, false);
                ++checked;
            }
    EXPECT_EQ(checked, 72);
}

TEST(ScrollTextTest, TheMissingHousesNoticeIsOneLineBetweenTheDescriptionAndTheHouseLabels)
{
    // An upgrade waiting for houses shows the notice above the labels of the missing houses. In the shipped texts,
    // fonts and layout the notice keeps to one line, and that line stands clear of the labels below it and of the
    // longest description its box holds above it.
    cShopWorld world({{"sys/strings.xml", shopDataFile("sys/strings.xml")}});
    cTestShopScreen shop;
    std::vector<std::unique_ptr<cXML>> documents;
    for (UInt i = 0; i < 2; ++i)
    {
        auto* house = new cHouse(nullptr, i);
        documents.push_back(shopXml("<House HouseType=\"0\" HouseColor=\"1\" HouseLevel=\"1\" HouseUpgrade=\"1\" "
                                    "numberString=\"" +
                                    std::to_string(i + 1) + "\"/>"));
        house->loadXML(documents.back().get());
        shop.houses.push_back(house);
    }
    world.player().setItemAvailable(1, 0, true);
    world.player().setItemAvailable(1, 1, true);
    world.player().setItemUpgrade(1, 1, 0);
    auto scroll = std::make_unique<cScroll>(nullptr);
    scroll->showModal(1u);
    for (Int frame = 0; frame < 300 && scroll->getRunner().getTask() != nullptr; ++frame)
        scroll->process();
    scroll->selectLevel(1);

    cMultilineText* notice = scroll->getBuildButtonText();
    ASSERT_TRUE(notice->isOwnVisible());
    notice->makeLines();
    ASSERT_EQ(notice->getLines().size(), 1u);
    const Float half = notice->getInterlinear() / 2;
    const Float noticeTop = notice->getLines().front()->getPosition().y - half;
    const Float noticeBottom = notice->getLines().front()->getPosition().y + half;

    const cTextAnimButton* label = scroll->getBuildButtons().front();
    ASSERT_TRUE(label->isOwnVisible());
    EXPECT_LE(noticeBottom, label->getPosition().y - label->getSize().y / 2);

    // The description is centred on its box's middle; the most lines its box holds reach this far down.
    cMultilineText* info = scroll->getInfoText();
    const Float mostLines = std::floor(info->getSize().y / info->getInterlinear());
    EXPECT_LE(info->getPosition().y + mostLines * info->getInterlinear() / 2, noticeTop);

    scroll->closeImmediately();
    for (cHouse* house : shop.houses)
        delete house;
}
