// Loading and releasing a hostile player profile (target: each within 1 s, release build): entity blow-ups in
// the property file (billion laughs, a long entity repeated), a value of 10 MiB of plain text, of text that must be
// escaped again when saved, and a player name of 10 MiB in the player list. Load is the store's construction
// (reading the list and the property file); release is its deletion, which saves both files again. A refused file
// is set aside by the loader, so every round writes the hostile files anew, outside the time.
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cProfile.h"
#include "engine/text/utf.h"
#include "platform/null/cNullPlatform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace
{

constexpr size_t tenMiB = 10u * 1024 * 1024;

// The bytes of a UTF-16LE file with the signature FF FE, as the game writes its own.
String utf16File(const String& text)
{
    String bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char c : text)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

const String listOfAnna = utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                    "<Profiles NextID=\"2\" CurrentUser=\"Anna\" NowPlaying=\"0\" >\n"
                                    "<Profile Name=\"Anna\" ID=\"1\" />\n</Profiles>");

String props(const String& inside, const String& doctype = String())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + doctype + "<Props Name=\"Anna\">" + inside + "</Props>";
}

// Ten levels of ten references: 10^10 letters if nothing stops it.
String laughs()
{
    String doctype = "<!DOCTYPE Props [<!ENTITY l0 \"laugh\">";
    for (int level = 1; level < 10; ++level)
    {
        doctype += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            doctype += "&l" + std::to_string(level - 1) + ";";
        doctype += "\">";
    }
    return doctype + "]>";
}

struct sCase
{
    const char* name;
    String list;
    String properties;
};

const std::vector<sCase>& cases()
{
    static const std::vector<sCase> all = [] {
        std::vector<sCase> made;
        made.push_back({"BillionLaughsInText", listOfAnna, props("&l9;", laughs())});
        made.push_back(
            {"BillionLaughsInValue", listOfAnna, props("<prop Name=\"w\" Type=\"WString\" Val=\"&l9;\"/>", laughs())});
        {
            const String entity(100000, 'q');
            String references;
            for (int i = 0; i < 100000; ++i)
                references += "&q;";
            made.push_back({"QuadraticBlowup", listOfAnna,
                            props("<prop Name=\"w\" Type=\"WString\" Val=\"" + references + "\"/>",
                                  "<!DOCTYPE Props [<!ENTITY q \"" + entity + "\">]>")});
        }
        made.push_back({"PlainValue10MiB", listOfAnna,
                        props("<prop Name=\"w\" Type=\"WString\" Val=\"" + String(tenMiB, 'x') + "\"/>")});
        {
            String value;
            value.reserve(tenMiB * 4);
            while (value.size() < tenMiB)
                value += "&amp;&lt;&#10;\"";
            made.push_back(
                {"EscapedValue10MiB", listOfAnna, props("<prop Name=\"w\" Type=\"WString\" Val='" + value + "'/>")});
        }
        made.push_back({"TextOfTheRoot10MiB", listOfAnna, props(String(tenMiB, 't'))});
        made.push_back({"NumberValue10MiB", listOfAnna,
                        props("<prop Name=\"i\" Type=\"Int\" Val=\"" + String(tenMiB, '7') + "\"/>")});
        made.push_back({"StringValue10MiB", listOfAnna,
                        props("<prop Name=\"s\" Type=\"String\" Val=\"" + String(tenMiB, 's') + "\"/>")});
        made.push_back({"PlayerName10MiB",
                        utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles NextID=\"3\" "
                                  "CurrentUser=\"Anna\" NowPlaying=\"0\" >\n<Profile Name=\"Anna\" ID=\"1\" />\n"
                                  "<Profile Name=\"" +
                                  String(tenMiB, 'n') + "\" ID=\"2\" />\n</Profiles>"),
                        props("")});
        return made;
    }();
    return all;
}

// A data folder, a user folder and the engine parts the store needs: file index, resource cache, constants.
struct sWorld
{
    fs::path root = fs::temp_directory_path() / ("kav-profile-bench-" + std::to_string(std::random_device()()));
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> cache;
    std::unique_ptr<cConstants> constants;

    sWorld()
    {
        fs::create_directories(root / "Data" / "sys");
        std::ofstream(root / "Data" / "sys" / "constants.xml")
            << "<c><game app_directory='ProfileBench' profiles='profiles'/></c>";
        fs::create_directories(root / "appdata");
        auto system = std::make_unique<Platform::cNullSystem>();
        system->appData = utf8ToWString((root / "appdata").string());
        Platform::installSystem(std::move(system));
        fs::create_directories(profiles());
        reindex();
    }
    ~sWorld()
    {
        constants.reset();
        cache.reset();
        files.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path profiles() const { return root / "appdata" / "ProfileBench" / "profiles"; }

    void reindex()
    {
        constants.reset();
        cache.reset();
        files.reset();
        files = std::make_unique<cFileManager>("pack", nullptr, utf8ToWString((root / "Data").string()));
        cache = std::make_unique<cResourceManager>();
        constants = std::make_unique<cConstants>("sys/constants.xml");
    }

    // The hostile files in place of whatever the last round left (saved copies, files set aside).
    void lay(const sCase& hostile)
    {
        fs::remove_all(profiles());
        fs::create_directories(profiles());
        std::ofstream(profiles() / "profiles.xml", std::ios::binary) << hostile.list;
        std::ofstream(profiles() / "00000001.xml", std::ios::binary) << hostile.properties;
        reindex();
    }
};

sWorld& world()
{
    static sWorld made;
    return made;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Load(benchmark::State& state)
{
    const sCase& hostile = cases()[static_cast<size_t>(state.range(0))];
    state.SetLabel(hostile.name);
    for (auto _ : state)
    {
        world().lay(hostile);
        auto start = std::chrono::steady_clock::now();
        auto* store = new cProfile(u"Anna");
        state.SetIterationTime(seconds(start));
        state.counters["loaded"] = store->m_loaded ? 1 : 0;
        delete store;
    }
}

void Release(benchmark::State& state)
{
    const sCase& hostile = cases()[static_cast<size_t>(state.range(0))];
    state.SetLabel(hostile.name);
    for (auto _ : state)
    {
        world().lay(hostile);
        auto* store = new cProfile(u"Anna");
        auto start = std::chrono::steady_clock::now();
        delete store;
        state.SetIterationTime(seconds(start));
    }
}

void everyCase(benchmark::internal::Benchmark* benchmark)
{
    for (size_t i = 0; i < cases().size(); ++i)
        benchmark->Arg(static_cast<int64_t>(i));
}

} // namespace

BENCHMARK(Load)->Apply(everyCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Release)->Apply(everyCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
