#pragma once
// The one place the engine reaches the platform. The backend linked in (SDL for the game, null for tests)
// provides the default of each service; tests may install their own.
#include "platform/iClock.h"
#include "platform/iFileSystem.h"
#include "platform/iInputDevices.h"
#include "platform/iNetwork.h"
#include "platform/iRenderDevice.h"
#include "platform/iSystem.h"
#include "platform/iWindowSystem.h"

#include <memory>

namespace Platform
{

iWindowSystem& windows();
iClock& clock();
iSystem& system();
iInputDevices& inputDevices();
iNetwork& network();
iFileSystem& files();
iRenderSystem& renderSystem();

// Replace one service (tests); null restores the backend's default.
void installWindows(std::unique_ptr<iWindowSystem> service);
void installClock(std::unique_ptr<iClock> service);
void installSystem(std::unique_ptr<iSystem> service);
void installInputDevices(std::unique_ptr<iInputDevices> service);
void installNetwork(std::unique_ptr<iNetwork> service);
void installFiles(std::unique_ptr<iFileSystem> service);
void installRenderSystem(std::unique_ptr<iRenderSystem> service);

// Provided by the backend linked in.
std::unique_ptr<iWindowSystem> createWindowSystem();
std::unique_ptr<iClock> createClock();
std::unique_ptr<iSystem> createSystem();
std::unique_ptr<iInputDevices> createInputDevices();
// Provided by platform/posix, which every platform library links.
std::unique_ptr<iNetwork> createNetwork();
std::unique_ptr<iFileSystem> createFileSystem();
// Provided by the graphics backend linked in (GL for the game, the recording device for tests).
std::unique_ptr<iRenderSystem> createRenderSystem();

} // namespace Platform
