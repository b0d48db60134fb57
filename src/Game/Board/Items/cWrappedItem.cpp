/*
 * Gives wrapped blockers their shared behaviour: a flare that follows the piece, a leap pulse
 * copied from a prototype onto the piece and each wrapping view, and the unblock score on
 * destruction. The flare and the prototype come either from a source blocker through takeWrapping
 * or from XML children through loadWrapping.
 */
#include "src/Game/Board/Items/cWrappedItem.h"

#include "engine/core/Guard.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Effects/cResizeSinusTask.h"
#include "src/Game/Board/Items/blockerSupport.h"

cWrappedItem::cWrappedItem(cView* parent) : cRollingItem(parent) {}

cWrappedItem::cWrappedItem(const cRollingItem& target) : cRollingItem(target) {}

cWrappedItem::~cWrappedItem() noexcept(false)
{
    delete m_leapPrototype;
}

void cWrappedItem::takeWrapping(const cWrappedItem& source)
{
    if (source.m_flare != nullptr)
    {
        // Each copy is bound to this item, so it follows and animates this piece rather than the
        // source's.
        m_flare = new cMaskedFlareEffect(*source.m_flare);
        m_flare->setParent(this);
    }
    if (source.m_leapPrototype != nullptr)
    {
        m_leapPrototype = new cResizeSinusTask(*source.m_leapPrototype);
        m_leapPrototype->setControl(this);
    }
}

void cWrappedItem::loadWrapping(iXML* xml)
{
    iXML* child = nullptr;
    if (xml->get("Flare", child))
    {
        // Loading again keeps the existing flare and only re-reads its settings; the same holds
        // for the pulse prototype below.
        if (m_flare == nullptr)
            m_flare = new cMaskedFlareEffect(this);
        m_flare->loadXML(child);
    }
    child = nullptr;
    if (xml->get("ItemLeap", child))
    {
        if (m_leapPrototype == nullptr)
            m_leapPrototype = new cResizeSinusTask(this);
        m_leapPrototype->loadXML(child);
    }
}

void cWrappedItem::setPosition(const Vector2& position)
{
    cRollingItem::setPosition(position);
    if (m_flare != nullptr)
        m_flare->setPosition(getPosition());
}

void cWrappedItem::leap()
{
    // A pulse still running on the item blocks a new leap, so repeated calls do not stack.
    if (m_leapPrototype == nullptr || isAnimated())
        return;
    // The prototype never runs itself. Each target gets a fresh copy bound to it with setControl,
    // so the prototype can be copied again on the next leap.
    auto* pulse = new cResizeSinusTask(*m_leapPrototype);
    pulse->setControl(this);
    startAnimation(pulse);
    for (cWrapping* view : wrappingViews())
    {
        if (view == nullptr)
            continue;
        auto* viewPulse = new cResizeSinusTask(*m_leapPrototype);
        viewPulse->setControl(view);
        view->startAnimation(viewPulse);
    }
}

void cWrappedItem::destroy()
{
    Engine::guard("void cWrappedItem::destroy()", [&] {
        // With a score multiplier of 2, for example, the unblock is scored with a count of 3
        // before the ordinary destruction runs.
        BlockerSupport::scoreUnblock(*this, Long(getScoreMultiplier()) + 1);
        cRollingItem::destroy();
    });
}
