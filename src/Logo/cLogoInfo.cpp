/*
 * Reads the fade-up, fade-down and show times from its XML node on top of the border's own keys;
 * with no node, only the border's loading runs and the times keep their values.
 */
#include "src/Logo/cLogoInfo.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

cLogoInfo::cLogoInfo(cView* parent) : cBorder(parent) {}

void cLogoInfo::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cBorder::getXMLKeys(keys);
    keys.insert(keys.end(), {u"FadeUpTime", u"FadeDownTime", u"ShowTime"});
}

void cLogoInfo::loadXML(iXML* xml)
{
    Engine::guard("void cLogoInfo::loadXML(iXML* xml_doc)", [&] {
        cBorder::loadXML(xml);
        if (xml == nullptr)
            return;
        fromWString((*xml)[u"FadeUpTime"], fadeUpTime);
        fromWString((*xml)[u"FadeDownTime"], fadeDownTime);
        fromWString((*xml)[u"ShowTime"], showTime);
    });
}
