#pragma once
// Process facts and services: the program file, the user's data folder, single instance, shell open.
#include "engine/core/Types.h"

#include <functional>

namespace Platform
{

class iSystem
{
public:
    virtual ~iSystem() = default;

    // The full path of the program file.
    virtual WString programPath() = 0;
    // The user's application-data folder, created (private to the user) when missing; empty when the system names
    // none. A folder that could not be made is still returned: its users find out why when they make their own.
    virtual WString appDataFolder() = 0;
    // "major.minor" of the program, or empty.
    virtual WString fileVersion() = 0;
    // The text of the last system error, ending in a line break; empty when none.
    virtual String lastErrorText() = 0;
    // Runs the action with the process's error stream set aside and returns what was written to it meanwhile
    // (empty when it could not be set aside; the action runs either way). For libraries that explain their
    // failures only there: the caller gives the reason in its own words, and the user's terminal is spared the
    // chatter. An exception from the action passes on, the stream restored.
    virtual String captureErrorOutput(const std::function<void()>& action) = 0;

    // Claims the single-instance key. False when another running copy holds it.
    virtual Bool claimSingleInstance(const WString& key) = 0;
    // Asks the running copy that holds the key to come forward (restored when minimised).
    virtual void signalRunningInstance(const WString& key) = 0;
    // Ends the process at once with the code (static destructors run).
    [[noreturn]] virtual void exitProcess(Int code) = 0;

    // Hands a web address or a file to the desktop's handler and returns without waiting for it; false when refused
    // or when the handler could not be started.
    virtual Bool openWithShell(const String& target) = 0;

    // Gives the memory that the process's allocator holds free back to the system, as far as it can; nothing that
    // is allocated moves or changes. It walks the allocator's free lists: for a moment of rest, not every frame.
    virtual void returnFreedMemory() = 0;
};

} // namespace Platform
