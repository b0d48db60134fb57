/*
 * Fills one camera key from its node, resetting the position and easing on every read.
 */
#include "src/Comics/cCameraProperty.h"

#include "engine/core/Guard.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

void cCameraProperty::loadXML(iXML* xml)
{
    Engine::guard("void cCameraProperty::loadXML(iXML* xml_doc)", [&] {
        // The reset comes before the null check, so even a missing node leaves the origin and
        // linear easing.
        pos = Vector2(0, 0);
        movement = 0;
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"pos", pos);
        Animation::readKey(xml, u"time", time);
        Animation::readKey(xml, u"scale", scale);
        fromWString((*xml)[u"movement"], movement);
    });
}
