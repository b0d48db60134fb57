// Loads arbitrary bytes as the tuning table "Balance.xml" (XML text, or the binary form when the first byte is
// '>'), then runs every query over what was loaded: lookups of acts and stages beyond the table, scores,
// times, blocker draws and upgrade steps. A refused table must leave no instance behind.
#include "engine/core/Random.h"
#include "engine/xml/cXML.h"
#include "src/Common/cBalance.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// The document of the bytes, or null when they are rejected.
std::unique_ptr<cXML> parse(const char* data, size_t size)
{
    auto document = std::make_unique<cXML>();
    try
    {
        String error;
        if (size > 0 && data[0] == '>')
            return document->readBinary(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + size,
                                        true) != 0
                       ? std::move(document)
                       : nullptr;
        return cXML::readFromMemory(error, document.get(), data, static_cast<UInt>(size)) ? std::move(document)
                                                                                          : nullptr;
    }
    catch (...)
    {
        // A "copy" from another file fails here (there is no file index): a rejected file.
        return nullptr;
    }
}

// Every query; the table has at least one act with one stage, one time entry and one combo entry.
void query(cBalance& balance)
{
    const UInt acts = balance.getActsCount();
    if (acts == 0)
        __builtin_trap();
    for (UInt act : {0u, acts - 1, acts, 0xFFFFFFFFu})
        for (UInt stage : {0u, 1u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu})
            (void)balance.getStageData(act, stage).needStars;
    balance.randomStage = -5;
    (void)balance.getStageData(acts, 0);
    balance.pickRandomStage();

    (void)balance.getStageStarsNeed();
    (void)balance.getCurrentWinScores();
    // A crystal count of the file makes that many positions; the table holds no more than a board can.
    if (balance.getCurrentCrystalsCount() > cBalance::maxBoardCells ||
        balance.getCrystals().size() != balance.getCurrentCrystalsCount())
        __builtin_trap();
    (void)balance.getActMaximumDifficulty();
    for (UInt n : {0u, 1u, 2u, 3u, 5u, 100u, 0xFFFFFFFFu})
    {
        (void)balance.getMatchScore(n, n);
        (void)balance.getLongMatchScore(n);
        (void)balance.getComboMatchScore(n);
        (void)balance.getUnblockScore(n);
        (void)balance.getRoundTimes(n);
        (void)balance.getUpgradeData(n, n, n).Price;
        (void)balance.getMaxUpgrade(n, n);
    }
    (void)balance.getCrystalScore();
    (void)balance.getLevelGoldBonusStars();
    (void)balance.getLevelGoldBonusScores();
    (void)balance.getStartTime();
    (void)balance.getMatchLengthForUpgrade2();
    (void)balance.getCurrentBlockers();
    (void)balance.isBlockersOnlyStart();
    Engine::srand(1);
    for (int i = 0; i < 16; ++i)
        if (balance.getBlocker(i % 2 == 0, i % 4 < 2) > 4)
            __builtin_trap();
    // Without a player the progression only moves its own flags.
    balance.completeStage();
    balance.completeAct();
    balance.completeLevel(1, 1, 3);
    balance.incDifficulty();
    balance.resetDifficulty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<cXML> document = parse(reinterpret_cast<const char*>(data), size);
    if (!document)
        return 0;
    cBalance* balance = nullptr;
    try
    {
        balance = new cBalance(document.get());
    }
    catch (...)
    {
        if (cBalance::getInstance() != nullptr)
            __builtin_trap();
        return 0;
    }
    query(*balance);
    delete balance;
    return 0;
}
