#include "src/Game/cGame.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/stores/cProfile.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"
#include "src/Common/cGameSounds.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Tutorial/cTutorials.h"

#include <memory>

namespace
{
// Successive level screens show the backgrounds in this order.
const UInt backgrounds[4] = {1, 3, 2, 4};
UInt backgroundCounter = 0;
} // namespace

cGame::cGame(cView* parent) : cBack(parent)
{
    Engine::guard("cGame::cGame(cView* _parent)", [&] {
        // The seed is the tick count as a float would carry it.
        const Float ticks = static_cast<Float>(Platform::clock().milliseconds());
        if (ticks > 0)
            Engine::srand(static_cast<UInt>(ticks));
        // The board makes its pieces through the items.
        cBoard::itemFactory = &cItem::makePrototype;
        m_backNumber = backgrounds[backgroundCounter % 4];
        ++backgroundCounter;
    });
}

cGame::~cGame() noexcept(false) = default;

void cGame::addScore(const Long& score)
{
    if (score == 0)
        return;
    m_score += score;
}

void cGame::decStep() {}

void cGame::startGame(Bool continueSaved)
{
    Engine::guard("void cGame::startGame(bool _continueSaved)", [&] {
        m_score = 0;
        cBoard* board = cBoard::getInstance();
        if (board == nullptr)
            return;
        if (continueSaved && isSaveGameExist() && loadGame())
            board->fillLoad();
        else
            board->fillRandom(true);
        board->fadeBoard(true);
    });
}

void cGame::finishGame()
{
    cBoard* board = cBoard::getInstance();
    if (board != nullptr && !board->isStarting())
        board->finish(this);
}

Bool cGame::loadGame()
{
    return Engine::guard("Bool cGame::loadGame()", [&]() -> Bool {
        const String name = getSaveFileName();
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr || !files->isExist(name))
            return false;
        try
        {
            std::unique_ptr<iFile> file(files->open(name));
            load(file.get());
            file->close();
            return true;
        }
        catch (const Engine::cTrace& error)
        {
            sysLog("Savegame corrupted: " + error);
            // The broken save is kept aside for inspection; a new level starts.
            if (!files->moveAside(name))
                files->deleteFile(name);
            return false;
        }
    });
}

void cGame::saveGame()
{
    Engine::guard("void cGame::saveGame()", [&] {
        cBoard* board = cBoard::getInstance();
        cFileManager* files = cFileManager::getInstance();
        if (board == nullptr || files == nullptr || !board->isPlaying())
            return;
        const String name = getSaveFileName();
        const WString path = files->getUserPath(name);
        const size_t slash = path.rfind(u'/');
        // A name starting with "." is never indexed, so a temporary file a crash left stays unseen.
        const WString temporary = path.substr(0, slash + 1) + u"." + path.substr(slash + 1) + u".tmp";
        cFileManager::createDirectoriesW(path);
        {
            cRealFile file(temporary, FileAccess::read | FileAccess::write, FileCreation::createAlways);
            save(&file);
            file.close();
        }
        if (!Platform::files().rename(wstringToUtf8(temporary), wstringToUtf8(path)))
        {
            Platform::files().unlink(wstringToUtf8(temporary));
            throw Engine::cTrace("The level save \"" + name + "\" could not replace the old one.");
        }
        files->setUserFile(name);
    });
}

void cGame::load(iFile* file)
{
    if (cBoard* board = cBoard::getInstance())
        board->load(file);
}

void cGame::save(iFile* file)
{
    if (cBoard* board = cBoard::getInstance())
        board->save(file);
}

void cGame::setupEnabling(bool _enabled, cView* _key)
{
    Engine::guard("void cGame::setupEnabling(bool _enabled, cView* _key)", [&] {
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
        const Bool current = m_enablingLevel != 0;
        if (current == _enabled)
            return;
        if (_enabled)
        {
            if (m_keyView != _key)
                return;
            m_keyView = nullptr;
        }
        else
        {
            if (m_keyView != nullptr)
                return;
            m_keyView = _key;
        }
        m_enablingLevel = _enabled ? 1.0f : 0.0f;
        showBoard(_enabled);
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->stopLoopedSounds();
    });
}

void cGame::showBoard(bool showing)
{
    if (!showing)
        onPause();
    if (cBoard* board = cBoard::getInstance())
    {
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
        board->slideBoard(showing);
    }
}

void cGame::onPlaying() {}

void cGame::onPause() {}

void cGame::OnCloseSubwindow(void* data)
{
    if (cGame* game = getInstance())
        game->setupEnabling(true, static_cast<cView*>(data));
}

void cGame::OnFinishBoard(void* data)
{
    if (data == nullptr)
        return;
    auto* game = static_cast<cGame*>(data);
    game->onPause();
    cBoard* board = cBoard::getInstance();
    if (board != nullptr && board->isFinishing())
        board->fadeBoard(false);
}

String cGame::getSaveFileName()
{
    String name = cProfile::getProfilesDir();
    if (cProfile* profile = cProfile::getInstance())
        name += profile->getProfileID();
    return name + ".save";
}

Bool cGame::isSaveGameExist()
{
    cFileManager* files = cFileManager::getInstance();
    return files != nullptr && files->isExist(getSaveFileName());
}

void cGame::deleteSaveGame()
{
    if (cFileManager* files = cFileManager::getInstance())
        files->deleteFile(getSaveFileName());
}
