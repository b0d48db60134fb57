/*
 * Implements the check button on top of the animation button. The constructor makes the tick as
 * the button's child picture; loadXML and process both finish by calling syncTick, which shows or
 * hides the tick to match the checked flag. unclicked lets the base release run first, then
 * toggles the flag and reports it, so the flag changes only after the press's own callbacks.
 */
#include "engine/Ui/cCheckButton.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace Engine
{

cCheckButton::cCheckButton(cView* parent) : cAnimButton(parent)
{
    m_tick = new cPicture(this);
}

void cCheckButton::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cAnimButton::getXMLKeys(keys);
    keys.push_back(u"Checked");
}

void cCheckButton::syncTick()
{
    // The tick is touched only when its visibility disagrees with the flag, so show and hide run
    // once per change, not every frame.
    if (m_tick != nullptr && m_tick->isVisible() != m_checked)
    {
        if (m_checked)
            m_tick->show();
        else
            m_tick->hide();
    }
}

void cCheckButton::process()
{
    guard("void cCheckButton::process()", [&] {
        const std::uint64_t serial = getSerial();
        cAnimButton::process();
        // The picture's hooks may have deleted the button.
        if (isAlive(this, serial))
            syncTick();
    });
}

void cCheckButton::loadXML(iXML* xml)
{
    guard("void cCheckButton::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cAnimButton::loadXML(xml);
        iXML* tick = nullptr;
        if (m_tick != nullptr && xml->get("Tick", tick))
            m_tick->loadXML(tick);
        fromWString((*xml)[u"Checked"], m_checked);
        syncTick();
    });
}

void cCheckButton::unclicked()
{
    guard("void cCheckButton::unclicked()", [&] {
        const std::uint64_t serial = getSerial();
        cAnimButton::unclicked();
        // The click callback may have deleted the button.
        if (!isAlive(this, serial))
            return;
        m_checked = !m_checked;
        if (m_onCheck != nullptr)
            m_onCheck(this, m_checked);
    });
}

} // namespace Engine
