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

// The lowest depth of the view's shown controls, or nothing when none is shown.
Bool lowestDepth(const cView* view, Float& lowest)
{
    Bool found = false;
    if (const auto* control = dynamic_cast<const cControl*>(view); control != nullptr && control->isVisible())
    {
        const Float deep = UI::drawDepth(control);
        if (std::isfinite(deep))
        {
            lowest = deep;
            found = true;
        }
    }
    for (const cView* child : view->getChildren())
    {
        Float below = 0;
        if (lowestDepth(child, below) && (!found || below < lowest))
        {
            lowest = below;
            found = true;
        }
    }
    return found;
}

} // namespace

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

Bool cModalLayer::isShowing(const cView* view)
{
    // A window fading out has already let go of its input.
    return view->isVisible() && view->getFadeState() != 2 && view->getFadeState() != 3;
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

    // An older window still showing goes aside. Hiding it runs its notifications, which may open, close or delete
    // windows: the step ends there and the next one looks again.
    for (sEntry& entry : list)
        if (!entry.passive && &entry != top && entry.order != 0 && !entry.putAside)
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

void cModalLayer::process()
{
    guard("void cModalLayer::process()", [&] {
        for (Int step = 0; step < settleSteps && settle(); ++step)
        {
        }
        const sEntry* top = nullptr;
        for (const sEntry& entry : entries())
            if (!entry.passive && entry.order != 0 && !entry.putAside && (top == nullptr || ranksOver(entry, *top)))
                top = &entry;
        placeVeil(top);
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
