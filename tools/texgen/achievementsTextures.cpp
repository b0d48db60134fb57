// The achievements' pictures: eleven icons, each a dark medallion with a gold rim holding the item shapes of the
// board (red disc, orange square, yellow star, green hexagon, blue diamond, purple triangle) with a mark of the
// feat, and the pop-up's frame, a nine-slice panel with a gold rim. Written into textures/achievements.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cmath>
#include <string>
#include <vector>

namespace texgen
{
namespace
{

const sColour red = {0.85f, 0.15f, 0.15f, 1};
const sColour orange = {0.95f, 0.5f, 0.1f, 1};
const sColour yellow = {0.95f, 0.85f, 0.15f, 1};
const sColour green = {0.2f, 0.75f, 0.25f, 1};
const sColour blue = {0.2f, 0.4f, 0.95f, 1};
const sColour purple = {0.6f, 0.25f, 0.85f, 1};
const sColour gold = {0.98f, 0.78f, 0.25f, 1};
const sColour white = {1, 1, 1, 1};

using tShape = std::vector<sPoint>;

tShape disc(sPoint centre, float radius)
{
    return regularPolygon(32, radius, 0.0f, centre);
}

tShape square(sPoint centre, float half)
{
    return regularPolygon(4, half * 1.4142f, 0.7853982f, centre);
}

tShape hexagon(sPoint centre, float radius)
{
    return regularPolygon(6, radius, 0.0f, centre);
}

tShape diamond(sPoint centre, float radius)
{
    return regularPolygon(4, radius, 0.0f, centre);
}

tShape triangle(sPoint centre, float radius)
{
    return regularPolygon(3, radius, -1.5707963f, centre);
}

// An item shape lit from the top left: a darker rim, a lighter body and one soft highlight.
void paintItem(cCanvas& canvas, const tShape& shape, sColour base)
{
    float top = 1e9f, left = 1e9f, size = 0;
    for (const sPoint& p : shape)
    {
        top = std::min(top, p.y);
        left = std::min(left, p.x);
    }
    for (const sPoint& p : shape)
        size = std::max({size, p.x - left, p.y - top});
    const auto inside = [&](sPoint p) { return polygonDistance(shape, p); };
    canvas.paint(inside, [&](sPoint) { return scaled(base, 0.55f); });
    const float rim = std::max(1.0f, size / 18.0f);
    canvas.paint([&](sPoint p) { return inside(p) + rim; },
                 [&](sPoint p) {
                     const float light = clamp01(1.1f - ((p.x - left) + (p.y - top)) / (1.7f * size));
                     return mix(scaled(base, 0.8f), scaled(base, 1.35f), light);
                 });
    const sPoint glint = {left + size * 0.36f, top + size * 0.3f};
    canvas.paint([&](sPoint p) { return std::hypot((p.x - glint.x) / 1.6f, p.y - glint.y) - size * 0.08f; },
                 [](sPoint) {
                     return sColour{1, 1, 1, 0.5f};
                 });
}

void paintStroke(cCanvas& canvas, sPoint a, sPoint b, float width, sColour colour)
{
    canvas.paint([&](sPoint p) { return segmentDistance(p, a, b) - width / 2; }, [&](sPoint) { return colour; });
}

// A ring of the given radius and width; the arc from angle `from` to `to` (radians, clockwise from the right).
void paintArc(cCanvas& canvas, sPoint centre, float radius, float width, float from, float to, sColour colour)
{
    constexpr int steps = 24;
    for (int i = 0; i < steps; ++i)
    {
        const float a = from + (to - from) * static_cast<float>(i) / steps;
        const float b = from + (to - from) * static_cast<float>(i + 1) / steps;
        paintStroke(canvas, {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)},
                    {centre.x + radius * std::cos(b), centre.y + radius * std::sin(b)}, width, colour);
    }
}

// The medallion every icon stands on: a gold rim around a night-blue disc.
cCanvas medallion()
{
    cCanvas canvas(64, 64);
    const sPoint centre = {32, 32};
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 31.0f; },
                 [](sPoint p) { return mix(scaled(gold, 1.15f), scaled(gold, 0.7f), p.y / 64.0f); });
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 27.0f; },
                 [](sPoint p) {
                     return mix(sColour{0.16f, 0.2f, 0.42f, 1}, sColour{0.08f, 0.1f, 0.26f, 1}, p.y / 64.0f);
                 });
    return canvas;
}

// Match a long line: three red discs in a row.
cCanvas drawLongLine()
{
    cCanvas canvas = medallion();
    paintStroke(canvas, {14, 32}, {50, 32}, 3, scaled(gold, 0.9f));
    for (float x : {17.0f, 32.0f, 47.0f})
        paintItem(canvas, disc({x, 32}, 7.5f), red);
    return canvas;
}

// A combo: orange squares falling one after another.
cCanvas drawCombo()
{
    cCanvas canvas = medallion();
    paintItem(canvas, square({20, 20}, 7), orange);
    paintItem(canvas, square({32, 32}, 8), orange);
    paintItem(canvas, square({44, 44}, 9), orange);
    return canvas;
}

// Free caught items in one move: a green hexagon with its cage bars broken open.
cCanvas drawJailbreak()
{
    cCanvas canvas = medallion();
    paintItem(canvas, hexagon({32, 33}, 15), green);
    const sColour bar = {0.75f, 0.78f, 0.85f, 1};
    paintStroke(canvas, {18, 14}, {18, 50}, 3, bar);
    paintStroke(canvas, {46, 14}, {46, 50}, 3, bar);
    paintStroke(canvas, {26, 14}, {24, 24}, 3, bar);
    paintStroke(canvas, {38, 50}, {40, 42}, 3, bar);
    return canvas;
}

// Every top item in one level: a yellow star under a rising chevron.
cCanvas drawTopShelf()
{
    cCanvas canvas = medallion();
    paintItem(canvas, star(5, 17, 8, {32, 37}), yellow);
    paintStroke(canvas, {23, 16}, {32, 9}, 3, white);
    paintStroke(canvas, {32, 9}, {41, 16}, 3, white);
    return canvas;
}

// One frog used again and again: a green hexagon with two eyes, a circling arrow around it.
cCanvas drawBusyFrog()
{
    cCanvas canvas = medallion();
    paintArc(canvas, {32, 32}, 21, 2.5f, -2.6f, 1.9f, white);
    paintStroke(canvas, {32 + 21 * std::cos(1.9f), 32 + 21 * std::sin(1.9f)},
                {32 + 21 * std::cos(1.9f) + 6, 32 + 21 * std::sin(1.9f) - 1}, 2.5f, white);
    paintStroke(canvas, {32 + 21 * std::cos(1.9f), 32 + 21 * std::sin(1.9f)},
                {32 + 21 * std::cos(1.9f) + 1, 32 + 21 * std::sin(1.9f) - 6}, 2.5f, white);
    paintItem(canvas, hexagon({32, 33}, 13), green);
    for (float x : {27.0f, 37.0f})
    {
        canvas.paint([&](sPoint p) { return std::hypot(p.x - x, p.y - 29) - 3.5f; }, [](sPoint) { return white; });
        canvas.paint([&](sPoint p) { return std::hypot(p.x - x, p.y - 29.5f) - 1.6f; },
                     [](sPoint) {
                         return sColour{0.05f, 0.1f, 0.05f, 1};
                     });
    }
    return canvas;
}

// A bomb that clears many stuck items: a purple triangle in a fuse ring with a spark.
cCanvas drawCleanSweep()
{
    cCanvas canvas = medallion();
    paintArc(canvas, {32, 34}, 18, 2.5f, -1.2f, 4.6f, scaled(gold, 0.95f));
    paintItem(canvas, triangle({32, 36}, 13), purple);
    canvas.paint([](sPoint p) { return polygonDistance(star(4, 6, 2, {45, 16}), p); }, [](sPoint) { return white; });
    return canvas;
}

// Unlock items: a blue diamond under an open shackle.
cCanvas drawCollector()
{
    cCanvas canvas = medallion();
    const sColour steel = {0.78f, 0.8f, 0.88f, 1};
    paintArc(canvas, {26, 25}, 9, 3.5f, 3.1416f, 6.2832f, steel);
    paintStroke(canvas, {17, 25}, {17, 30}, 3.5f, steel);
    paintItem(canvas, diamond({34, 38}, 15), blue);
    return canvas;
}

// Gold medals: a yellow star on a gold disc with two ribbon tails.
cCanvas drawGoldenTouch()
{
    cCanvas canvas = medallion();
    canvas.paint(
        [](sPoint p) {
            return polygonDistance({{22, 10}, {30, 10}, {28, 30}, {20, 28}}, p);
        },
        [](sPoint) { return scaled(blue, 0.9f); });
    canvas.paint(
        [](sPoint p) {
            return polygonDistance({{34, 10}, {42, 10}, {44, 28}, {36, 30}}, p);
        },
        [](sPoint) { return scaled(red, 0.9f); });
    paintItem(canvas, disc({32, 38}, 15), gold);
    paintItem(canvas, star(5, 10, 4.5f, {32, 39}), yellow);
    return canvas;
}

// Every item upgraded: the six item shapes in a ring.
cCanvas drawFullyPolished()
{
    cCanvas canvas = medallion();
    const float r = 15;
    const auto at = [&](int i) {
        const float a = -1.5707963f + 1.0471976f * static_cast<float>(i);
        return sPoint{32 + r * std::cos(a), 32 + r * std::sin(a)};
    };
    paintItem(canvas, disc(at(0), 6), red);
    paintItem(canvas, square(at(1), 5), orange);
    paintItem(canvas, star(5, 7, 3.2f, at(2)), yellow);
    paintItem(canvas, hexagon(at(3), 6.5f), green);
    paintItem(canvas, diamond(at(4), 7), blue);
    paintItem(canvas, triangle(at(5), 7), purple);
    paintItem(canvas, star(4, 6, 2.5f, {32, 32}), white);
    return canvas;
}

// Every other achievement: a gold cup.
cCanvas drawAllStars()
{
    cCanvas canvas = medallion();
    paintArc(canvas, {18, 24}, 6, 3, 1.5708f, 4.7124f, gold);
    paintArc(canvas, {46, 24}, 6, 3, -1.5708f, 1.5708f, gold);
    canvas.paint(
        [](sPoint p) {
            return polygonDistance({{18, 14}, {46, 14}, {42, 32}, {35, 38}, {29, 38}, {22, 32}}, p);
        },
        [](sPoint p) { return mix(scaled(gold, 1.2f), scaled(gold, 0.75f), (p.x - 14) / 36.0f); });
    paintStroke(canvas, {32, 38}, {32, 45}, 4, scaled(gold, 0.8f));
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 48}, 9, 3, 1.5f);
        },
        [](sPoint) { return scaled(gold, 0.85f); });
    paintItem(canvas, star(5, 6, 2.6f, {32, 24}), white);
    return canvas;
}

// The story finished: a gold flag on top of a purple peak.
cCanvas drawWholeStory()
{
    cCanvas canvas = medallion();
    paintItem(canvas, triangle({32, 40}, 17), purple);
    paintStroke(canvas, {32, 12}, {32, 27}, 2, white);
    canvas.paint(
        [](sPoint p) {
            return polygonDistance({{33, 12}, {45, 15}, {33, 19}}, p);
        },
        [](sPoint) { return gold; });
    return canvas;
}

// The pop-up's frame, cut as nine slices of 16 pixels: a gold rim with a thin light line inside it, and a plain
// night-blue middle from 16 pixels inwards, so the edges and the middle stretch without seams.
cCanvas drawPopupFrame()
{
    cCanvas canvas(64, 64);
    const sPoint centre = {32, 32};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 31.5f, 31.5f, 12); },
                 [](sPoint) { return scaled(gold, 0.85f); });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 28.5f, 28.5f, 10); },
                 [](sPoint) {
                     return sColour{1.0f, 0.93f, 0.7f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 27.5f, 27.5f, 9); },
                 [](sPoint) {
                     return sColour{0.1f, 0.13f, 0.3f, 0.96f};
                 });
    return canvas;
}

bool drawAchievementTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "achievements";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    struct sIcon
    {
        const char* file;
        cCanvas (*draw)();
    };
    // In the order of the achievement ids.
    const sIcon icons[] = {
        {"long_line.png", drawLongLine},           {"combo.png", drawCombo},
        {"jailbreak.png", drawJailbreak},          {"top_shelf.png", drawTopShelf},
        {"busy_frog.png", drawBusyFrog},           {"clean_sweep.png", drawCleanSweep},
        {"collector.png", drawCollector},          {"golden_touch.png", drawGoldenTouch},
        {"fully_polished.png", drawFullyPolished}, {"all_stars.png", drawAllStars},
        {"whole_story.png", drawWholeStory},
    };
    bool ok = true;
    for (const sIcon& icon : icons)
        ok = icon.draw().writePng(folder / icon.file) && ok;
    ok = drawPopupFrame().writePng(folder / "popup_frame.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("achievements", drawAchievementTextures);

} // namespace
} // namespace texgen
