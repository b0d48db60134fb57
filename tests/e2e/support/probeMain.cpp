#include "tests/e2e/support/probeMain.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/graphics/cGraphics.h"

#include <png.h>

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
        auto* engine = new cEngine(context);
        engine->process();
        delete engine;
    }
    catch (...)
    {
        std::fprintf(stderr, "%s\n", Engine::getCallStack().c_str());
        return 1;
    }
    return 0;
}

void saveFramePng(const char* environmentVariable, const std::vector<Byte>& pixels, Int width, Int height)
{
    const char* path = std::getenv(environmentVariable);
    if (path == nullptr || pixels.size() < static_cast<size_t>(width) * height * 4)
        return;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr);
}

void savePresentedFrame(const char* environmentVariable)
{
    auto* graphics = cGraphics::getInstance();
    if (std::getenv(environmentVariable) == nullptr || graphics == nullptr || graphics->getDevice() == nullptr)
        return;
    const Int width = graphics->getWidth();
    const Int height = graphics->getHeight();
    std::vector<Byte> pixels;
    if (graphics->getDevice()->readPresentedPixels(0, 0, width, height, pixels) == Platform::eResult::ok)
        saveFramePng(environmentVariable, pixels, width, height);
}
