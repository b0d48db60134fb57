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
