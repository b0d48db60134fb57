/*
 * Reads the game's tuning table, either "Balance.xml" through the resource manager or a document
 * the caller passes, into the members of cBalance. loadXML reads the root options, the item
 * timings and the optional free rewards. It then builds each act through loadAct, which reads the
 * stages, the star and score thresholds, the round times, the item scores and the match lengths.
 * The upgrade ladders per colour and item level are read next, and pickRandomStage is called last.
 * A missing required element or a bad value stops the load with a thrown message that names the
 * element or the stage.
 */
#include "src/Common/cBalance.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cstdint>

namespace
{

const String balanceFile = "Balance.xml";

[[noreturn]] void notFound(const String& name)
{
    // The thrown String reads, for example, "Acts not found!"; it carries the element's name or
    // the caller's text.
    throw String(name + " not found!");
}

// A numbered element name: the word and the decimal number with no separator ("Act2").
String numbered(const char* word, std::uint64_t number)
{
    // For example, numbered("Stage", 3) gives "Stage3" and numbered("Upgrade", 0) gives
    // "Upgrade0".
    return word + std::to_string(number);
}

const iXML* required(const iXML* parent, const String& name)
{
    iXML* child = nullptr;
    // A parent without the child stops the load; on success, the child is whatever get filled in.
    if (!parent->get(name, child))
        notFound(name);
    return child;
}

// An attribute: absent or empty keeps the value it had.
template <class T> void attribute(const iXML* node, const char16_t* name, T& value)
{
    fromWString((*node)[name], value);
}

// A value kept as an element's text; the message names the element unless another text is given.
template <class T> void element(const iXML* node, const String& name, T& value, const String& message = {})
{
    // The element's text is parsed into value; a missing element throws.
    if (!node->getNode(name, value))
        notFound(message.empty() ? name : message);
}

// Cumulative draw limits over the kinds with a positive probability, so those kinds keep shares in proportion
// to their probabilities; a kind of zero or negative probability gets -1 and can never be drawn.
void setBlockerLimits(sStageData& stage, UInt index, Float locked, Float binded1, Float binded2, Float blocked)
{
    // For example, locked 0.1, binded1 0.2, binded2 0 and blocked 0.3 sum to 0.6 and pass the
    // check. They give limits 0.1, 0.3, -1 and 0.6, accumulated in the order locked, binded1,
    // binded2, blocked.
    const Float sum = ((binded1 + locked) + binded2) + blocked;
    if (sum > 1.0f)
        throw String("Stage" + std::to_string(index) + ": Incorrect blockers probabilities (sum > 1)!");
    if (sum < 0.0f)
        throw String("Stage" + std::to_string(index) + ": Incorrect blockers probabilities (sum < 0)!");

    Float running = 0.0f;
    auto limit = [&running](Float probability) -> Float {
        // Written as a negation, so a NaN probability is also treated as never drawn.
        if (!(probability > 0.0f))
            return -1.0f;
        running += probability;
        return running;
    };
    stage.locked = limit(locked);
    stage.binded1 = limit(binded1);
    stage.binded2 = limit(binded2);
    stage.blocked = limit(blocked);
}

} // namespace

cBalance::cBalance()
{
    Engine::guard("cBalance::cBalance()", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(balanceFile);
        try
        {
            loadXML(document);
        }
        catch (const Engine::cTrace& error)
        {
            // The document is released before the error is rethrown with the file name in front.
            document->release();
            // The report heads with the file, so whoever edits the tuning knows where to look.
            throw Engine::cTrace(balanceFile + ": " + error);
        }
        document->release();
    });
}

cBalance::cBalance(iXML* xml_doc)
{
    // The caller's document is only read here and is not released; the caller keeps it.
    Engine::guard("cBalance::cBalance()", [&] { loadXML(xml_doc); });
}

cBalance::~cBalance() noexcept(false) = default;

bool cBalance::roundTimeComparator(const sRoundTimes& a, const sRoundTimes& b)
{
    // Used with stable_sort, so entries of equal difficulty keep their file order.
    return a.difficulty < b.difficulty;
}

void cBalance::loadXML(iXML* xml_doc)
{
    Engine::guard("void cBalance::loadXML(iXML* xml_doc)", [&] {
        const iXML* root = xml_doc;
        // An absent attribute leaves the member's initial value.
        attribute(root, u"AutoComboEnable", m_autoComboEnable);
        attribute(root, u"MultiplyStarsBonusByDif", m_multiplyStarsBonusByDif);

        // TimePack must exist, even though its time attribute may be absent.
        attribute(required(root, "TimePack"), u"time", m_timePackTime);

        const iXML* item = required(root, "DefaultItem");
        attribute(item, u"MovingSpeed", m_movingSpeed);
        attribute(item, u"AccelerationSpeed", m_accelerationSpeed);
        attribute(item, u"DestroyDelay", m_destroyDelay);
        attribute(item, u"EyesAnimationTime", m_eyesAnimationTime);
        attribute(item, u"EyesCloseDelay", m_eyesCloseDelay);
        attribute(item, u"EyesOpenDelay", m_eyesOpenDelay);
        attribute(item, u"InterchangeDistantion", m_interchangeDistance);
        attribute(item, u"InterchangeTime", m_interchangeTime);
        attribute(item, u"InterchangeBackTime", m_interchangeBackTime);
        attribute(item, u"IncorrectMoveTime", m_incorrectMoveTime);
        attribute(item, u"RestoreFrontTime", m_restoreFrontTime);
        attribute(item, u"AfterDestroyWaitTime", m_afterDestroyWaitTime);

        iXML* freeStuff = nullptr;
        // FreeStuff is optional; without it, both rewards keep their earlier values.
        if (root->get("FreeStuff", freeStuff))
        {
            attribute(freeStuff, u"OnTellAFriend", m_onTellAFriend);
            attribute(freeStuff, u"OnSubscribe", m_onSubscribe);
        }

        // Every lookup needs an act with a stage, so a table without acts is refused here.
        const iXML* acts = required(root, "Acts");
        UInt count = 0;
        attribute(acts, u"count", count);
        if (count == 0)
            notFound("Acts");
        // Cleared so that loading a second document replaces the acts instead of appending to
        // them.
        m_acts.clear();
        for (UInt i = 0; i < count; ++i)
        {
            // The acts must be named Act0 to Act(count-1); any other children of Acts are ignored.
            const iXML* node = required(acts, numbered("Act", i));
            sActData act;
            loadAct(node, i, act);
            m_acts.push_back(std::move(act));
        }

        loadUpgrades(required(root, "Upgrades"));
        // Runs only after every act has been loaded, so it always sees at least one act.
        pickRandomStage();
    });
}

void cBalance::loadAct(const iXML* node, UInt index, sActData& act)
{
    attribute(node, u"difficulty", act.difficulty);
    attribute(node, u"minDifficulty", act.minDifficulty);
    attribute(node, u"rangeDifficulty", act.rangeDifficulty);
    attribute(node, u"blockers", act.blockers);
    attribute(node, u"blockersPerDifficulty", act.blockersPerDifficulty);
    attribute(node, u"blockersOnlyStart", act.blockersOnlyStart);

    loadStages(required(node, "Stages"), act);

    const iXML* stars = required(node, "LevelStars");
    // The four thresholds are indexed 0 normal, 1 bronze, 2 silver and 3 gold, and the bonus
    // arrays below follow the same order.
    attribute(stars, u"normal", act.levelStars[0]);
    attribute(stars, u"bronze", act.levelStars[1]);
    attribute(stars, u"silver", act.levelStars[2]);
    attribute(stars, u"gold", act.levelStars[3]);
    attribute(stars, u"normalBonus", act.levelBonusStars[0]);
    attribute(stars, u"bronzeBonus", act.levelBonusStars[1]);
    attribute(stars, u"silverBonus", act.levelBonusStars[2]);
    attribute(stars, u"goldBonus", act.levelBonusStars[3]);
    attribute(stars, u"multiBonusByDif", act.multiBonusByDif);

    const iXML* scores = required(node, "LevelScores");
    attribute(scores, u"normalBonus", act.levelBonusScores[0]);
    attribute(scores, u"bronzeBonus", act.levelBonusScores[1]);
    attribute(scores, u"silverBonus", act.levelBonusScores[2]);
    attribute(scores, u"goldBonus", act.levelBonusScores[3]);

    // Every child of Time is an entry, whatever its name, in child order.
    const iXML* time = required(node, "Time");
    auto child = time->getFirst();
    // The iterator from getFirst advances once per counted child, and child->second is the child
    // node.
    for (UInt i = 0, entries = time->getNodeCount(); i < entries; ++i, ++child)
    {
        const iXML* entry = child->second;
        sRoundTimes times;
        attribute(entry, u"difficulty", times.difficulty);
        attribute(entry, u"bronze", times.bronze);
        attribute(entry, u"silver", times.silver);
        attribute(entry, u"gold", times.gold);
        // start defaults to the gold time; for example, gold="60" with no start attribute gives
        // start 60.
        times.start = times.gold;
        attribute(entry, u"start", times.start);
        act.roundTimes.push_back(times);
    }
    // An act must have at least one round time.
    if (act.roundTimes.empty())
        throw String("Time for act " + std::to_string(index) + " is emplty!");
    std::stable_sort(act.roundTimes.begin(), act.roundTimes.end(), roundTimeComparator);

    loadItemScores(required(node, "ItemScores"), act);

    const iXML* lengths = required(node, "MatchLength");
    attribute(lengths, u"match", act.matchLengthForMatch);
    attribute(lengths, u"upgrade1", act.matchLengthForUpgrade);
    attribute(lengths, u"upgrade2", act.matchLengthForUpgrade2);
}

void cBalance::loadStages(const iXML* node, sActData& act)
{
    UInt count = 0;
    attribute(node, u"count", count);
    // As with Acts, an absent or zero count is reported as a missing element.
    if (count == 0)
        notFound("Stages");
    for (UInt k = 0; k < count; ++k)
    {
        const iXML* stageNode = required(node, numbered("Stage", k));
        sStageData stage;
        attribute(stageNode, u"needStars", stage.needStars);
        // A count below zero would wrap to a huge one: it is refused, as every count is, named as it is written.
        const WString crystals = (*stageNode)[u"crystals"];
        LongLong written = 0;
        if (fromWString(crystals, written) < 0)
            throw String("Stage" + std::to_string(k) + ": the crystal count \"" + toString(crystals) +
                         "\" is below zero.");
        // Parsed a second time, into the stage's own field.
        attribute(stageNode, u"crystals", stage.crystals);
        // A stage cannot ask for more crystals than the board has cells.
        if (stage.crystals > maxBoardCells)
            throw String("Stage" + std::to_string(k) + ": " + toString(crystals) +
                         " crystals are more than a board can hold (" + std::to_string(maxBoardCells) + ").");
        attribute(stageNode, u"winScores", stage.winScores);
        // With none of the attributes given, the four kinds share equally: the limits are 0.25,
        // 0.5, 0.75 and 1.
        Float locked = 0.25f;
        Float binded1 = 0.25f;
        Float binded2 = 0.25f;
        Float blocked = 0.25f;
        attribute(stageNode, u"lockedProbability", locked);
        attribute(stageNode, u"binded1Probability", binded1);
        attribute(stageNode, u"binded2Probability", binded2);
        attribute(stageNode, u"blockedProbability", blocked);
        setBlockerLimits(stage, k, locked, binded1, binded2, blocked);
        act.stages.push_back(stage);
    }
}

void cBalance::loadItemScores(const iXML* node, sActData& act)
{
    element(node, "Crystal", act.crystalScore);
    element(node, "ForceCrystalWeight", act.forceCrystalWeight);
    element(node, "FreeMultiplier", act.freeMultiplier);
    element(node, "BlockedMultiplier", act.blockedMultiplier);

    // Row j holds Up0 .. Up(n-1) for the n children of Level j; any other child leaves a number missing.
    const iXML* match = required(node, "Match");
    // The row count is fixed by the type of matchScores. For example, Level1 with three children
    // reads Up0, Up1 and Up2 into row 1.
    for (UInt j = 0; j < act.matchScores.size(); ++j)
    {
        const iXML* level = required(match, numbered("Level", j));
        for (UInt k = 0, steps = level->getNodeCount(); k < steps; ++k)
        {
            ULong score = 0;
            element(level, numbered("Up", k), score);
            act.matchScores[j].push_back(score);
        }
    }

    const iXML* blockers = required(node, "Blockers");
    // The index into unblockScores follows this list. A missing entry is reported as, for example,
    // "Blockers:Locked not found!".
    const char* const kinds[sActData::blockerKinds] = {"Free", "Locked", "Binded1", "Binded2", "Blocked"};
    for (size_t kind = 0; kind < sActData::blockerKinds; ++kind)
        element(blockers, kinds[kind], act.unblockScores[kind], String("Blockers:") + kinds[kind]);

    const iXML* longMatch = required(node, "LongMatch");
    attribute(longMatch, u"max", act.longMatchMax);
    attribute(longMatch, u"min", act.longMatchMin);
    // The bound is inclusive: min 4 and max 6 read Length4, Length5 and Length6 into indices 4 to
    // 6. When min exceeds max, nothing is read.
    for (std::uint64_t n = act.longMatchMin; n <= act.longMatchMax; ++n)
    {
        Float factor = 0.0f;
        element(longMatch, numbered("Length", n), factor);
        act.longMatchFactors[static_cast<UInt>(n)] = factor;
    }

    const iXML* combo = required(node, "ComboMatch");
    attribute(combo, u"time", act.comboTime);
    UInt max = 0;
    attribute(combo, u"max", max);
    // Slot 0 holds 0 so that comboScores[n] is the score of combo n. For example, max 3 gives {0,
    // Combo1, Combo2, Combo3}.
    act.comboScores.assign(1, 0);
    for (std::uint64_t n = 1; n <= max; ++n)
    {
        ULong score = 0;
        element(combo, numbered("Combo", n), score);
        act.comboScores.push_back(score);
    }
}

void cBalance::loadUpgrades(const iXML* node)
{
    // Every colour from Color0 and every level from Level0 must be present, giving colours ×
    // itemLevels ladders.
    for (UInt c = 0; c < colours; ++c)
    {
        const iXML* colour = required(node, numbered("Color", c));
        for (UInt l = 0; l < itemLevels; ++l)
        {
            const iXML* level = required(colour, numbered("Level", l));
            UInt max = 0;
            attribute(level, u"MaxUpgrade", max);
            std::vector<sUpgradeData>& steps = m_upgrades[c][l];
            // Cleared so that a reload replaces the ladder.
            steps.clear();
            // MaxUpgrade is inclusive: a value of 2 reads Upgrade0 to Upgrade2, three steps, and 0
            // still reads one.
            for (std::uint64_t u = 0; u <= max; ++u)
            {
                const iXML* upgrade = required(level, numbered("Upgrade", u));
                sUpgradeData step;
                attribute(upgrade, u"Price", step.Price);
                attribute(upgrade, u"CoinPrice", step.CoinPrice);
                attribute(upgrade, u"Autobuy", step.Autobuy);
                attribute(upgrade, u"NeedHouseCount", step.NeedHouseCount);
                steps.push_back(step);
            }
        }
    }
}
