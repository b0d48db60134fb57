// The real backends: SDL2 for windows and events, POSIX for time and process services.
#include "platform/Platform.h"
#include "platform/sdl/cPosixClock.h"
#include "platform/sdl/cPosixSystem.h"
#include "platform/sdl/cSdlWindowSystem.h"

namespace Platform
{

std::unique_ptr<iWindowSystem> createWindowSystem()
{
    return std::make_unique<sdl::cSdlWindowSystem>();
}

std::unique_ptr<iClock> createClock()
{
    return std::make_unique<sdl::cPosixClock>();
}

std::unique_ptr<iSystem> createSystem()
{
    return std::make_unique<sdl::cPosixSystem>();
}

} // namespace Platform
