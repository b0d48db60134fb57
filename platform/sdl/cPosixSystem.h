#pragma once
// Process facts on Linux: /proc/self/exe, the XDG data folder, single instance, xdg-open.
#include "platform/iSystem.h"

namespace Platform::sdl
{

class cPosixSystem : public iSystem
{
public:
    WString programPath() override;
    WString appDataFolder() override;
    WString fileVersion() override;
    String lastErrorText() override;
    Bool claimSingleInstance(const WString& key) override;
    void signalRunningInstance(const WString& key) override;
    [[noreturn]] void exitProcess(Int code) override;
    Bool openWithShell(const String& target) override;
};

} // namespace Platform::sdl
