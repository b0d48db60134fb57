#pragma once
// The error-trace guard: wraps a function body, a part of one, a statement or a call. An exception leaving the
// guarded code gains one line (the label) on the process-wide trace and is rethrown as Engine::cTrace.
#include "engine/core/cString.h"

#include <utility>

namespace Engine
{

// The process-wide trace text: the text of the latest failure; nothing clears it.
String& getCallStack();

// Turns the exception in flight into the trace with the label appended, then throws Engine::cTrace.
[[noreturn]] void rethrowWithLabel(const char* label);

// Extends the trace like a guard but does not rethrow: the outermost guard of the program.
void extendTraceWithLabel(const char* label);

template <class F> decltype(auto) guard(const char* label, F&& body)
{
    try
    {
        return std::forward<F>(body)();
    }
    catch (...)
    {
        rethrowWithLabel(label);
    }
}

} // namespace Engine
