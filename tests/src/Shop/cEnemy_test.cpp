/*
 * Tests the shop's enemy figure. Each test gets a new shop world with a quarter-second frame step,
 * which loads a small enemy description, and the test drives the enemy by calling its process
 * method once per frame. The cases check how the animation slots are read from the file, sliding
 * between looks, the delayed playlist, the seeded random idle loop, and touch and click handling
 * against the test shop screen. Over the recording sound layer they also check how a lingering
 * voice keeps the idle loop on slot 0. The free callback countEnd and its global counter are
 * shared by all tests, so SetUp resets the counter.
 */
#include "src/Shop/cEnemy.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "tests/src/Shop/ShopWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Slot 0 one look; slot 1 three sliding looks; slot 2 an idle variant; slot 3 a looping look; slot 7 the touch.
const char* enemyXml = R"(<Enemy Visible="1" Enable="1" position="100,100" size="100,100" TouchRectCrop="10">
  <Group0>
    <Animation0 anim_length="0.5" anim_loop="0" position="100,100" size="100,100"/>
    <Animation1 AnimatedMove="1">
      <L0 anim_length="0.5" anim_loop="0" position="0,0" size="100,100"/>
      <L1 anim_length="0.5" anim_loop="0" position="100,0" size="100,100"/>
      <L2 anim_length="0.5" anim_loop="0" position="100,100" size="100,100"/>
    </Animation1>
    <Animation2 AutoIdle="1" anim_length="0.5" anim_loop="0" position="100,100" size="100,100"/>
    <Animation3 Loop="1" anim_length="0.5" anim_loop="0" position="100,100" size="100,100"/>
    <Animation7 anim_length="0.5" anim_loop="0" position="100,100" size="100,100"/>
  </Group0>
</Enemy>)";

// Counts ended animations across every enemy. It is reset in SetUp, and tests that pass no data
// read it instead of a local counter.
Int ended = 0;
// End callback for playAnimation and addToPlaylist. It bumps the global count and, when data is
// given, the Int that data points to, so a test can count one animation's calls on its own.
void countEnd(void* data)
{
    ++ended;
    if (data != nullptr)
        ++*static_cast<Int*>(data);
}

class EnemyTest : public ::testing::Test
{
protected:
    // The world writes enemyXml under the very name the enemy loads, before the parts start.
    EnemyTest() : world(tShopFiles{{"Shop/TestEnemy.xml", enemyXml}}) {}
    void SetUp() override
    {
        ended = 0;
        // With a 0.25 s step, a 0.5 s look lasts two frames; the sliding and playlist expectations
        // below depend on this.
        world.step(0.25f);
        // The enemy has no parent and is deleted in TearDown, which runs before the fixture's
        // members, the world among them, are destroyed.
        enemy = new cEnemy(nullptr, "Shop/TestEnemy.xml");
    }
    void TearDown() override { delete enemy; }
    // Calls process once per frame, so count frames cover count times the step set in SetUp.
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            enemy->process();
    }

    cShopWorld world;
    cTestShopScreen shop;
    cEnemy* enemy = nullptr;
};

} // namespace

TEST_F(EnemyTest, ReadsItsGroupAndFailsOnAMissingOne)
{
    // Before anything plays, the current slot reads 8, past every slot 0 to 7 the group has. Only
    // slot 2 carries AutoIdle, and slot 4, absent from the file, reads as not present.
    EXPECT_EQ(enemy->getCurrentAnimation(), 8u);
    EXPECT_EQ(enemy->getAutoIdle(), std::vector<Int>{2});
    EXPECT_EQ(enemy->getAnimations()[1].frames.size(), 3u);
    EXPECT_EQ(enemy->getAnimations()[0].frames.size(), 1u);
    EXPECT_FALSE(enemy->getAnimations()[4].present);
    EXPECT_FLOAT_EQ(enemy->getTouchRectCrop(), 10);
    // The file has no Group1, so reloading must throw a cTrace whose first line names the missing
    // group.
    enemy->setGroup(1);
    try
    {
        enemy->loadXML(String("Shop/TestEnemy.xml"));
        ADD_FAILURE() << "no failure";
    }
    catch (const Engine::cTrace& error)
    {
        EXPECT_EQ(error.substr(0, error.find('\n')), "Group1 not found!");
    }
}

TEST_F(EnemyTest, StepsThroughItsLooksSlidingAndCallsItsCallbackOnce)
{
    Int calls = 0;
    // Passing calls as data counts this animation's callbacks apart from the global counter.
    enemy->playAnimation(1, &countEnd, &calls);
    EXPECT_EQ(enemy->getCurrentAnimation(), 1u);
    // Playing slot 1 puts the enemy straight at its first look, (0,0).
    EXPECT_EQ(enemy->getPosition(), Vector2(0, 0));
    // A 0.5 s look over 0.25 s frames moves half the way per frame, so going from (0,0) to (100,0)
    // takes two frames.
    frames(1);
    EXPECT_EQ(enemy->getPosition(), Vector2(50, 0)); // halfway to the next look
    frames(1);
    EXPECT_EQ(enemy->getPosition(), Vector2(100, 0));
    Int frame = 0;
    // The look index can still read 0 after the slide has arrived, so the loop waits up to 20
    // frames for it to turn to look 1.
    for (; frame < 20 && enemy->getAnimations()[1].frame == 0; ++frame)
        frames(1);
    EXPECT_EQ(enemy->getAnimations()[1].frame, 1u);
    EXPECT_EQ(enemy->getPosition(), Vector2(100, 0));
    frames(1);
    EXPECT_EQ(enemy->getPosition(), Vector2(100, 50));
    frames(30);
    // The last look does not move, and the callback ran once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(enemy->getPosition(), Vector2(100, 100));
    // PlayAnimation is the public flag that drops once a non-looping animation has played to its
    // end.
    EXPECT_FALSE(enemy->PlayAnimation);
}

TEST_F(EnemyTest, ALoopingAnimationRestartsAndAOneLookAnimationEndsAtOnce)
{
    // Slot 3 has Loop set, so after 30 frames (7.5 s, far past its 0.5 s look) it is still current
    // and playing.
    enemy->playAnimation(3, nullptr, nullptr);
    frames(30);
    EXPECT_EQ(enemy->getCurrentAnimation(), 3u);
    EXPECT_TRUE(enemy->PlayAnimation);
    // No data is passed here, so only the global counter sees this end.
    enemy->playAnimation(0, &countEnd, nullptr);
    Int frame = 0;
    for (; frame < 10 && ended == 0; ++frame)
        frames(1);
    EXPECT_EQ(ended, 1);
    // A single 0.5 s look ends within three 0.25 s frames.
    EXPECT_LE(frame, 3);
}

TEST_F(EnemyTest, ThePlaylistStartsItemsAfterTheirDelays)
{
    Int calls = 0;
    enemy->playAnimation(3, nullptr, nullptr);
    // These items are queued while slot 3 is still looping; each one starts after its delay,
    // without waiting for slot 3 to end.
    enemy->addToPlaylist(0, 1.0f, nullptr, nullptr);
    enemy->addToPlaylist(2, 0.5f, nullptr, nullptr);
    enemy->addToPlaylist(5, 0.0f, &countEnd, &calls); // a slot the group does not have
    std::vector<UInt> played;
    for (Int i = 0; i < 8; ++i)
    {
        frames(1);
        played.push_back(enemy->getCurrentAnimation());
    }
    // 1 s after the first was added (frame 4), 0.5 s after that (frame 6); the missing slot shows the base look.
    EXPECT_EQ(played, (std::vector<UInt>{3, 3, 3, 0, 0, 2, 2, 2}));
    // The missing slot leaves the playlist without running its callback, and the enemy stays at
    // its base position.
    EXPECT_TRUE(enemy->getPlaylist().empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(enemy->getPosition(), Vector2(100, 100));
}

TEST_F(EnemyTest, TheIdleLoopMixesAnimationZeroWithItsVariants)
{
    // Seed 7 fixes the random run, so the slot order and the idle count checked below repeat on
    // every run.
    Engine::srand(7);
    enemy->playNormal(true);
    std::vector<UInt> played{enemy->getCurrentAnimation()};
    for (Int i = 0; i < 2; ++i)
    {
        // nextPlayNormal is static and is given null, yet this enemy's current slot changes.
        cEnemy::nextPlayNormal(nullptr);
        played.push_back(enemy->getCurrentAnimation());
    }
    EXPECT_EQ(played, (std::vector<UInt>{0, 0, 2}));
    // The number of plain idles before the next variant lies between 1 and 6.
    EXPECT_GE(enemy->getNormalCount(), 1);
    EXPECT_LE(enemy->getNormalCount(), 6);
    const Int count = enemy->getNormalCount();
    // After exactly that many turns on slot 0, the next turn plays the variant, slot 2.
    for (Int i = 0; i < count; ++i)
    {
        cEnemy::nextPlayNormal(nullptr);
        EXPECT_EQ(enemy->getCurrentAnimation(), 0u);
    }
    cEnemy::nextPlayNormal(nullptr);
    EXPECT_EQ(enemy->getCurrentAnimation(), 2u);
}

TEST(EnemyIdleTest, WithoutVariantsTheIdleLoopKeepsToAnimationZero)
{
    // Only slot 0 exists and no slot carries AutoIdle, so playNormal can pick nothing else,
    // whatever its argument.
    cShopWorld world(tShopFiles{{"Shop/Plain.xml", R"(<Enemy><Group0><Animation0 anim_loop="0"/></Group0></Enemy>)"}});
    cEnemy enemy(nullptr, "Shop/Plain.xml");
    for (Int i = 0; i < 10; ++i)
    {
        enemy.playNormal(false);
        EXPECT_EQ(enemy.getCurrentAnimation(), 0u);
    }
}

TEST_F(EnemyTest, ATouchInsideTheCroppedRectanglePlaysTheReaction)
{
    struct sCase
    {
        Vector2 cursor;
        Bool touched;
    };
    // Position (100, 100), size 100, crop 10: x and y from 60 up to, not including, 140.
    for (const sCase& row : {sCase{{60, 60}, true}, sCase{{139.9f, 139.9f}, true}, sCase{{140, 100}, false},
                             sCase{{100, 140}, false}, sCase{{59.9f, 100}, false}})
    {
        SCOPED_TRACE(testing::Message() << row.cursor.x << "," << row.cursor.y);
        // Each row starts idle on slot 0, because a reaction plays only from the idle look.
        enemy->playAnimation(0, nullptr, nullptr);
        // Writes the shared cursor through the reference cLogic returns; clicked tests this
        // position.
        cLogic::getInstance()->getCursorPosition() = row.cursor;
        enemy->clicked();
        EXPECT_EQ(enemy->getCurrentAnimation(), row.touched ? 7u : 0u);
    }
    // Not idle: a click counts but plays nothing.
    enemy->playAnimation(1, nullptr, nullptr);
    cLogic::getInstance()->getCursorPosition() = Vector2(100, 100);
    // A click while slot 1 plays still raises the player's click count.
    const UInt before = world.player().getEnemyClickCount();
    enemy->clicked();
    EXPECT_EQ(enemy->getCurrentAnimation(), 1u);
    EXPECT_EQ(world.player().getEnemyClickCount(), before + 1);
}

TEST_F(EnemyTest, ClicksAreCountedAndAskForTipsAtTheirCounts)
{
    struct sCase
    {
        UInt count;
        const char* tip;
    };
    // The count is set before each click. The tip asked for depends on that count: the first tip
    // for 0 and 2, none for 3, a tip each for 10 and 1000, the 100 tip for both 100 and 900, and
    // none for 1050. Every click raises the count by one.
    for (const sCase& row :
         {sCase{0, "Tip_CLICK_ENEMY"}, sCase{2, "Tip_CLICK_ENEMY"}, sCase{3, nullptr}, sCase{10, "Tip_CLICK_ENEMY_10"},
          sCase{100, "Tip_CLICK_ENEMY_100"}, sCase{900, "Tip_CLICK_ENEMY_100"}, sCase{1000, "Tip_CLICK_ENEMY_1000"},
          sCase{1050, nullptr}})
    {
        SCOPED_TRACE(row.count);
        shop.tips.clear();
        world.player().setEnemyClickCount(row.count);
        enemy->clicked();
        EXPECT_EQ(shop.tips, row.tip ? std::vector<String>{row.tip} : std::vector<String>{});
        EXPECT_EQ(world.player().getEnemyClickCount(), row.count + 1);
    }
    // A disabled screen or an open unlock panel: neither asked nor counted.
    shop.tips.clear();
    world.player().setEnemyClickCount(0);
    shop.enabled = false;
    enemy->clicked();
    shop.enabled = true;
    // Constructing the panel leaves it open for the next click; it is deleted right away.
    auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", 0, -1);
    enemy->clicked();
    delete panel;
    EXPECT_TRUE(shop.tips.empty());
    // Neither click raised the count from 0 or asked for a tip.
    EXPECT_EQ(world.player().getEnemyClickCount(), 0u);
}

namespace
{

// The test enemy over the sound layer's recording form, with a table of named sounds.
class EnemyVoiceTest : public ::testing::Test
{
protected:
    // The sound table defaults to the shipped file. The world's second flag turns on the recording
    // sound layer.
    explicit EnemyVoiceTest(const String& sounds = shopDataFile("Sounds/GameSounds.xml"))
        : world(tShopFiles{{"Shop/TestEnemy.xml", enemyXml}, {"Sounds/GameSounds.xml", sounds}}, true)
    {
    }
    void SetUp() override
    {
        // Seed 7 is set before the enemy exists, fixing the idle order these tests expect.
        Engine::srand(7);
        enemy = std::make_unique<cEnemy>(nullptr, "Shop/TestEnemy.xml");
    }
    // The enemy is released here, before the world's destructor deletes the game sounds and the
    // sound manager.
    void TearDown() override { enemy.reset(); }

    // The slots the idle loop plays over the given number of its turns.
    std::vector<UInt> idle(Int turns)
    {
        std::vector<UInt> played;
        for (Int i = 0; i < turns; ++i)
        {
            cEnemy::nextPlayNormal(nullptr);
            played.push_back(enemy->getCurrentAnimation());
        }
        return played;
    }

    cShopWorld world;
    std::unique_ptr<cEnemy> enemy;
};

// A table that gives the plain idle (slot 0) a voice.
class VoicedIdleTest : public EnemyVoiceTest
{
protected:
    VoicedIdleTest()
        : EnemyVoiceTest(R"(<GameSounds><EnemyAnimation1>Sounds/EnemyAnimation2.wav</EnemyAnimation1></GameSounds>)")
    {
    }
};

} // namespace

TEST_F(EnemyVoiceTest, TheShippedVoiceSpeaksOnlyInTheReactionSoTheIdleLoopMixesInItsVariants)
{
    enemy->playNormal(true);
    EXPECT_EQ(enemy->getCurrentAnimation(), 0u);
    EXPECT_EQ(enemy->getVoice(), nullptr);
    // Two plain idles, then the variant: no voice holds the enemy back.
    EXPECT_EQ(idle(2), (std::vector<UInt>{0, 2}));
    EXPECT_EQ(enemy->getVoice(), nullptr);
    // A touch stays silent beside its click cue.
    enemy->playTouch();
    EXPECT_EQ(enemy->getCurrentAnimation(), 7u);
    EXPECT_EQ(enemy->getVoice(), nullptr);
    // The reaction speaks; the voice it leaves keeps the idle loop on the plain idle, its count running below 0.
    world.base.trace().clear();
    enemy->playAnimation(1, nullptr, nullptr);
    ASSERT_NE(enemy->getVoice(), nullptr);
    // Slot 1 plays the sound named EnemyAnimation2; the sound names run one above the slot
    // numbers.
    EXPECT_EQ(world.base.trace().lines(Engine::traceChannel::sound), std::vector<String>{"EnemyAnimation2"});
    // While the voice lasts, all 12 turns stay on slot 0.
    EXPECT_EQ(idle(12), std::vector<UInt>(12, 0u));
    EXPECT_LT(enemy->getNormalCount(), 0);
    // The shop's reset releases the voice; the loop mixes again, starting over from a count of 1 to 6.
    enemy->playNormal(true);
    EXPECT_EQ(enemy->getVoice(), nullptr);
    std::vector<UInt> after = idle(8);
    // The fresh count is at most 6, so eight turns must include at least one variant.
    EXPECT_NE(std::find(after.begin(), after.end(), 2u), after.end());
}

TEST_F(VoicedIdleTest, AVoicedPlainIdleWouldKeepTheEnemyOnItForGood)
{
    enemy->playNormal(true);
    ASSERT_NE(enemy->getVoice(), nullptr);
    // Here slot 0 itself holds the voice, so the loop never leaves it and the voice is still held
    // after 12 turns.
    EXPECT_EQ(idle(12), std::vector<UInt>(12, 0u));
    EXPECT_LT(enemy->getNormalCount(), 0);
    EXPECT_NE(enemy->getVoice(), nullptr);
}
