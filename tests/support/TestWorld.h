#pragma once
// One composable world for unit tests: temporary folders (an install folder with its data folder, the user's
// application-data folder, a current folder where the logs go), the null platform services, and the engine parts a
// test opts into, built in the engine's order and taken down in reverse when the world goes. Headless and
// deterministic: a recording graphics device, scripted input, no audio device, a settable clock.
//
//   cTestWorld world;                                   // folders, null platform, a copy of the game's data
//   world.writeData("ui/panel.xml", "<panel/>");        // data first: the file index is made when parts start
//   world.withRenderer().withFrames().withText();       // choose the parts (and, silently, what they need) ...
//   world.start();                                      // ... then build them
//   world.graphics().beginRender();                     // the parts by reference
//
// In a fixture, the world is a member and SetUp chooses and starts its parts:
//   class cBoardTest : public ::testing::Test
//   {
//   protected:
//       void SetUp() override { world.withRenderer().withFrames().start(); }
//       cTestWorld world;
//   };
//
// The parts, in the order they are built (each needs those above it that it names):
//   files      the file index over the data folder and the resource cache
//   constants  cConstants over "sys/constants.xml"                 (files)
//   settings   cSettings over "sys/settings.xml"                   (files)
//   renderer   a window and cGraphics on a new recording device    (constants, settings)
//   input      cInput over scripted input devices, acquired        (a window: the renderer's, or one of its own)
//   frames     a frame clock whose every frame lasts timer().step, and the frame driver cLogic (constants; after
//              input, so the driver binds the primary button when input is there); runFrames() drives it
//   text       the string table over "sys/strings.xml" and a test font of fixed metrics, "fonts/test.fnt" over
//              "fonts/test.png" (constants)
//   engine     instead of all of the above: the whole engine as the program builds it (cEngine over context())
// and, beneath them all, faulty files: a file system whose writes and renames fail when the test asks.
// The header brings the parts' own headers, so a test of them needs no more includes.
// The data folder starts as a copy of the game's own data (cTestWorld::emptyData for none), so the stores read the
// game's constants and settings; writeConstants and writeSettings put small ones of the test's in their place, and
// a world without them writes those when the stores start. writeTestPictures and writeGeneratedData add pictures
// and the build's baked files. The game's own singletons (the tuning table, the player ...) are the test's to
// make. Deleted views wait in the scavenger until the world goes or a test calls cScavenger::freeAll().
// For its whole life the world records the event trace (engine/core/EventTrace.h): trace() reads what the program
// reported of itself, the sound cues asked for and the shop's story steps among it.
#include "engine/core/Types.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/core/sContext.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/decode/sDecodedImage.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/cStringManager.h"
#include "platform/null/cNullInputDevices.h"
#include "platform/null/cNullPlatform.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/cEventRecord.h"
#include "tests/support/cFaultyFiles.h"
#include "tests/support/cFixedTimer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class cTestWorld
{
public:
    // For cTestWorld(cTestWorld::emptyData): a data folder that starts empty instead of holding the game's data.
    static constexpr Bool emptyData = false;

    // Copies the repository's data folder into <temp>/install/Data unless withGameData is false.
    explicit cTestWorld(Bool withGameData = true);
    ~cTestWorld();
    cTestWorld(const cTestWorld&) = delete;
    cTestWorld& operator=(const cTestWorld&) = delete;

    std::filesystem::path root;
    std::filesystem::path install; // the program's folder
    std::filesystem::path appData; // the application-data folder
    std::filesystem::path current; // the current folder (the program writes nothing here)

    // ---- Parts: chosen before start(), built by it in the engine's order ----
    cTestWorld& withFiles(fPackFilter packFilter = nullptr);
    cTestWorld& withConstants();
    cTestWorld& withSettings();
    cTestWorld& withStores(); // constants and settings
    // The recording render system (or the test's own kind of it) is installed at once, so a test can shape the
    // display before start(); it stays for restarts.
    cTestWorld& withRenderer(std::unique_ptr<Platform::cRecordingRenderSystem> renderSystem = nullptr);
    // The scripted input devices are installed at once, so a test can script them before start().
    cTestWorld& withInput(Bool joystick = false);
    // A file system over the real files whose renames and writes fail on request (tests/support/cFaultyFiles.h),
    // installed at once and kept until the world goes.
    cTestWorld& withFaultyFiles();
    cTestWorld& withFrames(Float step = 1.0f / 60);
    cTestWorld& withText();
    // The engine makes its device on the given render system when there is one (installed at once and kept for
    // restarts, as withRenderer's), on the platform's recording system otherwise.
    cTestWorld& withEngine(std::unique_ptr<Platform::cRecordingRenderSystem> renderSystem = nullptr);

    // Builds every chosen part not yet built; parts chosen after a start are built by the next.
    void start();
    // Takes every part down in the engine's order (the stores save as they do at shut-down); the choice stays.
    void stop();
    // stop() and start(): the parts built anew over the same folders, as the next run of the program.
    void restart();
    // Builds the file index anew over the data folder as it is now, for files written after start().
    void reindexFiles();
    // Reads the constants anew from the data folder while the other parts run.
    void reloadConstants();
    // Takes the resource cache down and makes an empty one, so every file is read anew on its next request (as by
    // the next run of the program) while the other parts run.
    void emptyCache();

    // ---- The parts, by reference; each throws when its part was not started ----
    cFileManager& files();
    cResourceManager& cache();
    cConstants& constants();
    cSettings& settings();
    cGraphics& graphics();
    Platform::cRecordingDevice& device(); // the recording device cGraphics draws on
    Platform::cRecordingRenderSystem& renderSystem();
    cInput& input();
    Platform::cNullInputDevices& inputDevices();
    cFixedTimer& timer();
    cLogic& logic();
    cStringManager& strings();
    cEngine& engine();
    cFaultyFiles& faults();
    // Every line the program traced since the world was made (or since the test cleared it).
    cEventRecord& trace() { return m_trace; }
    const cEventRecord& trace() const { return m_trace; }
    // The start-up record: set its fields before start() for the engine part; the window the world made otherwise.
    sContext& context() { return m_context; }

    // ---- Driving frames (the frames part) ----
    // Runs whole frames of the frame driver: input, the views' process, and each frame drawn (the frame clock is
    // told a frame is due) when the renderer is there.
    void runFrames(Int count = 1);
    // Puts the system cursor at a point of the window's client area, which sits at the screen's origin.
    void moveCursor(Int x, Int y);

    // ---- The null platform services ----
    Platform::cNullWindowSystem& windows() { return *m_windows; }
    Platform::cNullClock& clock() { return *m_clock; }
    Platform::cNullSystem& system() { return *m_system; }

    // ---- Data and files ----
    std::filesystem::path data() const { return install / "Data"; }
    // The user folder: the application-data folder's subfolder that the constants' "app_directory" names.
    std::filesystem::path user() const { return appData / m_appDirectory; }
    // Writes a file below the data folder (made before the file index that should see it).
    void writeData(const String& relative, const String& bytes);
    void writeData(const String& relative, const std::vector<Byte>& bytes);
    // Small constants: <constants><game app_directory="Test" {gameAttributes}/>{sections}</constants>.
    void writeConstants(const String& sections = "", const String& gameAttributes = "");
    // The settings file; by default an 800 x 600 window.
    void writeSettings(const String& xml = R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)");
    // The pictures UI tests load: "ui/white.png" (8 x 8), "ui/other.png" (4 x 4), both opaque white, and the atlas
    // "ui/sheet.atlas" over a 64 x 64 "ui/sheet.png" with the frames "Play" (trimmed) and "plain".
    void writeTestPictures();
    // The files the build generates into its data folder (baked fonts, drawn textures, meshes, effects, the
    // one-pixel picture), for tests of the shipped layouts that name them.
    void writeGeneratedData();
    static String readFile(const std::filesystem::path& path);
    // A PNG file decoded (rows of B, G, R, A bytes), or nothing when the file is missing or empty.
    static std::optional<sDecodedImage> readPicture(const std::filesystem::path& path);
    // The text of the syslog where the program wrote it: the user folder, or the application-data folder while the
    // file index has not named the user folder.
    String syslog() const;

private:
    // Made first and gone last, so that every part's lines are seen.
    cEventRecord m_trace;

    template <class T> T& part(const std::unique_ptr<T>& made, const char* name);
    Bool hasStoreFile(const char* name) const;

    std::filesystem::path m_previous;
    String m_appDirectory = "ColourCascade";
    Platform::cNullWindowSystem* m_windows = nullptr;
    Platform::cNullClock* m_clock = nullptr;
    Platform::cNullSystem* m_system = nullptr;
    sContext m_context;

    // The choice of parts.
    Bool m_wantFiles = false, m_wantConstants = false, m_wantSettings = false, m_wantRenderer = false;
    Bool m_wantInput = false, m_wantFrames = false, m_wantText = false, m_wantEngine = false;
    fPackFilter m_packFilter = nullptr;
    Float m_step = 1.0f / 60;

    // The parts, in the order they are built.
    std::unique_ptr<cFileManager> m_files;
    std::unique_ptr<cResourceManager> m_cache;
    std::unique_ptr<cConstants> m_constants;
    std::unique_ptr<cSettings> m_settings;
    Platform::cRecordingRenderSystem* m_renderSystem = nullptr;
    Platform::cRecordingDevice* m_device = nullptr;
    std::unique_ptr<cGraphics> m_graphics;
    Platform::cNullInputDevices* m_inputDevices = nullptr;
    std::unique_ptr<cInput> m_input;
    std::unique_ptr<cFixedTimer> m_timer;
    std::unique_ptr<cStringManager> m_strings;
    std::unique_ptr<cLogic> m_logic;
    std::unique_ptr<cEngine> m_engine;
    std::unique_ptr<cFaultyFilesScope> m_faults;
};
