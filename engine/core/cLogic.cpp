#include "engine/core/cLogic.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSleepingTask.h"
#include "engine/core/cTimer.h"
#include "engine/core/iFramePass.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "engine/net/cSockTransition.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

constexpr Float statisticsPeriod = 0.2f;
// Drawn frames after a load within which the screen is expected to rest; a screen that never does gives the load's
// freed memory back after this many.
constexpr UInt framesUntilMemoryReturn = 120;

// Scratch lists of the frame's walks. A walk may start inside another (a view's process or a delayed callback
// that runs a frame of its own), so each walk in progress holds a list of its own; the lists are kept for reuse,
// so a steady frame allocates nothing.
template <class T> class cScratch
{
public:
    cScratch()
    {
        auto& lists = pool();
        if (depth() == lists.size())
            lists.push_back(std::make_unique<std::vector<T>>());
        m_list = lists[depth()++].get();
    }
    ~cScratch()
    {
        m_list->clear();
        --depth();
    }
    cScratch(const cScratch&) = delete;
    cScratch& operator=(const cScratch&) = delete;

    std::vector<T>& operator*() { return *m_list; }
    std::vector<T>* operator->() { return m_list; }

private:
    // Each list has its own place in memory, so a nested walk adding a list never moves an outer walk's list.
    static std::vector<std::unique_ptr<std::vector<T>>>& pool()
    {
        static std::vector<std::unique_ptr<std::vector<T>>> lists;
        return lists;
    }
    static size_t& depth()
    {
        static size_t walks = 0;
        return walks;
    }

    std::vector<T>* m_list = nullptr;
};

// A view may delete another during the walk; the walk runs over a copy and skips views that died, also when a
// new view took a dead one's address (the creation serial tells them apart).
template <class F> void walkSet(const UI::VIEW_SET& set, F&& step)
{
    cScratch<std::pair<cView*, std::uint64_t>> views;
    for (cView* view : set)
        views->emplace_back(view, view->getSerial());
    for (const auto& [view, serial] : *views)
        if (cView::isAlive(view, serial))
            step(view);
}

// Holds a process set's changes back for the length of a walk, also when the walk is left by an exception.
class cSetLock
{
public:
    cSetLock(void (*lock)(), void (*apply)()) : m_apply(apply) { lock(); }
    ~cSetLock() { m_apply(); }
    cSetLock(const cSetLock&) = delete;
    cSetLock& operator=(const cSetLock&) = delete;

private:
    void (*m_apply)();
};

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

void cLogic::addFramePass(iFramePass* pass)
{
    if (pass != nullptr && std::find(m_framePasses.begin(), m_framePasses.end(), pass) == m_framePasses.end())
        m_framePasses.push_back(pass);
}

void cLogic::removeFramePass(iFramePass* pass)
{
    m_framePasses.erase(std::remove(m_framePasses.begin(), m_framePasses.end(), pass), m_framePasses.end());
}

void cLogic::runFramePasses(void (iFramePass::*step)())
{
    // A pass may add or remove passes: the walk runs over a copy, and a pass removed before its turn is skipped.
    const std::vector<iFramePass*> passes = m_framePasses;
    for (iFramePass* pass : passes)
        if (std::find(m_framePasses.begin(), m_framePasses.end(), pass) != m_framePasses.end())
            (pass->*step)();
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
    cSetLock lock(&UI::lockAbsoluteProcess, &UI::applyAbsoluteProcessChanges);
    const UI::VIEW_SET& erased = UI::getAbsoluteProcessErasures();
    walkSet(UI::getAbsoluteProcess(), [&](cView* view) {
        if (erased.count(view) == 0)
            view->absoluteProcess();
    });
}

void cLogic::walkProcess()
{
    cSetLock lock(&UI::lockProcess, &UI::applyProcessChanges);
    const UI::VIEW_SET& erased = UI::getProcessErasures();
    const UI::VIEW_SET& fading = UI::getTransparenty();
    walkSet(UI::getProcess(), [&](cView* view) {
        if (erased.count(view) == 0 && fading.count(view) == 0)
            view->process();
    });
}

void cLogic::stepFades()
{
    cScratch<cView*> views;
    Engine::guard("for (UI::VIEW_SET::iterator it = UI::getTransparenty().begin(); it != "
                  "UI::getTransparenty().end(); ++it)",
                  [&] {
                      walkSet(UI::getTransparenty(), [&](cView* view) {
                          view->changeTransparency();
                          if (cView::isValid(view) && view->getFadeState() == 0)
                              views->push_back(view);
                      });
                  });
    Engine::guard("for (VIEW_LIST::iterator it = views.begin(); it != views.end(); ++it)", [&] {
        for (cView* view : *views)
            if (cView::isValid(view))
                UI::getTransparenty().erase(view);
    });
}

void cLogic::runDelayedCallbacks()
{
    // Callbacks may add and remove delayed callbacks: the walk runs over a copy. One added during the walk waits
    // for the next frame; one removed before its turn does not run. Records are found again by their serial, so
    // a new record at a freed one's address is never taken for it.
    cScratch<std::pair<cSleepingTask*, std::uint64_t>> tasks;
    cScratch<std::uint64_t> finished;
    auto& set = cSleepingTask::getSet();
    for (cSleepingTask* task : set)
        tasks->emplace_back(task, task->getSerial());
    for (const auto& [task, serial] : *tasks)
        if (cSleepingTask::isQueued(task, serial) && task->process())
            finished->push_back(serial);
    for (std::uint64_t serial : *finished)
    {
        auto found = set.find(serial);
        if (found == set.end())
            continue;
        cSleepingTask* task = *found;
        set.erase(found);
        delete task;
    }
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
        const auto workStart = std::chrono::steady_clock::now();
        lastFrameDrawn = false;
        lastFramePresented = false;

        if (!m_paused || loading)
        {
            // What changed between frames (a window message opening a dialog) settles before input reaches it.
            runFramePasses(&iFramePass::framePass);
            if (auto* input = cInput::getInstance())
                input->process();
            ++m_processedFrames;
            cButtonPrototype::Process();
            walkAbsolute();
            walkProcess();
            runFramePasses(&iFramePass::beforeFades);
            stepFades();
            runDelayedCallbacks();
            if (m_userCallback != nullptr)
                m_userCallback();
            runFramePasses(&iFramePass::framePass);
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
        if (auto* sound = cSoundManager::getInstance(); sound != nullptr && sound->isReady())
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
        returnLoadingMemory();
        lastWorkTime = std::chrono::duration<Float>(std::chrono::steady_clock::now() - workStart).count();
    });
}

void cLogic::returnLoadingMemory()
{
    // A load frees its temporaries (files read whole, pictures decoded before their upload) into the allocator,
    // which keeps them for later allocations that may never come. Once the load is over, the first frame that rests
    // hands them back to the system, as does a screen that is still busy many frames later. By then the screen's
    // first frames have built the programs it draws with, so the driver's compiler state goes back first, and the
    // documents' memory kept for a next load.
    if (loading)
    {
        m_loadingMemoryHeld = true;
        m_framesSinceLoading = 0;
        return;
    }
    if (!m_loadingMemoryHeld || !lastFrameDrawn)
        return;
    ++m_framesSinceLoading;
    if (!lastFramePresented || m_framesSinceLoading >= framesUntilMemoryReturn)
    {
        m_loadingMemoryHeld = false;
        if (auto* graphics = cGraphics::getInstance(); graphics != nullptr && graphics->getDevice() != nullptr)
            graphics->getDevice()->releaseCompilerMemory();
        if (auto* cache = cResourceManager::getInstance())
            cache->returnKeptMemory();
        Platform::system().returnFreedMemory();
    }
}

void cLogic::drawProcess()
{
    Engine::guard("void cLogic::drawProcess()", [&] {
        auto* timer = cTimer::getInstance();
        if (timer == nullptr || !timer->takeDrawFlag())
            return;
        auto* graphics = cGraphics::getInstance();
        if (graphics != nullptr)
        {
            if (redrawPending)
                graphics->requestRedraw();
            graphics->beginRender();
        }
        UI::drawControls();
        // A frame that shows exactly what the screen shows already is neither drawn nor presented.
        lastFramePresented = graphics != nullptr && graphics->endRenderIfChanged();
        redrawPending = false;
        lastFrameDrawn = true;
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
