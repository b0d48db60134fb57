// The textures of the board effects: the small crystal and the golden key that ride on items, the key that flies
// to its lock, the beam strips that run along a matched line (one per item colour, brightest at the head) and the
// help bubble, whose opening is a strip of frames that grow from a point over the item.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace texgen
{
namespace
{

float everywhere(sPoint)
{
    return -1000.0f;
}

// A small gem for the item's face: a pointed hexagon, lit from the top left, with a bright facet.
cCanvas drawPrizeCrystal()
{
    cCanvas canvas(32, 32);
    const std::vector<sPoint> body = {{16, 1}, {29, 10}, {26, 25}, {16, 31}, {6, 25}, {3, 10}};
    const std::vector<sPoint> facet = {{16, 7}, {22, 12}, {16, 20}, {10, 12}};
    const sColour base = {0.55f, 0.85f, 0.98f, 1};
    canvas.paint([&](sPoint p) { return polygonDistance(body, p); }, [&](sPoint) { return scaled(base, 0.55f); });
    canvas.paint([&](sPoint p) { return polygonDistance(body, p) + 1.5f; },
                 [&](sPoint p) {
                     return mix(base, sColour{0.9f, 0.98f, 1.0f, 1}, clamp01(1.1f - (p.x + p.y) / 50.0f));
                 });
    canvas.paint([&](sPoint p) { return polygonDistance(facet, p); },
                 [](sPoint) {
                     return sColour{1.0f, 1.0f, 1.0f, 0.7f};
                 });
    return canvas;
}

// A golden key lying across: a ring bow on the left, a shaft and two teeth.
cCanvas drawKey(int width, int height)
{
    cCanvas canvas(width, height);
    const float k = static_cast<float>(width) / 48.0f;
    const sPoint bow = {12 * k, 12 * k};
    const sColour gold = {0.98f, 0.78f, 0.25f, 1};
    const sColour rim = scaled(gold, 0.55f);
    auto shape = [&](sPoint p) {
        const float ring = std::abs(std::hypot(p.x - bow.x, p.y - bow.y) - 6.5f * k) - 3.0f * k;
        const float shaft = roundedBoxDistance(p, {31 * k, 12 * k}, 13 * k, 2.2f * k, 1.5f * k);
        const float tooth1 = roundedBoxDistance(p, {37 * k, 17 * k}, 2.2f * k, 4 * k, 1 * k);
        const float tooth2 = roundedBoxDistance(p, {43 * k, 16 * k}, 2.2f * k, 3 * k, 1 * k);
        return std::min(std::min(ring, shaft), std::min(tooth1, tooth2));
    };
    canvas.paint(shape, [&](sPoint) { return rim; });
    canvas.paint([&](sPoint p) { return shape(p) + 1.2f * k; },
                 [&](sPoint p) {
                     return mix(gold, sColour{1.0f, 0.96f, 0.75f, 1}, clamp01(0.9f - p.y / (24 * k)));
                 });
    return canvas;
}

// A beam strip: a soft band across the height that grows brighter towards its right end, the head of the beam.
cCanvas drawBand(sColour colour)
{
    cCanvas canvas(128, 32);
    const sColour light = mix(colour, sColour{1, 1, 1, 1}, 0.45f);
    canvas.paint(everywhere, [&](sPoint p) {
        const float across = (p.y - 16.0f) / 7.0f;
        const float along = p.x / 128.0f;
        const float head = std::exp(-(128.0f - p.x) / 10.0f);
        const float alpha = std::exp(-across * across) * (0.25f + 0.6f * along + 0.4f * head);
        const sColour c = mix(light, sColour{1, 1, 1, 1}, clamp01(head + (1.0f - std::abs(across)) * 0.3f));
        return sColour{c.r, c.g, c.b, clamp01(alpha)};
    });
    return canvas;
}

// The help bubble's opening in four frames side by side: a rounded bubble with a tail pointing down to the item,
// growing about its middle to its full size, with three dots in its upper half on the last frame. The middle of
// every frame is the bubble's pale body.
cCanvas drawCloud()
{
    const int frame = 96;
    cCanvas canvas(frame * 4, 64);
    const sColour body = {0.93f, 0.95f, 1.0f, 1};
    for (int f = 0; f < 4; ++f)
    {
        const float grow = 0.55f + 0.15f * static_cast<float>(f);
        const float left = static_cast<float>(f * frame);
        const sPoint centre = {left + 48.0f, 30.0f};
        const float hw = 44.0f * grow, hh = 22.0f * grow;
        const std::vector<sPoint> tail = {
            {left + 40, centre.y + hh - 2}, {left + 56, centre.y + hh - 2}, {left + 48, centre.y + hh + 10 * grow}};
        auto shape = [&](sPoint p) {
            if (p.x < left || p.x >= left + static_cast<float>(frame))
                return 1000.0f;
            return std::min(roundedBoxDistance(p, centre, hw, hh, 12.0f * grow), polygonDistance(tail, p));
        };
        canvas.paint(shape, [](sPoint) { return sColour{0.55f, 0.62f, 0.78f, 1}; });
        canvas.paint([&](sPoint p) { return shape(p) + 1.5f; }, [&](sPoint) { return body; });
        if (f == 3)
            for (int d = -1; d <= 1; ++d)
            {
                const sPoint dot = {centre.x + 14.0f * static_cast<float>(d), centre.y - 8.0f};
                canvas.paint([&](sPoint p) { return std::hypot(p.x - dot.x, p.y - dot.y) - 3.5f; },
                             [](sPoint) {
                                 return sColour{0.3f, 0.36f, 0.52f, 1};
                             });
            }
    }
    return canvas;
}

bool drawBoardEffectsTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "boardEffects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    // The item colours, 0 to 5.
    const std::array<sColour, 6> colours = {{{0.85f, 0.15f, 0.15f, 1},
                                             {0.95f, 0.5f, 0.1f, 1},
                                             {0.95f, 0.85f, 0.15f, 1},
                                             {0.2f, 0.75f, 0.25f, 1},
                                             {0.2f, 0.4f, 0.95f, 1},
                                             {0.6f, 0.25f, 0.85f, 1}}};
    bool ok = drawPrizeCrystal().writePng(folder / "crystal.png");
    ok = drawKey(32, 24).writePng(folder / "key.png") && ok;
    ok = drawKey(48, 36).writePng(folder / "flykey.png") && ok;
    for (std::size_t i = 0; i < colours.size(); ++i)
        ok = drawBand(colours[i]).writePng(folder / ("band" + std::to_string(i) + ".png")) && ok;
    ok = drawCloud().writePng(folder / "cloud.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("boardEffects", drawBoardEffectsTextures);

} // namespace
} // namespace texgen
