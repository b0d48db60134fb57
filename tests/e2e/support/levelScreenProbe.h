#pragma once
// Shared by the board probes: the level screen they play on, under a root view, and its release.
#include "engine/Ui/cView.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/cBoard.h"

// A shown root taking input in every state, with the probe's level screen (a cGame or a kind of it) over it; the
// level screen steps in the views' absolute step too, so the board's slides run while it is paused.
template <class Game> Game* makeLevelScreen(cView*& root)
{
    root = new cView(nullptr);
    root->show();
    root->enable();
    root->absoluteEnable();
    auto* game = new Game(root);
    game->show();
    game->enable();
    game->absoluteEnable();
    return game;
}

// Stops the frame callback, deletes the root with the level screen and the board, frees what waits for deletion,
// and deletes the effect cache, the player (when the probe made one) and the tuning table.
inline void releaseLevelScreen(cView*& root)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete root;
    root = nullptr;
    cScavenger::freeAll();
    boardItems.clear();
    delete cEffectsManager::getInstance();
    delete cPlayer::getInstance();
    delete cBalance::getInstance();
}
