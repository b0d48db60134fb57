/*
 * Keeps one heap-allocated log per name, deleting all of them on closeAll and at destruction.
 */
#include "engine/core/cLogManager.h"

cLogManager::~cLogManager()
{
    closeAll();
}

void cLogManager::closeAll()
{
    for (auto& [name, log] : m_logs)
        delete log;
    m_logs.clear();
}

cLog* cLogManager::getLog(const WString& logName, Bool rewrite)
{
    auto found = m_logs.find(logName);
    if (found != m_logs.end())
        return found->second;
    // A throwing constructor stores nothing, so a later request for the name tries again.
    auto* log = new cLog(logName, rewrite);
    m_logs.emplace(logName, log);
    return log;
}

cLogManager& cLogManager::get()
{
    static cLogManager manager;
    return manager;
}
