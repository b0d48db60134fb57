// Synthesises the game's sounds and tunes from their recipes and writes each as a 16-bit PCM mono WAV file of
// 22,050 Hz into the data folder's "Sounds" folder. Usage: sndgen <recipe file> <data folder> [name ...]: every
// sound of the recipes, or only those named. A recipe that does not read writes nothing and names its line.
#include "tools/sndgen/recipes.h"
#include "tools/sndgen/synth.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: sndgen <recipe file> <data folder> [name ...]\n");
        return 2;
    }
    const std::filesystem::path recipeFile = argv[1];
    std::ifstream input(recipeFile, std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "sndgen: cannot read %s\n", recipeFile.string().c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());

    sndgen::sRecipeBook book;
    std::string error;
    if (!sndgen::parseRecipes(text, book, error))
    {
        std::fprintf(stderr, "%s:%s\n", recipeFile.string().c_str(), error.substr(5).c_str());
        return 1;
    }

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "Sounds";
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
    {
        std::fprintf(stderr, "sndgen: cannot create %s\n", folder.string().c_str());
        return 1;
    }
    int written = 0;
    for (const sndgen::sSound& sound : book.sounds)
    {
        const bool wanted =
            argc == 3 || std::any_of(argv + 3, argv + argc, [&](const char* name) { return sound.name == name; });
        if (!wanted)
            continue;
        const std::string bytes = sndgen::wavFile(sndgen::toPcm(sndgen::render(sound)));
        const std::filesystem::path path = folder / (sound.name + ".wav");
        std::ofstream output(path, std::ios::binary | std::ios::trunc);
        output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!output)
        {
            std::fprintf(stderr, "sndgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("sndgen: %d sounds written to %s\n", written, folder.string().c_str());
    return 0;
}
