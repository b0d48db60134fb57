/*
 * Turns the argument list into a start-up record and runs the engine inside guards. A thrown
 * failure becomes a fatal report and exit code 1. runApplication wraps the engine run between
 * watching stop signals and closing the display.
 */
#include "src/main/runApplication.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cEngine.h"
#include "engine/particles/novaEnabled.h"
#include "engine/text/conversions.h"
#include "platform/Platform.h"
#include "src/main/initializeAll.h"

#include <memory>

namespace
{
constexpr const char* productLabel = "Kavorim";
constexpr Int exitFailure = 1;
constexpr const char* processCallLabel = "engine->process() \"..\\\\..\\\\src\\\\main\" 216";
} // namespace

sCommandLine parseCommandLine(const std::vector<WString>& arguments)
{
    sCommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        // The ++i consumes the folder word. A trailing "-data" with nothing after it is ignored,
        // and the default folder stays.
        if (arguments[i] == u"-data" && i + 1 < arguments.size())
        {
            ++i;
            result.dataFolder = toString(arguments[i]);
        }
        if (arguments[i] == u"-nova_off")
            result.novaOff = true;
    }
    return result;
}

namespace
{

Int runEngine(const std::vector<WString>& arguments)
{
    try
    {
        Engine::guard(productLabel, [&] {
            sCommandLine commandLine = parseCommandLine(arguments);
            if (commandLine.novaOff)
                novaEnabled = false;

            sContext context;
            context.init = &initializeAll;
            context.release = &releaseAll;
            // The pointer stays valid for the engine's whole life, since commandLine outlives the
            // engine's deletion inside this lambda.
            context.dataFolder = commandLine.dataFolder.c_str();

            auto* engine = new cEngine(context);
            Engine::guard(processCallLabel, [&] { engine->process(); });
            delete engine;
        });
    }
    catch (...)
    {
        Engine::extendTraceWithLabel(productLabel);
        showFatalError(Engine::getCallStack());
        // Whoever started the program learns that it failed.
        return exitFailure;
    }
    return 0;
}

} // namespace

Int runApplication(const std::vector<WString>& arguments)
{
    // Stop requests are taken from the first moment: one that came before the handlers would end the program
    // without its save.
    Platform::windows().watchStopSignals();
    // The catch returns instead of rethrowing, so the display is closed after a fatal report too.
    const Int result = runEngine(arguments);
    Platform::windows().closeDisplay();
    return result;
}
