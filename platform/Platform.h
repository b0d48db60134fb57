#pragma once
// The one place the engine reaches the platform. The backend linked in (SDL for the game, null for tests)
// provides the default; tests may install their own.
#include "platform/iClock.h"
#include "platform/iFileSystem.h"
#include "platform/iSystem.h"
#include "platform/iWindowSystem.h"

#include <memory>

namespace Platform
{

iWindowSystem& windows();
iClock& clock();
iSystem& system();
iFileSystem& files();

// Replace one service (tests); null restores the backend's default.
void installWindows(std::unique_ptr<iWindowSystem> service);
void installClock(std::unique_ptr<iClock> service);
void installSystem(std::unique_ptr<iSystem> service);
void installFiles(std::unique_ptr<iFileSystem> service);

// Provided by the backend linked in.
std::unique_ptr<iWindowSystem> createWindowSystem();
std::unique_ptr<iClock> createClock();
std::unique_ptr<iSystem> createSystem();
// Provided by the POSIX file layer, which every backend links.
std::unique_ptr<iFileSystem> createFileSystem();

} // namespace Platform
