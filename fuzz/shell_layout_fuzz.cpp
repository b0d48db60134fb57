// Loads arbitrary bytes as the three layouts of the application shell: the module file a module reads its flags
// and lists from, "Preloader.xml" of the loading screen and "Logo/ShowLogo.xml" of the logo show. The module then
// loads and builds for up to 60 frames, the loading screen is given progress values and the show runs for up to
// 400 frames with skips. Whatever the bytes say, no frame visits more than 11 files or makes more than one
// resource, no progress leaves 0 to 1, no lid angle becomes not-a-number on a bar of finite width and no logo's
// alpha leaves 0 to 1. A refused layout is a clear error, never a crash.
#include "engine/Ui/cProgressFloat.h"
#include "engine/core/cScavenger.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/cModule.h"
#include "src/Common/cPreloader.h"
#include "src/Logo/cLogoInfo.h"
#include "src/Logo/cShowLogo.h"
#include "tools/support/encodePng.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// The loading screen, checking every progress it is given.
class cFuzzPreloader : public cPreloader
{
public:
    void setCurrent(const Float& v) override
    {
        if (!(v >= 0 && v <= 1))
            __builtin_trap();
        cPreloader::setCurrent(v);
    }
};

class cFuzzModule : public cModule
{
public:
    cFuzzModule(UInt unions) : cModule("modules/fuzz.xml"), m_unions(unions) {}
    UInt getUnionCount() const override { return m_unions; }

private:
    UInt m_unions;
};

std::vector<Byte> makeImage()
{
    std::vector<Byte> pixels(4 * 4 * 4, 0xFF);
    return encodePng({pixels.data(), 4, 4, ePngPixels::rgba});
}

void runPreloader(cPreloader& preloader)
{
    for (Float v : {0.0f, 0.5f, 1.0f, 0.25f, 0.0f})
    {
        preloader.setCurrent(v);
        const cPicture* lid = preloader.getProgress()->getLid();
        if (lid != nullptr && std::isfinite(preloader.getProgress()->getSize().x) && std::isnan(lid->getAngle()))
            __builtin_trap();
    }
}

void runModule(UInt unions)
{
    cFuzzModule module(unions);
    module.setStatus(eModuleStatus::Loading);
    for (int frame = 0; frame < 60 && module.getStatus() != eModuleStatus::Prepared; ++frame)
    {
        const bool loading = module.getStatus() == eModuleStatus::Loading;
        const UInt steps = module.getStepCounter();
        const size_t loaded = module.getLoadedResources().size();
        module.process();
        if (loading && module.getStatus() == eModuleStatus::Loading &&
            (module.getStepCounter() - steps > 11 || module.getLoadedResources().size() - loaded > 1))
            __builtin_trap();
    }
    module.setStatus(eModuleStatus::Hibernating);
}

void runShow()
{
    auto* show = new cShowLogo();
    const std::uint64_t serial = show->getSerial();
    show->show();
    // An ended show is disabled and waits for deletion at the end of the frame.
    for (int frame = 0; frame < 400 && cView::isAlive(show, serial) && show->isEnabled(); ++frame)
    {
        if (frame % 37 == 36)
            cShowLogo::onAnyKey(show);
        show->process();
        for (const cLogoInfo* logo : show->getLogos())
            if (!(logo->getAlpha() >= 0 && logo->getAlpha() <= 1))
                __builtin_trap();
    }
    cScavenger::freeAll();
    if (cShowLogo::getInstance() != nullptr)
        delete cShowLogo::getInstance();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cTestWorld& world = fuzzWorld();
    // Files a module may name: pictures, a document, text that is no resource; the three layouts.
    const std::vector<Byte> image = makeImage();
    for (const char* name : {"mod/a.png", "mod/b.png", "mod/sub/c.png"})
        world.writeData(name, image);
    world.writeData("mod/doc.xml", "<Doc/>");
    world.writeData("mod/notes.txt", "notes");
    for (const char* name : {"modules/fuzz.xml", "preloader.xml", "logo/showlogo.xml"})
        world.writeData(name, "<Doc/>");
    // The file index, the cache and a clock of a twentieth of a second live for the whole run.
    startFuzzFiles(0.05f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"modules/fuzz.xml", "preloader.xml", "logo/showlogo.xml"})
        replaceFuzzData(name, data, size);

    try
    {
        runPreloader(*new cFuzzPreloader());
    }
    catch (...)
    {
        // A layout that does not parse, or names a broken file: a clear error.
    }
    try
    {
        runModule(1 + static_cast<UInt>(size % 5));
    }
    catch (...)
    {
    }
    delete cPreloader::getInstance();
    try
    {
        runShow();
    }
    catch (...)
    {
        cScavenger::freeAll();
        delete cShowLogo::getInstance();
    }
    freeFuzzInput();
    return 0;
}
