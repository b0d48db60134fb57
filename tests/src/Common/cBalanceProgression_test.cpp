/*
 * Checks cBalance's progression rules against a player inside a cBalanceWorld. Medals move the
 * difficulty and the run counters, stars build stages, closing acts unlocks colours, finished
 * levels reach the profile file, lookups clamp, and a profile without a player is left untouched.
 * The random stage of the finished story is also checked. The helper act() writes an act's XML
 * attributes and stage lines, and each table case loads its own world, then runs its before,
 * action and check steps in that order.
 */
#include "src/Common/cBalance.h"

#include "engine/core/Random.h"
#include "tests/src/Common/BalanceWorld.h"

#include <functional>

namespace
{

using P = cProfile::eProp;

// An act of stages needing the given stars each, with a difficulty range.
sActXml act(std::vector<ULong> needs, UInt minDifficulty = 0, UInt range = 0)
{
    // Example: act({100}, 2, 3) gives the attributes minDifficulty="2" rangeDifficulty="3" and one
    // stage line needStars="100".
    sActXml result;
    result.attributes =
        "minDifficulty=\"" + std::to_string(minDifficulty) + "\" rangeDifficulty=\"" + std::to_string(range) + "\"";
    // Cleared so the act holds only the stages given here, whatever the struct starts with.
    result.stages.clear();
    for (ULong need : needs)
        result.stages.push_back("needStars=\"" + std::to_string(need) + "\"");
    return result;
}

// Four acts, as the game has, each of three stages of 100 stars; act k's minimum difficulty is 2k.
std::vector<sActXml> fourActs()
{
    // Act k's minimum difficulty is 0, 2, 4 or 6, and with a range of 2 its maximum is two higher.
    return {act({100, 100, 100}, 0, 2), act({100, 100, 100}, 2, 2), act({100, 100, 100}, 4, 2),
            act({100, 100, 100}, 6, 2)};
}

} // namespace

TEST(BalanceProgression, ScenariosOverAPlayer)
{
    struct sCase
    {
        String name;
        std::vector<sActXml> acts;
        std::function<void(cPlayer&)> before;
        std::function<void(cBalance&)> action;
        std::function<void(cPlayer&, cBalance&)> check;
    };
    const sCase cases[] = {
        {"gold three times, then silver",
         {act({1000}, 0, 2)},
         [](cPlayer&) {},
         [](cBalance& b) {
             // The last argument is the medal: 3 gold, 2 silver, 1 bronze and 0 none, judging by
             // the counters checked below.
             for (int i = 0; i < 3; ++i)
                 b.completeLevel(10, 5, 3);
         },
         [](cPlayer& p, cBalance& b) {
             EXPECT_EQ(p.getGoldGamesCount(), 3u);
             // 0 -> 1 -> 2, then held at pi_MinDifficulty + range.
             EXPECT_EQ(p.getDifficulty(), 2u);
             // Three levels of 10 scores and 5 stars each give 30 and 15.
             EXPECT_EQ(p.getScores(), 30u);
             EXPECT_EQ(p.getStars(), 15u);
             EXPECT_EQ(p.getLevelsComplete(), 3u);
             // A silver breaks the gold run but leaves the difficulty where it was.
             b.completeLevel(0, 0, 2);
             EXPECT_EQ(p.getGoldGamesCount(), 0u);
             EXPECT_EQ(p.getSilverGamesCount(), 1u);
             EXPECT_EQ(p.getDifficulty(), 2u);
         }},
        {"bronze and no medal reset the difficulty and the runs",
         {act({1000}, 1, 3)},
         [](cPlayer& p) {
             p.setDifficulty(3);
             p.setSilverGamesCount(4);
         },
         [](cBalance& b) {
             // From difficulty 3 in an act whose minimum is 1, bronze drops the difficulty back to
             // 1 and clears the silver run.
             b.completeLevel(0, 0, 1);
             b.completeLevel(0, 0, 1);
         },
         [](cPlayer& p, cBalance& b) {
             EXPECT_EQ(p.getBronzeGamesCount(), 2u);
             EXPECT_EQ(p.getSilverGamesCount(), 0u);
             EXPECT_EQ(p.getDifficulty(), 1u);
             p.setDifficulty(3);
             // A level without a medal resets just as bronze does.
             b.completeLevel(0, 0, 0);
             EXPECT_EQ(p.getBronzeGamesCount(), 0u);
             EXPECT_EQ(p.getDifficulty(), 1u);
         }},
        {"incDifficulty starts at the act's minimum and stops at its maximum",
         {act({100}, 2, 3)},
         [](cPlayer& p) { p.setMinDifficulty(2); },
         [](cBalance& b) { b.incDifficulty(); },
         [](cPlayer& p, cBalance& b) {
             // From 0 the first step lands on the minimum of 2, not on 1.
             EXPECT_EQ(p.getDifficulty(), 2u);
             p.setDifficulty(5);
             // 5 is the minimum 2 plus the range 3, so the step is refused.
             b.incDifficulty();
             EXPECT_EQ(p.getDifficulty(), 5u);
             // Unsigned steps: the highest value wraps to 0 and is raised to the minimum.
             p.setDifficulty(0xFFFFFFFFu);
             b.incDifficulty();
             EXPECT_EQ(p.getDifficulty(), 2u);
             b.resetDifficulty();
             EXPECT_EQ(p.getDifficulty(), 2u);
             EXPECT_EQ(b.getActMaximumDifficulty(), 5u);
         }},
        {"250 stars over stages of 100 with 40 earned build two stages and leave 90",
         {act({100, 100, 100})},
         [](cPlayer& p) { p.setEarnedStars(40); },
         [](cBalance& b) { b.completeLevel(0, 250, 1); },
         [](cPlayer& p, cBalance& b) {
             // 40 earned plus 250 is 290. Two stages of 100 are built, stage 0 becomes 2, and 90
             // is left because the third stage needs 100.
             EXPECT_EQ(p.getCurrentStage(), 2u);
             EXPECT_EQ(p.getEarnedStars(), 90u);
             EXPECT_EQ(p.getStars(), 250u);
             EXPECT_TRUE(b.stageCompleted);
             EXPECT_FALSE(b.actFinished);
         }},
        {"with every stage built a level still takes the last stage's price",
         {act({100, 100, 100})},
         [](cPlayer& p) {
             p.setCurrentStage(3);
             p.setEarnedStars(50);
         },
         [](cBalance& b) { b.completeLevel(0, 100, 1); },
         [](cPlayer& p, cBalance& b) {
             // 50 plus 100, less the last stage's 100, leaves 50, and the stage index stays at 3.
             EXPECT_EQ(p.getEarnedStars(), 50u);
             EXPECT_EQ(p.getCurrentStage(), 3u);
             EXPECT_TRUE(b.actFinished);
         }},
        {"the last stage of an act holds the rest until the act is closed",
         {act({100, 100, 100}), act({60, 60, 60})},
         [](cPlayer& p) { p.setCurrentStage(2); },
         [](cBalance& b) { b.completeLevel(0, 230, 3); },
         [](cPlayer& p, cBalance& b) {
             // The last stage's 100 is paid, leaving 130 held, and the stage moves to 3.
             EXPECT_EQ(p.getCurrentStage(), 3u);
             EXPECT_EQ(p.getEarnedStars(), 130u);
             EXPECT_TRUE(b.actFinished);
             b.completeAct();
             // The 130 held is spent on act 1's stages of 60: two are built, stage 2, and 10 is
             // left.
             EXPECT_EQ(p.getCurrentAct(), 1u);
             EXPECT_EQ(p.getCurrentStage(), 2u);
             EXPECT_EQ(p.getEarnedStars(), 10u);
             EXPECT_TRUE(b.actFinished);
         }},
        {"closing act 1 unlocks colour 3 and sets both difficulties", fourActs(),
         [](cPlayer& p) {
             p.setCurrentAct(1);
             p.setCurrentStage(3);
             p.setItemUpgrade(3, 0, 2);
         },
         [](cBalance& b) { b.completeAct(); },
         [](cPlayer& p, cBalance&) {
             // Act 2's minimum is 4, so both the minimum and the current difficulty are set to 4.
             EXPECT_TRUE(p.getActComplete(1));
             EXPECT_EQ(p.getCurrentAct(), 2u);
             EXPECT_EQ(p.getCurrentStage(), 0u);
             EXPECT_TRUE(p.getItemAvailable(3, 0));
             EXPECT_TRUE(p.getItemUpgraded(3, 0));
             // The colour's upgrade level goes from 2 back to 0 when the act unlocks it.
             EXPECT_EQ(p.getItemUpgrade(3, 0), 0u);
             EXPECT_FALSE(p.getItemAvailable(5, 0));
             EXPECT_EQ(p.getMinDifficulty(), 4u);
             EXPECT_EQ(p.getDifficulty(), 4u);
             EXPECT_FALSE(p.getStoryComplete());
         }},
        {"acts 1 and 3 unlock colours 0 and 5", fourActs(), [](cPlayer&) {}, [](cBalance& b) { b.completeAct(); },
         [](cPlayer& p, cBalance& b) {
             // Indices 0 and 2 are the first and third acts.
             EXPECT_TRUE(p.getItemAvailable(0, 0));
             p.setCurrentAct(2);
             b.completeAct();
             EXPECT_TRUE(p.getItemAvailable(5, 0));
             EXPECT_TRUE(p.getItemUpgraded(5, 0));
         }},
        {"closing the last act completes the story and plays random stages", fourActs(),
         [](cPlayer& p) {
             p.setCurrentAct(3);
             p.setEarnedStars(500);
         },
         [](cBalance& b) { b.completeAct(); },
         [](cPlayer& p, cBalance& b) {
             EXPECT_TRUE(p.getStoryComplete());
             EXPECT_TRUE(p.getActComplete(3));
             // The act index moves past the last act, and act lookups clamp back to act 3.
             EXPECT_EQ(p.getCurrentAct(), 4u);
             EXPECT_EQ(p.getEarnedStars(), 500u);
             EXPECT_EQ(&b.getActData(b.getCurrentAct()), &b.getActData(3));
             // After the story, randomStage picks the stage of act 3 and the stage argument is not
             // used. 10 clamps to the last stage, 2, and -3 clamps to 0.
             b.randomStage = 1;
             EXPECT_EQ(&b.getStageData(4, 0), &b.getActData(3).stages[1]);
             b.randomStage = 10;
             EXPECT_EQ(&b.getStageData(4, 0), &b.getActData(3).stages[2]);
             b.randomStage = -3;
             EXPECT_EQ(&b.getStageData(4, 2), &b.getActData(3).stages[0]);
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and balance.
        cBalanceWorld world;
        cBalance& balance = world.load(c.acts);
        cPlayer& player = world.player();
        c.before(player);
        c.action(balance);
        c.check(player, balance);
    }
}

TEST(BalanceProgression, AFinishedLevelIsSaved)
{
    cBalanceWorld world;
    cBalance& balance = world.load({act({100, 100})});
    world.player(u"Saver");
    // 150 stars over stages of 100 build one stage and leave 50 earned; the saved file shows that
    // and one level complete.
    balance.completeLevel(1234, 150, 2);
    const WString props = readUtf16File(world.profiles() / "00000001.xml");
    EXPECT_NE(props.find(u"<prop Name=\"pi_Scores\" Val=\"1234\" Type=\"ULong\" />"), WString::npos);
    EXPECT_NE(props.find(u"<prop Name=\"gp_EarnedStars\" Val=\"50\" Type=\"ULong\" />"), WString::npos);
    EXPECT_NE(props.find(u"<prop Name=\"gp_LevelsComplete\" Val=\"1\" Type=\"UInt\" />"), WString::npos);
}

TEST(BalanceProgression, StageLookupsAreClamped)
{
    cBalanceWorld world;
    sActXml first = act({10, 20, 30});
    // Only the third stage gets crystals, so stages 0 and 1 have none.
    first.stages[2] += " crystals=\"3\"";
    cBalance& balance = world.load({first, act({40})});
    EXPECT_EQ(balance.getActsCount(), 2u);
    // Act 7 is past the two acts and clamps to act 1.
    EXPECT_EQ(&balance.getActData(7), &balance.getActData(1));
    EXPECT_EQ(balance.getStageData(0, 1).needStars, 20u);
    EXPECT_EQ(balance.getStageData(0, 3).needStars, 30u);
    // Both 3 and the highest unsigned value clamp to stage 2.
    EXPECT_EQ(balance.getStageData(0, 0xFFFFFFFFu).needStars, 30u);

    cPlayer& player = world.player();
    // The player starts on stage 0, which has no crystals.
    EXPECT_TRUE(balance.getCrystals().empty());
    player.setCurrentStage(2);
    EXPECT_EQ(balance.getStageStarsNeed(), 30u);
    EXPECT_EQ(balance.getCurrentWinScores(), 1000u);
    EXPECT_EQ(balance.getCurrentCrystalsCount(), 3u);
    // Three crystals are spread evenly: 1/4, 2/4 and 3/4.
    EXPECT_EQ(balance.getCrystals(), (std::vector<Float>{0.25f, 0.5f, 0.75f}));
    player.setCurrentAct(1);
    EXPECT_EQ(balance.getStageStarsNeed(), 40u);
}

TEST(BalanceProgression, WithoutAPlayerNoValueIsTouched)
{
    cBalanceWorld world;
    cBalance& balance = world.load({act({100, 100}, 3, 2)});
    new cProfile(u"Nobody");
    // The profile exists but holds no player values, so every read below falls back and every
    // write must leave the tables empty.
    cProfile::clearAllProps();

    EXPECT_EQ(balance.getCurrentAct(), 0u);
    EXPECT_EQ(balance.getCurrentStage(), 0u);
    EXPECT_EQ(balance.getCurrentDifficulty(), 0u);
    // 3 plus 2 comes from the act alone and needs no player.
    EXPECT_EQ(balance.getActMaximumDifficulty(), 5u);
    balance.completeStage();
    EXPECT_TRUE(balance.stageCompleted);
    EXPECT_FALSE(balance.actFinished);
    balance.completeAct();
    EXPECT_TRUE(balance.actFinished);
    balance.completeLevel(100, 500, 3);
    // Completing a level clears both flags, even without a player.
    EXPECT_FALSE(balance.stageCompleted);
    EXPECT_FALSE(balance.actFinished);
    balance.incDifficulty();
    balance.resetDifficulty();
    balance.clearLevelState();

    EXPECT_TRUE(cProfile::table<P::ULong>().empty());
    EXPECT_TRUE(cProfile::table<P::UInt>().empty());
    EXPECT_TRUE(cProfile::table<P::Bool>().empty());
    EXPECT_TRUE(cProfile::table<P::Int>().empty());
    delete cProfile::getInstance();
}

TEST(BalanceProgression, TheRandomStageIsUniformOverTheLastAct)
{
    cBalanceWorld world;
    cBalance& balance = world.load({act({1}), act({1, 1, 1, 1, 1})});
    for (UInt seed : {1u, 2u, 99u, 12345u})
    {
        SCOPED_TRACE(seed);
        // The same seed is set again so that pickRandomStage draws the very value read just
        // before.
        Engine::srand(seed);
        const Int value = Engine::rand();
        Engine::srand(seed);
        const Int stage = balance.pickRandomStage();
        // One draw is scaled by the last act's 5 stages. For example, 16384 / 32768 * 5 = 2.5,
        // which truncates to stage 2.
        EXPECT_EQ(stage, static_cast<Int>(static_cast<Float>(value) / 32768.0f * 5.0f));
        EXPECT_EQ(balance.randomStage, stage);
    }
    // With 5000 draws over 5 stages each should come near 1000; 100 either way is allowed.
    Engine::srand(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i)
    {
        const Int stage = balance.pickRandomStage();
        ASSERT_GE(stage, 0);
        ASSERT_LT(stage, 5);
        ++seen[stage];
    }
    for (int count : seen)
        EXPECT_NEAR(count, 1000, 100);
}
