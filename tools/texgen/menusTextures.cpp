// The between-screens pieces: the level start button in its four looks and the small heart that decorates it, and
// the achievements list's row in its two looks (taken, open). Written into "textures/menus".
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace texgen
{
namespace
{

// The main action's green, the shade of the plain buttons' face.
const sColour green = {0.3f, 0.68f, 0.24f, 1};
const sColour gold = {0.98f, 0.82f, 0.35f, 1};

// A heart of the given half width around the centre: two round lobes over a point.
float heartDistance(sPoint p, sPoint centre, float half)
{
    const float r = half * 0.52f;
    const sPoint left = {centre.x - half * 0.48f, centre.y - half * 0.25f};
    const sPoint right = {centre.x + half * 0.48f, centre.y - half * 0.25f};
    const auto circle = [&](sPoint c) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
    const std::vector<sPoint> point = {{centre.x - half * 0.97f, centre.y - half * 0.12f},
                                       {centre.x + half * 0.97f, centre.y - half * 0.12f},
                                       {centre.x, centre.y + half * 0.95f}};
    return std::min({circle(left), circle(right), polygonDistance(point, p)});
}

// The level start button, the main action: four looks side by side (normal, hover, pressed, disabled), each a
// rounded green block with a light rim and a white heart on its left, leaving its right part to the caption;
// hover brighter, pressed darker, disabled grey.
cCanvas drawHeartsButton()
{
    constexpr int width = 200, height = 64;
    cCanvas canvas(width * 4, height);
    const std::array<sColour, 4> faces = {{green, scaled(green, 1.15f), scaled(green, 0.8f), {0.45f, 0.45f, 0.48f, 1}}};
    for (int i = 0; i < 4; ++i)
    {
        const sPoint centre = {width / 2.0f + static_cast<float>(width * i), height / 2.0f};
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 1, height / 2.0f - 1, 20); },
                     [](sPoint) {
                         return sColour{0.92f, 0.98f, 0.9f, 1};
                     });
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 4, height / 2.0f - 4, 17); },
                     [&](sPoint p) { return mix(scaled(faces[i], 1.12f), scaled(faces[i], 0.88f), p.y / height); });
        const sPoint heart = {centre.x - width / 2.0f + 34, centre.y + 2};
        canvas.paint([&](sPoint p) { return heartDistance(p, heart, 16); },
                     [](sPoint) {
                         return sColour{1, 0.97f, 0.98f, 1};
                     });
    }
    return canvas;
}

// A small gold heart that hangs beside the level start button.
cCanvas drawHeart()
{
    cCanvas canvas(32, 32);
    canvas.paint([](sPoint p) { return heartDistance(p, {16, 16}, 15); }, [](sPoint) { return scaled(gold, 0.6f); });
    canvas.paint(
        [](sPoint p) {
            return heartDistance(p, {16, 16}, 12);
        },
        [](sPoint p) { return mix(scaled(gold, 1.15f), gold, p.y / 32.0f); });
    return canvas;
}

// The achievements row: two looks side by side. Taken: a warm lit panel with a gold rim; open: a dim slate panel
// with a grey rim, so the difference reads at a glance.
cCanvas drawAchievementRow()
{
    constexpr int width = 480, height = 80;
    cCanvas canvas(width * 2, height);
    const std::array<sColour, 2> rims = {{gold, {0.45f, 0.47f, 0.55f, 1}}};
    const std::array<sColour, 2> faces = {{{0.42f, 0.3f, 0.14f, 1}, {0.16f, 0.17f, 0.22f, 1}}};
    for (int i = 0; i < 2; ++i)
    {
        const sPoint centre = {width / 2.0f + static_cast<float>(width * i), height / 2.0f};
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 1, height / 2.0f - 1, 14); },
                     [&](sPoint) { return rims[i]; });
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 4, height / 2.0f - 4, 11); },
                     [&](sPoint p) { return mix(scaled(faces[i], 1.25f), faces[i], p.y / height); });
        // The icon's socket on the left (the row's icon covers it once the achievement is taken); the open look
        // shows a small padlock in it, so the slot never reads as a missing picture.
        const sPoint socket = {40.0f + static_cast<float>(width * i), height / 2.0f};
        canvas.paint([&](sPoint p) { return std::hypot(p.x - socket.x, p.y - socket.y) - 29; },
                     [&](sPoint p) { return mix(scaled(faces[i], 0.55f), scaled(faces[i], 0.8f), p.y / height); });
        canvas.paint([&](sPoint p) { return std::fabs(std::hypot(p.x - socket.x, p.y - socket.y) - 29) - 1.2f; },
                     [&](sPoint) { return scaled(rims[i], 0.8f); });
        if (i != 1)
            continue;
        const sColour lock = {0.62f, 0.64f, 0.7f, 1};
        const sPoint hoop = {socket.x, socket.y - 8};
        canvas.paint(
            [&](sPoint p) {
                const float ring = std::fabs(std::hypot(p.x - hoop.x, p.y - hoop.y) - 7) - 2;
                const float legs = std::min(segmentDistance(p, {hoop.x - 7, hoop.y}, {hoop.x - 7, hoop.y + 6}),
                                            segmentDistance(p, {hoop.x + 7, hoop.y}, {hoop.x + 7, hoop.y + 6})) -
                                   2;
                return std::min(p.y <= hoop.y ? ring : 1e9f, legs);
            },
            [&](sPoint) { return lock; });
        canvas.paint(
            [&](sPoint p) {
                return roundedBoxDistance(p, {socket.x, socket.y + 4}, 11, 8, 3);
            },
            [&](sPoint) { return lock; });
        canvas.paint([&](sPoint p) { return std::hypot(p.x - socket.x, p.y - socket.y - 6) - 2.2f; },
                     [&](sPoint) { return scaled(faces[i], 0.6f); });
    }
    return canvas;
}

bool drawMenuTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "menus";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    bool ok = drawHeartsButton().writePng(folder / "hearts_button.png");
    ok = drawHeart().writePng(folder / "heart.png") && ok;
    ok = drawAchievementRow().writePng(folder / "achievement_row.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("menus", drawMenuTextures);

} // namespace
} // namespace texgen
