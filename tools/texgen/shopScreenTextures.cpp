// The pictures of the shop screen, in the game's dusk palette, written into "textures/shop": the backdrop
// (800 x 600: sky, hills and the meadow), a pyramid block (96 x 28), a calendar sheet (88 x 104), the finished
// calendar (a round stone disc of 168 pixels, it rolls into place), an idol per item colour (64 x 88: a small
// statue with a gem of the colour), the idols' shadow (72 x 20), a medal strip per item colour for the flights to
// the scroll (four 64-pixel frames in a row, a glint crossing the face), the tooltip frame (64 x 64, sliced) with
// the tail (24 x 24) that turns it into the enemy's speech box, the houses' build button (the plain green button
// with a white hammer on its left, its right part left to the house's number) and the photo of the valley
// (360 x 270), also with a close badge for its opened look.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace texgen
{
namespace
{

const sColour sky = {0.16f, 0.14f, 0.30f, 1};
const sColour dusk = {0.85f, 0.50f, 0.40f, 1};
const sColour hill = {0.22f, 0.30f, 0.26f, 1};
const sColour meadow = {0.30f, 0.45f, 0.28f, 1};
const sColour sand = {0.86f, 0.72f, 0.46f, 1};
const sColour stone = {0.62f, 0.58f, 0.52f, 1};
const sColour gold = {0.98f, 0.82f, 0.35f, 1};
const sColour dark = {0.10f, 0.08f, 0.14f, 1};
const sColour paper = {0.95f, 0.92f, 0.84f, 1};
const sColour white = {1, 1, 1, 1};

float disc(sPoint p, sPoint c, float r)
{
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

cCanvas drawBackdrop()
{
    cCanvas canvas(800, 600);
    canvas.paint([](sPoint) { return -1.0f; }, [](sPoint p) { return mix(sky, dusk, clamp01(p.y / 360)); });
    canvas.paint([](sPoint p) { return (330 + 30 * std::sin(p.x / 120)) - p.y; },
                 [](sPoint p) { return mix(hill, meadow, clamp01((p.y - 300) / 200)); });
    canvas.paint([](sPoint p) { return (400 + 12 * std::sin(p.x / 70 + 1)) - p.y; },
                 [](sPoint p) { return mix(meadow, scaled(meadow, 0.8f), clamp01((p.y - 400) / 200)); });
    return canvas;
}

cCanvas drawBlock()
{
    cCanvas canvas(96, 28);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {48, 14}, 46, 12, 3);
        },
        [](sPoint p) { return mix(scaled(sand, 1.1f), scaled(sand, 0.75f), clamp01((p.y - 2) / 24)); });
    canvas.paint(
        [](sPoint p) {
            return std::fabs(roundedBoxDistance(p, {48, 14}, 46, 12, 3)) - 1;
        },
        [](sPoint) { return scaled(sand, 0.55f); });
    return canvas;
}

cCanvas drawSheet()
{
    cCanvas canvas(88, 104);
    canvas.paint([](sPoint p) { return roundedBoxDistance(p, {44, 54}, 40, 46, 4); }, [](sPoint) { return paper; });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {44, 18}, 40, 10, 4);
        },
        [](sPoint) {
            return sColour{0.75f, 0.25f, 0.22f, 1};
        });
    for (int row = 0; row < 4; ++row)
        canvas.paint(
            [row](sPoint p) {
                const float y = 44 + 14 * static_cast<float>(row);
                return segmentDistance(p, {14, y}, {74, y}) - 1.2f;
            },
            [](sPoint) { return scaled(stone, 0.8f); });
    return canvas;
}

cCanvas drawCalendarDisc()
{
    cCanvas canvas(168, 168);
    const sPoint c = {84, 84};
    canvas.paint([&](sPoint p) { return disc(p, c, 80); }, [](sPoint) { return scaled(stone, 0.8f); });
    canvas.paint([&](sPoint p) { return disc(p, c, 70); }, [](sPoint) { return stone; });
    for (int k = 0; k < 12; ++k)
    {
        const float a = 6.2831855f * static_cast<float>(k) / 12;
        const sPoint q = {c.x + 58 * std::cos(a), c.y + 58 * std::sin(a)};
        canvas.paint([&](sPoint p) { return disc(p, q, 6); }, [](sPoint) { return gold; });
    }
    canvas.paint([&](sPoint p) { return disc(p, c, 22); }, [](sPoint) { return scaled(gold, 0.9f); });
    return canvas;
}

cCanvas drawIdol(int colourNumber)
{
    const sColour colour = itemColour(colourNumber);
    const std::vector<sPoint> gem = itemShape(colourNumber, 20, {32, 50});
    cCanvas canvas(64, 88);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 76}, 24, 8, 3);
        },
        [](sPoint) { return scaled(stone, 0.7f); });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 48}, 16, 24, 8);
        },
        [](sPoint p) { return mix(scaled(stone, 1.2f), stone, clamp01((p.y - 24) / 48)); });
    canvas.paint([](sPoint p) { return disc(p, {32, 22}, 14); }, [](sPoint) { return scaled(stone, 1.15f); });
    canvas.paint([&](sPoint p) { return polygonDistance(gem, p); }, [&](sPoint) { return colour; });
    canvas.paint(
        [&](sPoint p) {
            return std::max(disc(p, {29, 47}, 2.5f), polygonDistance(gem, p));
        },
        [](sPoint) {
            return sColour{1, 1, 1, 0.8f};
        });
    for (const float dx : {-5.0f, 5.0f})
        canvas.paint([dx](sPoint p) { return disc(p, {32 + dx, 21}, 2.2f); }, [](sPoint) { return dark; });
    return canvas;
}

cCanvas drawShadow()
{
    cCanvas canvas(72, 20);
    canvas.paint(
        [](sPoint p) {
            const float dx = (p.x - 36) / 34;
            const float dy = (p.y - 10) / 8;
            return (std::sqrt(dx * dx + dy * dy) - 1) * 8;
        },
        [](sPoint) {
            return sColour{0, 0, 0, 0.45f};
        });
    return canvas;
}

cCanvas drawMedalStrip(const sColour& colour)
{
    cCanvas canvas(256, 64);
    for (int frame = 0; frame < 4; ++frame)
    {
        const sPoint c = {64.0f * static_cast<float>(frame) + 32, 32};
        canvas.paint([&](sPoint p) { return disc(p, c, 29); }, [](sPoint) { return gold; });
        canvas.paint([&](sPoint p) { return disc(p, c, 23); }, [&](sPoint) { return colour; });
        const float x = c.x - 18 + 12 * static_cast<float>(frame);
        canvas.paint(
            [&](sPoint p) {
                return std::max(segmentDistance(p, {x - 6, c.y + 20}, {x + 6, c.y - 20}) - 2.5f, disc(p, c, 23));
            },
            [](sPoint) {
                return sColour{1, 1, 1, 0.7f};
            });
    }
    return canvas;
}

cCanvas drawFrame()
{
    cCanvas canvas(64, 64);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 32}, 30, 30, 10);
        },
        [](sPoint) {
            return sColour{0.12f, 0.10f, 0.20f, 0.92f};
        });
    canvas.paint(
        [](sPoint p) {
            return std::fabs(roundedBoxDistance(p, {32, 32}, 29, 29, 10)) - 1.5f;
        },
        [](sPoint) { return gold; });
    return canvas;
}

// The speech box's tail: a wedge of the frame's face pointing right, rimmed in gold on its two outer edges; its
// left end lies over the box's own rim, so box and tail read as one outline.
cCanvas drawSpeechTail()
{
    cCanvas canvas(24, 24);
    const std::vector<sPoint> wedge = {{0, 4}, {23, 12}, {0, 20}};
    canvas.paint([&](sPoint p) { return polygonDistance(wedge, p); },
                 [](sPoint) {
                     return sColour{0.12f, 0.10f, 0.20f, 1};
                 });
    canvas.paint(
        [](sPoint p) {
            return std::min(segmentDistance(p, {3, 5}, {23, 12}), segmentDistance(p, {23, 12}, {3, 19})) - 1.5f;
        },
        [](sPoint) { return gold; });
    return canvas;
}

// A house's build button: the plain green button with a white hammer on its left, handle and head. The badge is
// drawn at half this size with the house's name centred 12 pixels right of its middle, so the hammer keeps to the
// left quarter (x 12 to 45 here) and the longest name ("Tower 6") stands clear of it.
cCanvas drawBuildButton()
{
    cCanvas canvas = drawPlainButton();
    canvas.paint(
        [](sPoint p) {
            return std::min(segmentDistance(p, {15.2f, 45.8f}, {31, 25.6f}) - 3.25f,
                            segmentDistance(p, {22.4f, 18.4f}, {39.7f, 31.4f}) - 5.4f);
        },
        [](sPoint) { return white; });
    return canvas;
}

// The photo of the finished valley; opened large, it carries a close badge in its top right corner: a dark disc
// with a white cross, since a click on the picture puts it away.
cCanvas drawPhoto(bool closeBadge)
{
    cCanvas canvas(360, 270);
    canvas.paint([](sPoint) { return -1.0f; }, [](sPoint p) { return mix(sky, dusk, clamp01(p.y / 180)); });
    canvas.paint(
        [](sPoint p) {
            return polygonDistance({{90, 200}, {180, 90}, {270, 200}}, p);
        },
        [](sPoint p) { return mix(sand, scaled(sand, 0.7f), clamp01((p.x - 150) / 120)); });
    canvas.paint([](sPoint p) { return 200 - p.y; }, [](sPoint) { return meadow; });
    canvas.paint(
        [](sPoint p) {
            return std::fabs(roundedBoxDistance(p, {180, 135}, 176, 131, 4)) - 4;
        },
        [](sPoint) { return white; });
    if (closeBadge)
    {
        const sPoint centre = {332, 28};
        canvas.paint([&](sPoint p) { return disc(p, centre, 17); }, [](sPoint) { return white; });
        canvas.paint([&](sPoint p) { return disc(p, centre, 15); }, [](sPoint) { return dark; });
        canvas.paint(
            [&](sPoint p) {
                return std::min(segmentDistance(p, {centre.x - 7, centre.y - 7}, {centre.x + 7, centre.y + 7}),
                                segmentDistance(p, {centre.x - 7, centre.y + 7}, {centre.x + 7, centre.y - 7})) -
                       2.2f;
            },
            [](sPoint) { return white; });
    }
    return canvas;
}

bool drawShopScreenTextures(const std::filesystem::path& data)
{
    const std::filesystem::path shop = data / "textures" / "shop";
    std::error_code error;
    std::filesystem::create_directories(shop, error);
    if (error)
        return false;
    bool ok = drawBackdrop().writePng(shop / "backdrop.png");
    ok = drawBlock().writePng(shop / "block.png") && ok;
    ok = drawSheet().writePng(shop / "sheet.png") && ok;
    ok = drawCalendarDisc().writePng(shop / "calendar.png") && ok;
    ok = drawShadow().writePng(shop / "shadow.png") && ok;
    ok = drawFrame().writePng(shop / "frame.png") && ok;
    ok = drawSpeechTail().writePng(shop / "speech_tail.png") && ok;
    ok = drawBuildButton().writePng(shop / "build_button.png") && ok;
    ok = drawPhoto(false).writePng(shop / "photo.png") && ok;
    ok = drawPhoto(true).writePng(shop / "photo_open.png") && ok;
    for (int c = 0; c < itemColourCount; ++c)
    {
        const std::string n = std::to_string(c);
        ok = drawIdol(c).writePng(shop / ("idol" + n + ".png")) && ok;
        ok = drawMedalStrip(itemColour(c)).writePng(shop / ("flight" + n + ".png")) && ok;
    }
    return ok;
}

const cTextureSetRegistration registration("shopscreen", drawShopScreenTextures);

} // namespace
} // namespace texgen
