/*
 * Holds one process-wide recorder pointer. traceEvent forwards to it only while it is non-null,
 * and setEventRecorder swaps it and returns the old one so a caller can restore it.
 */
#include "engine/core/EventTrace.h"

namespace Engine
{

namespace
{
iEventRecorder* currentRecorder = nullptr;
}

void traceEvent(const char* channel, const String& line)
{
    if (currentRecorder != nullptr)
        currentRecorder->record(channel, line);
}

iEventRecorder* setEventRecorder(iEventRecorder* recorder)
{
    iEventRecorder* previous = currentRecorder;
    currentRecorder = recorder;
    return previous;
}

iEventRecorder* getEventRecorder()
{
    return currentRecorder;
}

} // namespace Engine
