#pragma once
// Process facts and services: the program file, the user's data folder, single instance, shell open.
#include "engine/core/Types.h"

namespace Platform
{

class iSystem
{
public:
    virtual ~iSystem() = default;

    // The full path of the program file.
    virtual WString programPath() = 0;
    // The user's application-data folder, created (private to the user) when missing; empty on failure.
    virtual WString appDataFolder() = 0;
    // "major.minor" of the program, or empty.
    virtual WString fileVersion() = 0;
    // The text of the last system error, ending in a line break; empty when none.
    virtual String lastErrorText() = 0;

    // Claims the single-instance key. False when another running copy holds it.
    virtual Bool claimSingleInstance(const WString& key) = 0;
    // Asks the running copy that holds the key to come forward (restored when minimised).
    virtual void signalRunningInstance(const WString& key) = 0;
    // Ends the process at once with the code (static destructors run).
    [[noreturn]] virtual void exitProcess(Int code) = 0;

    // Hands a web address or a file to the desktop's handler and returns without waiting for it; false when refused
    // or when the handler could not be started.
    virtual Bool openWithShell(const String& target) = 0;
};

} // namespace Platform
