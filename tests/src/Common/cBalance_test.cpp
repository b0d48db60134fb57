/*
 * Checks that cBalance builds its table from Balance.xml and refuses broken ones. Covered are the
 * shipped table read through the file index, and the start and release callbacks that make and
 * delete the singleton. Also covered are the message each broken table is refused with, the
 * defaults of absent values, and values and upgrade steps read from generated tables. Broken
 * tables are made by editing the shipped text: regular expressions handle short patterns, and a
 * hand-written element search removes or empties whole elements. Each construction runs inside
 * failureOf, whose returned text is compared with the expected message, and after every refused
 * table the singleton must still be absent.
 */
#include "src/Common/cBalance.h"

#include "src/main/initializeAll.h"
#include "tests/src/Common/BalanceWorld.h"

#include <cctype>
#include <functional>
#include <regex>

namespace
{

// The text with the first match of the pattern replaced; a pattern that matches nothing fails the test.
String replaceFirst(const String& text, const String& pattern, const String& replacement)
{
    // EXPECT_TRUE only records a miss, and the case goes on. A pattern with no match leaves the
    // text unchanged after regex_replace.
    std::regex expression(pattern);
    EXPECT_TRUE(std::regex_search(text, expression)) << "no " << pattern;
    // format_first_only replaces one match only; a $1 in the replacement inserts the first group.
    return std::regex_replace(text, expression, replacement, std::regex_constants::format_first_only);
}

// Where the first element of the name (written <name .../> or <name ...>...</name>) begins and ends in the text.
// Found by hand: a regular expression that runs over a long element recurses once a character in the standard
// library and overflows the stack under the address sanitizer.
std::pair<size_t, size_t> elementSpan(const String& text, const String& name)
{
    // A hit of "<name" counts only when '>', '/' or a space follows, so a search for Time skips
    // <TimePack. After each miss the search resumes one character later.
    for (size_t at = text.find("<" + name); at != String::npos; at = text.find("<" + name, at + 1))
    {
        const size_t after = at + 1 + name.size();
        const char next = after < text.size() ? text[after] : '\0';
        if (next != '>' && next != '/' && std::isspace(static_cast<unsigned char>(next)) == 0)
            continue;
        // The first '>' after the name ends the start tag. A '/' just before it marks a
        // self-closing element, whose span ends right after that '>'.
        const size_t close = text.find('>', after);
        if (close == String::npos)
            break;
        if (text[close - 1] == '/')
            return {at, close + 1};
        // Otherwise the span runs to the first closing tag of the name after the start tag. The
        // added 3 covers the '</' and '>' around the name, so </Time> spans 7 characters.
        const size_t end = text.find("</" + name + ">", close);
        if (end == String::npos)
            break;
        return {at, end + name.size() + 3};
    }
    // A name never found gives the span {0, 0}. withoutElement then returns the text unchanged,
    // and emptiedElement puts <name/> in front of it.
    ADD_FAILURE() << "no element " << name;
    return {0, 0};
}

// The text without the first element of the name.
String withoutElement(const String& text, const String& name)
{
    const auto [begin, end] = elementSpan(text, name);
    return text.substr(0, begin) + text.substr(end);
}

// The text with the first element of the name made empty (<name/>).
String emptiedElement(const String& text, const String& name)
{
    const auto [begin, end] = elementSpan(text, name);
    return text.substr(0, begin) + "<" + name + "/>" + text.substr(end);
}

// The first act of a loaded table.
const sActData& act0(const cBalance& balance)
{
    return balance.getActData(0);
}

} // namespace

TEST(Balance, TheShippedTableLoadsThroughTheFileIndex)
{
    cBalanceWorld world;
    // Built with no document, the table is read from Balance.xml as the file index finds it.
    cBalance& balance = *new cBalance();

    ASSERT_EQ(balance.getActsCount(), 4u);
    const size_t stageCounts[] = {5, 6, 7, 12};
    // lastWinScores is not reset between acts, so winScores must rise across every stage of the
    // whole table, not just within one act.
    ULong lastWinScores = 0;
    for (UInt i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("act " + std::to_string(i));
        const sActData& act = balance.getActData(i);
        EXPECT_EQ(act.stages.size(), stageCounts[i]);
        EXPECT_GE(act.roundTimes.size(), 2u);
        for (const sStageData& stage : act.stages)
        {
            // One finished level, even without a medal, pays a stage.
            EXPECT_LE(stage.needStars, act.levelStars[0]);
            EXPECT_GT(stage.winScores, lastWinScores);
            lastWinScores = stage.winScores;
            // Probabilities are kept as running limits, so even the last limit stays at or below
            // 1.
            EXPECT_LE(std::max({stage.locked, stage.binded1, stage.binded2, stage.blocked}), 1.0f);
        }
    }
    EXPECT_GT(balance.getActData(1).stages[1].crystals, 0u);

    // Six colours, each with three levels, each level with upgrade steps 0 to 2.
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
        {
            EXPECT_EQ(balance.getMaxUpgrade(c, l), 2u);
            for (UInt u = 0; u <= 2; ++u)
                // One upgrade waits for two houses of the shop.
                EXPECT_EQ(balance.getUpgradeData(c, l, u).NeedHouseCount, c == 1 && l == 1 && u == 1 ? 2u : 0u);
        }
    // The interchange time of 0.25 differs from the 0.3 an absent value gives, so it shows the
    // value really came from the file.
    EXPECT_TRUE(balance.m_autoComboEnable);
    EXPECT_EQ(balance.m_movingSpeed, 600.0f);
    EXPECT_EQ(balance.m_eyesCloseDelay, Vector2(2.5f, 5.0f));
    EXPECT_EQ(balance.m_interchangeTime, 0.25f);
}

TEST(Balance, TheStartCallbackMakesTheTableAndTheReleaseCallbackDeletesIt)
{
    cBalanceWorld world;
    // The start callback builds screens that draw text: they need the baked fonts.
    world.base.writeGeneratedData();
    world.base.reindexFiles();
    EXPECT_TRUE(initializeAll(nullptr));
    // The start callback leaves a table instance, and the release callback clears it again.
    EXPECT_NE(cBalance::getInstance(), nullptr);
    EXPECT_TRUE(releaseAll(nullptr));
    EXPECT_EQ(cBalance::getInstance(), nullptr);

    // A broken table ends the start with its message, naming the file, heading the trace.
    world.base.writeData("Balance.xml", withoutElement(shippedBalance(), "TimePack"));
    world.base.restart();
    // A table read at the start puts the file name before its own message. The cases in the next
    // test build from a parsed document, and their messages carry no such prefix.
    EXPECT_EQ(failureOf([] { initializeAll(nullptr); }), "Balance.xml: TimePack not found!");
    // A failed start leaves no table instance behind.
    EXPECT_EQ(cBalance::getInstance(), nullptr);
    // What the start made before the table failed goes as at the end of a run.
    releaseAll(nullptr);
    // A bare construction reads the same file and fails with the same text.
    EXPECT_EQ(failureOf([] { new cBalance(); }), "Balance.xml: TimePack not found!");
    // A crystal count no board can hold would never end the level start: it is refused the same way.
    world.base.writeData("Balance.xml", replaceFirst(shippedBalance(), "crystals=\"1\"", "crystals=\"100000000\""));
    world.base.restart();
    EXPECT_EQ(failureOf([] { new cBalance(); }),
              "Balance.xml: Stage1: 100000000 crystals are more than a board can hold (4096).");
    EXPECT_EQ(cBalance::getInstance(), nullptr);
}

TEST(Balance, EveryBrokenTableIsRefusedWithItsMessage)
{
    cBalanceWorld world;
    const String shipped = shippedBalance();
    struct sCase
    {
        String name;
        String text;
        String message;
    };
    // The largest 32-bit unsigned value. Used as a count, it makes the reader look for one element
    // past those written, and the first missing element is named.
    const String huge = "4294967295";
    // Each case changes one part of the shipped text. Patterns that must cross line ends use
    // [\s\S], since . stops at a line end. Renaming Up2 keeps its value but leaves the row without
    // Up2. The probability cases sum to 0.5 + 0.5 + 0.25 = 1.25 and to -0.5 + 0.25 = -0.25.
    const sCase cases[] = {
        {"TimePack", withoutElement(shipped, "TimePack"), "TimePack not found!"},
        {"DefaultItem", withoutElement(shipped, "DefaultItem"), "DefaultItem not found!"},
        {"Acts", withoutElement(shipped, "Acts"), "Acts not found!"},
        {"Act2", withoutElement(shipped, "Act2"), "Act2 not found!"},
        {"Stages", withoutElement(shipped, "Stages"), "Stages not found!"},
        {"Stage3", withoutElement(shipped, "Stage3"), "Stage3 not found!"},
        {"LevelStars", withoutElement(shipped, "LevelStars"), "LevelStars not found!"},
        {"LevelScores", withoutElement(shipped, "LevelScores"), "LevelScores not found!"},
        {"Time", withoutElement(shipped, "Time"), "Time not found!"},
        {"empty Time", emptiedElement(shipped, "Time"), "Time for act 0 is emplty!"},
        {"ItemScores", withoutElement(shipped, "ItemScores"), "ItemScores not found!"},
        {"Crystal", withoutElement(shipped, "Crystal"), "Crystal not found!"},
        {"ForceCrystalWeight", withoutElement(shipped, "ForceCrystalWeight"), "ForceCrystalWeight not found!"},
        {"FreeMultiplier", withoutElement(shipped, "FreeMultiplier"), "FreeMultiplier not found!"},
        {"BlockedMultiplier", withoutElement(shipped, "BlockedMultiplier"), "BlockedMultiplier not found!"},
        {"Match", withoutElement(shipped, "Match"), "Match not found!"},
        {"Match/Level1", replaceFirst(shipped, "<Level1><Up0>.*</Level1>", ""), "Level1 not found!"},
        {"Up1", replaceFirst(shipped, "<Up1>[^<]*</Up1>", "<Up9>1</Up9>"), "Up1 not found!"},
        {"a foreign element in a Match row", replaceFirst(shipped, "<Up2>([^<]*)</Up2>", "<Bonus>$1</Bonus>"),
         "Up2 not found!"},
        {"Blockers", withoutElement(shipped, "Blockers"), "Blockers not found!"},
        {"Free", withoutElement(shipped, "Free"), "Blockers:Free not found!"},
        {"Locked", withoutElement(shipped, "Locked"), "Blockers:Locked not found!"},
        {"Binded1", withoutElement(shipped, "Binded1"), "Blockers:Binded1 not found!"},
        {"Binded2", withoutElement(shipped, "Binded2"), "Blockers:Binded2 not found!"},
        {"Blocked", withoutElement(shipped, "Blocked"), "Blockers:Blocked not found!"},
        {"LongMatch", withoutElement(shipped, "LongMatch"), "LongMatch not found!"},
        {"Length5", withoutElement(shipped, "Length5"), "Length5 not found!"},
        {"ComboMatch", withoutElement(shipped, "ComboMatch"), "ComboMatch not found!"},
        {"Combo2", withoutElement(shipped, "Combo2"), "Combo2 not found!"},
        {"MatchLength", withoutElement(shipped, "MatchLength"), "MatchLength not found!"},
        {"Upgrades", withoutElement(shipped, "Upgrades"), "Upgrades not found!"},
        {"Color3", withoutElement(shipped, "Color3"), "Color3 not found!"},
        {"Upgrades/Level2", replaceFirst(shipped, "(<Color0>[\\s\\S]*?)<Level2 [\\s\\S]*?</Level2>", "$1"),
         "Level2 not found!"},
        {"Upgrade1", replaceFirst(shipped, "(<Color0>[\\s\\S]*?)<Upgrade1 [^>]*/>", "$1"), "Upgrade1 not found!"},
        // Counts beyond the elements present fail on the first one missing.
        {"Acts count 2 with only Act0",
         replaceFirst(replaceFirst(shipped, "<Acts count=\"4\">", "<Acts count=\"2\">"), "<Act1 [\\s\\S]*</Act3>", ""),
         "Act1 not found!"},
        {"a huge act count", replaceFirst(shipped, "<Acts count=\"4\">", "<Acts count=\"" + huge + "\">"),
         "Act4 not found!"},
        {"a huge stage count", replaceFirst(shipped, "<Stages count=\"5\">", "<Stages count=\"" + huge + "\">"),
         "Stage5 not found!"},
        {"a huge combo count", replaceFirst(shipped, "max=\"5\"", "max=\"" + huge + "\""), "Combo6 not found!"},
        {"a huge long match", replaceFirst(shipped, "min=\"4\" max=\"7\"", "min=\"4\" max=\"" + huge + "\""),
         "Length8 not found!"},
        {"a huge upgrade count", replaceFirst(shipped, "MaxUpgrade=\"2\"", "MaxUpgrade=\"" + huge + "\""),
         "Upgrade3 not found!"},
        // A stage holds no more crystals than the largest board has cells.
        {"crystals 4097", replaceFirst(shipped, "crystals=\"1\"", "crystals=\"4097\""),
         "Stage1: 4097 crystals are more than a board can hold (4096)."},
        {"crystals " + huge, replaceFirst(shipped, "crystals=\"1\"", "crystals=\"" + huge + "\""),
         "Stage1: " + huge + " crystals are more than a board can hold (4096)."},
        // A count below zero is named as it is written, not as the number it would wrap to.
        {"crystals -1", replaceFirst(shipped, "crystals=\"1\"", "crystals=\"-1\""),
         "Stage1: the crystal count \"-1\" is below zero."},
        {"crystals -5", replaceFirst(shipped, "crystals=\"1\"", "crystals=\"-5\""),
         "Stage1: the crystal count \"-5\" is below zero."},
        // Every lookup needs an act and a stage.
        {"no acts", replaceFirst(shipped, "<Acts count=\"4\">", "<Acts count=\"0\">"), "Acts not found!"},
        {"no Acts count", replaceFirst(shipped, "<Acts count=\"4\">", "<Acts>"), "Acts not found!"},
        {"no stages", replaceFirst(shipped, "<Stages count=\"5\">", "<Stages count=\"0\">"), "Stages not found!"},
        {"probabilities summing 1.25",
         replaceFirst(shipped, "<Stage2 ([^>]*?)lockedProbability[^/]*/>",
                      "<Stage2 $1lockedProbability=\"0.5\" binded1Probability=\"0.5\" binded2Probability=\"0.25\" "
                      "blockedProbability=\"0\"/>"),
         "Stage2: Incorrect blockers probabilities (sum > 1)!"},
        {"probabilities below 0",
         replaceFirst(shipped, "<Stage1 ([^>]*?)lockedProbability[^/]*/>",
                      "<Stage1 $1lockedProbability=\"-0.5\" binded1Probability=\"0.25\" binded2Probability=\"0\" "
                      "blockedProbability=\"0\"/>"),
         "Stage1: Incorrect blockers probabilities (sum < 0)!"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cXML> document = parseXml(c.text);
        // Each case builds directly from its own parsed document, so its messages have no file
        // name. The unique_ptr keeps the document alive while the constructor reads it.
        EXPECT_EQ(failureOf([&] { new cBalance(document.get()); }), c.message);
        EXPECT_EQ(cBalance::getInstance(), nullptr);
    }
    // failureOf gives "no failure" when the call ends normally. The unedited text must pass, so
    // each case above failed only because of its edit.
    EXPECT_EQ(failureOf([&] { world.load(shipped); }), "no failure");
    // While the world's table exists, a second construction is refused as a duplicate.
    EXPECT_EQ(failureOf([&] { new cBalance(parseXml(shipped).get()); }), "Object already exist.");
    // As many crystals as the largest board has cells are kept.
    EXPECT_EQ(world.load(replaceFirst(shipped, "crystals=\"1\"", "crystals=\"4096\"")).getStageData(0, 1).crystals,
              4096u);
}

TEST(Balance, AbsentValuesKeepTheirDefaults)
{
    cBalanceWorld world;
    // One act, with every part left as sActXml gives it.
    cBalance& balance = world.load(balanceXml({sActXml{}}));
    EXPECT_TRUE(balance.m_autoComboEnable);
    EXPECT_FALSE(balance.m_multiplyStarsBonusByDif);
    EXPECT_EQ(balance.m_movingSpeed, 600.0f);
    EXPECT_EQ(balance.m_accelerationSpeed, 0.0f);
    EXPECT_EQ(balance.m_destroyDelay, 0.3f);
    EXPECT_EQ(balance.m_eyesAnimationTime, 0.3f);
    EXPECT_EQ(balance.m_eyesOpenDelay, Vector2(0.5f, 0.5f));
    EXPECT_EQ(balance.m_eyesCloseDelay, Vector2(2.5f, 5.0f));
    EXPECT_EQ(balance.m_interchangeDistance, 0.15f);
    EXPECT_EQ(balance.m_interchangeTime, 0.3f);
    EXPECT_EQ(balance.m_interchangeBackTime, 0.3f);
    EXPECT_EQ(balance.m_incorrectMoveTime, 0.3f);
    EXPECT_EQ(balance.m_restoreFrontTime, 0.3f);
    EXPECT_EQ(balance.m_afterDestroyWaitTime, 0.5f);
    // No FreeStuff: both rewards stay 0.
    EXPECT_EQ(balance.m_onTellAFriend, 0u);
    EXPECT_EQ(balance.m_onSubscribe, 0u);

    const sActData& act = act0(balance);
    EXPECT_EQ(act.minDifficulty, 0u);
    EXPECT_EQ(act.blockers, 0.0f);
    EXPECT_FALSE(act.blockersOnlyStart);
    // comboScores keeps its single 0 entry for combo 0 even with no combo table, and no long match
    // factors are read.
    EXPECT_EQ(act.comboScores, std::vector<ULong>{0});
    EXPECT_EQ(act.comboTime, 0.0f);
    EXPECT_TRUE(act.longMatchFactors.empty());
    EXPECT_EQ(act.matchLengthForMatch, 3u);
    EXPECT_EQ(act.matchLengthForUpgrade, 3u);
    EXPECT_EQ(act.matchLengthForUpgrade2, 4u);
    const sStageData& stage = act.stages[0];
    // The stage sets neither crystals nor winScores, so they read 0 and 1000.
    EXPECT_EQ(stage.crystals, 0u);
    EXPECT_EQ(stage.winScores, 1000u);
    // A stage without probabilities: a quarter each.
    EXPECT_EQ(stage.locked, 0.25f);
    EXPECT_EQ(stage.binded1, 0.5f);
    EXPECT_EQ(stage.binded2, 0.75f);
    EXPECT_EQ(stage.blocked, 1.0f);
}

TEST(Balance, ActValuesAreReadAsWritten)
{
    cBalanceWorld world;
    sActXml act;
    act.attributes = R"(difficulty="9" minDifficulty="2" rangeDifficulty="3" blockers="0.1"
                        blockersPerDifficulty="0.05" blockersOnlyStart="1")";
    // Stage 1 gives only probabilities, so its needStars is the default 100.
    act.stages = {
        R"(needStars="40" crystals="3" winScores="5000")",
        R"(lockedProbability="0.5" binded1Probability="0" binded2Probability="-0.25" blockedProbability="0.5")"};
    act.levelStars = R"(normal="1" bronze="2" silver="3" gold="4" normalBonus="5" bronzeBonus="6" silverBonus="7"
                        goldBonus="8" multiBonusByDif="1")";
    // Entries of any element name, in child order (by name, then file order), sorted stably by difficulty.
    act.time = R"(<B difficulty="5" bronze="1" silver="2" gold="3" start="4"/><A/>
                  <B difficulty="2" gold="7"/><B difficulty="2" gold="8"/>)";
    act.match = "<Level0><Up0>10</Up0><Up1>20</Up1><Up2>30</Up2></Level0><Level1/><Level2><Up0>7</Up0></Level2>";
    act.longMatch = R"(<LongMatch min="4" max="6"><Length4>1.5</Length4><Length5>2</Length5><Length6>3</Length6>
                       </LongMatch>)";
    act.comboMatch = R"(<ComboMatch time="1.5" max="3"><Combo1>50</Combo1><Combo2>100</Combo2><Combo3>150</Combo3>
                        </ComboMatch>)";
    act.matchLength = R"(<MatchLength match="4" upgrade1="5" upgrade2="6"/>)";
    cBalance& balance = world.load(std::vector<sActXml>{act});

    const sActData& read = act0(balance);
    EXPECT_EQ(read.difficulty, 9u);
    EXPECT_EQ(read.minDifficulty, 2u);
    EXPECT_EQ(read.rangeDifficulty, 3u);
    EXPECT_EQ(read.blockers, 0.1f);
    EXPECT_EQ(read.blockersPerDifficulty, 0.05f);
    EXPECT_TRUE(read.blockersOnlyStart);
    EXPECT_EQ(read.levelStars, (std::array<ULong, 4>{1, 2, 3, 4}));
    EXPECT_EQ(read.levelBonusStars, (std::array<ULong, 4>{5, 6, 7, 8}));
    // levelScores is left as sActXml gives it, so the bonus scores read 1 to 4 while the bonus
    // stars read 5 to 8.
    EXPECT_EQ(read.levelBonusScores, (std::array<ULong, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(read.multiBonusByDif);

    ASSERT_EQ(read.stages.size(), 2u);
    EXPECT_EQ(read.stages[0].needStars, 40u);
    EXPECT_EQ(read.stages[0].crystals, 3u);
    EXPECT_EQ(read.stages[0].winScores, 5000u);
    EXPECT_EQ(read.stages[1].needStars, 100u);
    // Kinds of zero or negative probability are never drawn; the others stack up.
    EXPECT_EQ(read.stages[1].locked, 0.5f);
    // binded1 at 0 and binded2 at -0.25 are marked -1 and add nothing to the running sum, so
    // blocked's limit is 0.5 + 0.5 = 1.0.
    EXPECT_EQ(read.stages[1].binded1, -1.0f);
    EXPECT_EQ(read.stages[1].binded2, -1.0f);
    EXPECT_EQ(read.stages[1].blocked, 1.0f);

    struct sTimes
    {
        UInt difficulty;
        Float bronze, silver, gold, start;
    };
    // <A/> sets nothing, so it reads difficulty 0, bronze 10, silver 20 and gold 30, with start
    // taken from gold. The two difficulty-2 entries keep their file order (7, then 8), and 5 sorts
    // last.
    const sTimes times[] = {{0, 10, 20, 30, 30}, {2, 10, 20, 7, 7}, {2, 10, 20, 8, 8}, {5, 1, 2, 3, 4}};
    ASSERT_EQ(read.roundTimes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("time entry " + std::to_string(i));
        EXPECT_EQ(read.roundTimes[i].difficulty, times[i].difficulty);
        EXPECT_EQ(read.roundTimes[i].bronze, times[i].bronze);
        EXPECT_EQ(read.roundTimes[i].silver, times[i].silver);
        EXPECT_EQ(read.roundTimes[i].gold, times[i].gold);
        EXPECT_EQ(read.roundTimes[i].start, times[i].start);
    }

    // Parts left as sActXml gives them read crystal 500, force weight 0.5 and blocked multiplier
    // 2.
    EXPECT_EQ(read.crystalScore, 500u);
    EXPECT_EQ(read.forceCrystalWeight, 0.5f);
    EXPECT_EQ(read.blockedMultiplier, 2.0f);
    EXPECT_EQ(read.matchScores[0], (std::vector<ULong>{10, 20, 30}));
    EXPECT_TRUE(read.matchScores[1].empty());
    EXPECT_EQ(read.matchScores[2], std::vector<ULong>{7});
    EXPECT_EQ(read.unblockScores, (std::array<ULong, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read.longMatchMin, 4u);
    EXPECT_EQ(read.longMatchMax, 6u);
    EXPECT_EQ(read.longMatchFactors, (std::map<UInt, Float>{{4, 1.5f}, {5, 2.0f}, {6, 3.0f}}));
    EXPECT_EQ(read.comboTime, 1.5f);
    // Entry 0 is the 0 for combo 0, followed by Combo1 to Combo3.
    EXPECT_EQ(read.comboScores, (std::vector<ULong>{0, 50, 100, 150}));
    EXPECT_EQ(read.matchLengthForMatch, 4u);
    EXPECT_EQ(read.matchLengthForUpgrade, 5u);
    EXPECT_EQ(read.matchLengthForUpgrade2, 6u);

    // Upgrades: every step of every colour and level.
    EXPECT_EQ(balance.getUpgradeData(5, 2, 1).Price, 521u);
    // The generated prices follow colour * 100 + level * 10 + step: 5, 2, 1 costs 521 and 0, 1, 0
    // costs 10.
    EXPECT_EQ(balance.getUpgradeData(0, 1, 0).Price, 10u);
}

TEST(Balance, UpgradeStepsFollowMaxUpgrade)
{
    cBalanceWorld world;
    // A one-act table whose upgrade rows run to MaxUpgrade 4, so steps 0 to 4 exist.
    String text = balanceXml({sActXml{}}, 4);
    // Only step 2 of colour 0, level 0 gets the extra attributes. Its CoinPrice is written in hex,
    // and 0x10 reads as 16.
    text = replaceFirst(text, "<Upgrade2 Price=\"2\"/>",
                        "<Upgrade2 Price=\"2\" CoinPrice=\"0x10\" Autobuy=\"1\" NeedHouseCount=\"3\"/>");
    cBalance& balance = world.load(text);
    EXPECT_EQ(balance.getMaxUpgrade(0, 0), 4u);
    const sUpgradeData& step = balance.getUpgradeData(0, 0, 2);
    EXPECT_EQ(step.Price, 2u);
    EXPECT_EQ(step.CoinPrice, 16u);
    EXPECT_TRUE(step.Autobuy);
    EXPECT_EQ(step.NeedHouseCount, 3u);
    // A step that gives only Price reads CoinPrice 0 and no Autobuy.
    const sUpgradeData& plain = balance.getUpgradeData(3, 1, 4);
    EXPECT_EQ(plain.Price, 314u);
    EXPECT_EQ(plain.CoinPrice, 0u);
    EXPECT_FALSE(plain.Autobuy);
    // Indexes from a player's file beyond the table give its last entries.
    EXPECT_EQ(balance.getUpgradeData(3, 1, 99).Price, 314u);
    // Colour 9 and level 9 fall back to the last colour and level, 5 and 2, so their step 0 costs
    // 520. The step index falls back the same way, so 99 reads step 4 and costs 314.
    EXPECT_EQ(balance.getUpgradeData(9, 9, 0).Price, 520u);
    EXPECT_EQ(balance.getMaxUpgrade(9, 9), 4u);
}
