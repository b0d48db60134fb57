// The pictures of the comics and the upgrade videos. The comics tell our own story of a valley of builders and their
// grumpy neighbour on the hill, in the game's dusk and lamplight colours: the village at dusk, the neighbour under
// his storm cloud, the finished towers at sunrise and the feast under lanterns, each 400 x 300 (shown larger), and
// a translucent caption panel; written into "textures/comics". The upgrade videos are frame sheets, one per item
// colour and level: eight 64-pixel frames in four columns and two rows, the colour's item in the middle with the
// mark of its special kind moving through one play (a blast ring, arrows, sparks, a coil, a bolt, pulses), the mark
// stronger at each level; written as "textures/video/upgrade<colour>_<level>.png".
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace texgen
{
namespace
{

using fDistance = std::function<float(sPoint)>;
using fColour = std::function<sColour(sPoint)>;

constexpr float pi = 3.1415927f;

const sColour gold = {0.98f, 0.82f, 0.35f, 1};
const sColour lamp = {1.0f, 0.78f, 0.38f, 1};
const sColour enemyRed = {0.78f, 0.16f, 0.16f, 1};
const sColour skin = {0.93f, 0.78f, 0.62f, 1};

// Paints as cCanvas::paint does, only over the pixels of a rectangle (clipped to the canvas), so that many small
// shapes on a large picture stay cheap to draw.
void paintIn(cCanvas& canvas, float left, float top, float right, float bottom, const fDistance& distance,
             const fColour& colour)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(right)));
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const sPoint p = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float cover = coverage(distance(p));
            if (cover <= 0.0f)
                continue;
            sColour source = colour(p);
            source.a *= cover;
            sColour& target = canvas.at(x, y);
            const float alpha = source.a + target.a * (1.0f - source.a);
            if (alpha <= 0.0f)
                continue;
            const auto over = [&](float s, float t) {
                return (s * source.a + t * target.a * (1.0f - source.a)) / alpha;
            };
            target = {over(source.r, target.r), over(source.g, target.g), over(source.b, target.b), alpha};
        }
}

// A shape of one colour within a square of the given half size around a point.
void paintNear(cCanvas& canvas, sPoint centre, float reach, const fDistance& distance, sColour colour)
{
    paintIn(canvas, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, distance,
            [colour](sPoint) { return colour; });
}

void disc(cCanvas& canvas, sPoint centre, float radius, sColour colour)
{
    paintNear(
        canvas, centre, radius + 2, [=](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; },
        colour);
}

// A soft round glow: full at the centre, fading to nothing at the radius.
void glow(cCanvas& canvas, sPoint centre, float radius, sColour colour)
{
    paintIn(
        canvas, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
        [=](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; },
        [=](sPoint p) {
            const float d = std::hypot(p.x - centre.x, p.y - centre.y) / radius;
            sColour c = colour;
            c.a *= clamp01(1 - d) * clamp01(1 - d);
            return c;
        });
}

void stroke(cCanvas& canvas, sPoint a, sPoint b, float width, sColour colour)
{
    const float reach = width + 2;
    paintIn(
        canvas, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
        std::max(a.y, b.y) + reach, [=](sPoint p) { return segmentDistance(p, a, b) - width / 2; },
        [colour](sPoint) { return colour; });
}

void polygon(cCanvas& canvas, const std::vector<sPoint>& shape, sColour colour)
{
    float left = shape[0].x, top = shape[0].y, right = left, bottom = top;
    for (const sPoint& point : shape)
    {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    paintIn(
        canvas, left - 2, top - 2, right + 2, bottom + 2, [&shape](sPoint p) { return polygonDistance(shape, p); },
        [colour](sPoint) { return colour; });
}

void box(cCanvas& canvas, float left, float top, float right, float bottom, sColour colour)
{
    polygon(canvas, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour);
}

// The whole picture in a vertical gradient through the given colours, evenly spaced from top to bottom.
void sky(cCanvas& canvas, const std::vector<sColour>& colours)
{
    const float height = static_cast<float>(canvas.height());
    canvas.paint([](sPoint) { return -1.0f; },
                 [&](sPoint p) {
                     const float at = clamp01(p.y / height) * static_cast<float>(colours.size() - 1);
                     const std::size_t i = std::min(static_cast<std::size_t>(at), colours.size() - 2);
                     return mix(colours[i], colours[i + 1], at - static_cast<float>(i));
                 });
}

// Small stars at places that a fixed seed chooses, above the given height.
void stars(cCanvas& canvas, int count, float below, std::uint32_t seed)
{
    for (int i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * static_cast<float>(canvas.width());
        seed = seed * 1664525u + 1013904223u;
        const float y = static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * below;
        disc(canvas, {x, y}, i % 3 == 0 ? 1.4f : 0.9f, {1, 0.97f, 0.85f, 0.9f});
    }
}

// Land below a wavy line: the height at x is base + amplitude * sin(x * frequency + phase).
void hill(cCanvas& canvas, float base, float amplitude, float frequency, float phase, sColour near, sColour far)
{
    const float height = static_cast<float>(canvas.height());
    paintIn(
        canvas, 0, base - std::fabs(amplitude) - 2, static_cast<float>(canvas.width()), height,
        [=](sPoint p) { return base + amplitude * std::sin(p.x * frequency + phase) - p.y; },
        [=](sPoint p) { return mix(far, near, clamp01((p.y - base + std::fabs(amplitude)) / (height - base))); });
}

// A house standing on the ground at x: its walls, its roof, a lit window with a warm glow.
void house(cCanvas& canvas, float x, float ground, float width, float height, sColour wall, sColour roof, bool lit)
{
    box(canvas, x - width / 2, ground - height, x + width / 2, ground, wall);
    polygon(canvas,
            {{x - width / 2 - 4, ground - height}, {x + width / 2 + 4, ground - height}, {x, ground - height * 1.7f}},
            roof);
    const sPoint window = {x, ground - height * 0.5f};
    if (lit)
        glow(canvas, window, width * 0.75f, {1.0f, 0.75f, 0.35f, 0.45f});
    box(canvas, window.x - width * 0.14f, window.y - height * 0.16f, window.x + width * 0.14f,
        window.y + height * 0.16f, lit ? lamp : scaled(wall, 0.5f));
}

// A tower of stacked stone blocks narrowing upwards, crowned with gold when it is finished.
void tower(cCanvas& canvas, float x, float ground, float width, int blocks, float blockHeight, bool crowned)
{
    for (int i = 0; i < blocks; ++i)
    {
        const float w = width * (1.0f - 0.12f * static_cast<float>(i));
        const float bottom = ground - blockHeight * static_cast<float>(i);
        const sColour stone = mix(sColour{0.62f, 0.48f, 0.34f, 1}, sColour{0.85f, 0.7f, 0.48f, 1},
                                  static_cast<float>(i) / static_cast<float>(std::max(1, blocks)));
        box(canvas, x - w / 2, bottom - blockHeight, x + w / 2, bottom, scaled(stone, 0.8f));
        box(canvas, x - w / 2 + 2, bottom - blockHeight + 2, x + w / 2 - 2, bottom - 2, stone);
    }
    if (!crowned)
        return;
    const float top = ground - blockHeight * static_cast<float>(blocks);
    const float w = width * (1.0f - 0.12f * static_cast<float>(blocks));
    polygon(canvas, {{x - w / 2, top}, {x + w / 2, top}, {x, top - blockHeight * 1.6f}}, gold);
    glow(canvas, {x, top - blockHeight * 0.8f}, blockHeight * 2.2f, {1, 0.9f, 0.5f, 0.5f});
}

// The neighbour from the hill: a round face under a tall dark hat, a red cloak; grumpy (brows down, mouth bent
// down, arms folded) or glad (brows up, a smile, arms open).
void neighbour(cCanvas& canvas, float x, float ground, bool glad)
{
    const float shoulders = ground - 70;
    polygon(canvas, {{x - 38, ground}, {x + 38, ground}, {x + 22, shoulders}, {x - 22, shoulders}}, enemyRed);
    polygon(canvas, {{x - 30, ground}, {x - 4, ground}, {x - 10, shoulders + 8}, {x - 18, shoulders + 8}},
            scaled(enemyRed, 1.2f));
    if (glad)
    {
        stroke(canvas, {x - 22, shoulders + 10}, {x - 44, shoulders - 14}, 10, scaled(enemyRed, 0.85f));
        stroke(canvas, {x + 22, shoulders + 10}, {x + 44, shoulders - 14}, 10, scaled(enemyRed, 0.85f));
        disc(canvas, {x - 46, shoulders - 17}, 6, skin);
        disc(canvas, {x + 46, shoulders - 17}, 6, skin);
    }
    else
        stroke(canvas, {x - 20, shoulders + 26}, {x + 20, shoulders + 26}, 12, scaled(enemyRed, 0.7f));
    const sPoint head = {x, shoulders - 24};
    disc(canvas, head, 25, skin);
    disc(canvas, {head.x - 10, head.y + 6}, 5, {0.95f, 0.6f, 0.55f, 0.6f});
    disc(canvas, {head.x + 10, head.y + 6}, 5, {0.95f, 0.6f, 0.55f, 0.6f});
    const sColour hat = {0.2f, 0.12f, 0.26f, 1};
    box(canvas, head.x - 34, head.y - 24, head.x + 34, head.y - 16, hat);
    polygon(canvas, {{head.x - 20, head.y - 20}, {head.x + 20, head.y - 20}, {head.x + 6, head.y - 62}}, hat);
    const sColour dark = {0.15f, 0.08f, 0.1f, 1};
    disc(canvas, {head.x - 9, head.y - 2}, 3, dark);
    disc(canvas, {head.x + 9, head.y - 2}, 3, dark);
    if (glad)
    {
        stroke(canvas, {head.x - 15, head.y - 10}, {head.x - 4, head.y - 12}, 3, dark);
        stroke(canvas, {head.x + 15, head.y - 10}, {head.x + 4, head.y - 12}, 3, dark);
    }
    else
    {
        stroke(canvas, {head.x - 16, head.y - 13}, {head.x - 4, head.y - 7}, 4, dark);
        stroke(canvas, {head.x + 16, head.y - 13}, {head.x + 4, head.y - 7}, 4, dark);
    }
    // The mouth: the top of a ring below it (bent down) or the bottom of a ring above it (a smile).
    const sPoint ring = glad ? sPoint{head.x, head.y + 2} : sPoint{head.x, head.y + 22};
    paintNear(
        canvas, {head.x, head.y + 12}, 14,
        [=](sPoint p) {
            const float band = std::fabs(std::hypot(p.x - ring.x, p.y - ring.y) - 10) - 1.6f;
            const float half = glad ? ring.y + 5 - p.y : p.y - (ring.y - 5);
            return std::max(band, half);
        },
        dark);
}

cCanvas drawVillage()
{
    cCanvas canvas(400, 300);
    sky(canvas, {{0.07f, 0.08f, 0.26f, 1}, {0.25f, 0.14f, 0.38f, 1}, {0.7f, 0.38f, 0.32f, 1}});
    stars(canvas, 40, 120, 7);
    glow(canvas, {318, 62}, 46, {1, 0.95f, 0.8f, 0.3f});
    disc(canvas, {318, 62}, 20, {0.98f, 0.95f, 0.82f, 1});
    hill(canvas, 190, 14, 0.021f, 0.5f, {0.16f, 0.12f, 0.3f, 1}, {0.22f, 0.16f, 0.36f, 1});
    hill(canvas, 232, 10, 0.015f, 2.0f, {0.08f, 0.07f, 0.17f, 1}, {0.13f, 0.1f, 0.24f, 1});
    const sColour wall = {0.38f, 0.26f, 0.3f, 1}, roof = {0.5f, 0.2f, 0.2f, 1};
    house(canvas, 70, 238, 34, 28, wall, roof, true);
    house(canvas, 120, 236, 28, 24, scaled(wall, 0.9f), scaled(roof, 1.1f), true);
    house(canvas, 172, 240, 38, 30, wall, roof, false);
    house(canvas, 222, 236, 30, 26, scaled(wall, 1.1f), roof, true);
    // The builders' work: a tower half raised beside its scaffold.
    tower(canvas, 300, 238, 56, 3, 18, false);
    const sColour wood = {0.55f, 0.4f, 0.25f, 1};
    stroke(canvas, {266, 238}, {266, 150}, 3, wood);
    stroke(canvas, {334, 238}, {334, 150}, 3, wood);
    for (float y = 222; y > 150; y -= 24)
        stroke(canvas, {266, y}, {334, y}, 2, wood);
    stroke(canvas, {266, 150}, {352, 150}, 3, wood);
    stroke(canvas, {350, 150}, {350, 176}, 1.5f, {0.8f, 0.8f, 0.8f, 1});
    box(canvas, 342, 176, 358, 188, {0.75f, 0.6f, 0.42f, 1});
    for (float x : {40.0f, 140.0f, 250.0f, 380.0f})
        glow(canvas, {x, 250}, 20, {1, 0.7f, 0.3f, 0.35f});
    return canvas;
}

cCanvas drawNeighbour()
{
    cCanvas canvas(400, 300);
    sky(canvas, {{0.09f, 0.06f, 0.18f, 1}, {0.22f, 0.1f, 0.26f, 1}, {0.38f, 0.16f, 0.26f, 1}});
    stars(canvas, 18, 90, 11);
    // His own storm cloud, with a small bolt.
    for (const auto& [x, y, r] :
         std::vector<std::array<float, 3>>{{250, 58, 26}, {282, 48, 30}, {316, 60, 24}, {268, 70, 22}, {300, 72, 24}})
        disc(canvas, {x, y}, r, {0.3f, 0.28f, 0.36f, 1});
    stroke(canvas, {286, 92}, {276, 110}, 3, gold);
    stroke(canvas, {276, 110}, {290, 112}, 3, gold);
    stroke(canvas, {290, 112}, {280, 132}, 3, gold);
    hill(canvas, 250, 10, 0.02f, 1.0f, {0.1f, 0.08f, 0.18f, 1}, {0.16f, 0.12f, 0.26f, 1});
    // The village far below on the left.
    for (float x : {34.0f, 62.0f, 92.0f})
        house(canvas, x, 262, 18, 14, {0.3f, 0.22f, 0.3f, 1}, {0.42f, 0.18f, 0.2f, 1}, true);
    // His hill on the right, with his crooked hut.
    paintIn(
        canvas, 150, 150, 400, 300, [](sPoint p) { return 190 + 0.0022f * (p.x - 330) * (p.x - 330) - p.y; },
        [](sPoint p) {
            return mix(sColour{0.2f, 0.13f, 0.22f, 1}, sColour{0.1f, 0.07f, 0.14f, 1}, (p.y - 190) / 110);
        });
    polygon(canvas, {{340, 194}, {388, 196}, {384, 150}, {344, 154}}, {0.25f, 0.16f, 0.2f, 1});
    polygon(canvas, {{334, 156}, {394, 150}, {360, 118}}, {0.35f, 0.12f, 0.14f, 1});
    box(canvas, 356, 166, 370, 180, {0.6f, 0.3f, 0.15f, 1});
    neighbour(canvas, 250, 226, false);
    return canvas;
}

cCanvas drawTowers()
{
    cCanvas canvas(400, 300);
    sky(canvas, {{0.2f, 0.26f, 0.55f, 1}, {0.75f, 0.45f, 0.5f, 1}, {0.98f, 0.75f, 0.4f, 1}});
    glow(canvas, {200, 236}, 120, {1, 0.85f, 0.5f, 0.5f});
    disc(canvas, {200, 236}, 34, {1, 0.88f, 0.55f, 1});
    hill(canvas, 232, 8, 0.018f, 0.3f, {0.22f, 0.16f, 0.28f, 1}, {0.36f, 0.24f, 0.34f, 1});
    tower(canvas, 90, 240, 70, 5, 22, true);
    tower(canvas, 200, 236, 84, 6, 24, true);
    tower(canvas, 310, 240, 70, 5, 22, true);
    const sColour wall = {0.5f, 0.34f, 0.36f, 1}, roof = {0.62f, 0.24f, 0.22f, 1};
    house(canvas, 30, 270, 30, 24, wall, roof, true);
    house(canvas, 150, 272, 28, 22, wall, roof, true);
    house(canvas, 252, 272, 30, 24, wall, roof, true);
    house(canvas, 370, 270, 30, 24, wall, roof, true);
    box(canvas, 0, 272, 400, 300, {0.2f, 0.14f, 0.22f, 1});
    return canvas;
}

cCanvas drawFeast()
{
    cCanvas canvas(400, 300);
    sky(canvas, {{0.06f, 0.07f, 0.24f, 1}, {0.2f, 0.12f, 0.34f, 1}, {0.32f, 0.18f, 0.34f, 1}});
    stars(canvas, 30, 110, 23);
    // Fireworks: gold and coloured rays about two centres.
    const std::array<sColour, 3> sparks = {{gold, {0.95f, 0.45f, 0.5f, 1}, {0.55f, 0.8f, 1.0f, 1}}};
    for (const auto& [x, y, r] : std::vector<std::array<float, 3>>{{90, 60, 34}, {310, 48, 40}})
        for (int k = 0; k < 12; ++k)
        {
            const float angle = 2 * pi * static_cast<float>(k) / 12.0f;
            const sPoint dir = {std::cos(angle), std::sin(angle)};
            stroke(canvas, {x + dir.x * r * 0.3f, y + dir.y * r * 0.3f}, {x + dir.x * r, y + dir.y * r}, 2,
                   sparks[static_cast<std::size_t>(k) % sparks.size()]);
        }
    hill(canvas, 236, 6, 0.02f, 1.5f, {0.1f, 0.08f, 0.2f, 1}, {0.16f, 0.12f, 0.28f, 1});
    const sColour wall = {0.4f, 0.28f, 0.32f, 1}, roof = {0.55f, 0.22f, 0.22f, 1};
    house(canvas, 40, 244, 36, 30, wall, roof, true);
    house(canvas, 360, 244, 36, 30, wall, roof, true);
    tower(canvas, 100, 240, 40, 4, 16, true);
    tower(canvas, 300, 240, 40, 4, 16, true);
    // A string of lanterns in the item colours between the houses.
    const std::array<sColour, 6> colours = {{{0.9f, 0.25f, 0.2f, 1},
                                             {0.95f, 0.55f, 0.15f, 1},
                                             {0.95f, 0.88f, 0.25f, 1},
                                             {0.3f, 0.8f, 0.35f, 1},
                                             {0.3f, 0.5f, 0.95f, 1},
                                             {0.7f, 0.35f, 0.9f, 1}}};
    const auto rope = [](float x) { return 150 + 40 * (1 - ((x - 200) / 160) * ((x - 200) / 160)); };
    for (float x = 40; x < 360; x += 8)
        stroke(canvas, {x, rope(x)}, {x + 8, rope(x + 8)}, 1.2f, {0.2f, 0.15f, 0.12f, 1});
    for (int i = 0; i < 9; ++i)
    {
        const float x = 72 + 32 * static_cast<float>(i);
        const sColour c = colours[static_cast<std::size_t>(i) % colours.size()];
        glow(canvas, {x, rope(x) + 9}, 18, {c.r, c.g, c.b, 0.5f});
        disc(canvas, {x, rope(x) + 9}, 6, c);
    }
    // The neighbour has come down to the feast, and a builder with him.
    neighbour(canvas, 230, 282, true);
    const sColour coat = {0.2f, 0.45f, 0.65f, 1};
    polygon(canvas, {{150, 282}, {186, 282}, {178, 230}, {158, 230}}, coat);
    disc(canvas, {168, 214}, 17, skin);
    box(canvas, 150, 196, 186, 203, gold);
    polygon(canvas, {{154, 198}, {182, 198}, {176, 184}, {160, 184}}, gold);
    paintNear(canvas, {168, 220}, 10,
              [](sPoint p) { return std::max(std::fabs(std::hypot(p.x - 168, p.y - 212) - 8) - 1.4f, 216 - p.y); },
              {0.15f, 0.08f, 0.1f, 1});
    disc(canvas, {162, 211}, 2.2f, {0.15f, 0.08f, 0.1f, 1});
    disc(canvas, {174, 211}, 2.2f, {0.15f, 0.08f, 0.1f, 1});
    return canvas;
}

// The panel under a comics caption: a dark translucent rounded pane with a thin gold rim, drawn at the size the
// scenes show it so that its rim and corners keep their width.
cCanvas drawCaption()
{
    constexpr int width = 760, height = 96;
    cCanvas canvas(width, height);
    const sPoint centre = {width / 2.0f, height / 2.0f};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 1, height / 2.0f - 1, 16); },
                 [](sPoint) {
                     return sColour{0.85f, 0.7f, 0.38f, 0.9f};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, width / 2.0f - 4, height / 2.0f - 4, 13); },
                 [&](sPoint p) {
                     return mix(sColour{0.06f, 0.07f, 0.2f, 0.88f}, sColour{0.1f, 0.08f, 0.24f, 0.88f}, p.y / height);
                 });
    return canvas;
}

// The six item colours and their silhouettes, as the board shows them.
struct sItemLook
{
    sColour colour;
    std::vector<sPoint> shape;
};

std::array<sItemLook, 6> itemLooks(sPoint c)
{
    return {{{{0.85f, 0.15f, 0.15f, 1}, regularPolygon(32, 15, 0, c)},
             {{0.95f, 0.5f, 0.1f, 1}, regularPolygon(4, 19, pi / 4, c)},
             {{0.95f, 0.85f, 0.15f, 1}, star(5, 18, 9, {c.x, c.y + 1})},
             {{0.2f, 0.75f, 0.25f, 1}, regularPolygon(6, 17, 0, c)},
             {{0.2f, 0.4f, 0.95f, 1}, regularPolygon(4, 19, 0, c)},
             {{0.6f, 0.25f, 0.85f, 1}, regularPolygon(3, 18, -pi / 2, {c.x, c.y + 2})}}};
}

// One frame of an upgrade video: the cell, the mark of the colour's special kind at its point t (0 to 1) of the
// play, at the strength of the level (0 to 2), and the item.
void drawVideoFrame(cCanvas& sheet, int column, int row, int colour, int level, float t)
{
    const float left = 64.0f * static_cast<float>(column), top = 64.0f * static_cast<float>(row);
    const sPoint c = {left + 32, top + 32};
    const float strength = 1.0f + 0.5f * static_cast<float>(level);
    paintIn(
        sheet, left, top, left + 64, top + 64, [&](sPoint p) { return roundedBoxDistance(p, c, 31, 31, 8); },
        [&](sPoint p) {
            return mix(sColour{0.12f, 0.16f, 0.32f, 0.8f}, sColour{0.2f, 0.26f, 0.45f, 0.8f}, (p.y - top) / 64);
        });
    const sItemLook look = itemLooks(c)[static_cast<std::size_t>(colour)];
    const sColour light = scaled(look.colour, 1.35f);
    const auto clip = [&](const fDistance& shape) {
        return [=](sPoint p) { return std::max(shape(p), roundedBoxDistance(p, c, 31, 31, 8)); };
    };
    const auto paintMark = [&](const fDistance& shape, sColour colour) {
        paintIn(sheet, left, top, left + 64, top + 64, clip(shape), [colour](sPoint) { return colour; });
    };
    switch (colour)
    {
    case 0: // a blast ring leaving the item
    {
        const float radius = 14 + t * (10 + 6 * strength);
        const float width = 1.5f * strength * (1 - 0.6f * t);
        paintMark([=](sPoint p) { return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - radius) - width; },
                  {light.r, light.g, light.b, 1 - 0.7f * t});
        break;
    }
    case 1: // arrows flying out along the row, then the column, then the diagonals
    {
        const int directions = 2 + 2 * level;
        for (int d = 0; d < directions; ++d)
        {
            const float angle = pi * static_cast<float>(d) / 2.0f + (d >= 4 ? pi / 4 : 0.0f);
            const sPoint dir = {std::cos(angle), std::sin(angle)};
            const sPoint n = {-dir.y, dir.x};
            const float at = 14 + t * 16;
            const sPoint tip = {c.x + dir.x * (at + 6), c.y + dir.y * (at + 6)};
            const sPoint back = {c.x + dir.x * at, c.y + dir.y * at};
            const std::vector<sPoint> arrow = {
                tip, {back.x + n.x * 4, back.y + n.y * 4}, {back.x - n.x * 4, back.y - n.y * 4}};
            paintMark([arrow](sPoint p) { return polygonDistance(arrow, p); },
                      {light.r, light.g, light.b, 1 - 0.5f * t});
        }
        break;
    }
    case 2: // sparks turning about the item
    {
        const int rays = 4 + 2 * level;
        for (int k = 0; k < rays; ++k)
        {
            const float angle = 2 * pi * (static_cast<float>(k) / static_cast<float>(rays) + 0.25f * t);
            const sPoint dir = {std::cos(angle), std::sin(angle)};
            const float inner = 18, outer = 22 + 6 * strength * std::sin(pi * t);
            const sPoint a = {c.x + dir.x * inner, c.y + dir.y * inner}, b = {c.x + dir.x * outer, c.y + dir.y * outer};
            paintMark([=](sPoint p) { return segmentDistance(p, a, b) - 1.2f; }, {1, 0.95f, 0.6f, 1});
        }
        break;
    }
    case 3: // a coil of beads running round the item
    {
        const int beads = 3 + 2 * level;
        for (int k = 0; k < beads; ++k)
        {
            const float angle = 2 * pi * t - 0.45f * static_cast<float>(k);
            const sPoint at = {c.x + 23 * std::cos(angle), c.y + 23 * std::sin(angle)};
            const float radius = 4.0f - 2.5f * static_cast<float>(k) / static_cast<float>(beads);
            paintMark([=](sPoint p) { return std::hypot(p.x - at.x, p.y - at.y) - radius; }, light);
        }
        break;
    }
    case 4: // a bolt striking down into the item, branching at the higher levels
    {
        const std::vector<sPoint> path = {
            {c.x - 2, top + 2}, {c.x + 5, top + 10}, {c.x - 4, top + 17}, {c.x + 2, c.y - 14}};
        const float reach = t * 3.0f;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
        {
            const float part = clamp01(reach - static_cast<float>(i));
            if (part <= 0)
                break;
            const sPoint a = path[i];
            const sPoint b = {a.x + (path[i + 1].x - a.x) * part, a.y + (path[i + 1].y - a.y) * part};
            paintMark([=](sPoint p) { return segmentDistance(p, a, b) - 0.8f * strength; }, {0.85f, 0.95f, 1, 1});
        }
        for (int k = 0; k < level; ++k)
        {
            const float side = k == 0 ? -1.0f : 1.0f;
            const sPoint a = {c.x + 3, top + 12}, b = {c.x + side * 14, top + 12 + 12 * clamp01(reach - 1)};
            if (reach > 1)
                paintMark([=](sPoint p) { return segmentDistance(p, a, b) - 0.8f; }, {0.75f, 0.88f, 1, 1});
        }
        if (t > 0.8f)
            paintMark([=](sPoint p) { return std::hypot(p.x - c.x, p.y - c.y) - 24; }, {0.8f, 0.9f, 1, 0.35f});
        break;
    }
    default: // pulses widening from the item, one more at each level
    {
        for (int k = 0; k <= level; ++k)
        {
            const float phase = std::fmod(t + static_cast<float>(k) / static_cast<float>(level + 1), 1.0f);
            const float radius = 16 + 14 * phase;
            paintMark([=](sPoint p) { return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - radius) - 1.5f; },
                      {light.r, light.g, light.b, 1 - phase});
        }
        break;
    }
    }
    const fDistance shape = [&look](sPoint p) { return polygonDistance(look.shape, p); };
    paintIn(sheet, left, top, left + 64, top + 64, shape, [&](sPoint) { return scaled(look.colour, 0.55f); });
    paintIn(
        sheet, left, top, left + 64, top + 64, [&](sPoint p) { return shape(p) + 2; },
        [&](sPoint p) {
            return mix(scaled(look.colour, 0.85f), light, clamp01(1.1f - (p.x - left + p.y - top) / 70));
        });
    disc(sheet, {c.x - 5, c.y - 6}, 3.5f, {1, 1, 1, 0.5f});
}

cCanvas drawVideo(int colour, int level)
{
    cCanvas sheet(256, 128);
    for (int frame = 0; frame < 8; ++frame)
        drawVideoFrame(sheet, frame % 4, frame / 4, colour, level, static_cast<float>(frame) / 7.0f);
    return sheet;
}

bool makeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "texgen: cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
    return !error;
}

bool drawComicsTextures(const std::filesystem::path& data)
{
    const std::filesystem::path comics = data / "textures" / "comics";
    const std::filesystem::path video = data / "textures" / "video";
    if (!makeFolder(comics) || !makeFolder(video))
        return false;
    bool ok = drawVillage().writePng(comics / "village.png");
    ok = drawNeighbour().writePng(comics / "neighbour.png") && ok;
    ok = drawTowers().writePng(comics / "towers.png") && ok;
    ok = drawFeast().writePng(comics / "feast.png") && ok;
    ok = drawCaption().writePng(comics / "caption.png") && ok;
    for (int colour = 0; colour < 6; ++colour)
        for (int level = 0; level < 3; ++level)
            ok = drawVideo(colour, level)
                     .writePng(video / ("upgrade" + std::to_string(colour) + "_" + std::to_string(level) + ".png")) &&
                 ok;
    return ok;
}

const cTextureSetRegistration registration("comics", drawComicsTextures);

} // namespace
} // namespace texgen
