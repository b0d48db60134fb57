#include "engine/core/Guard.h"

#include "engine/text/conversions.h"

#include <exception>

namespace Engine
{

String& getCallStack()
{
    static String trace;
    return trace;
}

void extendTraceWithLabel(const char* label)
{
    String& trace = getCallStack();
    try
    {
        throw;
    }
    catch (const cTrace& text)
    {
        trace = text + "\n" + label;
    }
    catch (const String& text)
    {
        trace = text + "\n" + label;
    }
    catch (const char* text)
    {
        trace = String(text != nullptr ? text : "") + "\n" + label;
    }
    // A failure of another kind starts a fresh trace with what is known of it, so that an older failure's
    // text never heads the report.
    catch (const cWideTrace& text)
    {
        trace = toString(static_cast<const WString&>(text)) + "\n" + label;
    }
    catch (const std::exception& e)
    {
        trace = String(e.what()) + "\n" + label;
    }
    catch (...)
    {
        trace = String("Unknown exception") + "\n" + label;
    }
}

void rethrowWithLabel(const char* label)
{
    extendTraceWithLabel(label);
    throw cTrace(getCallStack());
}

} // namespace Engine
