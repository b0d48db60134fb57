#pragma once
// Hands out one log per name; exists for the whole process so logs work before and after the engine.
#include "engine/core/cLog.h"
#include "engine/core/cSingleton.h"

#include <map>

class cLogManager : public Engine::cSingleton<cLogManager>
{
public:
    cLogManager() = default;
    ~cLogManager() override;

    // The log of that exact name, created on first request; throws when its file opens in no folder.
    virtual cLog* getLog(const WString& logName, Bool rewrite);

    // Closes and forgets every log; the next request opens its file anew (tests start each case clean).
    void closeAll();

    // The process-wide manager (built on first use, destroyed at exit).
    static cLogManager& get();

private:
    std::map<WString, cLog*> m_logs;
};
