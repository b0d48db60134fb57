// The pictures of the special items' effects: the lightning's bolt, laid over a whole board line (a jagged
// white-violet core in a soft purple glow, faint at both ends so it never stops hard at the board's edge). The ultra
// item's comet is a particle effect whose shapes the effect tool draws. Written beside the other effect textures.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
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

// Distance from a point to the polyline.
float polylineDistance(const std::vector<sPoint>& line, sPoint p)
{
    float best = 1.0e9f;
    for (std::size_t i = 1; i < line.size(); ++i)
    {
        const sPoint a = line[i - 1];
        const sPoint e = {line[i].x - a.x, line[i].y - a.y};
        const sPoint w = {p.x - a.x, p.y - a.y};
        const float t = clamp01((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y));
        best = std::min(best, std::hypot(w.x - e.x * t, w.y - e.y * t));
    }
    return best;
}

// A bolt along the width: a zig-zag core whose kinks follow a fixed sequence, so every run draws the same bytes.
cCanvas drawBolt()
{
    const int width = 512;
    const int height = 64;
    cCanvas canvas(width, height);
    const float middle = height / 2.0f;
    const float offsets[] = {0, 9, -6, 12, -10, 4, -12, 8, -4, 11, -9, 6, -11, 3, 10, -7, 0};
    const int kinks = static_cast<int>(sizeof(offsets) / sizeof(offsets[0]));
    std::vector<sPoint> core;
    for (int i = 0; i < kinks; ++i)
        core.push_back({width * static_cast<float>(i) / static_cast<float>(kinks - 1), middle + offsets[i]});
    const sColour glow = {0.75f, 0.45f, 1.0f, 1};
    const sColour white = {1.0f, 0.96f, 1.0f, 1};
    canvas.paint(everywhere, [&](sPoint p) {
        const float d = polylineDistance(core, p);
        const float ends = std::sin(3.1415927f * p.x / static_cast<float>(width));
        const float fade = std::min(1.0f, 3.0f * ends);
        const float halo = std::exp(-(d / 9.0f) * (d / 9.0f)) * 0.7f;
        const float centre = coverage(d - 1.6f);
        sColour colour = mix(glow, white, centre);
        colour.a = std::max(halo, centre) * fade;
        return colour;
    });
    return canvas;
}

bool drawSpecialEffectsTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "effects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return false;
    }
    return drawBolt().writePng(folder / "lightning_bolt.png");
}

const cTextureSetRegistration registration("specialEffects", drawSpecialEffectsTextures);

} // namespace
} // namespace texgen
