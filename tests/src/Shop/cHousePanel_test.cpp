/*
 * Tests the house purchase panel, loaded from the HousePanel section of the shipped shop layout,
 * with two houses of colour 0, level 1, upgrade 1 priced at 250 and 40 stars. The choose helper
 * clicks a house's build button, which fills and shows the panel; the static onYes and onNo
 * handlers are called with the panel's own buttons. The cases check which texts show, that stars
 * are paid once and only when there are enough, the line about missing stars, and that a purchase
 * is already stored when a fresh profile store reads the files.
 */
#include "src/Shop/cHousePanel.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/text/cTextLine.h"
#include "tests/src/Shop/ShopWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Cuts the HousePanel element, from its opening tag through its closing tag, out of Shop.xml; 13
// is the length of "</HousePanel>".
String panelXml()
{
    const String text = shopDataFile("Shop/Shop.xml");
    return text.substr(text.find("<HousePanel"), text.find("</HousePanel>") + 13 - text.find("<HousePanel"));
}

class HousePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Colour 0 is made available before the panel and the houses load.
        world.player().setItemAvailable(0, 0, true);
        panel = new cHousePanel(nullptr);
        panelDocument = shopXml(panelXml());
        panel->loadXML(panelDocument.get());
        for (UInt type : {0u, 1u})
        {
            auto* house = new cHouse(nullptr, type);
            // The type 0 house costs 250 stars and the type 1 house costs 40.
            documents.push_back(shopXml("<House HouseType=\"" + std::to_string(type) +
                                        "\" HouseColor=\"0\" HouseLevel=\"1\" HouseUpgrade=\"1\" HouseStarsCost=\"" +
                                        std::to_string(type == 0 ? 250 : 40) + "\"/>"));
            house->loadXML(documents.back().get());
            shop.houses.push_back(house);
        }
        // The houses are grouped as the screen's update would group them, with at most 5 to a
        // group.
        cHouse::updateGroups(shop.houses, 5);
    }
    void TearDown() override
    {
        // The houses are owned here through the raw pointers in shop.houses.
        for (cHouse* house : shop.houses)
            delete house;
        delete panel;
    }
    // What a click of the house's build button does.
    void choose(UInt house) { cHouse::onBuildClick(shop.houses[house]->getBuildButton()); }

    cShopWorld world;
    cTestShopScreen shop;
    cHousePanel* panel = nullptr;
    std::unique_ptr<cXML> panelDocument;
    std::vector<std::unique_ptr<cXML>> documents;
};

} // namespace

TEST_F(HousePanelTest, ShowsTheTextOfTheTypeAndThePrice)
{
    EXPECT_FALSE(panel->getTextType0()->isOwnVisible());
    // The panel has six face pictures; every one is hidden once a second house has been chosen.
    EXPECT_EQ(panel->getFaces().size(), 6u);
    choose(0);
    EXPECT_TRUE(panel->isOwnVisible());
    EXPECT_TRUE(panel->getTextType0()->isOwnVisible());
    EXPECT_FALSE(panel->getTextType1()->isOwnVisible());
    EXPECT_EQ(panel->getCost(), 250u);
    // A second house refills the open panel, and the first stops blinking.
    choose(1);
    EXPECT_TRUE(panel->getTextType1()->isOwnVisible());
    EXPECT_FALSE(panel->getTextType0()->isOwnVisible());
    EXPECT_EQ(panel->getCost(), 40u);
    EXPECT_FALSE(shop.houses[0]->isBlinking());
    for (const cPicture* face : panel->getFaces())
        EXPECT_FALSE(face->isOwnVisible());
    // No hides the panel, clears the screen's selection and drops the hover of the house it
    // showed.
    cHousePanel::onNo(panel->getNoButton());
    EXPECT_FALSE(panel->isOwnVisible());
    EXPECT_FALSE(shop.selected);
    EXPECT_FALSE(shop.houses[1]->isHouseHovered());
}

TEST_F(HousePanelTest, PurchasesNeverLoseOrDoubleSpendStars)
{
    struct sCase
    {
        const char* name;
        ULong stars;
        Int yesClicks;
        ULong starsAfter;
        Bool built;
        // The panel's line about the stars missing, empty while it is hidden.
        const char16_t* saying;
    };
    // Type 0 costs 250. With 249 stars the panel reports 250 - 249 = 1 star missing; with 600
    // stars and two Yes clicks, one payment leaves 350.
    for (const sCase& row :
         {sCase{"exact stars leave none", 250, 1, 0, true, u""},
          sCase{"one short changes nothing", 249, 1, 249, false, u"Not enough stars: 1 more needed."},
          sCase{"none at all", 0, 1, 0, false, u"Not enough stars: 250 more needed."},
          sCase{"two answers in one frame pay once", 600, 2, 350, true, u""}, sCase{"plenty", 1000, 1, 750, true, u""}})
    {
        SCOPED_TRACE(row.name);
        // Each row starts with house 0 unbuilt, and the house is updated from the player's record.
        world.player().setHouseBuilded(0, false);
        shop.houses[0]->updateHouseBuilded();
        world.player().setStars(row.stars);
        shop.notEnoughStars = 0;
        choose(0);
        for (Int i = 0; i < row.yesClicks; ++i)
            cHousePanel::onYes(panel->getYesButton());
        EXPECT_EQ(world.player().getStars(), row.starsAfter);
        EXPECT_EQ(world.player().getHouseBuilded(0), row.built);
        EXPECT_EQ(shop.houses[0]->isBuilt(), row.built);
        // Too few stars keep the panel open for the same house; a purchase closes it.
        EXPECT_EQ(panel->isOwnVisible(), !row.built);
        EXPECT_EQ(shop.selected, !row.built);
        // Each Yes without enough stars plays the screen's not-enough-stars animation once.
        EXPECT_EQ(shop.notEnoughStars, row.built ? 0 : 1);
        EXPECT_EQ(panel->getNeedStarsText()->isOwnVisible(), !row.built);
        if (!row.built)
        {
            EXPECT_EQ(panel->getNeedStarsText()->getText(), WString(row.saying));
        }
        cHousePanel::onNo(panel->getNoButton());
        // Filled again for a house, the panel no longer speaks of the missing stars.
        choose(0);
        EXPECT_FALSE(panel->getNeedStarsText()->isOwnVisible());
        cHousePanel::onNo(panel->getNoButton());
    }
    // A built house selected again pays nothing.
    world.player().setStars(500);
    // The built house is selected directly, without choose, so that Yes can be shown to charge
    // nothing.
    shop.setSelectedHouse(0, true);
    cHousePanel::onYes(panel->getYesButton());
    EXPECT_EQ(world.player().getStars(), 500u);
}

TEST_F(HousePanelTest, APurchaseReachesTheProfileAtOnceWithItsPayment)
{
    world.player().setStars(300);
    // Saved with 300 stars before the purchase, so what the snapshot holds after it comes from the
    // purchase alone.
    cPlayer::save();
    choose(0);
    cHousePanel::onYes(panel->getYesButton());
    // What a crash right now leaves: the files as they are at this moment, read by a fresh profile store.
    namespace fs = std::filesystem;
    const fs::path snapshot = world.base.root / "snapshot";
    // The user files are copied right after onYes, with no further save call.
    fs::copy(world.base.user(), snapshot, fs::copy_options::recursive);
    for (cHouse* house : shop.houses)
        delete house;
    shop.houses.clear();
    delete panel;
    panel = nullptr;
    // Everything that reads the profile is destroyed and the store stopped before the snapshot
    // replaces the user files.
    delete cPlayer::getInstance();
    world.base.stop();
    fs::remove_all(world.base.user());
    fs::copy(snapshot, world.base.user(), fs::copy_options::recursive);
    world.base.start();
    cPlayer& again = *new cPlayer(u"Tester");
    // 300 - 250 = 50 stars; house 0 is built but not grouped.
    EXPECT_EQ(again.getStars(), 50u);
    EXPECT_TRUE(again.getHouseBuilded(0));
    EXPECT_FALSE(again.getHouseGrupped(0));
}
