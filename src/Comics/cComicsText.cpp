#include "src/Comics/cComics.h"

#include "engine/core/Guard.h"

void cComics::cComicsText::loadXML(iXML* xml)
{
    Engine::guard("void cComics::cComicsText::loadXML(iXML* xml_doc)", [&] {
        // A text line of a scene takes no timing keys: it stands from the scene's start to its end.
        cTextLine::loadXML(xml);
        baseMultiplier = getMultiplier();
        basePosition = getPosition();
    });
}

void cComics::cComicsText::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cTextLine::getXMLKeys(keys);
}
