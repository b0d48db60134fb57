/*
 * One function-local static log; AddEntry ignores its format and arguments and at most counts an
 * entry.
 */
#include "engine/particles/CTraceLog.h"

namespace NovaParticles
{

CTraceLog& CTraceLog::Instance()
{
    static CTraceLog log;
    return log;
}

void CTraceLog::AddEntry(const char* format, ...)
{
    (void)format;
    if (m_disabled || m_buffer == nullptr)
        return;
    ++m_written;
}

} // namespace NovaParticles
