/*
 * Builds a throwaway sandbox of engine parts for tests. The constructor makes a fresh temporary
 * folder tree, moves the working directory into it and installs null platform backends. The
 * with... methods only record which parts are wanted, each pulling in the parts it needs, and
 * return the world for chaining. start() then writes any missing default data files and builds the
 * chosen parts in dependency order; stop() destroys them in reverse, and the accessors throw
 * std::logic_error for a part that was not built. The destructor stops, removes the backends it
 * installed, restores the working directory and deletes the tree.
 */
#include "tests/support/TestWorld.h"

#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/decode/decodePng.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/cStringManager.h"
#include "engine/text/utf.h"
#include "tests/support/buildPaths.h"
#include "tests/support/cFixedTimer.h"
#include "tools/support/encodePng.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{

// Writes the low 16 bits little-endian: 0x5D0 becomes the bytes D0 05.
void put16(std::vector<Byte>& out, UInt value)
{
    out.push_back(static_cast<Byte>(value));
    out.push_back(static_cast<Byte>(value >> 8));
}

// Writes all four bytes little-endian: 2 becomes 02 00 00 00.
void put32(std::vector<Byte>& out, UInt value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<Byte>(value >> (8 * i)));
}

std::vector<Byte> whitePng(UInt width, UInt height)
{
    // Every byte 0xFF makes each RGBA pixel opaque white; an 8 x 8 picture needs 256 bytes.
    const std::vector<Byte> pixels(static_cast<size_t>(width) * height * 4, 0xFF);
    return encodePng({pixels.data(), width, height, ePngPixels::rgba});
}

// The test font: the characters 0x21 to 0x7E and the Hebrew letters 0x5D0 to 0x5EA. Every glyph is 8 x 25
// pixels with an advance of 10 over the 100 x 100 "fonts/test.png", except "." (10 pixels high); a glyph's left
// texture edge is its record number / 1000, which tells the glyph of a sprite.
std::vector<Byte> testFont()
{
    std::vector<Byte> bytes;
    // Copies the float's four bytes into an integer so they are written in the same little-endian
    // order as the other fields.
    auto f32 = [&bytes](Float value) {
        UInt bits = 0;
        std::memcpy(&bits, &value, 4);
        put32(bytes, bits);
    };
    put32(bytes, 0x666F6E74);
    // Number of code ranges, matching the two triples written next.
    put32(bytes, 2);
    // Each triple is first code, last code and a start value that matches the range's first
    // record: 0x21 to 0x7E is 94 codes from record 0, 0x5D0 to 0x5EA is 27 codes from record 94.
    for (UInt value : {0x21u, 0x7Eu, 0u, 0x5D0u, 0x5EAu, 94u})
        put16(bytes, value);
    const UInt records = 94 + 27;
    put32(bytes, records);
    for (UInt i = 0; i < records; ++i)
    {
        // Record 94, the first Hebrew letter, gets a left edge of 0.094.
        const Float left = static_cast<Float>(i) / 1000;
        // '.' is 0x2E, so record 13 is the one that gets 0.6 instead of 0.75.
        const Float top = i == u'.' - 0x21 ? 0.6f : 0.75f;
        // Five floats per record; the third is left plus 0.08, that is 8 pixels of the 100-pixel
        // texture.
        for (Float value : {left, top, left + 0.08f, 0.5f, 0.1f})
            f32(value);
    }
    return bytes;
}

} // namespace

cTestWorld::cTestWorld(Bool withGameData)
{
    std::random_device seed;
    // Two draws from random_device name the folder, so test runs going on at the same time each
    // get their own tree.
    root = fs::temp_directory_path() / ("kav-test-" + std::to_string(seed()) + std::to_string(seed()));
    install = root / "install";
    appData = root / "appdata";
    current = root / "cwd";
    fs::create_directories(data());
    fs::create_directories(appData);
    fs::create_directories(current);
    // Copies the source tree's data folder into the sandbox, for tests that need the real game
    // files.
    if (withGameData)
        fs::copy(fs::path(BuildPaths::sourceDir()) / "data", data(), fs::copy_options::recursive);

    cLogManager::get().closeAll();
    // Unit tests run without an audio device: no OpenAL backend by this name exists.
    setenv("ALSOFT_DRIVERS", "none", 1);
    // Saved so the destructor can put the working directory back.
    m_previous = fs::current_path();
    fs::current_path(current);

    auto windows = std::make_unique<Platform::cNullWindowSystem>();
    auto clock = std::make_unique<Platform::cNullClock>();
    auto system = std::make_unique<Platform::cNullSystem>();
    // Plain pointers are kept before ownership moves to the Platform installers, so tests can
    // still reach and change the null backends.
    m_windows = windows.get();
    m_clock = clock.get();
    m_system = system.get();
    // The program path lies inside the sandbox's install folder, so nothing derived from it points
    // at the real machine.
    m_system->program = utf8ToWString((install / "kavorim").string());
    m_system->appData = utf8ToWString(appData.string());
    Platform::installWindows(std::move(windows));
    Platform::installClock(std::move(clock));
    Platform::installSystem(std::move(system));
}

cTestWorld::~cTestWorld()
{
    // Parts are destroyed first, while the backends they were built on are still installed.
    stop();
    // Only backends that this world installed are taken out again.
    if (m_renderSystem != nullptr)
        Platform::installRenderSystem(nullptr);
    if (m_inputDevices != nullptr)
        Platform::installInputDevices(nullptr);
    m_faults.reset();
    // The error_code overloads keep the destructor from throwing if the old directory is gone or
    // the tree cannot be fully removed.
    std::error_code error;
    fs::current_path(m_previous, error);
    fs::remove_all(root, error);
}

cTestWorld& cTestWorld::withFiles(fPackFilter packFilter)
{
    m_wantFiles = true;
    m_packFilter = packFilter;
    return *this;
}

cTestWorld& cTestWorld::withConstants()
{
    m_wantConstants = true;
    // Constants are read through the data files, so they pull in the file index, keeping any
    // filter chosen earlier.
    return withFiles(m_packFilter);
}

cTestWorld& cTestWorld::withSettings()
{
    m_wantSettings = true;
    return withFiles(m_packFilter);
}

cTestWorld& cTestWorld::withStores()
{
    return withConstants().withSettings();
}

cTestWorld& cTestWorld::withRenderer(std::unique_ptr<Platform::cRecordingRenderSystem> renderSystem)
{
    m_wantRenderer = true;
    // A null argument means a default recording render system; it is installed at once, before
    // start() builds the renderer on it.
    if (!renderSystem)
        renderSystem = std::make_unique<Platform::cRecordingRenderSystem>();
    m_renderSystem = renderSystem.get();
    Platform::installRenderSystem(std::move(renderSystem));
    return withStores();
}

cTestWorld& cTestWorld::withInput(Bool joystick)
{
    m_wantInput = true;
    // The null input devices are installed now so start() can acquire them; the joystick flag is
    // what they report.
    auto devices = std::make_unique<Platform::cNullInputDevices>();
    m_inputDevices = devices.get();
    m_inputDevices->joystickAttached = joystick;
    Platform::installInputDevices(std::move(devices));
    return *this;
}

cTestWorld& cTestWorld::withFaultyFiles()
{
    // Calling it again keeps the first scope and its recorded faults.
    if (!m_faults)
        m_faults = std::make_unique<cFaultyFilesScope>();
    return *this;
}

cTestWorld& cTestWorld::withFrames(Float step)
{
    m_wantFrames = true;
    m_step = step;
    return withConstants();
}

cTestWorld& cTestWorld::withText()
{
    m_wantText = true;
    return withConstants();
}

cTestWorld& cTestWorld::withEngine(std::unique_ptr<Platform::cRecordingRenderSystem> renderSystem)
{
    m_wantEngine = true;
    // The render system is installed only when one is given; otherwise the engine gets whatever is
    // already installed.
    if (renderSystem)
    {
        m_renderSystem = renderSystem.get();
        Platform::installRenderSystem(std::move(renderSystem));
    }
    return *this;
}

Bool cTestWorld::hasStoreFile(const char* name) const
{
    return fs::exists(data() / "sys" / name);
}

void cTestWorld::start()
{
    if (m_wantEngine)
    {
        // The engine builds its own file index and input, so asking for either as well is refused
        // rather than building them twice.
        if (m_wantFiles || m_wantInput)
            throw std::logic_error("cTestWorld: the engine part builds every other part itself");
        if (!m_engine)
            m_engine = std::make_unique<cEngine>(m_context);
        return;
    }
    // Default store files are written only when missing, so game data or files a test wrote
    // earlier win; they are written before the file index below is built so that index finds them.
    if (m_wantConstants && !hasStoreFile("constants.xml"))
        writeConstants();
    if (m_wantSettings && !hasStoreFile("settings.xml"))
        writeSettings();
    if (m_wantText && !fs::exists(data() / "fonts" / "test.fnt"))
    {
        writeData("fonts/test.png", whitePng(100, 100));
        writeData("fonts/test.fnt", testFont());
    }
    // Every part is built only if it does not exist yet, so start() can be called again after more
    // with... calls and only builds the new parts.
    if (m_wantFiles && !m_files)
    {
        m_files = std::make_unique<cFileManager>("pack", m_packFilter, utf8ToWString(data().string()));
        m_cache = std::make_unique<cResourceManager>();
    }
    if (m_wantConstants && !m_constants)
        m_constants = std::make_unique<cConstants>("sys/constants.xml");
    if (m_wantSettings && !m_settings)
        m_settings = std::make_unique<cSettings>("sys/settings.xml");
    if (m_wantRenderer && !m_graphics)
    {
        // One window is created at most and shared by the renderer and input.
        if (m_context.hWnd == 0)
            m_context.hWnd = windows().createWindow(u"Brannik_test", u"test");
        m_graphics = std::make_unique<cGraphics>(m_context);
        // Taken right after the renderer is built, so it is the device that renderer made.
        m_device = m_renderSystem->lastDevice();
    }
    if (m_wantInput && !m_input)
    {
        if (m_context.hWnd == 0)
            m_context.hWnd = windows().createWindow(u"Brannik_test", u"test");
        m_input = std::make_unique<cInput>(m_context);
        m_input->acquireDevices();
    }
    if (m_wantFrames && !m_timer)
    {
        m_timer = std::make_unique<cFixedTimer>();
        m_timer->step = m_step;
    }
    if (m_wantText && !m_strings)
        m_strings = std::make_unique<cStringManager>();
    if (m_wantFrames && !m_logic)
        m_logic = std::make_unique<cLogic>();
}

void cTestWorld::stop()
{
    // The engine goes first, then cScavenger's objects, then the parts in the reverse of start()'s
    // build order.
    m_engine.reset();
    cScavenger::freeAll();
    m_logic.reset();
    m_strings.reset();
    m_timer.reset();
    m_input.reset();
    m_graphics.reset();
    // Cleared with the renderer so device() throws again until the next start().
    m_device = nullptr;
    m_settings.reset();
    m_constants.reset();
    m_cache.reset();
    m_files.reset();
}

void cTestWorld::restart()
{
    stop();
    // Rebuilds every chosen part from what is on disk now, picking up files written since start().
    start();
}

void cTestWorld::reindexFiles()
{
    if (!m_files)
        throw std::logic_error("cTestWorld: no file index to build anew (choose withFiles() before start())");
    // The old index is destroyed before the new one is built, so two never exist at once; the same
    // holds in the two reload methods below.
    m_files.reset();
    m_files = std::make_unique<cFileManager>("pack", m_packFilter, utf8ToWString(data().string()));
}

void cTestWorld::reloadConstants()
{
    if (!m_constants)
        throw std::logic_error("cTestWorld: no constants to read anew (choose withConstants() before start())");
    m_constants.reset();
    m_constants = std::make_unique<cConstants>("sys/constants.xml");
}

void cTestWorld::emptyCache()
{
    if (!m_cache)
        throw std::logic_error("cTestWorld: no resource cache to empty (choose withFiles() before start())");
    m_cache.reset();
    m_cache = std::make_unique<cResourceManager>();
}

template <class T> T& cTestWorld::part(const std::unique_ptr<T>& made, const char* name)
{
    // The name text ends up in the error, telling the test which with... call it forgot.
    if (!made)
        throw std::logic_error(String("cTestWorld: no ") + name + " (choose its part before start())");
    return *made;
}

cFileManager& cTestWorld::files()
{
    return part(m_files, "file index: withFiles()");
}

cResourceManager& cTestWorld::cache()
{
    return part(m_cache, "resource cache: withFiles()");
}

cConstants& cTestWorld::constants()
{
    return part(m_constants, "constants: withConstants()");
}

cSettings& cTestWorld::settings()
{
    return part(m_settings, "settings: withSettings()");
}

cGraphics& cTestWorld::graphics()
{
    return part(m_graphics, "renderer: withRenderer()");
}

Platform::cRecordingDevice& cTestWorld::device()
{
    if (m_device == nullptr)
        throw std::logic_error("cTestWorld: no recording device (choose withRenderer() before start())");
    return *m_device;
}

Platform::cRecordingRenderSystem& cTestWorld::renderSystem()
{
    if (m_renderSystem == nullptr)
        throw std::logic_error("cTestWorld: no recording render system (choose withRenderer() before start())");
    return *m_renderSystem;
}

cInput& cTestWorld::input()
{
    return part(m_input, "input: withInput()");
}

Platform::cNullInputDevices& cTestWorld::inputDevices()
{
    if (m_inputDevices == nullptr)
        throw std::logic_error("cTestWorld: no input devices (choose withInput() before start())");
    return *m_inputDevices;
}

cFixedTimer& cTestWorld::timer()
{
    return part(m_timer, "frame clock: withFrames()");
}

cLogic& cTestWorld::logic()
{
    return part(m_logic, "frame driver: withFrames()");
}

cStringManager& cTestWorld::strings()
{
    return part(m_strings, "string table: withText()");
}

cEngine& cTestWorld::engine()
{
    return part(m_engine, "engine: withEngine()");
}

cFaultyFiles& cTestWorld::faults()
{
    if (!m_faults)
        throw std::logic_error("cTestWorld: no faulty files (choose withFaultyFiles())");
    return m_faults->faults();
}

void cTestWorld::runFrames(Int count)
{
    // A count of zero or less runs no frames.
    for (Int i = 0; i < count; ++i)
    {
        // The draw flag is set before every frame, so each logic step is also a drawing frame.
        timer().setDrawFlag(true);
        logic().process();
    }
}

void cTestWorld::moveCursor(Int x, Int y)
{
    // The cursor position is whatever the null window system reports from these fields.
    windows().cursorX = x;
    windows().cursorY = y;
}

void cTestWorld::writeData(const String& relative, const String& bytes)
{
    fs::path path = data() / relative;
    // Parent folders are made first; an existing file is overwritten.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void cTestWorld::writeData(const String& relative, const std::vector<Byte>& bytes)
{
    writeData(relative, String(bytes.begin(), bytes.end()));
}

void cTestWorld::writeConstants(const String& sections, const String& gameAttributes)
{
    // Recorded to match the app_directory attribute written below.
    m_appDirectory = "Test";
    // With gameAttributes x="1" the element becomes <game app_directory="Test" x="1"/>; the
    // sections follow it inside the root.
    writeData("sys/constants.xml", "<constants><game app_directory=\"Test\"" +
                                       (gameAttributes.empty() ? String() : " " + gameAttributes) + "/>" + sections +
                                       "</constants>");
}

void cTestWorld::writeSettings(const String& xml)
{
    writeData("sys/settings.xml", xml);
}

void cTestWorld::writeTestPictures()
{
    writeData("ui/white.png", whitePng(8, 8));
    writeData("ui/other.png", whitePng(4, 4));
    // The atlas names ui/sheet.png, which is written right after it as a 64 x 64 picture.
    writeData("ui/sheet.atlas", R"(<sheet texture="ui/sheet.png">
            <frame id="Play" rect="10,20,41,51" source_size="40,40" source_offset="2,3"/>
            <frame id="plain" rect="0,0,63,31"/>
        </sheet>)");
    writeData("ui/sheet.png", whitePng(64, 64));
}

// The build's generated data first, then the generated files only tests read (meshes, the test screens' fonts,
// pictures and effects), laid over it as the end-to-end data folder lays them.
void cTestWorld::writeGeneratedData()
{
    for (const fs::path from : {BuildPaths::bakedData(), BuildPaths::testData()})
    {
        // Folders that a source lacks are skipped; the test data, copied second with overwrite,
        // replaces baked files of the same name.
        for (const char* folder : {"fonts", "textures", "units", "Game/back", "Effects"})
            if (fs::exists(from / folder))
            {
                fs::create_directories(data() / folder);
                fs::copy(from / folder, data() / folder,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            }
        // The one-pixel picture that layouts name for plain coloured areas.
        if (fs::exists(from / "pixel.png"))
            fs::copy_file(from / "pixel.png", data() / "pixel.png", fs::copy_options::overwrite_existing);
    }
}

String cTestWorld::readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing or unreadable file leaves the stream empty, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

std::optional<sDecodedImage> cTestWorld::readPicture(const fs::path& path)
{
    const String png = readFile(path);
    // An empty or missing file gives no picture without calling the decoder.
    if (png.empty())
        return std::nullopt;
    return decodePng(std::span<const Byte>(reinterpret_cast<const Byte*>(png.data()), png.size()));
}

String cTestWorld::syslog() const
{
    // Reads the syslog's file on disk through its path, so the text is whatever has been written
    // to the file so far.
    return readFile(wstringToUtf8(cLogManager::get().getLog(u"syslog", false)->getPath()));
}
