#include "src/Shop/cHouse.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Shop/cHousePanel.h"
#include "tests/src/Shop/ShopWorld.h"

#include <gtest/gtest.h>

namespace
{

// A house node: type, colour, level, upgrade, price and required house, one picture.
String houseXml(UInt type, UInt color, UInt need = 0, UInt cost = 10, UInt level = 0, UInt upgrade = 1)
{
    return "<House Visible=\"1\" Enable=\"1\" position=\"100,100\" size=\"96,96\" HouseType=\"" + std::to_string(type) +
           "\" HouseColor=\"" + std::to_string(color) + "\" HouseLevel=\"" + std::to_string(level) +
           "\" HouseUpgrade=\"" + std::to_string(upgrade) + "\" HouseStarsCost=\"" + std::to_string(cost) +
           "\" HouseNeedHouse=\"" + std::to_string(need) +
           "\" numberString=\"7\"><Pictures><P Visible=\"1\" Picture=\"pixel.png\"/></Pictures></House>";
}

class HouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Colour 0 and 1 available, the others not.
        for (UInt c = 0; c < 6; ++c)
            world.player().setItemAvailable(c, 0, c < 2);
    }
    void TearDown() override
    {
        for (cHouse* house : shop.houses)
            delete house;
        shop.houses.clear();
    }

    cHouse* add(const String& xml)
    {
        auto* house = new cHouse(nullptr, static_cast<UInt>(shop.houses.size()));
        documents.push_back(shopXml(xml));
        house->loadXML(documents.back().get());
        shop.houses.push_back(house);
        return house;
    }
    static Bool offered(const cHouse* house) { return house->getBuildButton()->isOwnVisible(); }
    static Bool picturesShown(const cHouse* house) { return house->getPictures().front()->isOwnVisible(); }

    cShopWorld world;
    cTestShopScreen shop;
    std::vector<std::unique_ptr<cXML>> documents;
};

} // namespace

TEST_F(HouseTest, ReadsItsKeysAndTheBuildButtonLookOfItsColour)
{
    cHouse* house = add(houseXml(1, 2, 3, 250, 1, 2));
    EXPECT_EQ(house->getType(), 1u);
    EXPECT_EQ(house->getHouseColor(), 2u);
    EXPECT_EQ(house->getLevel(), 1u);
    EXPECT_EQ(house->getUpgrade(), 2u);
    EXPECT_EQ(house->getStarsCost(), 250u);
    EXPECT_EQ(house->getNeedHouse(), 2u);
    EXPECT_EQ(house->getNumberString(), u"7");
    EXPECT_EQ(add(houseXml(0, 0, 0))->getNeedHouse(), cHouse::noHouse);
    EXPECT_FALSE(house->getBuildButton()->isOwnVisible());
    EXPECT_EQ(house->getPictures().size(), 1u);
}

TEST_F(HouseTest, OffersTypeZeroFirstThenTypeOne)
{
    cHouse* cottage = add(houseXml(0, 0));
    cHouse* unavailable = add(houseXml(0, 3));
    cHouse* waiting = add(houseXml(0, 1, 1));
    cHouse* tower = add(houseXml(1, 0));
    cHouse::updateGroups(shop.houses, 5);
    // Clearing phase: type 0 houses show their pictures; only those that can be bought get a build button.
    struct sRow
    {
        const cHouse* house;
        Bool offered;
        Bool pictures;
    };
    for (const sRow& row : {sRow{cottage, true, true}, sRow{unavailable, false, true}, sRow{waiting, false, true},
                            sRow{tower, false, false}})
    {
        SCOPED_TRACE(row.house->getIndex());
        EXPECT_EQ(offered(row.house), row.offered);
        EXPECT_EQ(picturesShown(row.house), row.pictures);
    }
    EXPECT_EQ(world.player().getHouseGruppedCount(), 1u);

    // Building the first house closes the group; the next pass (a purchase runs two) opens the one that needed it.
    // The tower still waits for the unavailable cottage.
    cottage->setBuilt();
    cHouse::updateGroups(shop.houses, 5);
    cHouse::updateGroups(shop.houses, 5);
    EXPECT_FALSE(picturesShown(cottage));
    EXPECT_TRUE(offered(waiting));
    EXPECT_FALSE(offered(tower));

    // Every cottage stands: the building phase offers the tower, pictures hidden until it is selected.
    waiting->setBuilt();
    unavailable->setBuilt();
    cHouse::updateGroups(shop.houses, 5);
    cHouse::updateGroups(shop.houses, 5);
    EXPECT_TRUE(offered(tower));
    EXPECT_FALSE(picturesShown(tower));
    tower->hovered();
    EXPECT_TRUE(picturesShown(tower));
    EXPECT_TRUE(tower->isBlinking());
    tower->setBuilt();
    tower->update(true);
    EXPECT_TRUE(picturesShown(tower));
    EXPECT_FALSE(offered(tower));
}

TEST_F(HouseTest, AGroupStaysOfferedUntilAllOfItStands)
{
    // Two colours available: a new group holds at most two houses.
    cHouse* a = add(houseXml(0, 0));
    cHouse* b = add(houseXml(0, 1));
    cHouse* c = add(houseXml(0, 0));
    EXPECT_EQ(cHouse::updateGroups(shop.houses, 5), 2u);
    EXPECT_TRUE(offered(a) && offered(b));
    EXPECT_FALSE(offered(c));
    a->setBuilt();
    EXPECT_EQ(cHouse::updateGroups(shop.houses, 5), 1u);
    EXPECT_TRUE(offered(b));
    EXPECT_FALSE(offered(c));
    b->setBuilt();
    EXPECT_EQ(cHouse::updateGroups(shop.houses, 5), 0u);
    EXPECT_EQ(cHouse::updateGroups(shop.houses, 5), 1u);
    EXPECT_TRUE(offered(c));
    // The limit of the layout caps the group too.
    EXPECT_TRUE(world.player().getHouseGrupped(2));
}

TEST_F(HouseTest, SelectedHousesBlinkOneSecondEachWay)
{
    cHouse* cottage = add(houseXml(0, 0));
    cHouse::updateGroups(shop.houses, 5);
    cottage->hovered();
    world.step(0.5f);
    cottage->process();
    // A cottage fades out first.
    EXPECT_FLOAT_EQ(cottage->getBlinkAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(cottage->getPictures().front()->getAlpha(), 0.5f);
    cottage->process();
    EXPECT_FLOAT_EQ(cottage->getBlinkAlpha(), 0.0f);
    cottage->process(); // past the half: the direction turns, the alpha stays
    EXPECT_FLOAT_EQ(cottage->getBlinkAlpha(), 0.0f);
    cottage->process();
    EXPECT_FLOAT_EQ(cottage->getBlinkAlpha(), 0.5f);
    cottage->unhovered();
    EXPECT_FALSE(cottage->isBlinking());
    EXPECT_FLOAT_EQ(cottage->getPictures().front()->getAlpha(), 1.0f);
}

TEST_F(HouseTest, TheUnlockPanelOpensExactlyWhenTheNeededHousesStand)
{
    // Colour 1, level 1, upgrade 1 needs two houses in the shipped table; colour 0's level 0 upgrade 1 none.
    cHouse* first = add(houseXml(0, 1, 0, 10, 1, 1));
    cHouse* second = add(houseXml(0, 1, 0, 10, 1, 1));
    cHouse* other = add(houseXml(0, 0, 0, 10, 0, 1));
    first->build();
    EXPECT_TRUE(shop.unlockPanels.empty());
    other->build();
    EXPECT_TRUE(shop.unlockPanels.empty());
    second->build();
    EXPECT_EQ(shop.unlockPanels, std::vector<UInt>{1});
    EXPECT_TRUE(world.player().getHouseBuilded(0));
    EXPECT_FALSE(world.player().getHouseGrupped(0));
}

TEST_F(HouseTest, ARequiredHouseThatDoesNotExistIsNoRequirement)
{
    cHouse* house = add(houseXml(0, 0, 9));
    cHouse::updateGroups(shop.houses, 5);
    EXPECT_TRUE(offered(house));
    EXPECT_NE(world.base.syslog().find("needs house 9, which does not exist"), String::npos);
}

TEST(HouseEffectsTest, TheBackEffectsRunWhileTheHouseStandsAndStopWhenItNoLongerDoes)
{
    cShopWorld world(tShopFiles(), false, true);
    cTestShopScreen shop;
    world.player().setItemAvailable(0, 0, true);
    auto* house = new cHouse(nullptr, 0);
    shop.houses.push_back(house);
    const std::unique_ptr<cXML> node = shopXml(
        R"(<House Visible="1" Enable="1" position="100,100" size="96,96" HouseType="0" HouseColor="0" HouseLevel="0" )"
        R"(HouseUpgrade="1" HouseStarsCost="10" numberString="1"><Pictures><P Visible="1" Picture="pixel.png"/>)"
        R"(</Pictures><BackNova><Dust Visible="1" Enable="1" nova_file="Effects/ElementSoul0.nova"/></BackNova>)"
        R"(</House>)");
    house->loadXML(node.get());
    ASSERT_EQ(house->getBackNovas().size(), 1u);
    Engine::cNovaEffect* dust = house->getBackNovas().front();
    ASSERT_NE(dust->getEmitter(), nullptr);
    house->update(true);
    EXPECT_FALSE(dust->isStarted()) << "a house not built shows no back effects";
    house->setBuilt();
    house->update(false);
    EXPECT_TRUE(dust->isStarted());
    // The player's progress is reset: the house no longer stands, and its back effects stop.
    world.player().setHouseBuilded(0, false);
    house->updateHouseBuilded();
    house->update(true);
    EXPECT_FALSE(dust->isStarted());
    delete house;
}
