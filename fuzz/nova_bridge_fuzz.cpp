// Arbitrary bytes as the ".nova" file of an effect control, through the engine's whole road: the file index and the
// engine's file under the library's reader (the bridge that answers the real position, so bytes left after an
// effect are refused), the control's file cache with its texture failures logged, and the renderer on a recording
// device that takes the effect's draw record as a chunk of its own and places and draws it, in a window and in full
// screen, with and without the local matrix. Whatever the file holds, a refused one is an error trace and never a
// crash, and an accepted one plays, moves and draws for a few frames. The engine is the fuzz run's world
// (fuzz/support/fuzzWorld.h).
#include "engine/core/Guard.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/stores/cSettings.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace
{

std::filesystem::path g_effectFile;
cGraphics* g_graphics = nullptr;
cSettings* g_settings = nullptr;

void writeFile(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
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
    // The world is made once, with the file already there: the file index is made at the start, and the file's
    // bytes change for every input.
    cTestWorld& world = fuzzWorld();
    world.writeConstants();
    world.writeSettings();
    world.writeData("fx/fuzz.nova", "");
    g_effectFile = world.data() / "fx/fuzz.nova";
    // A frame lasts a tenth of a second.
    world.withRenderer().withFrames(0.1f).start();
    g_settings = &world.settings();
    g_graphics = &world.graphics();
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
