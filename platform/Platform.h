#pragma once
// The one place the engine reaches the platform. The backend linked in (SDL for the game, null for tests)
// provides the default; tests may install their own.
#include "platform/iClock.h"
#include "platform/iRenderDevice.h"
#include "platform/iSystem.h"
#include "platform/iWindowSystem.h"

#include <memory>

namespace Platform
{

iWindowSystem& windows();
iClock& clock();
iSystem& system();
iRenderSystem& renderSystem();

// Replace one service (tests); null restores the backend's default.
void installWindows(std::unique_ptr<iWindowSystem> service);
void installClock(std::unique_ptr<iClock> service);
void installSystem(std::unique_ptr<iSystem> service);
void installRenderSystem(std::unique_ptr<iRenderSystem> service);

// Provided by the backend linked in.
std::unique_ptr<iWindowSystem> createWindowSystem();
std::unique_ptr<iClock> createClock();
std::unique_ptr<iSystem> createSystem();
// Provided by the graphics backend linked in (gl for the game, the recording device for tests).
std::unique_ptr<iRenderSystem> createRenderSystem();

} // namespace Platform
