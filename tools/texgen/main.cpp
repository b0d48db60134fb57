// Draws the game's own textures from simple shapes and writes them as PNG files (and atlases) into the data
// folder, and the pictures only tests draw into the test data folder. Usage: texgen <data folder> <test data
// folder> [set ...]: every registered set, or only those named. The drawing is deterministic: the same build
// writes the same bytes.
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace texgen
{

std::vector<sTextureSet>& textureSets()
{
    static std::vector<sTextureSet> sets;
    return sets;
}

} // namespace texgen

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: texgen <data folder> <test data folder> [set ...]\n");
        return 2;
    }
    const std::filesystem::path folders[] = {argv[1], argv[2]};
    auto sets = texgen::textureSets();
    std::sort(sets.begin(), sets.end(), [](const texgen::sTextureSet& a, const texgen::sTextureSet& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    bool ok = true;
    for (const texgen::sTextureSet& set : sets)
    {
        const bool wanted = argc == 3 || std::any_of(argv + 3, argv + argc, [&](const char* name) {
                                return std::strcmp(name, set.name) == 0;
                            });
        if (!wanted)
            continue;
        const std::filesystem::path& data = folders[set.folder == texgen::eSetFolder::tests ? 1 : 0];
        std::error_code error;
        std::filesystem::create_directories(data / "textures", error);
        if (error)
        {
            std::fprintf(stderr, "texgen: cannot create %s\n", (data / "textures").string().c_str());
            return 1;
        }
        if (!set.draw(data))
        {
            std::fprintf(stderr, "texgen: the set \"%s\" failed\n", set.name);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
