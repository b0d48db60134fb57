// The textures of the named effects: the soft streak that masked flares send across pictures, six glow rings that
// follow the outline of each item colour's silhouette (the highlight of an item that continues the combo), and the
// crystal that flies from its item to the progress bar. Written beside the other effect textures.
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

// Everything over the whole canvas: the colour function gives each pixel its own alpha.
float everywhere(sPoint)
{
    return -1000.0f;
}

// A vertical streak: bright along its middle line, fading across its width and towards both ends.
cCanvas drawFlare()
{
    cCanvas canvas(32, 128);
    canvas.paint(everywhere, [](sPoint p) {
        const float across = (p.x - 16.0f) / 6.0f;
        const float along = std::sin(3.1415927f * p.y / 128.0f);
        const float alpha = std::exp(-across * across) * along * along;
        return sColour{1.0f, 0.97f, 0.85f, alpha};
    });
    return canvas;
}

// A glow ring around a silhouette drawn at the gems' size in the middle of a larger canvas: strongest just
// outside the outline, fading out over a few pixels on both sides.
cCanvas drawGlow(const std::vector<sPoint>& shape, sColour colour)
{
    cCanvas canvas(96, 96);
    const sColour light = mix(colour, sColour{1, 1, 1, 1}, 0.35f);
    canvas.paint(everywhere, [&](sPoint p) {
        const float distance = polygonDistance(shape, p);
        const float band = (distance - 3.0f) / (distance > 3.0f ? 6.0f : 4.0f);
        return sColour{light.r, light.g, light.b, 0.9f * std::exp(-band * band)};
    });
    return canvas;
}

// A pale crystal: an upright hexagon spanning the whole width (its left and right sides are upright), lit from
// the top left with a lighter facet in the middle and a darker rim.
cCanvas drawCrystal()
{
    cCanvas canvas(64, 64);
    const std::vector<sPoint> body = {{32, 1}, {63, 17}, {63, 47}, {32, 63}, {1, 47}, {1, 17}};
    const std::vector<sPoint> facet = {{32, 12}, {48, 22}, {48, 42}, {32, 52}, {16, 42}, {16, 22}};
    const sColour base = {0.55f, 0.85f, 0.95f, 1};
    canvas.paint([&](sPoint p) { return polygonDistance(body, p); }, [&](sPoint) { return scaled(base, 0.6f); });
    canvas.paint([&](sPoint p) { return polygonDistance(body, p) + 2.5f; },
                 [&](sPoint p) {
                     const float light = clamp01(1.1f - (p.x + p.y) / 110.0f);
                     return mix(base, sColour{0.85f, 0.97f, 1.0f, 1}, light);
                 });
    canvas.paint([&](sPoint p) { return polygonDistance(facet, p); },
                 [](sPoint) {
                     return sColour{0.92f, 0.99f, 1.0f, 0.6f};
                 });
    return canvas;
}

bool drawEffectsCacheTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "effects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    // The item colours and silhouettes of the gems, 0 to 5, drawn around the middle of the glow's canvas.
    const sPoint c = {48, 48};
    const std::array<std::pair<std::vector<sPoint>, sColour>, 6> items = {{
        {regularPolygon(32, 26.0f, 0.0f, c), {0.85f, 0.15f, 0.15f, 1}},
        {regularPolygon(4, 29.0f, 0.0f, c), {0.95f, 0.5f, 0.1f, 1}},
        {star(5, 30.0f, 15.0f, {48, 50}), {0.95f, 0.85f, 0.15f, 1}},
        {regularPolygon(6, 28.0f, 0.0f, c), {0.2f, 0.75f, 0.25f, 1}},
        {regularPolygon(4, 31.0f, 0.7853982f, c), {0.2f, 0.4f, 0.95f, 1}},
        {regularPolygon(3, 30.0f, -1.5707963f, {48, 52}), {0.6f, 0.25f, 0.85f, 1}},
    }};
    bool ok = drawFlare().writePng(folder / "flare.png");
    for (std::size_t i = 0; i < items.size(); ++i)
        ok = drawGlow(items[i].first, items[i].second).writePng(folder / ("glow" + std::to_string(i) + ".png")) && ok;
    ok = drawCrystal().writePng(folder / "crystal.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("effectsCache", drawEffectsCacheTextures);

} // namespace
} // namespace texgen
