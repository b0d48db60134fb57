// The game as the end-to-end runs drive it: the real program's start and release callbacks over the real engine,
// window and device, its frames run when the run asks (see cDriver.h for the commands) and its state told in the
// lines of gameState.h. Takes the program's own options ("-data FOLDER", "-nova_off"), "--frame-log FILE", the
// frame log of cDriver::sSetup, and "--no-sound": no sound layer, so that no sound still playing on the device's
// own clock decides what the game draws from its random sequence (a sound variant is chosen only when the last
// one has ended), for runs whose board must come out the same every time.
#include "engine/particles/novaEnabled.h"
#include "engine/text/utf.h"
#include "src/main/initializeAll.h"
#include "src/main/runApplication.h"
#include "tests/e2e/driver/cDriver.h"
#include "tests/e2e/driver/gameState.h"

#include <cstring>
#include <vector>

namespace
{

Bool start(void* data)
{
    recordGameEvents(true);
    return initializeAll(data);
}

Bool release(void* data)
{
    const Bool result = releaseAll(data);
    recordGameEvents(false);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    cDriver::sSetup setup;
    std::vector<WString> arguments;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--frame-log") == 0 && i + 1 < argc)
            setup.frameLog = argv[++i];
        else if (std::strcmp(argv[i], "--no-sound") == 0)
            setup.noSound = true;
        else
            arguments.push_back(utf8ToWString(argv[i]));
    }
    const sCommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.novaOff)
        novaEnabled = false;
    setup.dataFolder = commandLine.dataFolder;
    setup.start = &start;
    setup.release = &release;
    setup.state = &writeGameState;
    setup.frame = &observeGameFrame;
    setup.command = &answerGameCommand;
    return cDriver::run(setup);
}
