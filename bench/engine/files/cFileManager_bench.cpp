// Building the file index of a data folder of 10,000 loose files and a pack of 10,000 members (target: under
// 100 ms). The folder is made once, in a temporary place, and removed at the end.
#include "engine/files/cFileManager.h"
#include "engine/text/utf.h"
#include "platform/null/cNullPlatform.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <minizip/zip.h>
#include <random>

namespace fs = std::filesystem;

namespace
{

struct sDataFolder
{
    // A random number in the name keeps separate runs from sharing one folder.
    fs::path root = fs::temp_directory_path() / ("kav-index-bench-" + std::to_string(std::random_device()()));

    sDataFolder()
    {
        fs::path data = root / "Data";
        fs::create_directories(data / "sys");
        std::ofstream(data / "sys" / "constants.xml") << "<c><game app_directory='IndexBench'/></c>";
        // There are 100 folders of 100 files each, Folder0/File0.xml to Folder99/File99.xml, for
        // 10,000 loose files.
        for (int folder = 0; folder < 100; ++folder)
        {
            fs::path path = data / ("Folder" + std::to_string(folder));
            fs::create_directories(path);
            for (int file = 0; file < 100; ++file)
                std::ofstream(path / ("File" + std::to_string(file) + ".xml")) << "<x/>";
        }
        zipFile zip = zipOpen((data / "content.pack").string().c_str(), APPEND_STATUS_CREATE);
        for (int member = 0; member < 10000; ++member)
        {
            // Member m goes to group m / 100, so there are 100 members a group and member 9999
            // ends in group99.
            String name = "packed/group" + std::to_string(member / 100) + "/Member" + std::to_string(member) + ".png";
            zip_fileinfo info{};
            zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
            zipWriteInFileInZip(zip, "data", 4);
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);

        // The null system's app data points at a folder under root, made before the system is
        // installed.
        auto system = std::make_unique<Platform::cNullSystem>();
        system->appData = utf8ToWString((root / "appdata").string());
        fs::create_directories(root / "appdata");
        Platform::installSystem(std::move(system));
    }

    ~sDataFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(root, ignored);
    }
};

void BuildIndex(benchmark::State& state)
{
    // Being static, the folder is made on the first call only and removed at program exit.
    static sDataFolder folder;
    WString base = utf8ToWString((folder.root / "Data").string());
    for (auto _ : state)
    {
        // A fresh index is built every iteration, so each one times the whole build.
        cFileManager index("pack", nullptr, base);
        // These are the last file of each kind, asked in lower case though written capitalised, so
        // both pass only if lookups ignore case.
        if (!index.isExist("packed/group99/member9999.png") || !index.isExist("folder99/file99.xml"))
            state.SkipWithError("the index is incomplete");
    }
}

} // namespace

BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond);
