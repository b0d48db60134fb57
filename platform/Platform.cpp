#include "platform/Platform.h"

namespace Platform
{
namespace
{

template <class T> struct Slot
{
    std::unique_ptr<T> service;
};

Slot<iWindowSystem>& windowSlot()
{
    static Slot<iWindowSystem> slot;
    return slot;
}
Slot<iClock>& clockSlot()
{
    static Slot<iClock> slot;
    return slot;
}
Slot<iSystem>& systemSlot()
{
    static Slot<iSystem> slot;
    return slot;
}
Slot<iRenderSystem>& renderSlot()
{
    static Slot<iRenderSystem> slot;
    return slot;
}

} // namespace

iWindowSystem& windows()
{
    auto& slot = windowSlot();
    if (!slot.service)
        slot.service = createWindowSystem();
    return *slot.service;
}

iClock& clock()
{
    auto& slot = clockSlot();
    if (!slot.service)
        slot.service = createClock();
    return *slot.service;
}

iSystem& system()
{
    auto& slot = systemSlot();
    if (!slot.service)
        slot.service = createSystem();
    return *slot.service;
}

iRenderSystem& renderSystem()
{
    auto& slot = renderSlot();
    if (!slot.service)
        slot.service = createRenderSystem();
    return *slot.service;
}

void installWindows(std::unique_ptr<iWindowSystem> service)
{
    windowSlot().service = std::move(service);
}
void installClock(std::unique_ptr<iClock> service)
{
    clockSlot().service = std::move(service);
}
void installSystem(std::unique_ptr<iSystem> service)
{
    systemSlot().service = std::move(service);
}
void installRenderSystem(std::unique_ptr<iRenderSystem> service)
{
    renderSlot().service = std::move(service);
}

} // namespace Platform
