/*
 * Runs a level as a module under the Level role. Before any screen exists, it queues the folder of
 * the background the next level screen will take. It then builds one screen per creating step,
 * prepares and shows the level screen once the module is prepared, enables and starts it when the
 * module runs, and discards the screens on leaving. Both onPrepared and startRunning pass whether
 * a save exists, so the two agree on continuing or starting fresh.
 */
#include "src/Game/cGameModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/MainMenu/cOptions.h"

namespace
{
const String moduleFile = "Modules/GameModule.xml";
}

cGameModule::cGameModule() : cModule(moduleFile, eModuleRole::Level) {}

cGameModule::~cGameModule() noexcept(false) = default;

// Any number outside 1 to 4 gives an empty name, which collectResources takes to mean there is no
// folder to add.
String cGameModule::backFolder(UInt number)
{
    switch (number)
    {
    case 1:
        return "Game/back/back_green";
    case 2:
        return "Game/back/back_yellow";
    case 3:
        return "Game/back/back_violet";
    case 4:
        return "Game/back/back_blue";
    default:
        return String();
    }
}

void cGameModule::collectResources()
{
    Engine::guard("void cGameModule::collectResources()", [&] {
        cModule::collectResources();
        // This is the same number the level screen takes when it is built, so the folder preloaded
        // here is the one it will show.
        const String folder = backFolder(cGame::getNextBackNumber());
        if (!folder.empty())
            addFolder(folder, true);
    });
}

void cGameModule::onCreating()
{
    Engine::guard("void cGameModule::onCreating()", [&] {
        // Each call builds the union for its step only if it does not exist yet, then hides it.
        // Step 1 relies on step 0, because the board is made as a child of the level screen.
        switch (getStepCounter())
        {
        case 0:
            if (m_backdrop == nullptr)
                m_backdrop = new cModuleBackdrop(this, moduleFile);
            if (cGame::getInstance() == nullptr)
                new cGame(this);
            cGame::getInstance()->hide();
            cGame::getInstance()->disable();
            break;
        case 1:
            if (cBoard::getInstance() == nullptr)
                new cBoard(cGame::getInstance());
            cBoard::getInstance()->hide();
            break;
        case 2:
            if (cGameMenu::getInstance() == nullptr)
                new cGameMenu(this);
            cGameMenu::getInstance()->hide();
            break;
        case 3:
            if (cOptions::getInstance() == nullptr)
                new cOptions(this, "Game/Options.xml");
            cOptions::getInstance()->hide();
            break;
        case 4:
            if (cBuyTimeDialog::getInstance() == nullptr)
                new cBuyTimeDialog(this);
            cBuyTimeDialog::getInstance()->hide();
            break;
        default:
            break;
        }
        // The base's step runs on every call, including calls past the last union.
        cModule::onCreating();
    });
}

void cGameModule::onPrepared()
{
    cModule::onPrepared();
    if (cGame* game = cGame::getInstance())
    {
        // The screen shows as the fade from black begins, and the level starts as it ends: the column shows the
        // level's own goal and moves from the fade's first frame.
        game->prepareGame(cGame::isSaveGameExist());
        game->show();
        // The board's slides run in the views' absolute step, which goes on while the screen is paused: the
        // module and the screen take part in it, so the board can slide in.
        absoluteEnable();
        game->absoluteEnable();
    }
}

void cGameModule::startRunning()
{
    Engine::guard("void cGameModule::startRunning()", [&] {
        cModule::startRunning();
        if (cGame* game = cGame::getInstance())
        {
            game->enable();
            game->startGame(cGame::isSaveGameExist());
        }
    });
}

void cGameModule::discardUnions()
{
    Engine::guard("void cGameModule::discardUnions()", [&] {
        if (cGame* game = cGame::getInstance())
        {
            // The board has no discard of its own here, because it was made as a child of the
            // level screen.
            game->disable();
            discard(game);
        }
        if (cGameMenu* menu = cGameMenu::getInstance())
            discard(menu);
        if (cOptions* options = cOptions::getInstance())
            discard(options);
        if (cBuyTimeDialog* dialog = cBuyTimeDialog::getInstance())
            discard(dialog);
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        // Cleared so that a later first creating step makes a fresh backdrop instead of reusing
        // the discarded one.
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
