/*
 * Keeps one object for each platform service for the whole process. An accessor creates the
 * backend's default on its first call and returns that same object after that. An install replaces
 * the object held, so installing null makes the next accessor call create the default again. Each
 * service has its own slot, a template instance built from its type and its factory, with the
 * pointer kept in a static inside that instance.
 */
#include "platform/Platform.h"

namespace Platform
{
namespace
{

// One process-wide service, created from the backend's default on first use.
template <class T, std::unique_ptr<T> (*create)()> class cServiceSlot
{
public:
    static T& get()
    {
        auto& service = holder();
        if (!service)
            service = create();
        return *service;
    }
    // The service held before is destroyed here, so a reference an accessor returned earlier must
    // not be used after an install.
    static void install(std::unique_ptr<T> replacement) { holder() = std::move(replacement); }

private:
    static std::unique_ptr<T>& holder()
    {
        // Function-local, so each slot's pointer exists from its first use on, whatever order
        // static objects are started in.
        static std::unique_ptr<T> service;
        return service;
    }
};

using WindowSlot = cServiceSlot<iWindowSystem, &createWindowSystem>;
using ClockSlot = cServiceSlot<iClock, &createClock>;
using SystemSlot = cServiceSlot<iSystem, &createSystem>;
using InputSlot = cServiceSlot<iInputDevices, &createInputDevices>;
using NetworkSlot = cServiceSlot<iNetwork, &createNetwork>;
using FileSlot = cServiceSlot<iFileSystem, &createFileSystem>;
using RenderSlot = cServiceSlot<iRenderSystem, &createRenderSystem>;

} // namespace

iWindowSystem& windows()
{
    return WindowSlot::get();
}
iClock& clock()
{
    return ClockSlot::get();
}
iSystem& system()
{
    return SystemSlot::get();
}
iInputDevices& inputDevices()
{
    return InputSlot::get();
}
iNetwork& network()
{
    return NetworkSlot::get();
}
iFileSystem& files()
{
    return FileSlot::get();
}
iRenderSystem& renderSystem()
{
    return RenderSlot::get();
}

void installWindows(std::unique_ptr<iWindowSystem> service)
{
    WindowSlot::install(std::move(service));
}
void installClock(std::unique_ptr<iClock> service)
{
    ClockSlot::install(std::move(service));
}
void installSystem(std::unique_ptr<iSystem> service)
{
    SystemSlot::install(std::move(service));
}
void installInputDevices(std::unique_ptr<iInputDevices> service)
{
    InputSlot::install(std::move(service));
}
void installNetwork(std::unique_ptr<iNetwork> service)
{
    NetworkSlot::install(std::move(service));
}
void installFiles(std::unique_ptr<iFileSystem> service)
{
    FileSlot::install(std::move(service));
}
void installRenderSystem(std::unique_ptr<iRenderSystem> service)
{
    RenderSlot::install(std::move(service));
}

} // namespace Platform
