/*
 * Tests the shop's upgrade medal, a button loaded from XML. It collects its background elements
 * and gem sockets into one part list. It shows gems up to an upgrade count, pulses when opened,
 * has a round hit area and passes socket clicks to a callback. Each fixture test builds a medal
 * with tag 2 from the inline layout next to a test shop screen, whose layer receives the copies of
 * the gem effects. The last two tests load the shipped scroll instead.
 */
#include "src/Shop/cUpgradeMedal.h"

#include "engine/Ui/cBorder.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/src/Shop/ShopWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{

// Background A sits 10 to the right of the medal, so its part offset is (10, 0). B and C differ in
// their slice sizes, which decides whether each becomes a border or a picture. Only S0 carries its
// own Gem and LockPicture nodes.
const char* medalXml = R"(<Button Visible="1" Enable="1" position="100,100" size="80,80" frame_selected="3"
    anim_columns="4" anim_rows="1" frames_count="4" frame_normal="0" frame_hover="1" frame_pressed="2">
  <OpenAnimation Amplitude="0.5" Level="1" Phi="0" Tetta="1" Time="0.5"/>
  <Background>
    <A Visible="1" position="110,100" size="20,20" anim_columns="4" anim_rows="0"/>
    <B Visible="1" position="100,120" size="40,10" sliceTopLeft="12,12"/>
    <C Visible="1" position="100,80" size="10,10" sliceTopLeft="0.5,0.9"/>
  </Background>
  <Sockets>
    <S0 Visible="1" Enable="1" position="80,140" size="20,20"><Gem Visible="1"/><LockPicture Visible="1"/></S0>
    <S1 Visible="1" Enable="1" position="100,140" size="20,20"/>
    <S2 Visible="1" Enable="1" position="120,140" size="20,20"/>
  </Sockets>
</Button>)";

class UpgradeMedalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        medal = new cUpgradeMedal(nullptr);
        // The tag set here is what every socket reports through getMedalTag and what the click
        // callback receives as its first argument.
        medal->setTag(2);
        document = shopXml(medalXml);
        medal->loadXML(document.get());
    }
    void TearDown() override { delete medal; }

    // One entry per socket, in load order: true when the gem is visible and the empty-socket glow
    // is hidden.
    std::vector<Bool> gems() const
    {
        std::vector<Bool> shown;
        for (const cUpgradeMedal::cSocket* socket : medal->getSockets())
            shown.push_back(socket->getGem()->isOwnVisible() && !socket->getEmptyEffect()->isOwnVisible());
        return shown;
    }

    cShopWorld world;
    // The test shop screen whose layer collects the effect copies made by openGem.
    cTestShopScreen shop;
    cUpgradeMedal* medal = nullptr;
    std::unique_ptr<cXML> document;
};

void recordSocket(Int medalTag, Int socketTag);
// Both start at -1 and are written only by the callback, so -1 means the callback never ran.
Int lastMedal = -1, lastSocket = -1;
void recordSocket(Int medalTag, Int socketTag)
{
    lastMedal = medalTag;
    lastSocket = socketTag;
}

} // namespace

TEST_F(UpgradeMedalTest, LoadsItsPartsAndSockets)
{
    ASSERT_EQ(medal->getSockets().size(), 3u);
    EXPECT_EQ(medal->getSockets()[1]->getMedalTag(), 2);
    EXPECT_EQ(medal->getSockets()[1]->getIndex(), 1);
    // S0's layout marks its lock picture visible, yet after loading it is hidden.
    EXPECT_FALSE(medal->getSockets()[0]->getLockPicture()->isOwnVisible());
    // The medal, three background elements and three sockets, in load order.
    ASSERT_EQ(medal->getParts().size(), 7u);
    auto part = medal->getParts().begin();
    EXPECT_EQ(part->control, medal);
    ++part;
    EXPECT_EQ(dynamic_cast<cBorder*>(part->control), nullptr); // a grid with a zero row count: a picture
    EXPECT_EQ(part->offset, Vector2(10, 0));
    ++part;
    EXPECT_NE(dynamic_cast<cBorder*>(part->control), nullptr); // slices of 12 pixels: a nine-slice border
    ++part;
    EXPECT_EQ(dynamic_cast<cBorder*>(part->control), nullptr); // slices that truncate to 0: a picture
    EXPECT_EQ(medal->getSocket(3), nullptr);
}

TEST_F(UpgradeMedalTest, GemRules)
{
    // setUpgrade(n) shows gems in the first n sockets. A value above the socket count is refused
    // and keeps the previous upgrade.
    medal->setUpgrade(0);
    EXPECT_EQ(gems(), (std::vector<Bool>{false, false, false}));
    medal->setUpgrade(2);
    EXPECT_EQ(gems(), (std::vector<Bool>{true, true, false}));
    medal->setUpgrade(4); // beyond the sockets: nothing changes
    EXPECT_EQ(medal->getUpgrade(), 2u);
    EXPECT_EQ(gems(), (std::vector<Bool>{true, true, false}));
    medal->setUpgrade(3);
    EXPECT_EQ(gems(), (std::vector<Bool>{true, true, true}));

    // Opening: with two gems shown, n = 3 opens socket 2 only; n = 2 opens none. The effect copies go to the shop.
    medal->setUpgrade(2);
    const size_t before = shop.layer->getChildren().size();
    medal->openGem(2);
    EXPECT_EQ(shop.layer->getChildren().size(), before);
    medal->openGem(3);
    EXPECT_EQ(shop.layer->getChildren().size(), before + 1);
    EXPECT_FALSE(medal->getSockets()[2]->getEmptyEffect()->isOwnVisible());
    // Opening the same socket again adds a second copy. openGem(4) reaches past the three sockets
    // and adds none.
    medal->openGem(3);
    EXPECT_EQ(shop.layer->getChildren().size(), before + 2);
    medal->openGem(4);
    EXPECT_EQ(shop.layer->getChildren().size(), before + 2);
    // The test deletes the copies itself. It first copies the layer's list, so the loop does not
    // iterate the container it deletes from.
    for (cView* effect : std::vector<cView*>(shop.layer->getChildren().begin(), shop.layer->getChildren().end()))
        delete effect;
}

TEST_F(UpgradeMedalTest, SelectionShowsItsFrameInEveryState)
{
    medal->setSelected(true);
    // frame_selected (3) overrides the normal, hover and pressed frames (0, 1, 2).
    for (eButtonState state : {BS_NORMAL, BS_HOVER, BS_PRESSED})
    {
        medal->setState(state);
        EXPECT_EQ(medal->getAnimFrame(), 3u);
    }
    medal->setSelected(false);
    // Once deselected, the state left from the loop, pressed, gives frame_pressed, 2.
    EXPECT_EQ(medal->getAnimFrame(), 2u);
}

TEST_F(UpgradeMedalTest, ThePulseScalesEveryPartAboutTheMedal)
{
    // At half scale, part A shrinks from 20 to 10 and its offset from 10 to 5, so it sits at 105.
    // The medal shrinks from 80 to 40 and keeps its position as the anchor.
    medal->setScale(0.5f);
    auto part = std::next(medal->getParts().begin());
    EXPECT_EQ(part->control->getSize(), Vector2(10, 10));
    EXPECT_EQ(part->control->getPosition(), Vector2(105, 100));
    EXPECT_EQ(medal->getSize(), Vector2(40, 40));
    EXPECT_EQ(medal->getPosition(), Vector2(100, 100));
    medal->setScale(1);
    EXPECT_EQ(part->control->getPosition(), Vector2(110, 100));

    // 0.5 sin(2 pi t) + 1 for half a second, stepped by 0.125 s: the first value at t = 0.125, the last at 0.5.
    medal->hide();
    // On a hidden medal, openMedal shows it and starts the pulse from the OpenAnimation node.
    medal->openMedal();
    EXPECT_TRUE(medal->isOwnVisible());
    world.step(0.125f);
    std::vector<Float> scales;
    for (Int i = 0; i < 5; ++i)
    {
        medal->process();
        // The scale is read back from the width against the loaded 80. For example, t = 0.25 gives
        // 0.5 sin(pi/2) + 1 = 1.5, which is 120 pixels.
        scales.push_back(medal->getSize().x / 80);
    }
    const Float half = 0.5f * std::sin(3.1415927f / 4);
    EXPECT_NEAR(scales[0], 1 + half, 1e-4);
    EXPECT_NEAR(scales[1], 1.5f, 1e-4);
    EXPECT_NEAR(scales[2], 1 + half, 1e-4);
    EXPECT_NEAR(scales[3], 1.0f, 1e-4);
    EXPECT_NEAR(scales[4], 1.0f, 1e-4); // the task has ended and left the last scale
    EXPECT_FALSE(medal->isAnimated());
}

TEST_F(UpgradeMedalTest, AMedalWithoutAPulseJustShows)
{
    cUpgradeMedal plain(nullptr);
    // A layout with neither OpenAnimation nor Sockets.
    std::unique_ptr<cXML> node = shopXml(R"(<Button Visible="0" position="10,10" size="50,50"/>)");
    plain.loadXML(node.get());
    plain.openMedal();
    EXPECT_TRUE(plain.isOwnVisible());
    EXPECT_FALSE(plain.isAnimated());
    EXPECT_EQ(plain.getSize(), Vector2(50, 50));
    // No sockets: only 0 is accepted.
    plain.setUpgrade(1);
    EXPECT_EQ(plain.getUpgrade(), 0u);
}

TEST_F(UpgradeMedalTest, TheRoundHitAreaIncludesItsEdge)
{
    // Width 80: radius 28 about (100, 100).
    EXPECT_TRUE(medal->pointInRound(Vector2(128, 100)));
    // (100, 72) lies exactly 28 away and is accepted. (121, 121) lies about 29.7 away and is
    // refused.
    EXPECT_TRUE(medal->pointInRound(Vector2(100, 72)));
    EXPECT_FALSE(medal->pointInRound(Vector2(128.01f, 100)));
    EXPECT_FALSE(medal->pointInRound(Vector2(121, 121)));
}

TEST_F(UpgradeMedalTest, SocketClicksReachTheCallbackWithBothTags)
{
    // With no callback set, the click reaches nothing.
    cUpgradeMedal::onSocketClick(medal->getSockets()[1]);
    EXPECT_EQ(lastSocket, -1);
    medal->setOnSocketClick(&recordSocket);
    // The callback gets the medal's tag, 2, and the socket's index, 1.
    cUpgradeMedal::onSocketClick(medal->getSockets()[1]);
    EXPECT_EQ(lastMedal, 2);
    EXPECT_EQ(lastSocket, 1);
}

TEST_F(UpgradeMedalTest, TheShippedScrollsGemEffectsRun)
{
    // An effect that is not enabled is never stepped, so it shows nothing: the sockets' glow, the gems' winks and
    // the purchase burst (whose copy keeps the flags) must all be enabled by the shipped scroll.
    iXML* document = cResourceManager::getInstance()->getXML("Shop/Scroll.xml");
    ASSERT_NE(document, nullptr);
    iXML* upgrades = nullptr;
    ASSERT_TRUE(document->get("Upgrades", upgrades));
    Int medals = 0;
    // Six colours with three levels each. Missing nodes are skipped, but the final count of 18
    // requires every one to be present.
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
        {
            iXML* colour = nullptr;
            iXML* level = nullptr;
            iXML* button = nullptr;
            if (!upgrades->get("Color" + std::to_string(c), colour) ||
                !colour->get("Level" + std::to_string(l), level) || !level->get("Button", button))
                continue;
            SCOPED_TRACE("colour " + std::to_string(c) + " level " + std::to_string(l));
            auto* shipped = new cUpgradeMedal(nullptr);
            shipped->loadXML(button);
            ASSERT_FALSE(shipped->getSockets().empty());
            for (const cUpgradeMedal::cSocket* socket : shipped->getSockets())
            {
                EXPECT_TRUE(socket->getEmptyEffect()->isEnabled());
                EXPECT_TRUE(socket->getGem()->getEffect()->isEnabled());
                EXPECT_TRUE(socket->getGem()->getOpenEffect()->isEnabled());
            }
            delete shipped;
            ++medals;
        }
    // The scroll's document is released once every medal has been checked.
    document->release();
    EXPECT_EQ(medals, 18);
}

TEST(UpgradeMedalGemTest, AnOpenedGemsBurstGoesFromTheShopScreenWhenItsLifeEnds)
{
    // The shipped scroll's first medal, with its effects running on the recording device.
    cTestWorld world;
    // Generated data plus the baked effects, so the shipped effect resources load and run on the
    // recording renderer in 0.1 s frames.
    world.writeGeneratedData();
    std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.data() / "Effects",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    world.withRenderer().withFrames(0.1f).start();
    cTestShopScreen shop;
    // The screen the bursts land on is shown and takes part in the frame, as the shop screen does.
    shop.layer->show();
    shop.layer->enable();
    iXML* document = cResourceManager::getInstance()->getXML("Shop/Scroll.xml");
    ASSERT_NE(document, nullptr);
    iXML* button = nullptr;
    iXML* node = nullptr;
    ASSERT_TRUE(document->get("Upgrades", node) && node->get("Color0", node) && node->get("Level0", node) &&
                node->get("Button", button));
    auto medal = std::make_unique<cUpgradeMedal>(nullptr);
    medal->loadXML(button);
    document->release();
    const auto bursts = [&shop] { return shop.layer->getChildren().size(); };

    // On a freshly loaded medal with no gems shown, asking for two opens two sockets. Each one
    // places a started burst copy on the shop's layer.
    medal->openGem(2);
    ASSERT_EQ(bursts(), 2u);
    auto* burst = dynamic_cast<Engine::cNovaEffect*>(*shop.layer->getChildren().begin());
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isStarted());
    const Float life = burst->getLiveTime();
    ASSERT_GT(life, 0.0f);
    // Its life and a frame more: each copy has deleted itself, and the medal's own effects stay.
    world.runFrames(Int(std::ceil(life / 0.1f)) + 2);
    // Objects left to the scavenger are freed before the layer is counted.
    cScavenger::freeAll();
    EXPECT_EQ(bursts(), 0u);
    for (const cUpgradeMedal::cSocket* socket : medal->getSockets())
        EXPECT_NE(socket->getGem()->getOpenEffect(), nullptr);
}
