// Arbitrary bytes as the ".nova" file of an effect control, through the engine's whole road: the file index and the
// engine's file under the library's reader (the bridge that answers the real position, so bytes left after an
// effect are refused), the control's file cache with its texture failures logged, and the renderer on a recording
// device that takes the effect's draw record as a chunk of its own and places and draws it, in a window and in full
// screen, with and without the local matrix. Whatever the file holds, a refused one is an error trace and never a
// crash, and an accepted one plays, moves and draws for a few frames.
#include "engine/core/Guard.h"
#include "engine/core/sContext.h"
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzLog.h"
#include "platform/null/cNullPlatform.h"
#include "platform/null/cRecordingDevice.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

class cFuzzClock : public cTimer
{
public:
    Float getFrameTime() const override { return 0.1f; }
    Float getScaledFrameTime() const override { return 0.1f; }
};

std::filesystem::path g_effectFile;
cGraphics* g_graphics = nullptr;
cSettings* g_settings = nullptr;

void writeFile(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

void writeText(const std::filesystem::path& path, const String& text)
{
    writeFile(path, text.data(), text.size());
}

// One effect control on the file, played for a few frames, each drawn through the renderer.
void play(const char* layout)
{
    cXML node;
    String error;
    const String text(layout);
    if (!cXML::readFromMemory(error, &node, text.data(), static_cast<UInt>(text.size())))
        __builtin_trap();
    Engine::cNovaEffect effect(nullptr, String());
    try
    {
        effect.loadXML(&node);
    }
    catch (const Engine::cTrace&)
    {
        // A refused file: nothing cached, no emitter.
        if (effect.getEmitter() != nullptr || Engine::cNovaEffect::getCachedFileCount() != 0)
            __builtin_trap();
        return;
    }
    effect.play(false, 0, nullptr, nullptr);
    // An effect with an emitter and no life of its own runs until stopped.
    if (effect.getEmitter() != nullptr && !effect.isStarted())
        __builtin_trap();
    for (int frame = 0; frame < 3; ++frame)
    {
        effect.process();
        g_graphics->beginRender();
        if (sNovaData* data = effect.getNovaData())
            g_graphics->render(*data, 0);
        g_graphics->endRender();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path folder = openFuzzLog("kav_nova_bridge_fuzz", "effect file fuzzing");
    const std::filesystem::path data = folder / "Data";
    writeText(data / "sys/constants.xml", R"(<constants><game app_directory="NovaFuzz"/></constants>)");
    writeText(data / "sys/settings.xml", R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)");
    // The file index is made once: the file is there from the start and its bytes change for every input.
    g_effectFile = data / "fx/fuzz.nova";
    writeText(g_effectFile, "");
    auto system = std::make_unique<Platform::cNullSystem>();
    system->appData = utf8ToWString((folder / "appdata").string());
    Platform::installSystem(std::move(system));
    Platform::installWindows(std::make_unique<Platform::cNullWindowSystem>());
    Platform::installClock(std::make_unique<Platform::cNullClock>());
    Platform::installRenderSystem(std::make_unique<Platform::cRecordingRenderSystem>());
    new cFileManager("pack", nullptr, utf8ToWString(data.string()));
    new cResourceManager();
    new cConstants("sys/constants.xml");
    g_settings = new cSettings("sys/settings.xml");
    new cFuzzClock();
    static sContext context;
    context.hWnd = Platform::windows().createWindow(u"NovaFuzz", u"nova fuzz");
    g_graphics = new cGraphics(context);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    writeFile(g_effectFile, data, size);
    play(R"(<Effect nova_file="fx/fuzz.nova" position="100,50" NovaScale="1.5" NovaOffset="10,0"/>)");
    // Every file and emitter goes, so the next control reads the file's new bytes.
    Engine::cNovaEffect::releaseNovaLibrary();
    // In full screen, turned on the local matrix.
    g_settings->setPropertyT("graphics", "fullscreen", true);
    g_graphics->setNeedReset(true);
    play(R"(<Effect nova_file="fx/fuzz.nova" position="600,300" UseLocalMatrix="1" angle="45"/>)");
    Engine::cNovaEffect::releaseNovaLibrary();
    g_settings->setPropertyT("graphics", "fullscreen", false);
    g_graphics->setNeedReset(true);
    return 0;
}
