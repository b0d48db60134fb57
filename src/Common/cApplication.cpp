#include "src/Common/cApplication.h"

#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/files/iFile.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cSettings.h"
#include "engine/xml/iXML.h"
#include "src/Common/UrlCheck.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Common/iLevelScreen.h"
#include "src/Game/cGameMenu.h"
#include "src/MainMenu/cOptions.h"
#include "src/Tutorial/cTutorials.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace
{

constexpr Float fadeTime = 0.5f;
const String applicationFile = "Application.xml";
const char* const exitQuestionFile = "UI/YesNoExit.xml";
const String playLinkFile = "play.url";
// More than a shortcut file ever holds; the rest of a larger file is not read.
constexpr ULong playLinkReadLimit = 64 * 1024;

// The view getCurrentView found last.
cView* s_lastCurrentView = nullptr;

// Sets a prepared screen running. One that starts while the exit question is up stays out of play beneath it, as
// the screen it replaced was (the question came before it was shown, so nothing took it out of play then); No gives
// it its input.
void setRunning(cModule* module)
{
    module->setStatus(eModuleStatus::Running);
    cApplication* application = cApplication::getInstance();
    if (application == nullptr || !application->exitQuestion || module->getStatus() != eModuleStatus::Running ||
        !module->isEnabled())
        return;
    s_lastCurrentView = module;
    application->savedEnabled = true;
    module->disable();
}

// An options dialog that is shown and takes input closes (it keeps its volumes as on OK).
void closeOptions()
{
    cOptions* options = cOptions::getInstance();
    if (options != nullptr && options->isVisible() && options->isEnabled())
        options->close();
}

String trimmed(const String& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == String::npos)
        return String();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of the first "URL=" line of an Internet-shortcut text (the key in any case); empty when none.
String shortcutAddress(const String& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        const String line = trimmed(text.substr(start, end - start));
        const auto equals = line.find('=');
        if (equals != String::npos)
        {
            String key = trimmed(line.substr(0, equals));
            std::transform(key.begin(), key.end(), key.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            if (key == "url")
                return trimmed(line.substr(equals + 1));
        }
        start = end + 1;
    }
    return String();
}

// Opens the link of the installed shortcut "play.url" (found through the file index) with the desktop's handler,
// when the file names an address that passes the check. The outcome is not looked at.
void openPlayLink()
{
    auto* files = cFileManager::getInstance();
    if (files == nullptr || !files->isExist(playLinkFile))
        return;
    std::unique_ptr<iFile> file(files->open(playLinkFile));
    String text(std::min<ULong>(file->getSize(), playLinkReadLimit), '\0');
    text.resize(file->read(text.data(), static_cast<ULong>(text.size())));
    // Only a web address reaches the desktop's handler (a refused one is logged), so the shortcut file cannot make
    // it run a program or open a local file.
    const String address = shortcutAddress(text);
    if (checkUrl(address))
        sysOpenFile(address);
}

} // namespace

cApplication::cApplication()
{
    Engine::guard("cApplication::cApplication()", [&] {
        m_fadeToOpaque = {1.0f, fadeTime, &cApplication::onFadeOnFinish, nullptr};
        m_fadeToTransparent = {0.0f, fadeTime, &cApplication::onFadeOffFinish, nullptr};
        // Owned here until the layout has loaded, so a failing load leaves nothing behind.
        auto fade = std::make_unique<cFadeEffect>(0);
        auto wideScreen = std::make_unique<cBack>(nullptr);
        m_fadeEffect = fade.get();
        m_wideScreen = wideScreen.get();

        // A missing file leaves the fade and the backdrop as made; a file that does not parse is fatal.
        auto* files = cFileManager::getInstance();
        if (files != nullptr && files->isExist(applicationFile))
        {
            iXML* document = cResourceManager::getInstance()->getXML(applicationFile);
            loadXML(document);
            document->release();
        }
        fade.release();
        wideScreen.release();

        if (auto* logic = cLogic::getInstance())
        {
            logic->setPauseCallback(&cApplication::onAppPaused);
            logic->setExitCallback([] { cApplication::onAppFinish(); });
        }
        m_modalLayer = std::make_unique<Engine::cModalLayer>();
    });
}

cApplication::~cApplication() noexcept(false)
{
    Engine::guard("cApplication::~cApplication()", [&] {
        if (auto* logic = cLogic::getInstance())
        {
            logic->setPauseCallback(nullptr);
            logic->setExitCallback(nullptr);
        }
        discard(m_wideScreen);
        discard(m_fadeEffect);
        m_wideScreen = nullptr;
        m_fadeEffect = nullptr;
        s_lastCurrentView = nullptr;
    });
}

void cApplication::loadXML(iXML* xml_doc)
{
    Engine::guard("void cApplication::loadXML(iXML* xml_doc)", [&] {
        iXML* child = nullptr;
        if (xml_doc->get("LoaderScreen", child) && child != nullptr)
            m_fadeEffect->loadXML(child);
        if (xml_doc->get("WideScreen", child) && child != nullptr)
            m_wideScreen->loadXML(child);
    });
}

void cApplication::startModule(cModule* _module)
{
    Engine::guard("void cApplication::startModule(cModule* _module)", [&] {
        if (_module == nullptr)
            return;
        cModule::tellSwitchStarting();
        if (!_module->NeedPreload)
        {
            startModuleForce(_module);
            return;
        }
        if (m_currentModule != nullptr)
            m_currentModule->setStatus(eModuleStatus::Finishing);
        m_fadeToOpaque.data = _module;
        // The first screen has nothing under the fade to cover (the window is still black): it goes opaque at once
        // and the screen loads without waiting out a fade.
        cFadeEffect::sParams params = m_fadeToOpaque;
        if (m_currentModule == nullptr)
            params.time = 0;
        fadeOn(params);
    });
}

void cApplication::startModuleForce(cModule* _module)
{
    Engine::guard("void cApplication::startModuleForce( cModule* _module )", [&] {
        if (_module == nullptr)
            return;
        if (m_currentModule != nullptr)
            m_currentModule->setStatus(eModuleStatus::Hibernating);
        m_currentModule = _module;
        _module->setStatus(eModuleStatus::Loading);
    });
}

void cApplication::onModuleLoaded(cModule* _module)
{
    Engine::guard("void cApplication::onModuleLoaded( cModule* _module )", [&] {
        if (_module == nullptr || _module != m_currentModule)
            return;
        if (_module->NeedPreload && m_fadeEffect->alpha > 0)
        {
            m_fadeToTransparent.data = _module;
            fadeOn(m_fadeToTransparent);
        }
        else if (_module->getStatus() == eModuleStatus::Prepared)
            setRunning(_module);
    });
}

void cApplication::fadeOn(cFadeEffect::sParams _params)
{
    Engine::guard("void cApplication::fadeOn( cFadeEffect::sParams _params )", [&] { m_fadeEffect->start(_params); });
}

void cApplication::onFadeOnFinish(void* v)
{
    Engine::guard("void cApplication::onFadeOnFinish( void * v )", [&] {
        if (auto* application = getInstance())
            application->startModuleForce(static_cast<cModule*>(v));
    });
}

void cApplication::onFadeOffFinish(void* v)
{
    Engine::guard("void cApplication::onFadeOnFinish( void * v )", [&] {
        auto* module = static_cast<cModule*>(v);
        if (module != nullptr && module->getStatus() == eModuleStatus::Prepared)
            setRunning(module);
    });
}

void cApplication::postProcess(void*)
{
    Engine::guard("void cApplication::postProcess(void* _v)", [&] {
        auto* logic = cLogic::getInstance();
        if (logic == nullptr || logic->isMinimized() || logic->isPaused() || getInstance() == nullptr)
            return;
        // The game's services, in this order, each while its object exists: the delayed sound cues, the
        // achievements (at most one opened per frame), and the tips.
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->process();
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->checkAchievements();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->process();
    });
}

void cApplication::onComicsFinished(Int shown)
{
    Engine::guard("void cApplication::onComicsFinished()", [&] {
        auto* application = getInstance();
        cPlayer* player = cPlayer::getInstance();
        UInt state = player != nullptr ? player->getComicsState() : 0;
        if (state == 0)
        {
            if (shown == 0)
                state = 1;
            if (player != nullptr)
                player->setComicsState(state);
            // After the introduction the first level starts; the shop follows the level's finish.
            if (application != nullptr)
                application->startModule(cModule::find(eModuleRole::Level));
            return;
        }
        if (shown == 1)
            state = 2;
        if (player != nullptr)
            player->setComicsState(state);
        if (application != nullptr)
            application->startModule(cModule::find(eModuleRole::Menu));
    });
}

Bool cApplication::onAppFinish()
{
    return Engine::guard("bool cApplication::onAppFinish()", [&]() -> Bool {
        auto* application = getInstance();
        if (application == nullptr || application->exitQuestion)
            return false;
        application->exitQuestion = true;
        application->savedEnabled = false;
        s_lastCurrentView = nullptr;
        closeOptions();

        if (cView* current = getCurrentView())
        {
            application->savedEnabled = current->isEnabled();
            current->disable();
        }

        auto* question = new cYesNo(nullptr, exitQuestionFile);
        question->setOnYes(&cApplication::onExitOk);
        question->setOnNo(&cApplication::onExitCancel);
        // The player asked for it: a window the program opens while it is up (a first run's name dialog as the menu
        // starts) waits beneath it.
        cModalLayer::setAbove(question, true);
        question->hide();
        question->enable();
        // During a shown level the question moves by the board's ExitPanelOffset and the level screen's enabling
        // is turned off with the question as key.
        if (iLevelScreen::isShown())
        {
            const Vector2 offset = iLevelScreen::get()->getExitPanelOffset();
            const Vector2& at = question->getPosition();
            question->setPosition(Vector2(at.x + offset.x, at.y + offset.y));
        }
        question->showTransparently();
        if (iLevelScreen::isShown())
            iLevelScreen::get()->setupEnabling(false, question);
        return true;
    });
}

void cApplication::onExitOk(cView* _panel)
{
    Engine::guard("void cApplication::onExitOk(cView* _panel)", [&] {
        if (_panel != nullptr)
            _panel->discardTransparently();
        // A save the disk refuses is said before the window closes, while the player can still read it.
        cPlayer* player = cPlayer::getInstance();
        const Platform::eFileFault fault = player != nullptr ? cPlayer::save(false) : Platform::eFileFault::None;
        if (fault != Platform::eFileFault::None && player == cPlayer::getInstance())
        {
            player->tellExitFault(fault, &cApplication::onExitNoticeOk);
            return;
        }
        leave();
    });
}

void cApplication::onExitNoticeOk(cView* _panel)
{
    Engine::guard("void cApplication::onExitNoticeOk(cView* _panel)", [&] {
        if (_panel != nullptr)
            _panel->discardTransparently();
        // One more try (the player may have made room meanwhile); the game closes whatever it gives.
        if (cPlayer::getInstance() != nullptr)
            cPlayer::save(false);
        leave();
    });
}

void cApplication::leave()
{
    openPlayLink();
    if (auto* logic = cLogic::getInstance())
        logic->exit();
}

void cApplication::onExitCancel(cView* _panel)
{
    Engine::guard("void cApplication::onExitCancel(cView* _panel)", [&] {
        if (_panel != nullptr)
            _panel->discardTransparently();
        auto* application = getInstance();
        if (application == nullptr)
            return;
        // The view may have gone since the question opened.
        cView* last = getLastCurrentView();
        if (application->savedEnabled && last != nullptr && cView::isValid(last))
            last->enable();
        if (iLevelScreen* level = iLevelScreen::get())
            level->setupEnabling(true, _panel);
        application->exitQuestion = false;
    });
}

void cApplication::onAppPaused()
{
    Engine::guard("void cApplication::onAppPaused()", [&] {
        if (auto* settings = cSettings::getInstance())
            settings->save();
        if (cPlayer::getInstance() != nullptr)
            cPlayer::save();
        iLevelScreen* level = iLevelScreen::get();
        // The buy-time dialog closes whatever the level does; the buy-steps panel and the options only when the
        // pause menu is about to open over a playing level.
        if (level != nullptr)
            level->closeBuyTime();
        if (level == nullptr || !iLevelScreen::isShown() || !level->isScreenEnabled())
            return;
        cGameMenu* menu = cGameMenu::getInstance();
        if (menu == nullptr || (menu->isVisible() && menu->isEnabled()))
            return;
        if (!level->isBoardPlaying())
            return;
        level->closeBuySteps();
        closeOptions();
        menu->showModal(
            nullptr, [](void* data) { onUppaused(static_cast<cView*>(data)); }, menu);
        level->setupEnabling(false, menu);
    });
}

void cApplication::onUppaused(cView* _panel)
{
    Engine::guard("void cApplication::onUppaused(cView* _panel)", [&] {
        if (iLevelScreen* level = iLevelScreen::get())
            level->setupEnabling(true, _panel);
    });
}

cView* cApplication::getCurrentView()
{
    return Engine::guard("cView* cApplication::getCurrentView()", [&]() -> cView* {
        cView* const candidates[] = {cModule::find(eModuleRole::Logo), cModule::find(eModuleRole::Menu),
                                     cModule::find(eModuleRole::Shop), cGameMenu::getInstance(),
                                     cModule::find(eModuleRole::Comics)};
        for (cView* view : candidates)
            if (view != nullptr && view->isEnabled() && view->isVisible())
            {
                s_lastCurrentView = view;
                return view;
            }
        return s_lastCurrentView;
    });
}

cView* cApplication::getLastCurrentView()
{
    return s_lastCurrentView;
}
