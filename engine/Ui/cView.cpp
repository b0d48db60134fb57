/*
 * Implements the view tree and the propagation of its visible, enabled and absolute-enabled flags.
 * Each view holds its own flags plus cached parent-chain flags. Public calls change the own flag
 * and push the parent* notifications down through forEachChild, while the showed, hid, enabled and
 * disabled hooks register the view in UI's process sets. A global set of live views together with
 * a creation serial lets code confirm that a view survived a callback. Fades are driven by
 * m_transparencyState: the three transparent calls put the view in UI's transparency set, and
 * changeTransparency steps it each frame until it ends in hide or in handing the view to
 * cScavenger.
 */
#include "engine/Ui/cView.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cSlideGroup.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/xml/fromWString.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"

#include <algorithm>

#include <unordered_set>

namespace
{

// Serials start at 1 and only grow. Children and sets therefore keep creation order, and a new
// view at a reused address gets a new serial.
std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}

std::unordered_set<const cView*>& liveViews()
{
    // A function-local static exists before the first view registers.
    static std::unordered_set<const cView*> views;
    return views;
}

template <class T> void readAttribute(iXML* xml, const char16_t* name, T& value)
{
    fromWString((*xml)[WString(name)], value);
}

} // namespace

bool sViewOrder::operator()(const cView* a, const cView* b) const
{
    // Ordering by serial, not by address, makes iteration order independent of memory layout.
    return a->getSerial() < b->getSerial();
}

cView::cView(cView* parent) : m_serial(nextSerial())
{
    liveViews().insert(this);
    if (parent != nullptr)
    {
        m_parent = parent;
        parent->addChild(this);
        // The new view's own flags start off, so it joins no process set yet.
        takeInheritedFlags();
    }
}

// Copies the own flags and fade speed but no children, slide group or transparency. It joins the
// source's parent and, unlike the other constructor, registers at once in whichever sets the
// copied flags call for.
cView::cView(const cView& source)
    : m_transparencySpeed(source.m_transparencySpeed), m_serial(nextSerial()), m_visible(source.m_visible),
      m_enable(source.m_enable), m_absolute(source.m_absolute), m_locked(source.m_locked)
{
    liveViews().insert(this);
    if (source.m_parent != nullptr)
    {
        m_parent = source.m_parent;
        m_parent->addChild(this);
        takeInheritedFlags();
    }
    if (m_enable && m_parentEnable)
        UI::insertProcess(this);
    if (m_absolute && m_parentAbsolute)
        UI::insertAbsoluteProcess(this);
}

cView::~cView() noexcept(false)
{
    // The view leaves the transparency set first, so no fade step reaches a view being destroyed.
    UI::getTransparenty().erase(this);
    // Each child's destructor removes it through removeChild, so the loop keeps taking the first
    // remaining child until none are left.
    while (!m_children.empty())
        delete *m_children.begin();
    if (m_parent != nullptr)
        m_parent->removeChild(this);
    UI::eraseProcess(this);
    UI::eraseAbsoluteProcess(this);
    UI::forget(this);
    liveViews().erase(this);
    cScavenger::forget(this);
    delete m_slideGroup;
    m_slideGroup = nullptr;
}

void cView::takeInheritedFlags()
{
    // isEnabled may be overridden, so the parent's own answer is used; visibility and absolute
    // combine the parent's own and chain flags.
    m_parentEnable = m_parent->isEnabled();
    m_parentVisible = m_parent->m_visible && m_parent->m_parentVisible;
    m_parentAbsolute = m_parent->m_absolute && m_parent->m_parentAbsolute;
}

Bool cView::isValid(const cView* view)
{
    return liveViews().count(view) != 0;
}

Bool cView::isAlive(const cView* view, std::uint64_t serial)
{
    // A view deleted and replaced at the same address passes isValid but fails the serial test.
    return isValid(view) && view->getSerial() == serial;
}

void cView::process()
{
    if (m_slideGroup != nullptr)
        m_slideGroup->process();
}

void cView::setSlideGroup(cSlideGroup* group)
{
    // Setting the group already held does not delete it.
    if (group == m_slideGroup)
        return;
    delete m_slideGroup;
    m_slideGroup = group;
}

void cView::showed()
{
    // The view's enabled runs before its children hear parentEnabled. The reset to steady ends any
    // fade in progress.
    if (isEnabled())
    {
        enabled();
        forEachChild([](cView* child) { child->parentEnabled(); });
    }
    forEachChild([](cView* child) { child->parentShowed(); });
    m_transparencyState = 0;
}

void cView::hid()
{
    if (isEnabled())
    {
        disabled();
        forEachChild([](cView* child) { child->parentDisabled(); });
    }
    forEachChild([](cView* child) { child->parentHid(); });
    m_transparencyState = 0;
}

void cView::parentTransparenty()
{
    forEachChild([](cView* child) { child->parentTransparenty(); });
}

void cView::enabled()
{
    UI::insertProcess(this);
}

void cView::disabled()
{
    UI::eraseProcess(this);
}

void cView::absoluteEnabled()
{
    UI::insertAbsoluteProcess(this);
}

void cView::absoluteDisabled()
{
    UI::eraseAbsoluteProcess(this);
}

void cView::parentShowed()
{
    // The chain flag is recorded first. A view hidden on its own passes nothing down, so its
    // subtree stays hidden.
    m_parentVisible = true;
    if (!m_visible)
        return;
    if (isEnabled())
        enabled();
    forEachChild([](cView* child) { child->parentShowed(); });
    showed();
}

void cView::parentHid()
{
    // Hiding always travels the whole subtree, whatever the own flags say.
    m_parentVisible = false;
    forEachChild([](cView* child) { child->parentHid(); });
    hid();
}

void cView::parentEnabled()
{
    m_parentEnable = true;
    // The notification passes on only when the view is enabled and visible through its chain;
    // otherwise the flag is just stored. Children hear before this view's enabled runs.
    if (isEnabled() && m_visible && m_parentVisible)
    {
        forEachChild([](cView* child) { child->parentEnabled(); });
        enabled();
    }
}

void cView::parentDisabled()
{
    m_parentEnable = false;
    forEachChild([](cView* child) { child->parentDisabled(); });
    disabled();
}

void cView::parentAbsoluteEnabled()
{
    m_parentAbsolute = true;
    if (m_absolute)
    {
        forEachChild([](cView* child) { child->parentAbsoluteEnabled(); });
        absoluteEnabled();
    }
}

void cView::parentAbsoluteDisabled()
{
    m_parentAbsolute = false;
    forEachChild([](cView* child) { child->parentAbsoluteDisabled(); });
    absoluteDisabled();
}

void cView::setParent(cView* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent != nullptr)
        m_parent->removeChild(this);
    m_parent = parent;
    if (m_parent != nullptr)
        m_parent->addChild(this);

    // With no parent the view acts as a root and every chain flag counts as on.
    if (m_parent == nullptr)
    {
        parentShowed();
        m_parentEnable = true;
        if (isEnabled() && m_visible && m_parentVisible)
        {
            forEachChild([](cView* child) { child->parentEnabled(); });
            enabled();
        }
        return;
    }
    // Moving a visible view from a hidden parent under a shown one finds m_parentVisible false and
    // visible true, so parentShowed runs; the reverse hides the subtree.
    Bool visible = m_parent->m_visible && m_parent->m_parentVisible;
    if (m_parentVisible != visible)
    {
        if (m_parentVisible)
        {
            m_parentVisible = false;
            forEachChild([](cView* child) { child->parentHid(); });
            hid();
        }
        else
            parentShowed();
    }
    // Only the chain flag that changed is replayed down the subtree.
    Bool enabledChain = m_parent->isEnabled();
    if (m_parentEnable != enabledChain)
    {
        if (m_parentEnable)
        {
            m_parentEnable = false;
            forEachChild([](cView* child) { child->parentDisabled(); });
            disabled();
        }
        else
            parentEnabled();
    }
}

void cView::setTransparencyValue(Float value)
{
    Float old = m_transparency;
    m_transparency = value;
    // Children are notified only on a real change.
    if (old != value)
        parentTransparenty();
}

void cView::show()
{
    // Nothing happens unless the view is in the live set.
    if (!isValid(this))
        return;
    m_visible = true;
    setTransparencyValue(1);
    if (m_visible && m_parentVisible)
        showed();
}

void cView::hide()
{
    if (!isValid(this))
        return;
    m_visible = false;
    setTransparencyValue(0);
    // A hid() override may delete the view (a callback deleting its own control): then there is nothing left.
    const std::uint64_t serial = m_serial;
    // hid runs even when the view was already hidden.
    hid();
    if (!isAlive(this, serial))
        return;
    forEachChild([](cView* child) { child->parentHid(); });
}

void cView::enable()
{
    // An early return on an unchanged flag keeps the hooks from being sent twice.
    if (!isValid(this) || m_enable)
        return;
    m_enable = true;
    if (isEnabled() && m_visible && m_parentVisible)
    {
        forEachChild([](cView* child) { child->parentEnabled(); });
        enabled();
    }
}

void cView::disable()
{
    if (!isValid(this) || !m_enable)
        return;
    m_enable = false;
    forEachChild([](cView* child) { child->parentDisabled(); });
    disabled();
}

void cView::absoluteEnable()
{
    if (!isValid(this) || m_absolute)
        return;
    m_absolute = true;
    if (m_parentAbsolute)
    {
        forEachChild([](cView* child) { child->parentAbsoluteEnabled(); });
        absoluteEnabled();
    }
}

void cView::absoluteDisable()
{
    if (!isValid(this) || !m_absolute)
        return;
    m_absolute = false;
    forEachChild([](cView* child) { child->parentAbsoluteDisabled(); });
    absoluteDisabled();
}

void cView::showTransparently()
{
    // m_transparency is not reset, so the fade starts from the transparency the view already has.
    m_visible = true;
    if (m_parentVisible)
        showed();
    UI::getTransparenty().insert(this);
    m_transparencyState = 1;
}

void cView::hideTransparently()
{
    UI::getTransparenty().insert(this);
    m_transparencyState = 2;
    // Only the enabled hooks are sent now; m_enable stays on, and the view remains visible until
    // fadeOutStep calls hide.
    if (m_enable)
    {
        disabled();
        forEachChild([](cView* child) { child->parentDisabled(); });
    }
}

void cView::discardTransparently()
{
    UI::getTransparenty().insert(this);
    m_transparencyState = 3;
    // Clearing the own flags stops the view from being processed while it fades out before
    // deletion.
    if (m_enable)
        disable();
    if (m_absolute)
        absoluteDisable();
}

void cView::fadeOutStep(Bool thenDelete)
{
    auto* timer = cTimer::getInstance();
    // This uses unscaled frame time. At speed 13.3 and 1/60 s frames, about 0.22 is removed per
    // frame, so a fade from 1 takes 5 frames.
    Float step = timer != nullptr ? timer->getFrameTime() : 0.0f;
    m_transparency -= m_transparencySpeed * step;
    if (m_transparency > 0)
        return;
    // The view goes to cScavenger instead of being deleted here, because changeTransparency still
    // calls parentTransparenty on it after this returns.
    if (thenDelete)
    {
        m_transparencyState = 0;
        hide();
        cScavenger::add(this, "Ui\\View.cpp", 509);
    }
    else
    {
        hide();
        m_transparencyState = 0;
    }
}

void cView::changeTransparency()
{
    switch (m_transparencyState)
    {
    case 1:
    {
        auto* timer = cTimer::getInstance();
        // Fading in, the view turns steady once transparency reaches 1.
        m_transparency += m_transparencySpeed * (timer != nullptr ? timer->getFrameTime() : 0.0f);
        if (m_transparency >= 1)
            m_transparencyState = 0;
        break;
    }
    case 2:
        fadeOutStep(false);
        break;
    case 3:
        fadeOutStep(true);
        break;
    default:
        break;
    }
    // Children are notified every frame, even while the view is steady.
    parentTransparenty();
}

Float cView::getTransparency() const
{
    // A steady view with a parent reports the parent's value, so a fade shows through the whole
    // subtree; only fading or root views report their own.
    if (m_parent != nullptr && m_transparencyState == 0)
        return m_parent->getTransparency();
    return m_transparency;
}

void cView::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    keys.insert(keys.end(), {u"Visible", u"Enable", u"TranparencySpeed", u"AbsoluteEnable"});
}

void cView::reportUnknownKeys(iXML* xml) const
{
    std::vector<const char16_t*> keys;
    getXMLKeys(keys);
    for (const auto& attribute : xml->getAttributes())
    {
        const WString& name = attribute.first;
        // A linear search of the keys, comparing by content.
        const bool known = std::any_of(keys.begin(), keys.end(), [&name](const char16_t* key) { return name == key; });
        if (!known)
            sysLog("[cView::loadXML] unknown key \"" + toString(name) + "\" ignored");
    }
}

void cView::loadXML(iXML* xml)
{
    if (xml == nullptr)
        return;
    reportUnknownKeys(xml);
    Bool visible = false;
    Bool enabledFlag = false;
    Bool absolute = false;
    readAttribute(xml, u"Visible", visible);
    readAttribute(xml, u"Enable", enabledFlag);
    readAttribute(xml, u"TranparencySpeed", m_transparencySpeed);
    readAttribute(xml, u"AbsoluteEnable", absolute);
    // show or hide and enable or disable are always called, so the notifications fire.
    // AbsoluteEnable can only switch the flag on here.
    if (visible)
        show();
    else
        hide();
    if (enabledFlag)
        enable();
    else
        disable();
    if (absolute)
        absoluteEnable();
}

void cView::setLockTree(Bool value)
{
    // Children are set before the view's own flag.
    forEachChild([value](cView* child) { child->setLockTree(value); });
    m_locked = value;
}
