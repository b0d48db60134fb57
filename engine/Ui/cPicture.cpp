#include "engine/Ui/cPicture.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"

namespace Engine
{

cPicture::cPicture(cView* parent) : cControl(parent) {}

cPicture::cPicture(const cPicture& source)
    : cControl(source), hideCallback(source.hideCallback), showCallback(source.showCallback),
      processCallback(source.processCallback)
{
}

void cPicture::process()
{
    guard("void cPicture::process()", [&] {
        const std::uint64_t serial = getSerial();
        if (processCallback != nullptr)
        {
            processCallback(this);
            // The hook may have deleted the picture.
            if (!isAlive(this, serial))
                return;
        }
        if (PlayAnimation)
        {
            auto* timer = cTimer::getInstance();
            const Float delta = timer != nullptr ? timer->getScaledFrameTime() : 0.0f;
            cControl::addAnimPosition(anim_inverce ? -delta : delta);
        }
        processCallbacks();
        if (isAlive(this, serial))
            cControl::process();
    });
}

void cPicture::loadXML(iXML* xml)
{
    guard("void cPicture::loadXML(iXML* xml_doc)", [&] { cControl::loadXML(xml); });
}

void cPicture::showed()
{
    cControl::showed();
    // A view can hear showed() more than once in one change; the callback runs once per frame all the same.
    if (showCallback != nullptr && !hasProcessCallback(showCallback))
        addProcessCallback(showCallback);
}

void cPicture::hid()
{
    cControl::hid();
    if (hideCallback != nullptr)
        hideCallback(this);
}

} // namespace Engine
