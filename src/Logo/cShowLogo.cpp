/*
 * Runs the logo sequence as a state machine driven by the frame loop. The constructor reads the
 * layout, whose "List" entries become hidden child logos, and starts the first one. Each process
 * call moves the current logo through fading in, showing and fading out by the scaled frame time,
 * and the last fade-out calls exit, which discards the show and starts the menu module. Input is
 * bound only while the show is enabled.
 */
#include "src/Logo/cShowLogo.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Logo/cLogoInfo.h"
#include "src/MainMenu/cMenuModule.h"

namespace
{

const String showFile = "Logo/ShowLogo.xml";
// Every key and mouse-button event. Only this control is bound: the primary button's own control would call the
// handler a third time per click, and one click would then skip two logos.
constexpr eControl anyEvent = cInput::anyControl;

Float frameTime()
{
    // Without a frame clock the time stays 0 and no phase ever ends.
    auto* timer = cTimer::getInstance();
    return timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
}

} // namespace

// Starts true, so the first event (a press) flips it to false and is the one that skips; the
// release flips it back.
Bool cShowLogo::skipToggle = true;

cShowLogo::cShowLogo() : cView(nullptr)
{
    Engine::guard("cShowLogo::cShowLogo()", [&] {
        iXML* document = cResourceManager::getInstance()->getXML(showFile);
        loadXML(document);
        document->release();
        // Without logos, exit runs inside the constructor and the menu module starts at once.
        if (!m_logos.empty())
            startLogo(0);
        else
            exit();
    });
}

cShowLogo::~cShowLogo() noexcept(false)
{
    Engine::guard("cShowLogo::~cShowLogo()", [&] {
        // Unbinding here keeps the input from calling the handler with a show that is being
        // destroyed.
        if (isEnabled())
            cShowLogo::disabled();
        m_logos.clear();
    });
}

void cShowLogo::loadXML(iXML* xml)
{
    Engine::guard("void cShowLogo::loadXML(iXML* xml_doc)", [&] {
        cView::loadXML(xml);
        if (xml == nullptr)
            return;
        iXML* list = nullptr;
        if (!xml->get("List", list) || list == nullptr)
            return;
        // The old list is dropped only once a "List" node is found; a layout without one keeps the
        // logos already loaded.
        m_logos.clear();
        const UInt count = list->getNodeCount();
        for (UInt i = 0; i < count; ++i)
        {
            iXML* entry = nullptr;
            if (!list->get(i, entry, nullptr) || entry == nullptr)
                continue;
            auto* logo = new cLogoInfo(this);
            logo->loadXML(entry);
            logo->hide();
            m_logos.push_back(logo);
        }
    });
}

void cShowLogo::enabled()
{
    Engine::guard("void cShowLogo::enabled()", [&] {
        cView::enabled();
        if (auto* input = cInput::getInstance())
            input->bind(anyEvent, &cShowLogo::onAnyKey, this);
    });
}

void cShowLogo::disabled()
{
    Engine::guard("void cShowLogo::disabled()", [&] {
        cView::disabled();
        if (auto* input = cInput::getInstance())
            input->unbind(anyEvent, &cShowLogo::onAnyKey, this);
    });
}

void cShowLogo::startLogo(Int index)
{
    Engine::guard("void cShowLogo::startLogo(int _index)", [&] {
        if (index < 0 || index >= static_cast<Int>(m_logos.size()))
        {
            exit();
            return;
        }
        for (cLogoInfo* logo : m_logos)
            logo->hide();
        // Resetting the clock first gives the new logo a full fade starting from alpha 0.
        m_phaseTime = 0;
        m_currentLogo = index;
        m_logoPhase = FadingIn;
        cLogoInfo* logo = m_logos[static_cast<size_t>(index)];
        logo->show();
        logo->setAlpha(0);
    });
}

void cShowLogo::switchLogo()
{
    Engine::guard("void cShowLogo::switchLogo()", [&] {
        // With 3 logos and the current at index 2, 2 + 1 == 3 ends the show; otherwise the next
        // index starts.
        if (m_currentLogo + 1 == static_cast<Int>(m_logos.size()))
            exit();
        else
            startLogo(m_currentLogo + 1);
    });
}

void cShowLogo::exit()
{
    Engine::guard("void cShowLogo::exit()", [&] {
        // Disabling first unbinds the input and takes the show out of processing before it is
        // discarded and the next module starts.
        disable();
        discard(this);
        auto* application = cApplication::getInstance();
        auto* menu = cMenuModule::getInstance();
        if (application != nullptr && menu != nullptr)
            application->startModule(menu);
    });
}

void cShowLogo::process()
{
    Engine::guard("void cShowLogo::process()", [&] {
        cView::process();
        m_phaseTime += frameTime();
        if (m_currentLogo < 0 || m_currentLogo >= static_cast<Int>(m_logos.size()))
            return;
        cLogoInfo* logo = m_logos[static_cast<size_t>(m_currentLogo)];
        switch (m_logoPhase)
        {
        case FadingIn:
            // Clamping makes the equality below exact: with fadeUpTime 0.2 and frames of 0.15 and
            // 0.1, the time reaches 0.25 and is cut to 0.2, so the alpha becomes 1 and the logo
            // moves to Showing.
            if (m_phaseTime > logo->fadeUpTime)
                m_phaseTime = logo->fadeUpTime;
            // A fade without length ends fully shown.
            logo->setAlphaTree(logo->fadeUpTime > 0 ? m_phaseTime / logo->fadeUpTime : 1.0f);
            if (m_phaseTime == logo->fadeUpTime)
            {
                m_logoPhase = Showing;
                m_phaseTime = 0;
            }
            break;
        case Showing:
            // A strict test with no clamping: the excess over showTime is dropped when the clock
            // resets.
            if (m_phaseTime > logo->showTime)
            {
                m_logoPhase = FadingOut;
                m_phaseTime = 0;
            }
            break;
        case FadingOut:
            if (m_phaseTime > logo->fadeDownTime)
                m_phaseTime = logo->fadeDownTime;
            // A fade without length ends fully gone.
            logo->setAlphaTree(logo->fadeDownTime > 0 ? 1.0f - m_phaseTime / logo->fadeDownTime : 0.0f);
            if (m_phaseTime == logo->fadeDownTime)
                switchLogo();
            break;
        default:
            break;
        }
    });
}

void cShowLogo::onAnyKey(cView* view)
{
    Engine::guard("void cShowLogo::onAnyKey(cView* _view)", [&] {
        // The toggle flips on every event, including while the first logo is up, so press and
        // release keep alternating.
        skipToggle = !skipToggle;
        if (skipToggle)
            return;
        auto* show = static_cast<cShowLogo*>(view);
        // Index 0 is the first logo, which cannot be skipped; view is the pointer bound in
        // enabled.
        if (show != nullptr && show->m_currentLogo > 0)
            show->switchLogo();
    });
}
