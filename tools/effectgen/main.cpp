// Writes ".nova" effect files from readable XML descriptions (see effectDescription.h), and describes effect files.
//
//   effectgen <description folder> <output folder>   every <name>.xml of the folder, in name order, becomes
//                                                     <output folder>/<file>.nova for each file it makes
//   effectgen --file <description.xml> <output folder> [--version <v>]
//   effectgen --dump <effect.nova> <description.xml>  the description of a file, its pictures beside it
//
// A description that cannot be written or would not read back as described stops the tool with a message naming
// the element; nothing is written for it.
#include "tools/effectgen/effectDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: effectgen <description folder> <output folder>\n"
                         "       effectgen --file <description.xml> <output folder> [--version <v>]\n"
                         "       effectgen --dump <effect.nova> <description.xml>\n");
    return 2;
}

bool writeMade(const std::vector<effectgen::sMadeEffect>& made, const std::filesystem::path& output)
{
    std::error_code error;
    std::filesystem::create_directories(output, error);
    for (const effectgen::sMadeEffect& effect : made)
    {
        const std::filesystem::path path = output / (effect.name + ".nova");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(effect.bytes.data()),
                  static_cast<std::streamsize>(effect.bytes.size()));
        out.close();
        if (!out)
        {
            std::fprintf(stderr, "effectgen: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        if (argc == 4 && std::strcmp(argv[1], "--dump") == 0)
        {
            effectgen::dumpEffect(argv[2], argv[3]);
            return 0;
        }
        if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "--file") == 0)
        {
            int version = 0;
            if (argc == 6)
            {
                if (std::strcmp(argv[4], "--version") != 0)
                    return usage();
                version = static_cast<int>(std::strtol(argv[5], nullptr, 0));
                if (version < NovaParticles::CEffectFile::oldestVersion ||
                    version > NovaParticles::CEffectFile::newestVersion)
                {
                    std::fprintf(stderr, "effectgen: versions run from 0x24000 to 0x28000\n");
                    return 2;
                }
            }
            return writeMade(effectgen::makeEffects(argv[2], version), argv[3]) ? 0 : 1;
        }
        if (argc != 3 || argv[1][0] == '-')
            return usage();
        std::vector<std::filesystem::path> descriptions;
        for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                descriptions.push_back(entry.path());
        std::sort(descriptions.begin(), descriptions.end());
        std::vector<effectgen::sMadeEffect> made;
        for (const std::filesystem::path& description : descriptions)
        {
            auto effects = effectgen::makeEffects(description);
            made.insert(made.end(), std::make_move_iterator(effects.begin()), std::make_move_iterator(effects.end()));
        }
        return writeMade(made, argv[2]) ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "effectgen: %s\n", error.what());
        return 1;
    }
}
