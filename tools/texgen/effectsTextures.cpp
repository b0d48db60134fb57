// The textures of the screen effects: the plain black picture that fades whole screens, and a small gold marker
// square with a darker rim (its edges fall on whole pixels when it is drawn at its own size).
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace texgen
{
namespace
{

cCanvas drawFade()
{
    cCanvas canvas(8, 8);
    canvas.paint([](sPoint) { return -1.0f; }, [](sPoint) { return sColour{0, 0, 0, 1}; });
    return canvas;
}

cCanvas drawMarker()
{
    cCanvas canvas(32, 32);
    const sPoint centre = {16, 16};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 16, 16, 4); },
                 [](sPoint) {
                     return sColour{0.75f, 0.5f, 0.1f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 14, 14, 3); },
                 [](sPoint) {
                     return sColour{0.95f, 0.75f, 0.2f, 1};
                 });
    return canvas;
}

bool drawEffectsTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "effects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    bool ok = drawFade().writePng(folder / "fade.png");
    ok = drawMarker().writePng(folder / "marker.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("effects", drawEffectsTextures);

} // namespace
} // namespace texgen
