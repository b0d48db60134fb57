/*
 * Tests the achievement manager over small documents built by the fixture, and once over the
 * shipped data. A manager reads one record per achievement from its file and translates captions
 * through the string table. It opens at most one achievement a frame, in a fixed order and only
 * while the pop-up is down, and records each opening in the current player. Rules compare the
 * player's counters with the file's thresholds or read the player's flags, and the flags follow
 * whichever player is current. A missing or broken file or pop-up layout makes construction fail
 * and leaves no instance.
 */
#include "src/Common/cAchievementManager.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/text/conversions.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/src/Common/AchievementWorld.h"
#include "tests/support/buildPaths.h"

#include <filesystem>
#include <functional>
#include <set>

namespace
{

// Adds a frame loop that lists achievements in the order they open, and a helper that puts a
// player past chosen rules.
class AchievementManager : public cAchievementFixture
{
protected:
    // Runs frames of half a second (the post-process check, then the views' processing) until nothing more is
    // opened for a whole announcement; the ids in the order they were opened. At most one opens in a frame.
    std::vector<Int> openingOrder()
    {
        std::vector<Int> order;
        cAchievementManager& achievements = *cAchievementManager::getInstance();
        // Twelve quiet half-second frames make 6 s, longer than the default announcement of about
        // 4.16 s, so an achievement waiting for the pop-up still gets its turn; the 400-frame cap
        // ends a run that never settles.
        for (int quiet = 0, frame = 0; quiet < 12 && frame < 400; ++frame)
        {
            // The ids open before the check are kept, so that only the ones this frame's check
            // opened are counted.
            std::set<Int> before;
            for (Int id = 0; id < ACHIEVE_COUNT; ++id)
                if (achievements.isAchievementOpened(static_cast<eAchievement>(id)))
                    before.insert(id);
            achievements.checkAchievements();
            Int opened = 0;
            for (Int id = 0; id < ACHIEVE_COUNT; ++id)
                if (achievements.isAchievementOpened(static_cast<eAchievement>(id)) && before.count(id) == 0)
                {
                    order.push_back(id);
                    ++opened;
                }
            EXPECT_LE(opened, 1) << "frame " << frame;
            quiet = opened > 0 ? 0 : quiet + 1;
            // Advancing the views lets the pop-up finish its announcement and hide, which is what
            // allows the next achievement to open.
            step(0.5f);
        }
        return order;
    }

    // Makes every rule of the ids hold for the player (id 9 and 10 excepted).
    static void reach(cPlayer& player, const std::set<Int>& ids)
    {
        // Counters get 5, which equals every counting threshold of defaultThresholds, and a
        // counter equal to its threshold counts as reached; flags are set true. Ids with no case
        // here leave the player unchanged.
        for (Int id : ids)
            switch (id)
            {
            case ACHIEVE_MATCH_X_ELEMENTS:
                player.setMaxMatchLength(5);
                break;
            case ACHIEVE_X_COMBO_MATCH:
                player.setMaxComboLength(5);
                break;
            case ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE:
                player.setFreeCatchedWithOneMove(true);
                break;
            case ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL:
                player.setMakeAllTopItemsPerGame(true);
                break;
            case ACHIEVE_BUSY_FROG:
                player.setMaxUsesOfOneFrog(5);
                break;
            case ACHIEVE_USEFULL_BOMB:
                player.setMaxUnformalsDestroyedByOneBomb(5);
                break;
            case ACHIEVE_UNLOCK_X_ELEMENTS:
                player.setUnlockedItemsCount(5);
                break;
            case ACHIEVE_PLAY_X_GOLD_GAMES:
                player.setGoldGamesCount(5);
                break;
            case ACHIEVE_UPGRADE_ALL:
                player.setAllItemsUpgraded(true);
                break;
            default:
                break;
            }
    }
};

} // namespace

TEST_F(AchievementManager, RecordsComeFromTheFileWithTranslatedTexts)
{
    std::array<Long, ACHIEVE_COUNT> thresholds = defaultThresholds();
    thresholds[ACHIEVE_BUSY_FROG] = absent;
    cAchievementManager& achievements = manager(achievementsXml(thresholds));
    for (Int id = 0; id < ACHIEVE_COUNT; ++id)
    {
        SCOPED_TRACE(id);
        const sAchievement& record = achievements.getAchievementInfo(static_cast<eAchievement>(id));
        if (id == ACHIEVE_BUSY_FROG)
        {
            // A record the file lacks keeps the id ACHIEVE_COUNT and empty fields.
            EXPECT_EQ(record.id, ACHIEVE_COUNT);
            EXPECT_EQ(record.caption, u"");
            EXPECT_EQ(record.icon, "");
            EXPECT_EQ(record.value, 0);
            continue;
        }
        EXPECT_EQ(record.id, id);
        // The file's caption is the key YESNO_YES, which the string table turns into "Yes"; the
        // text is stored as it was written.
        EXPECT_EQ(record.caption, u"Yes");
        EXPECT_EQ(record.text, u"Plain text " + toWString(std::to_string(id)));
        EXPECT_EQ(record.icon, "textures/icon" + std::to_string(id) + ".png");
        EXPECT_EQ(record.value, thresholds[id]);
        EXPECT_FALSE(achievements.isAchievementOpened(static_cast<eAchievement>(id)));
    }
    // The pop-up stays hidden and disabled until something opens.
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(popup().isEnabled());
}

TEST_F(AchievementManager, AchievementsOpenOneAFrameInTheirOrderEachAfterThePopupOfTheLast)
{
    struct sCase
    {
        std::set<Int> reached;
        std::vector<Int> order;
    };
    // The opening order is not the order of the ids: 8 comes right after 0 and 3 after every other
    // reached id, so {3, 1, 8, 0} opens 0, 8, 1, 3.
    const sCase cases[] = {
        {{0, 1}, {0, 1}}, {{3, 1, 8, 0}, {0, 8, 1, 3}}, {{7, 6, 5, 4, 2}, {2, 4, 5, 6, 7}}, {{3}, {3}}, {{}, {}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.reached));
        // The names built from the sizes (Order22, Order44, Order55, Order11, Order00) all differ,
        // so no case starts from a profile whose flags an earlier case took.
        cPlayer& tester =
            player(u"Order" + toWString(std::to_string(c.order.size())) + toWString(std::to_string(c.reached.size())));
        // The manager is made after the player, so it starts from this player's flags and a hidden
        // pop-up.
        manager();
        reach(tester, c.reached);
        EXPECT_EQ(openingOrder(), c.order);
        // Each opening is also recorded as taken in the player.
        for (Int id : c.order)
            EXPECT_TRUE(tester.getAchieveTaked(static_cast<UInt>(id)));
    }
}

TEST_F(AchievementManager, EverythingElseTakenOpensTheLastOneLast)
{
    cPlayer& tester = player();
    manager();
    // The game's completion was taken earlier; the rest is reached now.
    tester.setAchieveTaked(ACHIEVE_COMPLETE_GAME, true);
    // Replacing the player saves Tester and loads it again under the same name, so the completion
    // flag comes back from its profile.
    player(u"Tester");
    cPlayer& again = *cPlayer::getInstance();
    reach(again, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // 9 opens last, only after every other id is open and the completion is taken.
    EXPECT_EQ(openingOrder(), (std::vector<Int>{0, 8, 1, 2, 4, 5, 6, 7, 3, 9}));

    // Without the game's completion the last one waits for ever.
    cPlayer& other = player(u"Other");
    reach(other, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The new player has no completion flag, so 9 never opens.
    EXPECT_EQ(openingOrder(), (std::vector<Int>{0, 8, 1, 2, 4, 5, 6, 7, 3}));
}

TEST_F(AchievementManager, RulesCompareCountersAndIgnoreTheThresholdsOfFlags)
{
    struct sCase
    {
        const char* name;
        eAchievement id;
        Long threshold;
        std::function<void(cPlayer&)> set;
        Bool reached;
    };
    const sCase cases[] = {
        {"a counter equal to its threshold", ACHIEVE_MATCH_X_ELEMENTS, 6, [](cPlayer& p) { p.setMaxMatchLength(6); },
         true},
        {"a counter one below", ACHIEVE_MATCH_X_ELEMENTS, 6, [](cPlayer& p) { p.setMaxMatchLength(5); }, false},
        {"a counter above", ACHIEVE_PLAY_X_GOLD_GAMES, 10, [](cPlayer& p) { p.setGoldGamesCount(11); }, true},
        {"a negative threshold counts as a huge one", ACHIEVE_USEFULL_BOMB, -1,
         [](cPlayer& p) { p.setMaxUnformalsDestroyedByOneBomb(4000000000u); }, false},
        {"a threshold of 0 is reached at once", ACHIEVE_UNLOCK_X_ELEMENTS, 0, [](cPlayer&) {}, true},
        {"a flag whatever its threshold", ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE, 99,
         [](cPlayer& p) { p.setFreeCatchedWithOneMove(true); }, true},
        {"no flag, threshold 0", ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL, 0, [](cPlayer&) {}, false},
        {"every item upgraded", ACHIEVE_UPGRADE_ALL, 0, [](cPlayer& p) { p.setAllItemsUpgraded(true); }, true},
        {"the last act done, away from the main menu", ACHIEVE_COMPLETE_GAME, 0,
         [](cPlayer& p) { p.setActComplete(3, true); }, false},
    };
    // The counter gives each case its own player name, so no flag taken in an earlier case carries
    // over.
    int count = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::array<Long, ACHIEVE_COUNT> thresholds = defaultThresholds();
        // Only the case's threshold changes; the other records keep their defaults.
        thresholds[c.id] = c.threshold;
        cAchievementManager& achievements = manager(achievementsXml(thresholds));
        cPlayer& tester = player(u"Rules" + toWString(std::to_string(++count)));
        c.set(tester);
        // isReached is asked directly, without opening anything or showing the pop-up.
        EXPECT_EQ(achievements.isReached(c.id), c.reached);
        // The next manager is then made with no current player.
        delete cPlayer::getInstance();
    }
}

TEST_F(AchievementManager, NothingOpensWithoutAPlayerOrWhileThePopupIsUp)
{
    cAchievementManager& achievements = manager();
    // With no player, neither the check nor a direct opening records or shows anything.
    achievements.checkAchievements();
    achievements.openAchievement(ACHIEVE_UPGRADE_ALL);
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_UPGRADE_ALL));
    EXPECT_FALSE(popup().isVisible());

    cPlayer& tester = player();
    // With a player, the opening is recorded in the manager and in the player, and the pop-up
    // starts its announcement.
    achievements.openAchievement(ACHIEVE_UPGRADE_ALL);
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_UPGRADE_ALL));
    EXPECT_TRUE(tester.getAchieveTaked(ACHIEVE_UPGRADE_ALL));
    EXPECT_TRUE(popup().isVisible());
    // Refused while the pop-up is up: nothing is recorded.
    achievements.openAchievement(ACHIEVE_X_COMBO_MATCH);
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    EXPECT_FALSE(tester.getAchieveTaked(ACHIEVE_X_COMBO_MATCH));

    // Hidden at once by another screen: the next one opens at once, its announcement from the start.
    step(1.5f);
    achievements.hideAchievements();
    EXPECT_FALSE(popup().isVisible());
    achievements.openAchievement(ACHIEVE_X_COMBO_MATCH);
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    EXPECT_TRUE(popup().isVisible());
    // An elapsed time of 0 shows that the new announcement started from its beginning.
    EXPECT_EQ(popup().elapsed, 0.0f);
}

TEST_F(AchievementManager, EachNewPlayerBringsItsOwnTakenFlags)
{
    cPlayer& first = player(u"First");
    // The flag is set before the manager exists, so the manager's constructor has to copy it.
    first.setAchieveTaked(ACHIEVE_X_COMBO_MATCH, true);
    // A manager made while a player exists copies that player's flags.
    cAchievementManager& achievements = manager();
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));

    player(u"Second");
    // The manager follows the new current player without being made again, and Second has no
    // flags.
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    reach(*cPlayer::getInstance(), {1});
    EXPECT_EQ(openingOrder(), std::vector<Int>{1});

    // Back to the first player: taken, never announced again.
    player(u"First");
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    reach(*cPlayer::getInstance(), {1});
    // The rule holds again, but a taken achievement is never opened a second time.
    EXPECT_TRUE(openingOrder().empty());

    // Without a player the flags stay as they were.
    delete cPlayer::getInstance();
    // Updating with no current player keeps the flags of the last one.
    achievements.updateAchivementsState();
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
}

TEST_F(AchievementManager, ARecordTheFileLacksIsNeverGranted)
{
    std::array<Long, ACHIEVE_COUNT> thresholds = defaultThresholds();
    thresholds[ACHIEVE_BUSY_FROG] = absent;
    // The completion record is left out too, so the test shows that 9 opens without it.
    thresholds[ACHIEVE_COMPLETE_GAME] = absent;
    manager(achievementsXml(thresholds));
    cPlayer& tester = player();
    reach(tester, {0, 1, 2, 3, 5, 6, 7, 8});
    // Its empty threshold would be reached by every player; the last one then needs only those listed.
    EXPECT_EQ(openingOrder(), (std::vector<Int>{0, 8, 1, 2, 5, 6, 7, 3, 9}));
    // The frog record has a zero threshold, which any player meets, yet it is neither opened nor
    // taken.
    EXPECT_FALSE(tester.getAchieveTaked(ACHIEVE_BUSY_FROG));
}

TEST_F(AchievementManager, AMissingOrBrokenFileEndsTheStart)
{
    struct sCase
    {
        const char* name;
        const char* file;
        const char* text; // null: removed
    };
    // The pop-up's cases first: a layout that loaded stays in the resource cache.
    const sCase cases[] = {
        {"no pop-up layout", "Achivments/AchievementsPopup.xml", nullptr},
        {"a broken pop-up layout", "Achivments/AchievementsPopup.xml", "<AchievementsPopup"},
        {"no achievements file", "Achivments/Achievements.xml", nullptr},
        {"a broken achievements file", "Achivments/Achievements.xml", "<Achievements><A></Achievements>"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file's text is kept so that it can be put back before the next case.
        const std::filesystem::path path = world.data() / c.file;
        const String kept = cTestWorld::readFile(path);
        if (c.text == nullptr)
            std::filesystem::remove(path);
        else
            world.writeData(c.file, c.text);
        // The file index is rebuilt so that the manager sees the removed or rewritten file.
        world.reindexFiles();
        // The construction has to end in a failure that failureOf catches instead of returning
        // normally.
        const String failure = failureOf([] { new cAchievementManager(); });
        EXPECT_NE(failure, "no failure");
        // A construction that failed leaves no registered instance.
        EXPECT_EQ(cAchievementManager::getInstance(), nullptr);
        world.writeData(c.file, kept);
        // The kept file is written back and indexed, so each case breaks exactly one file.
        world.reindexFiles();
    }
}

TEST(ShippedAchievements, ElevenRecordsTheirPicturesAndAPopupThatLoadsCleanly)
{
    // The fonts and pictures the build draws, in a world of the game's data.
    cTestWorld world;
    world.writeGeneratedData();
    sContext context;
    context.noSound = true;
    {
        cEngine engine(context);
        // Made with no documents, so it reads the shipped achievements file and pop-up layout.
        auto* achievements = new cAchievementManager();
        std::set<WString> captions;
        for (Int id = 0; id < ACHIEVE_COUNT; ++id)
        {
            SCOPED_TRACE(ACHIEVEMENT_NAMES[id]);
            const sAchievement& record = achievements->getAchievementInfo(static_cast<eAchievement>(id));
            EXPECT_EQ(record.id, id);
            // Translated: not the key, and one of its own.
            EXPECT_FALSE(record.caption.empty());
            EXPECT_FALSE(record.text.empty());
            EXPECT_EQ(record.caption.find(u"ACHIEVE_"), WString::npos);
            EXPECT_EQ(record.text.find(u"ACHIEVE_"), WString::npos);
            // Each caption is new to the set, so no two achievements share a caption.
            EXPECT_TRUE(captions.insert(record.caption).second);
            // Icons are looked up under the baked data, where the build writes its pictures.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(BuildPaths::bakedData()) / record.icon))
                << record.icon;
        }
        // Only the counting rules need a positive threshold; flag rules ignore theirs.
        for (eAchievement counted : {ACHIEVE_MATCH_X_ELEMENTS, ACHIEVE_X_COMBO_MATCH, ACHIEVE_BUSY_FROG,
                                     ACHIEVE_USEFULL_BOMB, ACHIEVE_UNLOCK_X_ELEMENTS, ACHIEVE_PLAY_X_GOLD_GAMES})
            EXPECT_GT(achievements->getAchievementInfo(counted).value, 0);
        cAchievementPopup& shown = *achievements->getPopup();
        // The shipped layout gives no usable hiding offset, so the pop-up slides along its own
        // height.
        EXPECT_EQ(shown.hiding_offset, Vector2(0, shown.getSize().y));
        EXPECT_NE(shown.getCurrentTexture(), nullptr);
        shown.show(ACHIEVE_BUSY_FROG);
        // Showing fills the name field from the frog record's translated caption.
        EXPECT_EQ(shown.FieldName->getText(), u"Busy Frog");
        EXPECT_NE(shown.FieldIcon->getCurrentTexture(), nullptr);
        delete achievements;
        // The manager is deleted and the cache freed while the engine still exists.
        cScavenger::freeAll();
    }
    EXPECT_TRUE(world.windows().messageBoxes.empty());
    // Every picture, font and key the layouts name was found.
    const String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    EXPECT_EQ(log.find("not found"), String::npos) << log;
    // "nknown" matches both "Unknown" and "unknown" in the log.
    EXPECT_EQ(log.find("nknown"), String::npos) << log;
}
