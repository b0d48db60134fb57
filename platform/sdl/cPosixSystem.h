#pragma once
// Process facts on Linux: /proc/self/exe, the XDG data folder, single instance, xdg-open, the error stream set
// aside into a temporary file.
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
    String captureErrorOutput(const std::function<void()>& action) override;
    Bool claimSingleInstance(const WString& key) override;
    void signalRunningInstance(const WString& key) override;
    [[noreturn]] void exitProcess(Int code) override;
    Bool openWithShell(const String& target) override;
    void returnFreedMemory() override;
};

} // namespace Platform::sdl
