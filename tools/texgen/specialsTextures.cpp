// The special items' board pictures: the frame laid over a drag-line's whole row or column while it can be dragged,
// a soft gold rounded band with a clear middle, drawn for a full line of eight 64-pixel cells (the item stretches
// it to the line it builds; a column turns it by its size). Written into textures/items.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cmath>

namespace texgen
{
namespace
{

const sColour gold = {0.98f, 0.8f, 0.3f, 1};

cCanvas drawLineHighlight()
{
    cCanvas canvas(512, 64);
    const sPoint centre = {256, 32};
    // The glow outside the rim, then the rim, then a faint wash over the cells.
    canvas.paint([&](sPoint p) { return std::abs(roundedBoxDistance(p, centre, 252, 28, 14)) - 3.5f; },
                 [](sPoint) {
                     return sColour{1.0f, 0.88f, 0.5f, 0.3f};
                 });
    canvas.paint([&](sPoint p) { return std::abs(roundedBoxDistance(p, centre, 252, 28, 14)) - 1.5f; },
                 [](sPoint p) { return mix(scaled(gold, 1.15f), scaled(gold, 0.8f), p.y / 64.0f); });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 249, 25, 12); },
                 [](sPoint) {
                     return sColour{1.0f, 0.92f, 0.65f, 0.12f};
                 });
    return canvas;
}

bool drawSpecialsTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "items";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    return drawLineHighlight().writePng(folder / "line_highlight.png");
}

const cTextureSetRegistration registration("specials", drawSpecialsTextures);

} // namespace
} // namespace texgen
