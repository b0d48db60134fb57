#pragma once
// The level screen in a test world: the shipped data with the build's fonts and pictures, a tuning table (the
// shipped one or a small one), a current player, a shown root with the level screen, its board and the pause
// menu; the frame clock steps 1/8 s. A test may replace the board's layout or the table before the world starts,
// and ask for the named effects (the generated effect files and the effect cache, made before the screen), the
// game's named sounds and the string table.
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/stores/cProfile.h"
#include "engine/xml/cXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cTimeBar.h"
#include "tests/src/Common/BalanceWorld.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

class cLevelFixture : public ::testing::Test
{
protected:
    // Writes the replaced files, starts the world and makes the table, the player and the screens.
    void begin(Bool faultyFiles = false)
    {
        world.writeGeneratedData();
        if (!boardXml.empty())
            world.writeData("Game/Board/Board.xml", boardXml);
        if (!balanceXml.empty())
            world.writeData("Balance.xml", balanceXml);
        if (faultyFiles)
            world.withFaultyFiles();
        if (withEffects)
            std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.data() / "Effects",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        if (withStrings)
            world.withText();
        world.withRenderer().withInput().withFrames(0.125f).start();
        Engine::srand(7);
        if (withEffects)
            new cEffectsManager();
        if (withSounds)
            new cGameSounds();
        new cBalance();
        new cPlayer(u"Tester");
        root = new cView(nullptr);
        root->show();
        root->enable();
        game = new cGame(root);
        board = new cBoard(game);
        menu = new cGameMenu(root);
        menu->hide();
    }
    void TearDown() override
    {
        delete root;
        cScavenger::freeAll();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
        delete cGameSounds::getInstance();
        delete cEffectsManager::getInstance();
        cProfile::initFunc = nullptr;
        cScavenger::freeAll();
    }

    // The save's place on disk.
    std::filesystem::path savePath() const { return world.user() / cGame::getSaveFileName(); }
    void writeSave(const std::vector<Byte>& bytes)
    {
        std::filesystem::create_directories(savePath().parent_path());
        std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        world.files().setUserFile(cGame::getSaveFileName());
    }
    std::vector<Byte> readSave() const
    {
        std::ifstream in(savePath(), std::ios::binary);
        return std::vector<Byte>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void frames(Int count) { world.runFrames(count); }

    String boardXml;
    String balanceXml;
    Bool withEffects = false;
    Bool withSounds = false;
    Bool withStrings = false;
    cTestWorld world;
    cView* root = nullptr;
    cGame* game = nullptr;
    cBoard* board = nullptr;
    cGameMenu* menu = nullptr;
};

// The finish panel's worked example: win score 1000, 60 moves at the start, the medals at 60, 40 and 20 moves
// left, the same table in all four acts.
class cFinishPanelFixture : public cLevelFixture
{
protected:
    void SetUp() override
    {
        sActXml act;
        act.stages = {R"(needStars="100" winScores="1000" crystals="0")"};
        act.time = R"(<Entry difficulty="0" bronze="20" silver="40" gold="60" start="60"/>)";
        act.levelStars = R"(normal="10" bronze="12" silver="15" gold="20" bronzeBonus="2" silverBonus="4" )"
                         R"(goldBonus="6")";
        act.levelScores = R"(normalBonus="5" bronzeBonus="100" silverBonus="200" goldBonus="300")";
        balanceXml = ::balanceXml({act, act, act, act});
    }
};
