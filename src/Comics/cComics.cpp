#include "src/Comics/cComics.h"

#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Common/cGameSounds.h"

cComics::cComics(Int comicsNumber) : cBack(nullptr)
{
    Engine::guard("cComics::cComics(int _number)", [&] {
        number = comicsNumber;
        fadeStart = {0.0f, 0.33f, nullptr, nullptr};
        fadeFinish = {1.0f, 0.5f, &cComics::onFadeOutComics, nullptr};
        fadeSceneIn = {0.0f, 0.33f, nullptr, nullptr};
        fadeSceneOut = {1.0f, 0.5f, nullptr, nullptr};
        nextButton = new cTextAnimButton(this);
        skipButton = new cTextAnimButton(this);
        fade = new cFadeEffect(1.0f);
        fade->setParent(this);
        auto* resources = cResourceManager::getInstance();
        if (resources == nullptr)
            return;
        iXML* document = resources->getXML("Comics/Comics.xml");
        loadXML(document);
        document->release();
    });
}

cComics::~cComics() noexcept(false)
{
    Engine::guard("cComics::~cComics()", [&] {
        dropMusic();
        if (m_spedUp)
            normalSpeed();
        pendingCues.clear();
        scenes.clear();
    });
}

void cComics::loadXML(iXML* xml)
{
    Engine::guard("void cComics::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cBack::loadXML(xml);
        iXML* child = nullptr;
        if (xml->get("NextButton", child) && child != nullptr)
            nextButton->loadXML(child);
        if (xml->get("SkipButton", child) && child != nullptr)
            skipButton->loadXML(child);
        if (xml->get("Fade", child) && child != nullptr)
            fade->loadXML(child);
        nextButton->setOnClick(&cComics::onNextClick);
        skipButton->setOnClick(&cComics::onSkipClick);
        // While the comics runs the fade darkens the scene under the buttons; the closing fade covers them too.
        fadeRunDeep = nextButton->getDeep() - 1.0f;
        fadeXmlDeep = fade->getDeep();
        fade->setDeep(fadeRunDeep);
        if (comicsNode != nullptr)
            comicsNode->release();
        comicsNode = nullptr;
        // A file without this comics leaves it not found, so its caller ends it at once instead of playing nothing.
        found = xml->get("Comics" + toString(number + 1), comicsNode) && comicsNode != nullptr;
        if (!found)
            comicsNode = nullptr;
    });
}

void cComics::start()
{
    Engine::guard("void cComics::start()", [&] {
        m_started = true;
        fade->start(fadeStart);
        enable();
        show();
        dropMusic();
        cGameSounds* sounds = cGameSounds::getInstance();
        if (sounds != nullptr)
            music = sounds->playComicsMusic(number);
        if (music == nullptr)
            return;
        auto* logic = cLogic::getInstance();
        if (logic != nullptr && logic->isPaused())
            pauseSound(music);
        if (number == 1)
            sounds->stopMusic();
    });
}

void cComics::finish()
{
    Engine::guard("void cComics::finish()", [&] {
        // The end runs once: the fade, the music and the application's turn must not restart on later frames.
        if (m_finishing)
            return;
        m_finishing = true;
        setParent(nullptr);
        lock();
        normalSpeed();
        // A comics its caller ends without playing it is neither shown nor enabled; its fade must still run to
        // reach the application.
        if (!isEnabled())
            enable();
        if (!isVisible())
            show();
        fade->setDeep(fadeXmlDeep);
        fade->start(fadeFinish);
        dropMusic();
        if (number == 1)
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->playMusic();
    });
}

void cComics::onFadeOutComics(void*)
{
    Engine::guard("void cComics::onFadeOutComics(void* _data)", [&] {
        cComics* comics = getInstance();
        const std::uint64_t serial = comics != nullptr ? comics->getSerial() : 0;
        cApplication::onComicsFinished(comics != nullptr ? comics->getNumber() : -1);
        // Only the comics module deletes a comics it played; one ended without playing is deleted here, so that a
        // later request makes a new comics of its own number instead of finding this one.
        if (comics != nullptr && cView::isAlive(comics, serial) && !comics->m_started)
        {
            comics->hide();
            discard(comics);
        }
    });
}

void cComics::onNextClick(Engine::cButtonPrototype*)
{
    Engine::guard("void cComics::onNextClick(Engine::cButtonPrototype* _button)", [&] {
        cComics* comics = getInstance();
        if (comics == nullptr || comics->m_finishing)
            return;
        if (!comics->pendingCues.empty())
        {
            // Runs the scene to its next wrapped text; reaching it sets the speed back.
            if (auto* timer = cTimer::getInstance())
                timer->setSpeed(100.0f);
            comics->m_spedUp = true;
            return;
        }
        // A page whose text is still fading in is shown whole first: the press that meets the text coming in
        // never turns the page away before it could be read; the next press turns it.
        if (!comics->switching && comics->showSceneWhole())
            return;
        comics->nextScene();
    });
}

void cComics::onSkipClick(Engine::cButtonPrototype*)
{
    Engine::guard("void cComics::onSkipClick(Engine::cButtonPrototype* _button)", [&] {
        if (cComics* comics = getInstance())
            comics->finish();
    });
}

void cComics::nextScene()
{
    targetScene += 1;
    if (targetScene < scenes.size())
    {
        fade->start(fadeSceneOut);
        sceneTime = 0;
        switching = true;
    }
    else
        finish();
}

Bool cComics::showSceneWhole()
{
    if (currentScene >= scenes.size())
        return false;
    Bool fading = false;
    forEachItem(scenes[currentScene], [&](auto& item) {
        if (!item.isFadingIn())
            return;
        fading = true;
        item.showWhole();
    });
    return fading;
}

void cComics::enabled()
{
    Engine::guard("void cComics::enabled()", [&] {
        cBack::enabled();
        if (music != nullptr)
            resumeSound(music);
    });
}

void cComics::disabled()
{
    Engine::guard("void cComics::disabled()", [&] {
        cBack::disabled();
        if (music != nullptr && isSoundPlaying(music))
            pauseSound(music);
    });
}

void cComics::dropMusic()
{
    if (music == nullptr)
        return;
    cSound* held = music;
    music = nullptr;
    releaseSound(held);
}

void cComics::normalSpeed()
{
    m_spedUp = false;
    if (auto* timer = cTimer::getInstance())
        timer->setSpeed(1.0f);
}
