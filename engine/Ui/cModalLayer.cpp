#include "engine/Ui/cModalLayer.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

// The veil lies this far beneath the top window's lowest control: above every control of the screen below it,
// which a window's layout keeps beneath the window.
constexpr Float veilGap = 0.01f;
// The veil reaches this far past the logical screen on every side, over any border a wider display adds.
constexpr Float veilReach = 3.0f;
// More steps than any stack of windows needs; a window whose callbacks keep reopening others stops here.
constexpr Int settleSteps = 32;

std::uint64_t nextOrder = 0;
cModalLayer* layerInstance = nullptr;

// The lowest (or the highest) depth of the view's shown controls, or nothing when none is shown.
Bool extremeDepth(const cView* view, Bool highest, Float& extreme)
{
    Bool found = false;
    if (const auto* control = dynamic_cast<const cControl*>(view); control != nullptr && control->isVisible())
    {
        const Float deep = UI::drawDepth(control);
        if (std::isfinite(deep))
        {
            extreme = deep;
            found = true;
        }
    }
    for (const cView* child : view->getChildren())
    {
        Float other = 0;
        if (extremeDepth(child, highest, other) && (!found || (highest ? other > extreme : other < extreme)))
        {
            extreme = other;
            found = true;
        }
    }
    return found;
}

Bool lowestDepth(const cView* view, Float& lowest)
{
    return extremeDepth(view, false, lowest);
}

// The highest depth at which the view or one of its shown descendants draws at the point.
Bool drawnAt(cView* view, const Vector2& point, Float& highest)
{
    if (!view->isOwnVisible())
        return false;
    Bool found = false;
    if (auto* control = dynamic_cast<cControl*>(view); control != nullptr && control->getCurrentTexture() != nullptr &&
                                                       control->getAlpha() > 0 && control->pointInRect(point))
    {
        const Float deep = UI::drawDepth(control);
        if (std::isfinite(deep))
        {
            highest = deep;
            found = true;
        }
    }
    for (cView* child : view->getChildren())
    {
        Float other = 0;
        if (drawnAt(child, point, other) && (!found || other > highest))
        {
            highest = other;
            found = true;
        }
    }
    return found;
}

// A view of a window put aside whose frame step would run if the window showed: its own flags are on, and so are
// its ancestors' up to the window, which only has to be enabled (the layer hid it).
void collectRunning(cView* view, Bool isWindow, std::vector<std::pair<cView*, std::uint64_t>>& running)
{
    if (!view->isOwnEnabled() || (!isWindow && !view->isOwnVisible()))
        return;
    running.emplace_back(view, view->getSerial());
    for (cView* child : view->getChildren())
        collectRunning(child, false, running);
}

} // namespace

// A plain view, shown and enabled, so that the frame driver's walk of the process set steps the windows put aside
// once a frame, among the other views' steps.
class cModalLayer::cAsideClock : public cView
{
public:
    cAsideClock() : cView(nullptr)
    {
        show();
        enable();
    }
    void process() override { cModalLayer::stepWindowsAside(); }
};

std::vector<cModalLayer::sEntry>& cModalLayer::entries()
{
    static std::vector<sEntry> list;
    return list;
}

cModalLayer* cModalLayer::getInstance()
{
    return layerInstance;
}

cModalLayer::cModalLayer()
{
    layerInstance = this;
    m_logic = cLogic::getInstance();
    if (m_logic != nullptr)
        m_logic->addFramePass(this);
}

cModalLayer::~cModalLayer() noexcept(false)
{
    if (m_logic != nullptr && cLogic::getInstance() == m_logic)
        m_logic->removeFramePass(this);
    if (layerInstance == this)
        layerInstance = nullptr;
    delete m_veil;
    delete m_asideClock;
}

void cModalLayer::add(cView* modal, Bool dims)
{
    if (modal == nullptr)
        return;
    auto& list = entries();
    auto found = std::find_if(list.begin(), list.end(), [&](const sEntry& e) { return e.view == modal; });
    if (found != list.end())
    {
        found->dims = dims;
        return;
    }
    sEntry entry;
    entry.view = modal;
    entry.serial = modal->getSerial();
    entry.dims = dims;
    list.push_back(entry);
}

void cModalLayer::remove(cView* modal)
{
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const sEntry& e) { return e.view == modal; }), list.end());
}

void cModalLayer::setDims(cView* modal, Bool dims)
{
    for (sEntry& entry : entries())
        if (entry.view == modal)
            entry.dims = dims;
}

void cModalLayer::setAbove(cView* modal, Bool above)
{
    for (sEntry& entry : entries())
        if (entry.view == modal)
            entry.above = above;
}

void cModalLayer::setPassive(cView* modal, Bool passive)
{
    for (sEntry& entry : entries())
        if (entry.view == modal)
        {
            entry.passive = passive;
            entry.order = 0;
            entry.putAside = false;
        }
}

Bool cModalLayer::ranksOver(const sEntry& a, const sEntry& b)
{
    if (a.above != b.above)
        return a.above;
    return a.order > b.order;
}

Bool cModalLayer::isRegistered(const cView* modal)
{
    const auto& list = entries();
    return std::any_of(list.begin(), list.end(), [&](const sEntry& e) { return e.view == modal; });
}

Bool cModalLayer::isPutAside(const cView* modal)
{
    const auto& list = entries();
    return std::any_of(list.begin(), list.end(), [&](const sEntry& e) { return e.view == modal && e.putAside; });
}

const cView* cModalLayer::windowAt(const Vector2& point, Float& depth)
{
    const cView* window = nullptr;
    for (const sEntry& entry : entries())
    {
        Float highest = 0;
        if (!entry.putAside && isShowing(entry.view) && drawnAt(entry.view, point, highest) &&
            (window == nullptr || highest > depth))
        {
            window = entry.view;
            depth = highest;
        }
    }
    return window;
}

Bool cModalLayer::isFadingOut(const cView* view)
{
    return view->getFadeState() == 2 || view->getFadeState() == 3;
}

Bool cModalLayer::isShowing(const cView* view)
{
    // A window fading out has already let go of its input.
    return view->isVisible() && !isFadingOut(view);
}

std::uint64_t cModalLayer::getShowCount()
{
    return nextOrder;
}

std::uint64_t cModalLayer::getShowOrder(const cView* modal)
{
    for (const sEntry& entry : entries())
        if (entry.view == modal)
            return entry.order;
    return 0;
}

cView* cModalLayer::getTop() const
{
    const sEntry* top = nullptr;
    for (const sEntry& entry : entries())
        if (!entry.passive && entry.order != 0 && !entry.putAside && isShowing(entry.view) &&
            (top == nullptr || ranksOver(entry, *top)))
            top = &entry;
    return top != nullptr ? top->view : nullptr;
}

Bool cModalLayer::mustStepAside(const sEntry& entry, const sEntry& top)
{
    // Still open for input, it would take the keys and clicks meant for the window in front.
    if (entry.view->isEnabled())
        return true;
    // Out of play, it may stay on screen where it lies beneath the veil; drawn over the window in front, it goes.
    Float highest = 0, lowest = 0;
    if (!extremeDepth(entry.view, true, highest) || !lowestDepth(top.view, lowest))
        return false;
    return !(highest < lowest - veilGap);
}

Bool cModalLayer::settle()
{
    auto& list = entries();
    sEntry* top = nullptr;
    for (sEntry& entry : list)
    {
        if (entry.passive)
            continue;
        if (isShowing(entry.view))
        {
            // A window put aside that someone showed again is showing in its old place.
            entry.putAside = false;
            if (entry.order == 0)
                entry.order = ++nextOrder;
            if (top == nullptr || ranksOver(entry, *top))
                top = &entry;
        }
        else if (!entry.putAside)
            entry.order = 0;
    }
    letGoOfClosed();

    // An older window still showing that must not stay beneath the top one goes aside. Hiding it runs its
    // notifications, which may open, close or delete windows: the step ends there and the next one looks again.
    for (sEntry& entry : list)
        if (!entry.passive && &entry != top && entry.order != 0 && !entry.putAside && mustStepAside(entry, *top))
        {
            entry.putAside = true;
            entry.view->hide();
            return true;
        }

    // The newest window put aside comes back once no newer one shows.
    sEntry* back = nullptr;
    for (sEntry& entry : list)
        if (entry.putAside && (back == nullptr || ranksOver(entry, *back)))
            back = &entry;
    if (back != nullptr && (top == nullptr || ranksOver(*back, *top)))
    {
        back->putAside = false;
        back->view->show();
        return true;
    }
    return false;
}

void cModalLayer::stepWindowsAside()
{
    guard("void cModalLayer::stepWindowsAside()", [] {
        // Each window's views are taken before any step runs: a step may open, close or delete views.
        std::vector<std::pair<cView*, std::uint64_t>> windows;
        for (const sEntry& entry : entries())
            if (entry.putAside)
                windows.emplace_back(entry.view, entry.serial);
        std::vector<std::pair<cView*, std::uint64_t>> running;
        for (const auto& [window, serial] : windows)
        {
            if (!cView::isAlive(window, serial) || !isPutAside(window))
                continue;
            running.clear();
            collectRunning(window, true, running);
            for (const auto& [view, viewSerial] : running)
            {
                // As the frame driver's own walk: a view gone, out of play since, fading, or stepped by the walk
                // itself is passed over.
                if (!cView::isAlive(view, viewSerial) || !view->isOwnEnabled() ||
                    UI::getTransparenty().count(view) != 0 || UI::getProcess().count(view) != 0)
                    continue;
                view->process();
            }
            // A window that closed itself in its step is no longer held aside.
            letGoOfClosed();
        }
    });
}

void cModalLayer::letGoOfClosed()
{
    // Closed while aside, the window is hidden already: its fade ends in its first step and leaves it as the layer
    // hid it, so it is let go of while it still fades.
    for (sEntry& entry : entries())
        if (entry.putAside && isFadingOut(entry.view))
        {
            entry.putAside = false;
            entry.order = 0;
        }
}

void cModalLayer::process()
{
    guard("void cModalLayer::process()", [&] {
        for (Int step = 0; step < settleSteps && settle(); ++step)
        {
        }
        const sEntry* top = nullptr;
        Bool anyAside = false;
        for (const sEntry& entry : entries())
        {
            anyAside = anyAside || entry.putAside;
            if (!entry.passive && entry.order != 0 && !entry.putAside && (top == nullptr || ranksOver(entry, *top)))
                top = &entry;
        }
        placeVeil(top);
        if (anyAside && m_asideClock == nullptr)
            m_asideClock = new cAsideClock();
    });
}

void cModalLayer::placeVeil(const sEntry* top)
{
    Float lowest = 0;
    if (top == nullptr || !top->dims || !lowestDepth(top->view, lowest))
    {
        if (m_veil != nullptr && m_veil->isOwnVisible())
            m_veil->hide();
        return;
    }
    if (m_veil == nullptr)
    {
        m_veil = new cPicture(nullptr);
        auto* files = cFileManager::getInstance();
        auto* cache = cResourceManager::getInstance();
        if (files != nullptr && cache != nullptr && files->isExist(veilLayout))
        {
            if (iXML* layout = cache->getXML(veilLayout))
            {
                m_veil->loadXML(layout);
                layout->release();
                m_veilAlpha = m_veil->getAlpha();
            }
        }
        else
            m_veil->setColor(DXColor(0, 0, 0, m_veilAlpha));
    }
    Vector2 screen(800, 600);
    if (auto* graphics = cGraphics::getInstance())
        screen = Vector2(static_cast<Float>(graphics->getWidth()), static_cast<Float>(graphics->getHeight()));
    m_veil->setPosition(Vector2(screen.x / 2, screen.y / 2));
    m_veil->setSize(Vector2(screen.x * veilReach, screen.y * veilReach));
    m_veil->setDeep(lowest - veilGap);
    // The veil fades in with its window.
    m_veil->setAlpha(m_veilAlpha * std::clamp(top->view->getTransparency(), 0.0f, 1.0f));
    if (!m_veil->isOwnVisible())
        m_veil->show();
}

} // namespace Engine
