/*
 * Implements a text button that, when clicked, opens its layout's translated "url" through the
 * platform shell, but only if the URL check accepts it and supplies the address. The constructor
 * routes the base click slot to the static onClick, which passes the button on to the owner's
 * handler.
 */
#include "src/Common/cUrlButton.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/text/cStringManager.h"
#include "engine/xml/iXML.h"
#include "platform/Platform.h"
#include "src/Common/UrlCheck.h"

cUrlButton::cUrlButton(cView* parent) : cTextAnimButton(parent)
{
    // The button's own slot; the virtual setter is the owner's handler.
    cButtonPrototype::setOnClick([](cButtonPrototype* button) { onClick(button); });
}

void cUrlButton::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cTextAnimButton::getXMLKeys(keys);
    keys.push_back(u"url");
}

void cUrlButton::loadXML(iXML* xml)
{
    Engine::guard("void cUrlButton::loadXML(iXML * xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cTextAnimButton::loadXML(xml);
        m_url = (*xml)[u"url"];
        if (const cStringManager* strings = cStringManager::getInstance())
            m_url = strings->getString(m_url);
    });
}

void cUrlButton::onClick(cView* self)
{
    Engine::guard("void cUrlButton::onClick(cView * _self)", [&] {
        // The cast holds because only this class's constructor binds onClick, and always for a
        // cUrlButton.
        auto* button = static_cast<cUrlButton*>(self);
        String address;
        if (!button->m_url.empty() && checkUrl(button->m_url, address))
        {
            sysLog("Open url: " + address);
            Platform::system().openWithShell(address);
        }
        // The owner's handler runs whether or not an address was opened.
        if (button->m_clickCallback != nullptr)
            button->m_clickCallback(button);
    });
}
