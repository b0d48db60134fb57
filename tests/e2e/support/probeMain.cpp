/*
 * Runs the real engine for an end-to-end probe and reads its presented frames back. runProbe
 * builds the engine with the probe's callbacks and, when a device exists, turns on frame keeping
 * before the loop starts, so the read and save functions work from inside the probe's callbacks.
 * Any exception ends the run with the call stack printed and result 1; the display is closed on
 * both paths.
 */
#include "tests/e2e/support/probeMain.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/graphics/cGraphics.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

int runProbe(fEngineCallback start, fEngineCallback release)
{
    try
    {
        sContext context;
        context.init = start;
        context.release = release;
        context.singleInstance = false;
        context.noSound = true;
        context.dataFolder = probeDataFolder;
        auto* engine = new cEngine(context);
        // Every presented frame is kept, for the probe to read back.
        if (auto* graphics = cGraphics::getInstance(); graphics != nullptr && graphics->getDevice() != nullptr)
            graphics->getDevice()->keepPresentedFrames(true);
        engine->process();
        delete engine;
    }
    catch (...)
    {
        std::fprintf(stderr, "%s\n", Engine::getCallStack().c_str());
        Platform::windows().closeDisplay();
        return 1;
    }
    Platform::windows().closeDisplay();
    return 0;
}

sFrame readPresentedFrame(Int x, Int y, Int width, Int height)
{
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr)
        return {};
    // A negative size runs to the frame's edge: x 100 on an 800-wide frame reads 700 columns.
    return sFrame::readPresented(*graphics->getDevice(), x, y, width < 0 ? graphics->getWidth() - x : width,
                                 height < 0 ? graphics->getHeight() - y : height);
}

void saveFramePng(const char* environmentVariable, const std::vector<Byte>& pixels, Int width, Int height)
{
    const char* path = std::getenv(environmentVariable);
    // Four bytes a pixel: a 2x3 frame needs 24 bytes, and with fewer nothing is written.
    if (path == nullptr || width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4)
        return;
    sFrame frame{width, height, pixels};
    frame.savePng(path);
}

void savePresentedFrame(const char* environmentVariable)
{
    if (const char* path = std::getenv(environmentVariable))
        readPresentedFrame().savePng(path);
}
