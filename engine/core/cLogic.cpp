#include "engine/core/cLogic.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSleepingTask.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "engine/net/cSockTransition.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "platform/Platform.h"

#include <vector>

namespace
{

constexpr Float statisticsPeriod = 0.2f;

// Process-wide so that a steady frame allocates nothing.
std::vector<std::pair<cView*, std::uint64_t>>& walkSnapshot()
{
    static std::vector<std::pair<cView*, std::uint64_t>> views;
    return views;
}

// A view may delete another during the walk; the walk runs over a copy and skips views that died, also when a
// new view took a dead one's address (the creation serial tells them apart).
template <class F> void walkSet(const UI::VIEW_SET& set, F&& step)
{
    auto& views = walkSnapshot();
    views.clear();
    for (cView* view : set)
        views.emplace_back(view, view->getSerial());
    for (const auto& [view, serial] : views)
        if (cView::isAlive(view, serial))
            step(view);
    views.clear();
}

std::vector<cView*>& finishedFades()
{
    static std::vector<cView*> views;
    return views;
}

std::vector<cSleepingTask*>& finishedTasks()
{
    static std::vector<cSleepingTask*> tasks;
    return tasks;
}

Bool windowIsMinimized()
{
    auto* engine = cEngineBase::getInstance();
    return engine != nullptr && Platform::windows().isMinimized(engine->getHWND());
}

} // namespace

cLogic::cLogic()
{
    Engine::guard("cLogic::cLogic()", [&] {
        if (auto* input = cInput::getInstance())
        {
            input->bind(Control::primaryPressed, &cButtonPrototype::click, nullptr);
            input->bind(Control::primaryReleased, &cButtonPrototype::unclick, nullptr);
        }
    });
}

cLogic::~cLogic() noexcept(false)
{
    Engine::guard("cLogic::~cLogic()", [&] {
        if (auto* input = cInput::getInstance())
        {
            input->unbind(Control::primaryPressed, &cButtonPrototype::click, nullptr);
            input->unbind(Control::primaryReleased, &cButtonPrototype::unclick, nullptr);
        }
    });
}

void cLogic::setPaused(Bool paused)
{
    if (paused && !m_paused && m_pauseCallback != nullptr)
        m_pauseCallback();
    else if (!paused && m_paused && m_resumeCallback != nullptr)
        m_resumeCallback();
    m_paused = paused;
}

void cLogic::exit()
{
    Engine::guard("void cLogic::exit()", [&] { Platform::windows().postQuit(0); });
}

void cLogic::requestExit()
{
    if (m_exitCallback != nullptr)
        m_exitCallback();
    else
        exit();
}

void cLogic::updateSysCursor()
{
    Engine::guard("void cLogic::updateSysCursor()", [&] {
        auto* graphics = cGraphics::getInstance();
        if (graphics == nullptr)
            return;
        Rect area;
        graphics->getScreenPosition(area);
        Int x = 0;
        Int y = 0;
        Platform::windows().getCursorScreenPos(x, y);
        m_cursorPosition = Vector2(static_cast<Float>(x) - area.left, static_cast<Float>(y) - area.top);
        graphics->screenToLogical(m_cursorPosition, m_cursorPosition);
    });
}

void cLogic::walkAbsolute()
{
    UI::lockAbsoluteProcess();
    const UI::VIEW_SET& erased = UI::getAbsoluteProcessErasures();
    walkSet(UI::getAbsoluteProcess(), [&](cView* view) {
        if (erased.count(view) == 0)
            view->absoluteProcess();
    });
    UI::applyAbsoluteProcessChanges();
}

void cLogic::walkProcess()
{
    UI::lockProcess();
    const UI::VIEW_SET& erased = UI::getProcessErasures();
    const UI::VIEW_SET& fading = UI::getTransparenty();
    walkSet(UI::getProcess(), [&](cView* view) {
        if (erased.count(view) == 0 && fading.count(view) == 0)
            view->process();
    });
    UI::applyProcessChanges();
}

void cLogic::stepFades()
{
    auto& views = finishedFades();
    Engine::guard("for (UI::VIEW_SET::iterator it = UI::getTransparenty().begin(); it != "
                  "UI::getTransparenty().end(); ++it)",
                  [&] {
                      walkSet(UI::getTransparenty(), [&](cView* view) {
                          view->changeTransparency();
                          if (cView::isValid(view) && view->getFadeState() == 0)
                              views.push_back(view);
                      });
                  });
    Engine::guard("for (VIEW_LIST::iterator it = views.begin(); it != views.end(); ++it)", [&] {
        for (cView* view : views)
            if (cView::isValid(view))
                UI::getTransparenty().erase(view);
    });
    views.clear();
}

void cLogic::runDelayedCallbacks()
{
    auto& done = finishedTasks();
    for (cSleepingTask* task : cSleepingTask::getSet())
        if (task->process())
            done.push_back(task);
    for (cSleepingTask* task : done)
    {
        cSleepingTask::getSet().erase(task);
        delete task;
    }
    done.clear();
}

void cLogic::process()
{
    Engine::guard("void cLogic::process()", [&] {
        if (auto* transition = cSockTransition::getInstance())
            transition->process();
        if (m_minimized)
        {
            cScavenger::freeAll();
            if (!loading && !redrawPending)
                return;
        }
        updateSysCursor();
        auto* timer = cTimer::getInstance();
        if (timer != nullptr)
            timer->tick();

        if (!m_paused || loading)
        {
            if (auto* input = cInput::getInstance())
                input->process();
            ++m_processedFrames;
            cButtonPrototype::Process();
            walkAbsolute();
            walkProcess();
            stepFades();
            runDelayedCallbacks();
            if (m_userCallback != nullptr)
                m_userCallback();
        }

        if (timer != nullptr)
        {
            Float now = timer->getTotalTime();
            if (now - m_lastStatisticsTime > statisticsPeriod)
            {
                processRate = static_cast<Float>(m_processedFrames) / (now - m_lastStatisticsTime);
                m_processedFrames = 0;
                m_lastStatisticsTime = now;
            }
        }
        cZoomManager::process();
        if (auto* sound = cSoundManager::getInstance(); sound != nullptr && sound->isInitialized())
            sound->update();

        Engine::guard("cLogic::process() >> draw", [&] {
            if (!windowIsMinimized() && (!m_paused || loading))
                drawProcess();
        });
        Engine::guard("cLogic::process() >> clear resources", [&] {
            cScavenger::freeAll();
            if (auto* cache = cResourceManager::getInstance())
                cache->freeReleasedResources();
        });
    });
}

void cLogic::drawProcess()
{
    Engine::guard("void cLogic::drawProcess()", [&] {
        auto* timer = cTimer::getInstance();
        if (timer == nullptr || !timer->takeDrawFlag())
            return;
        auto* graphics = cGraphics::getInstance();
        if (graphics != nullptr)
            graphics->beginRender();
        UI::drawControls();
        if (graphics != nullptr)
            graphics->endRender();
        redrawPending = false;
    });
}

void cLogic::draw(cControl* control)
{
    Engine::guard("void cLogic::draw(cControl* _control)", [&] {
        auto* graphics = cGraphics::getInstance();
        if (graphics == nullptr)
            return;
        constexpr Int particleEffect = 5;
        if (control->getViewType() == particleEffect)
        {
            if (sNovaData* nova = control->getNovaData())
                graphics->render(*nova, control->getRenderType());
        }
        else if (control->getMesh() != nullptr)
            graphics->render(control->getUnit(), control->getRenderType(), control->getAlphaRef());
        else if (control->getDrawElement())
            graphics->render(control->getElement(), control->getCurrentTexture(), control->getRenderType(),
                             control->getElementDrawType(), control->getAlphaRef());
        else if (control->getMultiSprites())
        {
            for (const auto& sprite : control->getSprites())
                graphics->render(sprite, control->getCurrentTexture(), control->getRenderType(),
                                 control->getAlphaRef());
        }
        else
        {
            graphics->render(control->getSprite(), control->getCurrentTexture(), control->getRenderType(),
                             control->getAlphaRef());
            if (control->getDoubleAnimRender())
                graphics->render(control->getSecondSprite(), control->getCurrentTexture(), control->getRenderType(),
                                 control->getAlphaRef());
        }
    });
}
