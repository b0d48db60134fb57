/*
 * Reads a saved look from one node: the look's own keys first, then each of the six values by its
 * attribute name. A null node leaves every value unchanged.
 */
#include "src/Game/Board/Items/cStoredState.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

void cStoredState::loadXML(iXML* xml)
{
    Engine::guard("void cStoredState::loadXML(iXML* _xml)", [&] {
        if (xml == nullptr)
            return;
        state.loadXML(xml);
        fromWString((*xml)[u"offset"], offset);
        fromWString((*xml)[u"size"], size);
        fromWString((*xml)[u"position"], position);
        fromWString((*xml)[u"visible"], visible);
        fromWString((*xml)[u"scale"], scale);
        fromWString((*xml)[u"anim_position"], anim_position);
    });
}
