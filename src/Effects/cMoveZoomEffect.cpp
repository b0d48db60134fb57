#include "src/Effects/cMoveZoomEffect.h"

#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"

#include <cmath>
#include <limits>

cMoveZoomEffect::cMoveZoomEffect(cView* _parent) : cDynamicControl<cPicture>(_parent) {}

void cMoveZoomEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDynamicControl<cPicture>::getXMLKeys(keys);
    keys.insert(keys.end(), {u"BaseSize", u"MiddleSize", u"MoveSpeed", u"MoveTime"});
}

void cMoveZoomEffect::loadXML(iXML* xml_doc)
{
    Engine::guard("void cMoveZoomEffect::loadXML(iXML* xml_doc)", [&] {
        cDynamicControl<cPicture>::loadXML(xml_doc);
        BaseSize = getSize();
        if (xml_doc == nullptr)
            return;
        Animation::readKey(xml_doc, u"BaseSize", BaseSize);
        Animation::readKey(xml_doc, u"MiddleSize", MiddleSize);
        Animation::readKey(xml_doc, u"MoveSpeed", MoveSpeed);
        Animation::readKey(xml_doc, u"MoveTime", MoveTime);
    });
}

void cMoveZoomEffect::startEffect(const Vector2& target, fOperationEnd onEnd)
{
    Engine::guard("void cMoveZoomEffect::startEffect(const Vector2& _target, fOperationEnd _on_end)", [&] {
        const Vector2& position = getPosition();
        const Vector2 path(target.x - position.x, target.y - position.y);
        const Float distance = std::sqrt(Animation::lengthSquared(path));
        const Vector2 zoomDelta(MiddleSize.x - BaseSize.x, MiddleSize.y - BaseSize.y);
        const Float zoomLength = std::sqrt(Animation::lengthSquared(zoomDelta));

        Float flightTime = 0;
        if (MoveTime > 0)
        {
            MoveSpeed = distance / MoveTime;
            flightTime = MoveTime;
        }
        else if (MoveSpeed > 0)
            flightTime = distance / MoveSpeed;

        // A flight of no length, or one with no speed to fly at, lands on the next step and still calls back:
        // the crystal prize credits its crystal from that callback.
        Float speed = MoveSpeed;
        if (!(distance > 0) || !(speed > 0) || !std::isfinite(flightTime))
        {
            flightTime = 0;
            speed = std::numeric_limits<Float>::infinity();
        }

        move(path, speed, 0, onEnd);

        if (flightTime > 0)
        {
            zoomSpeed = zoomLength / (flightTime * 0.5f);
            if (std::isfinite(zoomSpeed))
                resize(zoomDelta, zoomSpeed, &onZoomed);
        }
        else
        {
            // No time to zoom in: both halves would cancel out, so the size stays as it is.
            zoomSpeed = 0;
            stopResize(false);
        }
    });
}

void cMoveZoomEffect::onZoomed(cDynamicControl<cPicture>* _self)
{
    Engine::guard("void cMoveZoomEffect::onZoomed(cDynamicControl<cPicture>* _self)", [&] {
        auto* self = dynamic_cast<cMoveZoomEffect*>(_self);
        if (self == nullptr)
            return;
        // The second half ends with the flight; it must not start a third one.
        self->setResizeCallback(nullptr);
        const Vector2 back(self->BaseSize.x - self->MiddleSize.x, self->BaseSize.y - self->MiddleSize.y);
        self->resize(back, self->zoomSpeed, nullptr);
    });
}
