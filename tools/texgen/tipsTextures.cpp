// The tips' pictures: the text block's frame (a night-blue panel with a thin gold rim, drawn at the size the tip
// layouts give it), the gold pointer arrow and the small arrow that frames a target, both pointing to the right
// (the layouts turn them), and the glowing gold border laid over a target's cell as nine slices. Written into
// textures/tips.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cmath>
#include <vector>

namespace texgen
{
namespace
{

const sColour gold = {0.98f, 0.78f, 0.25f, 1};
const sColour rim = {0.45f, 0.3f, 0.05f, 1};

cCanvas drawTipFrame()
{
    cCanvas canvas(320, 150);
    const sPoint centre = {160, 75};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 159.5f, 74.5f, 14); },
                 [](sPoint p) { return mix(scaled(gold, 1.1f), scaled(gold, 0.75f), p.y / 150.0f); });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 156.5f, 71.5f, 12); },
                 [](sPoint p) {
                     return mix(sColour{0.12f, 0.16f, 0.38f, 0.97f}, sColour{0.07f, 0.09f, 0.25f, 0.97f}, p.y / 150.0f);
                 });
    return canvas;
}

// An arrow along the picture's width, its point at the right edge: a shaft and a head, a dark rim around a gold
// body lit from the top.
cCanvas drawArrow(int width, int height)
{
    cCanvas canvas(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float head = w * 0.45f;
    const std::vector<sPoint> shape = {
        {1.5f, h * 0.36f},    {w - head, h * 0.36f}, {w - head, 1.5f},  {w - 1.5f, h / 2},
        {w - head, h - 1.5f}, {w - head, h * 0.64f}, {1.5f, h * 0.64f},
    };
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p); }, [](sPoint) { return rim; });
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p) + 1.8f; },
                 [&](sPoint p) { return mix(scaled(gold, 1.25f), scaled(gold, 0.8f), p.y / h); });
    return canvas;
}

// A glowing rounded ring with a clear middle, cut as nine slices of 12 pixels.
cCanvas drawSelectRect()
{
    cCanvas canvas(64, 64);
    const sPoint centre = {32, 32};
    canvas.paint(
        [&](sPoint p) {
            const float d = roundedBoxDistance(p, centre, 29, 29, 10);
            return std::abs(d) - 2.5f;
        },
        [](sPoint) { return gold; });
    canvas.paint(
        [&](sPoint p) {
            const float d = roundedBoxDistance(p, centre, 29, 29, 10);
            return std::abs(d) - 5.5f;
        },
        [](sPoint) {
            return sColour{1.0f, 0.9f, 0.5f, 0.35f};
        });
    return canvas;
}

bool drawTipTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "tips";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    bool ok = drawTipFrame().writePng(folder / "tip_frame.png");
    ok = drawArrow(64, 40).writePng(folder / "tip_arrow.png") && ok;
    ok = drawArrow(32, 24).writePng(folder / "rect_arrow.png") && ok;
    ok = drawSelectRect().writePng(folder / "select_rect.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("tips", drawTipTextures);

} // namespace
} // namespace texgen
