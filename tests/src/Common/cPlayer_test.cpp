/*
 * Exercises the player's profile, whose values live in cProfile's typed tables keyed by strings
 * and are saved to a UTF-16 property file per profile. The tests check how keys are built, that
 * setters and getters go through those tables, and which start values a new profile saves. They
 * also check that a read inserts a zero that is saved too, how stored values reload over start
 * values, and what a player switch, reset and an empty name do. A second player must be refused.
 * entriesOf reads a saved file back as a set, and cRecordingLevel snapshots that file whenever the
 * level is saved, which shows the write order.
 */
#include "src/Common/cPlayer.h"

#include "engine/text/conversions.h"
#include "src/Common/iLevelScreen.h"
#include "src/main/initializeAll.h"
#include "tests/src/Common/BalanceWorld.h"

#include <regex>
#include <set>
#include <tuple>

namespace
{

using P = cProfile::eProp;

// One entry of a property file: type, name, value text.
using sEntry = std::tuple<String, String, String>;

// The entries of a saved property file.
std::set<sEntry> entriesOf(const std::filesystem::path& file)
{
    const String text = toString(readUtf16File(file));
    std::set<sEntry> entries;
    // Only props written exactly in this form, Name then Val then Type, are matched; each tuple is
    // reordered to type, name, value.
    const std::regex prop("<prop Name=\"([^\"]*)\" Val=\"([^\"]*)\" Type=\"([^\"]*)\" />");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), prop); it != std::sregex_iterator(); ++it)
        entries.insert({(*it)[3], (*it)[1], (*it)[2]});
    return entries;
}

// Every value a new profile holds, with its start value.
std::set<sEntry> startValues()
{
    std::set<sEntry> values;
    auto add = [&values](const char* type, const String& name, const char* value) {
        values.insert({type, name, value});
    };
    // Ten ULong, eleven Bool and thirteen UInt scalars and one Int, then the indexed keys: 4 acts,
    // 50 houses twice, 6 colours by 3 levels three times, 15 achievements three times and 43
    // tutorials, 281 entries in all.
    for (const char* name : {"pi_Scores", "pi_LastScores", "pi_Coins", "pi_Stars", "pi_LastStars", "pi_TimePacks",
                             "pi_Difficulty", "pi_MinDifficulty", "gp_EarnedStars", "gp_LastEarnedStars"})
        add("ULong", name, "0");
    for (const char* name : {"mo_FreeFeedPost", "mo_FreeShortPost", "mo_FreeSubscription", "mo_FreeTellAFriend",
                             "gp_StoryComplete", "gp_BlitzOpened", "iu_AllItemsUpgraded", "ach_FeedPosted",
                             "ach_ShortPosted", "ach_FreeCatchedWithOneMove", "ach_MakeAllTopItemsPerGame"})
        add("Bool", name, "0");
    for (const char* name :
         {"gp_CurrentAct", "gp_CurrentStage", "gp_LastPyramidStage", "gp_ComicsState", "gp_HouseGruppedCount",
          "ach_UnlockedItemsCount", "ach_GoldGamesCount", "ach_SilverGamesCount", "ach_BronzeGamesCount",
          "ach_MaxMatchLength", "ach_MaxUsesOfOneFrog", "ach_MaxUnformalsDestroyedByOneBomb",
          "ach_MaxMatchLengthByOneSnake"})
        add("UInt", name, "0");
    add("Int", "gp_LastRandomStage", "0");
    for (int act = 0; act < 4; ++act)
        add("Bool", "gp_ActComplete_" + std::to_string(act), "0");
    for (int house = 0; house < 50; ++house)
    {
        add("Bool", "gp_HouseBuilded_" + std::to_string(house), "0");
        add("Bool", "gp_HouseGrupped_" + std::to_string(house), "0");
    }
    for (int colour = 0; colour < 6; ++colour)
        for (int level = 0; level < 3; ++level)
        {
            const String pair = std::to_string(colour) + "_" + std::to_string(level);
            // Only level 0 of colours 1, 2 and 4 starts available and upgraded:
            // "iu_ItemAvailable_4_0" is "1", "iu_ItemAvailable_4_1" is "0".
            const bool start = level == 0 && (colour == 1 || colour == 2 || colour == 4);
            add("Bool", "iu_ItemAvailable_" + pair, start ? "1" : "0");
            add("Bool", "iu_ItemUpgraded_" + pair, start ? "1" : "0");
            add("UInt", "iu_ItemUpgrade_" + pair, "0");
        }
    for (int id = 0; id < 15; ++id)
        for (const char* name : {"ach_AchieveTaked_", "ach_AchievePostedFeed_", "ach_AchievePostedShort_"})
            add("Bool", name + std::to_string(id), "0");
    for (int tip = 0; tip < 43; ++tip)
        add("Bool", "tut_TutorialShowed_" + std::to_string(tip), "0");
    return values;
}

class PlayerTest : public ::testing::Test
{
protected:
    // Path of the property file a profile id is saved under, inside the world's profiles folder.
    std::filesystem::path props(const String& id) const { return world.profiles() / (id + ".xml"); }

    cBalanceWorld world;
};

// The level screen as the player's save reaches it: it keeps what the player's file on disk held when the level in
// play was written.
class cRecordingLevel : public iLevelScreen
{
public:
    // Registering itself as the level screen lets the player's save reach saveGame; the destructor
    // clears the registration so no later save calls a destroyed object.
    explicit cRecordingLevel(std::filesystem::path file) : m_file(std::move(file)) { iLevelScreen::set(this); }
    ~cRecordingLevel() override { iLevelScreen::set(nullptr); }
    cView* getView() override { return nullptr; }
    Bool isScreenEnabled() override { return true; }
    Bool isBoardPlaying() override { return true; }
    void setupEnabling(Bool, cView*) override {}
    Bool isSaveGameExist() override { return false; }
    void deleteSaveGame() override {}
    // Reads the player's file at the moment the level is saved.
    void saveGame() override { onDisk.push_back(entriesOf(m_file)); }

    // One snapshot per saveGame call.
    std::vector<std::set<sEntry>> onDisk;

private:
    std::filesystem::path m_file;
};

} // namespace

TEST_F(PlayerTest, TheProfileIsWrittenBeforeTheLevelInPlay)
{
    cPlayer& player = world.player(u"Anna");
    // A first save with no level screen writes the file, so only the second save is recorded.
    cPlayer::save();
    player.setStars(42);
    cRecordingLevel level(props("00000001"));
    // Had the profile gone to disk after the level, the snapshot would still hold the earlier 0
    // stars instead of 42.
    cPlayer::save();
    ASSERT_EQ(level.onDisk.size(), 1u);
    EXPECT_TRUE(level.onDisk[0].count({"ULong", "pi_Stars", "42"})) << "the level was written before the profile";
}

TEST_F(PlayerTest, KeysFoldTheirIndexesInPlainDecimal)
{
    EXPECT_EQ(cPlayer::makeKey("pi_Stars"), "pi_Stars");
    EXPECT_EQ(cPlayer::makeKey("gp_ActComplete", 10), "gp_ActComplete_10");
    EXPECT_EQ(cPlayer::makeKey("iu_ItemUpgrade", 5, 2), "iu_ItemUpgrade_5_2");
    // The largest 32-bit index is written in full, with no sign or separators.
    EXPECT_EQ(cPlayer::makeKey("x", 4294967295u, 0), "x_4294967295_0");

    cPlayer& player = world.player();
    // Each setter writes under the key makeKey would build, in the table of the value's type.
    player.setItemUpgrade(5, 2, 7);
    player.setActComplete(10, true);
    player.setHouseBuilded(49, true);
    player.setTutorialShowed(42, true);
    player.setLastRandomStage(-3);
    player.setFreeFeedPost(true);
    player.setFreeShortPost(true);
    player.setAchievePostedFeed(3, true);
    player.setAchievePostedShort(4, true);
    player.setFeedPosted(true);
    player.setShortPosted(true);
    player.setEnemyClickCount(12);
    EXPECT_EQ(cProfile::table<P::UInt>()["iu_ItemUpgrade_5_2"], 7u);
    EXPECT_TRUE(cProfile::table<P::Bool>()["gp_ActComplete_10"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["gp_HouseBuilded_49"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["tut_TutorialShowed_42"]);
    EXPECT_EQ(cProfile::table<P::Int>()["gp_LastRandomStage"], -3);
    EXPECT_TRUE(cProfile::table<P::Bool>()["mo_FreeFeedPost"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["mo_FreeShortPost"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["ach_AchievePostedFeed_3"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["ach_AchievePostedShort_4"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["ach_FeedPosted"]);
    EXPECT_TRUE(cProfile::table<P::Bool>()["ach_ShortPosted"]);
    EXPECT_EQ(cProfile::table<P::UInt>()["Enemy_click_count"], 12u);

    // A value changed in the store is seen at once, and a setter's value by the next getter.
    cProfile::getProperty<P::ULong>("pi_Coins") = 77;
    EXPECT_EQ(player.getCoins(), 77u);
    player.setGoldGamesCount(5);
    EXPECT_EQ(player.getGoldGamesCount(), 5u);
}

TEST_F(PlayerTest, ANewProfileHoldsExactlyTheStartValues)
{
    world.player(u"Anna");
    // m_user holds the name given to world.player.
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Anna");
    // Deleting the player takes its profile and tables with it and writes the file read below.
    delete cPlayer::getInstance();
    EXPECT_EQ(cProfile::getInstance(), nullptr);
    EXPECT_TRUE(cProfile::table<P::Bool>().empty());

    const std::set<sEntry> saved = entriesOf(props("00000001"));
    const std::set<sEntry> expected = startValues();
    // Checked in both directions, so the file holds the start values and nothing more.
    for (const sEntry& entry : expected)
        EXPECT_TRUE(saved.count(entry)) << std::get<0>(entry) << " " << std::get<1>(entry) << " = "
                                        << std::get<2>(entry);
    // pi_LastCoins, gp_LevelsComplete, ach_MaxComboLength and Enemy_click_count are not among them.
    for (const sEntry& entry : saved)
        EXPECT_TRUE(expected.count(entry)) << "unexpected " << std::get<1>(entry);
}

TEST_F(PlayerTest, AReadInsertsZeroThatIsSavedToo)
{
    cPlayer& player = world.player(u"Anna");
    // The key is absent before the first read; the getter below inserts it with 0.
    EXPECT_EQ(cProfile::table<P::UInt>().count("ach_MaxComboLength"), 0u);
    EXPECT_EQ(player.getMaxComboLength(), 0u);
    EXPECT_FALSE(player.getItemAvailable(0, 0));
    // getLastCoins inserts pi_LastCoins into the ULong table the same way.
    EXPECT_EQ(player.getLastCoins(), 0u);
    EXPECT_EQ(cProfile::table<P::UInt>().count("ach_MaxComboLength"), 1u);
    cPlayer::save();
    const std::set<sEntry> saved = entriesOf(props("00000001"));
    EXPECT_TRUE(saved.count({"UInt", "ach_MaxComboLength", "0"}));
    EXPECT_TRUE(saved.count({"ULong", "pi_LastCoins", "0"}));
    // gp_LevelsComplete was never read or set here, so no zero was inserted and nothing is saved
    // for it.
    EXPECT_FALSE(saved.count({"UInt", "gp_LevelsComplete", "0"}));
}

TEST_F(PlayerTest, StoredValuesComeBackOverTheStartValues)
{
    cPlayer& anna = world.player(u"Anna");
    anna.setStars(120);
    anna.setCoins(9);
    anna.setItemAvailable(0, 1, true);
    anna.setLevelsComplete(4);
    anna.setEnemyClickCount(2);
    anna.setLastRandomStage(-1);
    cPlayer::save();
    // Deleting the player writes the file edited below.
    delete cPlayer::getInstance();

    // A file that lacks a key gets the start value for it.
    String text = toString(readUtf16File(props("00000001")));
    // Without gp_CurrentAct in the file its start value applies; gp_ComicsState set to 2 shows
    // that file values win over start values.
    text = std::regex_replace(text, std::regex("<prop Name=\"gp_CurrentAct\"[^>]*/>"), "");
    text = std::regex_replace(text, std::regex("<prop Name=\"gp_ComicsState\" Val=\"0\""),
                              "<prop Name=\"gp_ComicsState\" Val=\"2\"");
    {
        // The edited text is written back in UTF-16, replacing the old file.
        std::ofstream file(props("00000001"), std::ios::binary | std::ios::trunc);
        file << utf16File(toWString(text));
    }
    world.base.restart();

    cPlayer& again = world.player(u"Anna");
    EXPECT_EQ(again.getStars(), 120u);
    EXPECT_EQ(again.getCoins(), 9u);
    EXPECT_TRUE(again.getItemAvailable(0, 1));
    // (1, 0) was never set, so its start value true comes back; (0, 1) comes from the file.
    EXPECT_TRUE(again.getItemAvailable(1, 0));
    EXPECT_EQ(again.getLevelsComplete(), 4u);
    EXPECT_EQ(again.getEnemyClickCount(), 2u);
    EXPECT_EQ(again.getLastRandomStage(), -1);
    EXPECT_EQ(again.getComicsState(), 2u);
    // at() finds the key, so the missing entry was filled with its start value 0.
    EXPECT_EQ(cProfile::table<P::UInt>().at("gp_CurrentAct"), 0u);
}

TEST_F(PlayerTest, AnotherPlayerKeepsNoneOfTheFirstOnesValues)
{
    cPlayer& anna = world.player(u"Anna");
    anna.setStars(50);
    anna.setCoins(7);
    anna.setLastCoins(3);
    anna.setItemAvailable(5, 0, true);
    anna.setTutorialShowed(3, true);

    cPlayer& bob = world.player(u"Bob");
    EXPECT_EQ(cProfile::getInstance()->m_user, u"Bob");
    // pi_LastCoins is not a start value, so Bob's table has no trace of Anna's 3.
    EXPECT_EQ(cProfile::table<P::ULong>().count("pi_LastCoins"), 0u);
    EXPECT_EQ(bob.getStars(), 0u);
    EXPECT_EQ(bob.getCoins(), 0u);
    EXPECT_FALSE(bob.getItemAvailable(5, 0));
    EXPECT_FALSE(bob.getTutorialShowed(3));
    delete cPlayer::getInstance();

    // Anna's values were written when her profile object was destroyed.
    EXPECT_TRUE(entriesOf(props("00000001")).count({"ULong", "pi_LastCoins", "3"}));
    EXPECT_TRUE(entriesOf(props("00000001")).count({"Bool", "iu_ItemAvailable_5_0", "1"}));
    // Each player has a file of its own: Bob's is 00000002.
    EXPECT_FALSE(entriesOf(props("00000002")).count({"ULong", "pi_LastCoins", "3"}));
}

TEST_F(PlayerTest, ResetClearsProgressButKeepsTheStoreKeptValues)
{
    cPlayer& player = world.player();
    player.setStars(5);
    player.setCurrentAct(2);
    player.setItemAvailable(0, 0, true);
    player.setItemAvailable(1, 0, false);
    player.setTutorialShowed(42, true);
    player.setScores(100);
    player.setCoins(4);
    player.setAchieveTaked(3, true);
    player.setLevelsComplete(8);
    player.setMaxComboLength(6);
    player.setEnemyClickCount(9);
    // reset returns progress values to their start values, which makes (1, 0) available again,
    // while scores, coins, taken achievements, levels complete, the longest combo and the enemy
    // click count keep their values.
    player.reset();
    EXPECT_EQ(player.getStars(), 0u);
    EXPECT_EQ(player.getCurrentAct(), 0u);
    EXPECT_FALSE(player.getItemAvailable(0, 0));
    EXPECT_TRUE(player.getItemAvailable(1, 0));
    EXPECT_FALSE(player.getTutorialShowed(42));
    EXPECT_EQ(player.getScores(), 100u);
    EXPECT_EQ(player.getCoins(), 4u);
    EXPECT_TRUE(player.getAchieveTaked(3));
    EXPECT_EQ(player.getLevelsComplete(), 8u);
    EXPECT_EQ(player.getMaxComboLength(), 6u);
    EXPECT_EQ(player.getEnemyClickCount(), 9u);
}

TEST(Player, AnEmptyNameChoosesTheCurrentPlayer)
{
    struct sCase
    {
        String name;
        String constants;
        String before;
        WString chosen;
    };
    const String withName =
        R"(<constants><game app_directory="ColourCascade" profiles="profiles" DefaultPlayerName="Guest"/></constants>)";
    const String withoutName = R"(<constants><game app_directory="ColourCascade" profiles="profiles"/></constants>)";
    const sCase cases[] = {
        {"no header, a default name in the constants", withName, "", u"Guest"},
        {"no header and no default name", withoutName, "", u"Default"},
        {"a header: its current user", withoutName, "Carol", u"Carol"},
        {"a header and a profile object: the object's user", withoutName, "object", u"Dave"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a world of its own, with its constants written and then loaded by
        // restart.
        cBalanceWorld local;
        local.base.writeData("sys/constants.xml", c.constants);
        local.base.restart();
        // Carol is made and deleted so the saved header names her as current user.
        if (c.before == "Carol")
        {
            local.player(u"Carol");
            delete cPlayer::getInstance();
        }
        // Erin leaves a header behind; then a bare profile object for Dave, holding 33 stars,
        // stands in the way.
        if (c.before == "object")
        {
            local.player(u"Erin");
            delete cPlayer::getInstance();
            new cProfile(u"Dave");
            cProfile::getProperty<P::ULong>("pi_Stars") = 33;
        }
        // The cases show a live profile object wins over the header; without a header the
        // constants' DefaultPlayerName is used, and without that "Default".
        cPlayer& player = local.player(u"");
        EXPECT_EQ(cProfile::getInstance()->m_user, c.chosen);
        if (c.before == "object")
        {
            // The object was saved and closed first, so Dave's values came back from his file.
            EXPECT_EQ(player.getStars(), 33u);
        }
        else
        {
            EXPECT_EQ(player.getStars(), 0u);
            // Start values: item (4, 0) starts available.
            EXPECT_TRUE(player.getItemAvailable(4, 0));
            EXPECT_EQ(player.getComicsState(), 0u);
        }
    }
}

TEST_F(PlayerTest, ASecondPlayerOrAProfileInTheWayIsRefused)
{
    world.player(u"Anna");
    // failureOf returns the text of the failure; a cPlayer is refused while one exists.
    EXPECT_EQ(failureOf([] { new cPlayer(u"Bob"); }), "Object already exist.");
    delete cPlayer::getInstance();

    new cProfile(u"Bob");
    // A bare profile object blocks a new player too, and no player instance results.
    EXPECT_EQ(failureOf([] { new cPlayer(u"Carol"); }), "Object already exist.");
    EXPECT_EQ(cPlayer::getInstance(), nullptr);
    delete cProfile::getInstance();

    // Without a player or a profile object saving does nothing, and the hook gives no values.
    cPlayer::save();
    // The hook is installed by hand here; with no player behind it the new profile's tables stay
    // empty.
    cProfile::initFunc = &cPlayer::profileInitFunc;
    new cProfile(u"Carol");
    EXPECT_TRUE(cProfile::table<P::Bool>().empty());
    delete cProfile::getInstance();
}

TEST_F(PlayerTest, TheReleaseCallbackSavesAndDeletesThePlayer)
{
    // Before any player exists nothing is saved.
    EXPECT_TRUE(releaseAll(nullptr));
    // Nothing was written, not even profiles.xml.
    EXPECT_FALSE(std::filesystem::exists(world.profiles() / "profiles.xml"));

    cPlayer& player = world.player(u"Anna");
    player.setStars(42);
    // With a player, the callback saves Anna's 42 stars and deletes both the player and its
    // profile.
    EXPECT_TRUE(releaseAll(nullptr));
    EXPECT_EQ(cPlayer::getInstance(), nullptr);
    EXPECT_EQ(cProfile::getInstance(), nullptr);
    EXPECT_TRUE(entriesOf(props("00000001")).count({"ULong", "pi_Stars", "42"}));
}
