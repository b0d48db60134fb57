/*
 * Tests the level save end to end: a fixed byte image loads into the progress bar, the time bar
 * and the board, and is written back with the same head. Each truncated, padded or byte-changed
 * image is refused with its own log reason, set aside as a ".broken" copy, and leaves the bars and
 * the profile as they were. Further tests cover the notice shown when continuing from a broken
 * save, and that nothing is written before play starts or while a level is finishing. They also
 * cover per-profile file names, the case with no player, and disk faults that must keep the old
 * save whole.
 */
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/cStartLevelCounter.h"
#include "src/Game/saveBytes.h"
#include "tests/src/Game/levelFixture.h"
#include "tests/support/cFaultyFiles.h"

namespace
{

// The yes/no notices that live and are enabled or fading.
std::vector<cYesNo*> notices()
{
    // A view can sit in both the process set and the transparent set, so the find check keeps each
    // notice in the list only once.
    std::vector<cYesNo*> found;
    for (const UI::VIEW_SET* set : {&UI::getProcess(), &UI::getTransparenty()})
        for (cView* view : *set)
            if (auto* notice = dynamic_cast<cYesNo*>(view);
                notice != nullptr && std::find(found.begin(), found.end(), notice) == found.end())
                found.push_back(notice);
    return found;
}

// 2 of 4 crystals opened, 2 left, progress 1500, 12 moves, the 2 x 2 board: (0,0,0,0) and an empty cell over
// (3,1,1,0) and (5,2,0,0).
const std::vector<Byte> golden = {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBB, 0x44, 0x00, 0x00,
                                  0x40, 0x41, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x01, 0x01, 0x00, 0x05, 0x02, 0x00, 0x00};

class LevelSave : public cLevelFixture
{
protected:
    void SetUp() override
    {
        // Two columns and two rows match the four cell records of the golden image, which is 24
        // head bytes plus 4 bytes per cell (40 in all).
        boardXml = R"(<Board position="400,300" size="10,10" cols="2" rows="2" delta="128,128">)"
                   R"(<CellProto Picture="textures/board.atlas:cell" size="64,64"/></Board>)";
    }
    // The level as startGame leaves it before the save is read: aim 2000, four sockets.
    void prepareBars()
    {
        // Gives every load a known starting state: progress 0, aim 2000, four sockets and time 30.
        // A refused load is checked against exactly these values.
        cProgressBar* bar = game->getProgressBar();
        bar->setProgress(0);
        bar->setAim(2000);
        bar->pullAllCrystals();
        for (Float at : {200.0f, 400.0f, 1600.0f, 1800.0f})
            bar->putCrystal(at);
        game->getTimeBar()->setTime(30);
    }
    // The player owns every colour, so every record of the golden board is a piece the board can make.
    void ownEveryColour()
    {
        // The board is deleted before the colours are granted and rebuilt after them, so the new
        // board is created with every colour owned.
        delete board;
        for (UInt c = 0; c < 6; ++c)
            cPlayer::getInstance()->setItemAvailable(c, 0, true);
        board = new cBoard(game);
    }
    void play()
    {
        board->starting();
        board->playing();
    }
    // The set-aside copy of a refused save is the save path with ".broken" appended.
    Bool brokenCopyExists() const { return std::filesystem::exists(savePath().string() + ".broken"); }
};

TEST_F(LevelSave, TheGoldenBytesLoadAndAreWrittenBackTheSame)
{
    begin();
    ownEveryColour();
    prepareBars();
    writeSave(golden);
    ASSERT_TRUE(game->loadGame()) << world.syslog();
    EXPECT_EQ(game->getProgressBar()->getProgress(), 1500.0f);
    EXPECT_EQ(game->getProgressBar()->getOpenedCrystals(), 2u);
    EXPECT_EQ(game->getProgressBar()->getCrystalsLeft(), 2u);
    EXPECT_EQ(game->getTimeBar()->value, 12.0f);
    board->fillLoad();
    // The pieces come down from the pools into their cells.
    for (Int i = 0; i < 400; ++i)
    {
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            if (boardItems.count(item) != 0)
                item->control().process();
        board->fall();
        board->fill();
        cScavenger::freeAll();
    }
    SaveBytes::cMemoryFile written;
    game->save(&written);
    // The bars read back as they were, the board part keeps its shape (its cells have been played since: the
    // empty top cell took a new piece).
    ASSERT_EQ(written.bytes().size(), golden.size());
    // Only the first 24 bytes, the head, are compared, because the board records change once the
    // cells are played. The size check above still proves there are four records.
    EXPECT_TRUE(std::equal(golden.begin(), golden.begin() + 24, written.bytes().begin()));
}

TEST_F(LevelSave, EveryBrokenFileIsSetAsideAndANewLevelStartsWithTheProfileUntouched)
{
    begin();
    // The player owns every colour: the golden file loads, so each row below is refused by its own check.
    ownEveryColour();
    prepareBars();
    writeSave(golden);
    ASSERT_TRUE(game->loadGame()) << world.syslog();

    struct sCase
    {
        String name;
        std::vector<Byte> bytes;
        String reason;
    };
    std::vector<sCase> cases;
    // Every length from 0 to 39 becomes a case. Under 24 bytes the head is incomplete and the load
    // reports an early end; from 24 up the size is wrong. For example, length 30 expects "Savegame
    // size not valid!".
    for (size_t length = 0; length < golden.size(); ++length)
        cases.push_back({"prefix " + std::to_string(length),
                         std::vector<Byte>(golden.begin(), golden.begin() + static_cast<long>(length)),
                         length < 24 ? "Savegame ends early!" : "Savegame size not valid!"});
    // Copies the golden image and overwrites the given byte offsets, so each case differs from a
    // loadable file only where it means to.
    auto mutated = [&](const char* name, std::initializer_list<std::pair<size_t, Byte>> changes, const char* reason) {
        std::vector<Byte> bytes = golden;
        for (const auto& [at, value] : changes)
            bytes[at] = value;
        cases.push_back({name, bytes, reason});
    };
    mutated("rows", {{16, 3}}, "Rows count not valid!");
    mutated("columns", {{20, 1}}, "Columns count not valid!");
    mutated("colour 6", {{24, 6}}, "Cell values not valid!");
    mutated("level 3", {{33, 3}}, "Cell values not valid!");
    mutated("prize 3", {{34, 3}}, "Cell values not valid!");
    mutated("block 5", {{35, 5}}, "Cell values not valid!");
    mutated("progress not a number", {{8, 0x00}, {9, 0x00}, {10, 0xC0}, {11, 0x7F}}, "Progress of level not valid!");
    mutated("infinite time", {{12, 0x00}, {13, 0x00}, {14, 0x80}, {15, 0x7F}}, "Time of level not valid!");
    // Both of these cases rewrite byte 0. The value alone decides which check refuses the file: 5
    // fails the crystal count, and 1 fails the progress check.
    mutated("5 of 4 crystals", {{0, 5}}, "Opened crystals count not valid!");
    mutated("progress past the open sockets", {{0, 1}}, "Progress of level not valid!");
    std::vector<Byte> trailing = golden;
    trailing.push_back(0);
    cases.push_back({"a trailing byte", trailing, "Savegame size not valid!"});

    cPlayer* player = cPlayer::getInstance();
    // Stars and scores get marked values so each case can show that a refused load leaves the
    // profile alone.
    player->setStars(77);
    player->setScores(1234);
    for (const auto& [name, bytes, reason] : cases)
    {
        SCOPED_TRACE(name);
        prepareBars();
        // The copy left by the previous case is removed first, so brokenCopyExists reflects only
        // this case.
        std::filesystem::remove(savePath().string() + ".broken");
        writeSave(bytes);
        // The log length is recorded before the load, so the reason is searched for only in what
        // this load wrote.
        const size_t logged = world.syslog().size();
        EXPECT_FALSE(game->loadGame());
        const String log = world.syslog().substr(logged);
        EXPECT_NE(log.find("Savegame corrupted: " + reason), String::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(savePath()));
        EXPECT_TRUE(brokenCopyExists());
        EXPECT_FALSE(cGame::isSaveGameExist());
        // Nothing of the file reached the level.
        EXPECT_EQ(game->getProgressBar()->getProgress(), 0.0f);
        EXPECT_EQ(game->getProgressBar()->getOpenedCrystals(), 0u);
        EXPECT_EQ(game->getTimeBar()->value, 30.0f);
        EXPECT_EQ(player->getStars(), 77u);
        EXPECT_EQ(player->getScores(), 1234u);
    }
}

TEST_F(LevelSave, ABrokenSaveWhenContinuingStartsANewLevelThatWaitsForTheNoticesOk)
{
    // Needs the string tables, because the notice text is compared word for word below.
    withStrings = true;
    begin();
    writeSave({1, 2, 3});
    game->startGame(true);
    EXPECT_FALSE(cGame::isSaveGameExist());
    EXPECT_TRUE(brokenCopyExists());
    EXPECT_EQ(game->getProgressBar()->getProgress(), 0.0f);
    EXPECT_EQ(game->getTimeBar()->value, cBalance::getInstance()->getStartTime());

    // The player is told once, in the notices' words; the new level waits beneath.
    std::vector<cYesNo*> shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    cYesNo* notice = shown.front();
    ASSERT_NE(notice->getText(), nullptr);
    EXPECT_EQ(notice->getText()->getText(),
              u"The level in play could not be read.\nA copy was kept; a new level starts.");
    // The new level stays paused beneath the notice. Forty frames pass without enabling play, so
    // only the Yes button resumes it.
    EXPECT_FALSE(game->isPlayEnabled());
    EXPECT_EQ(game->getKeyView(), notice);
    EXPECT_FALSE(game->getStartCounter()->isEnabled());
    world.runFrames(40);
    EXPECT_FALSE(game->isPlayEnabled());

    cYesNo::onYes(notice->getYesButton());
    EXPECT_TRUE(game->isPlayEnabled());
    EXPECT_EQ(game->getKeyView(), nullptr);
    EXPECT_TRUE(game->getStartCounter()->isEnabled());

    world.runFrames(40);
    EXPECT_TRUE(notices().empty());
    // The copy kept aside is not read again: the next start says nothing.
    game->startGame(true);
    world.runFrames(2);
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(game->isPlayEnabled());
}

TEST_F(LevelSave, ALevelInPlayIsWrittenWholeAndReadBackOnTheNextStart)
{
    begin();
    game->startGame(false);
    // Called before play(), so the first saveGame must write nothing.
    game->saveGame();
    // Not yet playing: nothing is written.
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    play();
    game->getProgressBar()->setProgress(0);
    game->addScore(10);
    game->decStep();
    game->saveGame();
    const std::vector<Byte> first = readSave();
    // 24 head bytes plus 4 bytes for each of the 2 by 2 cells.
    ASSERT_EQ(first.size(), 24u + 4u * 2 * 2) << world.syslog();
    // The next screen of the same profile continues it.
    const Float moves = game->getTimeBar()->value;
    // A fresh game and board under the same profile stand in for the next screen, and it must
    // continue from the file.
    delete game;
    game = new cGame(root);
    board = new cBoard(game);
    game->startGame(true);
    EXPECT_EQ(game->getScore(), 10);
    EXPECT_EQ(game->getTimeBar()->value, moves);
}

TEST_F(LevelSave, EachProfileHasItsOwnSave)
{
    begin();
    game->startGame(false);
    play();
    game->saveGame();
    const String first = cGame::getSaveFileName();
    EXPECT_TRUE(cGame::isSaveGameExist());
    // Replacing the player gives a different save file name, and nothing exists under that name
    // yet.
    delete cPlayer::getInstance();
    new cPlayer(u"Other");
    EXPECT_NE(cGame::getSaveFileName(), first);
    EXPECT_FALSE(cGame::isSaveGameExist());
}

TEST_F(LevelSave, NoPlayerMeansNoSaveAndAFinishingLevelWritesNone)
{
    begin();
    game->startGame(false);
    play();
    game->getProgressBar()->setAim(20);
    game->getProgressBar()->pullAllCrystals();
    game->addScore(50);
    // An aim of 20 with no sockets is passed by the score of 50, so the board is finishing and
    // saveGame writes nothing.
    EXPECT_TRUE(board->isFinishing());
    game->saveGame();
    EXPECT_FALSE(cGame::isSaveGameExist());
    // With no player, the exists check is false, loading fails, and saving and deleting still run
    // without effect on the checks.
    delete cPlayer::getInstance();
    EXPECT_FALSE(cGame::isSaveGameExist());
    EXPECT_FALSE(game->loadGame());
    game->saveGame();
    cGame::deleteSaveGame();
}

class LevelSaveFaults : public LevelSave
{
};

TEST_F(LevelSaveFaults, ABrokenSaveThatCannotBeSetAsideStaysWhereItIs)
{
    withStrings = true;
    begin(true);
    const std::vector<Byte> broken = {1, 2, 3};
    writeSave(broken);
    world.reindexFiles();
    // The rename fault is active only during startGame, so the cleanup below runs normally.
    world.faults().failRename = true;
    game->startGame(true);
    world.faults().failRename = false;
    // Passed over, never deleted: the bytes stay under their name and a new level starts.
    EXPECT_EQ(readSave(), broken);
    EXPECT_FALSE(brokenCopyExists());
    EXPECT_FALSE(cGame::isSaveGameExist());
    EXPECT_EQ(game->getProgressBar()->getProgress(), 0.0f);
    ASSERT_EQ(notices().size(), 1u);
    cYesNo::onYes(notices().front()->getYesButton());
    world.runFrames(40);
    EXPECT_TRUE(notices().empty());
}

// A save that the disk refuses, cut short or not renamed into place, keeps the old save whole where there is one;
// the log says what became of it.
TEST_F(LevelSaveFaults, AWriteThatFailsKeepsTheOldSaveAndTheLogSaysWhatHappened)
{
    begin(true);
    game->startGame(false);
    play();
    // Which of these two messages appears depends only on whether an old save was on disk.
    const String replaced = "The level save could not replace the old one; the old one is kept: ";
    const String unwritten = "The level save could not be written: ";
    struct sCase
    {
        const char* name;
        Bool oldSave;
        Bool failRename;
        const String& logged;
    };
    const sCase cases[] = {
        {"cut short over an old save", true, false, replaced},
        {"not renamed over an old save", true, true, replaced},
        {"cut short with no old save", false, false, unwritten},
        {"not renamed with no old save", false, true, unwritten},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts with no save. Cases that want an old one write it fresh from the
        // current level.
        cGame::deleteSaveGame();
        std::vector<Byte> before;
        if (c.oldSave)
        {
            game->saveGame();
            before = readSave();
            ASSERT_FALSE(before.empty());
        }
        // The score changes so that the failed write would hold bytes that differ from the old
        // save.
        game->addScore(10);
        if (c.failRename)
            world.faults().failRename = true;
        else
            world.faults().writeBudget = 10;
        const size_t logged = world.syslog().size();
        game->saveGame();
        // Both faults are cleared before the checks; the maximum budget means writes are no longer
        // limited.
        world.faults().failRename = false;
        world.faults().writeBudget = std::numeric_limits<size_t>::max();
        const String log = world.syslog().substr(logged);
        EXPECT_NE(log.find(c.logged), String::npos) << log;
        if (!c.oldSave)
        {
            // With no old save, the log must not claim an old one was kept.
            EXPECT_EQ(log.find("old"), String::npos) << log;
        }
        EXPECT_EQ(std::filesystem::exists(savePath()), c.oldSave);
        EXPECT_EQ(cGame::isSaveGameExist(), c.oldSave);
        // The file on disk must be byte for byte the old save. When there was none, before stays
        // empty and so must the read.
        EXPECT_EQ(readSave(), before);
    }
}

} // namespace

TEST_F(LevelSave, AStoneComesBackWhateverColourItsRecordCarries)
{
    begin();
    ownEveryColour();
    // The stone's own colour (6), and the blue an earlier stone file gave it.
    for (const Byte colour : {Byte(6), Byte(4)})
    {
        SCOPED_TRACE(Int(colour));
        prepareBars();
        std::vector<Byte> bytes = golden;
        // Byte 24 takes each colour in turn and byte 27 is set to 4. In both rounds exactly one
        // blocked piece must come back, and its colour must read 6.
        bytes[24] = colour;
        bytes[27] = 4;
        writeSave(bytes);
        ASSERT_TRUE(game->loadGame()) << world.syslog();
        board->fillLoad();
        for (Int i = 0; i < 400; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            board->fill();
            cScavenger::freeAll();
        }
        Int stones = 0;
        for (iBoardItem* item : boardItems)
            if (item->basic().getBlock() == Block_Blocked)
            {
                ++stones;
                EXPECT_EQ(Int(item->basic().getColor()), 6);
            }
        EXPECT_EQ(stones, 1);
        // Every item is released and freed at the end of each round, so the next load starts from
        // an empty board.
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            dynamic_cast<cItem*>(item)->release();
        cScavenger::freeAll();
    }
}
