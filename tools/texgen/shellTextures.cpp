// The pictures of the application shell: three logos of our own, each of its own colour with a flat middle (a gold
// sun disc, a teal wave tile, a rose flower); the loading screen's backdrop, the groove of its bar, the gold fill
// and the round lid that rolls along it (a spoked wheel, so that its turn shows); and the dark backdrops of the
// modules and the wide-screen backdrop, night blue to violet as every screen.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace texgen
{
namespace
{

constexpr float pi = 3.1415927f;

cCanvas drawGradient(int width, int height, sColour top, sColour bottom)
{
    cCanvas canvas(width, height);
    canvas.paint([](sPoint) { return -1.0f; },
                 [&](sPoint p) { return mix(top, bottom, p.y / static_cast<float>(height)); });
    return canvas;
}

// A logo: the badge's shape in its colour (flat over the middle third), a lighter rim, a mark of its own near the
// edge and a soft highlight at the top left; transparent around it.
template <class Shape, class Mark> cCanvas drawLogo(sColour colour, Shape shape, Mark mark)
{
    cCanvas canvas(256, 256);
    canvas.paint(shape, [&](sPoint) { return scaled(colour, 1.35f); });
    canvas.paint([&](sPoint p) { return shape(p) + 8.0f; }, [&](sPoint) { return colour; });
    mark(canvas);
    canvas.paint([](sPoint p) { return std::hypot((p.x - 78.0f) / 1.8f, p.y - 66.0f) - 12.0f; },
                 [](sPoint) {
                     return sColour{1, 1, 1, 0.35f};
                 });
    return canvas;
}

cCanvas drawSunLogo()
{
    const sColour gold = {0.91f, 0.69f, 0.19f, 1};
    const sPoint centre = {128, 128};
    return drawLogo(
        gold, [&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 100.0f; },
        [&](cCanvas& canvas) {
            // Twelve short rays on a ring well outside the middle.
            for (int i = 0; i < 12; ++i)
            {
                const float angle = 2.0f * pi * static_cast<float>(i) / 12.0f;
                const sPoint a = {centre.x + 70.0f * std::cos(angle), centre.y + 70.0f * std::sin(angle)};
                const sPoint b = {centre.x + 86.0f * std::cos(angle), centre.y + 86.0f * std::sin(angle)};
                canvas.paint([&](sPoint p) { return segmentDistance(p, a, b) - 4.0f; },
                             [&](sPoint) { return scaled(gold, 0.7f); });
            }
        });
}

cCanvas drawWaveLogo()
{
    const sColour teal = {0.13f, 0.66f, 0.63f, 1};
    const sPoint centre = {128, 128};
    return drawLogo(
        teal, [&](sPoint p) { return roundedBoxDistance(p, centre, 104, 104, 28); },
        [&](cCanvas& canvas) {
            // Two waves across the lower part of the tile, inside its rim.
            for (float y : {176.0f, 200.0f})
                canvas.paint(
                    [&, y](sPoint p) {
                        const float wave = std::abs(p.y - (y + 7.0f * std::sin(p.x / 14.0f))) - 3.0f;
                        return std::max(wave, roundedBoxDistance(p, centre, 92, 92, 20));
                    },
                    [&](sPoint) { return scaled(teal, 0.65f); });
        });
}

cCanvas drawFlowerLogo()
{
    const sColour rose = {0.85f, 0.31f, 0.48f, 1};
    const sPoint centre = {128, 128};
    const auto flower = [centre](sPoint p) {
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        const float radius = 86.0f + 16.0f * std::cos(6.0f * std::atan2(dy, dx));
        return std::hypot(dx, dy) - radius;
    };
    return drawLogo(rose, flower, [&](cCanvas& canvas) {
        // A thin ring between the middle and the petals.
        canvas.paint([&](sPoint p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - 62.0f) - 2.5f; },
                     [&](sPoint) { return scaled(rose, 0.7f); });
    });
}

cCanvas drawGroove()
{
    cCanvas canvas(424, 40);
    const sPoint centre = {212, 20};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 212, 20, 12); },
                 [](sPoint) {
                     return sColour{0.75f, 0.78f, 0.9f, 0.9f};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 209, 17, 10); },
                 [](sPoint) {
                     return sColour{0.04f, 0.05f, 0.12f, 1};
                 });
    return canvas;
}

cCanvas drawBar()
{
    cCanvas canvas(400, 24);
    const sColour light = {1.0f, 0.86f, 0.42f, 1};
    const sColour dark = {0.78f, 0.52f, 0.1f, 1};
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {200, 12}, 200, 12, 8);
        },
        [&](sPoint p) { return mix(light, dark, p.y / 24.0f); });
    return canvas;
}

cCanvas drawLid()
{
    cCanvas canvas(48, 48);
    const sPoint centre = {24, 24};
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 23.0f; },
                 [](sPoint) {
                     return sColour{0.55f, 0.36f, 0.08f, 1};
                 });
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 20.0f; },
                 [&](sPoint p) {
                     const float light = clamp01(1.1f - (p.x + p.y) / 60.0f);
                     return mix(sColour{0.86f, 0.62f, 0.18f, 1}, sColour{1.0f, 0.92f, 0.6f, 1}, light);
                 });
    // Three spokes, so that the wheel's turn can be seen.
    for (int i = 0; i < 3; ++i)
    {
        const float angle = 2.0f * pi * static_cast<float>(i) / 3.0f;
        const sPoint rim = {centre.x + 17.0f * std::cos(angle), centre.y + 17.0f * std::sin(angle)};
        canvas.paint([&](sPoint p) { return segmentDistance(p, centre, rim) - 2.0f; },
                     [](sPoint) {
                         return sColour{0.5f, 0.3f, 0.06f, 1};
                     });
    }
    return canvas;
}

struct sBackdrop
{
    const char* name;
    sColour top;
    sColour bottom;
};

// The middle of each backdrop is the mean of its two ends.
const sBackdrop backdrops[] = {
    {"menu", {0.08f, 0.11f, 0.27f, 1}, {0.16f, 0.09f, 0.31f, 1}},
    {"shop", {0.2f, 0.1f, 0.28f, 1}, {0.3f, 0.15f, 0.2f, 1}},
    {"game", {0.05f, 0.14f, 0.24f, 1}, {0.1f, 0.08f, 0.27f, 1}},
    {"comics", {0.2f, 0.13f, 0.12f, 1}, {0.12f, 0.08f, 0.17f, 1}},
};

bool makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
    return !error;
}

bool drawShellTextures(const std::filesystem::path& data)
{
    const std::filesystem::path logos = data / "textures" / "logo";
    const std::filesystem::path preloader = data / "textures" / "preloader";
    const std::filesystem::path modules = data / "textures" / "modules";
    if (!makeFolder(logos) || !makeFolder(preloader) || !makeFolder(modules))
        return false;
    bool ok = drawSunLogo().writePng(logos / "logo1.png");
    ok = drawWaveLogo().writePng(logos / "logo2.png") && ok;
    ok = drawFlowerLogo().writePng(logos / "logo3.png") && ok;

    ok = drawGradient(200, 150, {0.05f, 0.07f, 0.18f, 1}, {0.12f, 0.06f, 0.22f, 1}).writePng(preloader / "back.png") &&
         ok;
    ok = drawGroove().writePng(preloader / "groove.png") && ok;
    ok = drawBar().writePng(preloader / "bar.png") && ok;
    ok = drawLid().writePng(preloader / "lid.png") && ok;

    for (const sBackdrop& backdrop : backdrops)
        ok = drawGradient(200, 150, backdrop.top, backdrop.bottom)
                 .writePng(modules / (std::string(backdrop.name) + ".png")) &&
             ok;
    ok = drawGradient(8, 8, {0.03f, 0.03f, 0.08f, 1}, {0.03f, 0.03f, 0.08f, 1}).writePng(modules / "widescreen.png") &&
         ok;
    return ok;
}

const cTextureSetRegistration registration("shell", drawShellTextures);

} // namespace
} // namespace texgen
