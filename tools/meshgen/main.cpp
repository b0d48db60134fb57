// Writes the mesh and animation files of our own into a data folder: units/cube.mesh (a lit, textured cube),
// units/strip.mesh (a skinned strip of two bones) and units/bend.anim (the strip bending a quarter turn).
// Usage: meshgen <data folder>
#include "tools/meshgen/meshFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::fprintf(stderr, "meshgen: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: meshgen <data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "units";
    bool written = writeFile(folder / "cube.mesh", meshgen::cube()) &&
                   writeFile(folder / "strip.mesh", meshgen::strip()) &&
                   writeFile(folder / "bend.anim", meshgen::bend());
    return written ? 0 : 1;
}
