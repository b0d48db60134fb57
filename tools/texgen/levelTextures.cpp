// The level screen: the four background sets (a night gradient each, a veil shown over the board while paused and
// the finish panel's frame), the progress bar's slot, fill, socket and crystal, the time bar's back and its three medal
// rings, the menu and buy-steps buttons in four looks (the picture-only ones marked with a plus or a cross), the
// count-down's numbers 3, 2, 1 and "Go", the finish panel's sun, star, cup and score plate. Backgrounds go into
// "Game/back/<set>", the rest into "textures/level".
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

const sColour gold = {0.98f, 0.82f, 0.35f, 1};
const sColour silver = {0.82f, 0.86f, 0.92f, 1};
const sColour bronze = {0.86f, 0.56f, 0.32f, 1};
const sColour green = {0.3f, 0.72f, 0.42f, 1};
const sColour greyBlue = {0.42f, 0.5f, 0.64f, 1};
const sColour white = {1, 1, 1, 1};

float boxDistance(sPoint p, float left, float top, float right, float bottom)
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    return roundedBoxDistance(p, {cx, cy}, (right - left) / 2, (bottom - top) / 2, 0);
}

// A night backdrop from the top colour to the bottom one with a soft glow low on the left.
cCanvas drawBack(sColour top, sColour bottom)
{
    constexpr int width = 400, height = 300;
    cCanvas canvas(width, height);
    canvas.paint([&](sPoint p) { return boxDistance(p, -1, -1, width + 1, height + 1); },
                 [&](sPoint p) {
                     const float glow = std::max(0.0f, 1.0f - std::hypot(p.x - 80, p.y - 240) / 260.0f) * 0.25f;
                     const sColour base = mix(top, bottom, p.y / height);
                     return sColour{base.r + glow, base.g + glow, base.b + glow, 1};
                 });
    return canvas;
}

cCanvas drawVeil()
{
    cCanvas canvas(64, 64);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 32}, 31, 31, 8);
        },
        [](sPoint) {
            return sColour{0.02f, 0.02f, 0.08f, 0.55f};
        });
    return canvas;
}

// The nine-slice frame of the finish panel in the set's colour.
cCanvas drawPanel(sColour tint)
{
    cCanvas canvas(96, 96);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {48, 48}, 47, 47, 18);
        },
        [](sPoint) {
            return sColour{0.9f, 0.88f, 0.8f, 1};
        });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {48, 48}, 44, 44, 16);
        },
        [&](sPoint p) { return mix(scaled(tint, 0.7f), scaled(tint, 0.4f), p.y / 96); });
    return canvas;
}

// The progress fill: a gold column, brighter at its middle.
cCanvas drawProgress()
{
    cCanvas canvas(32, 256);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {16, 128}, 15, 127, 10);
        },
        [](sPoint p) { return mix(scaled(gold, 1.1f), scaled(gold, 0.75f), std::fabs(p.x - 16) / 16); });
    return canvas;
}

// The progress bar's slot: a dark, see-through rounded channel with a pale rim, drawn as a nine-slice (16-pixel
// corners) so its round ends keep their shape at the bar's height.
cCanvas drawProgressTrack()
{
    cCanvas canvas(40, 64);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {20, 32}, 19, 31, 14);
        },
        [](sPoint) {
            return sColour{0.85f, 0.85f, 0.9f, 0.55f};
        });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {20, 32}, 17, 29, 12);
        },
        [](sPoint) {
            return sColour{0.05f, 0.06f, 0.14f, 0.75f};
        });
    return canvas;
}

cCanvas drawSocket()
{
    cCanvas canvas(48, 48);
    canvas.paint([](sPoint p) { return std::hypot(p.x - 24, p.y - 24) - 22; },
                 [](sPoint) {
                     return sColour{0.85f, 0.85f, 0.9f, 1};
                 });
    canvas.paint([](sPoint p) { return std::hypot(p.x - 24, p.y - 24) - 18; },
                 [](sPoint) {
                     return sColour{0.1f, 0.12f, 0.22f, 1};
                 });
    return canvas;
}

// The crystal in four frames: a cyan diamond whose highlight sweeps across.
cCanvas drawCrystal()
{
    cCanvas canvas(48 * 4, 48);
    for (int i = 0; i < 4; ++i)
    {
        const sPoint c = {24.0f + 48 * i, 24};
        const std::vector<sPoint> diamond = {{c.x, c.y - 20}, {c.x + 16, c.y}, {c.x, c.y + 20}, {c.x - 16, c.y}};
        canvas.paint([&](sPoint p) { return polygonDistance(diamond, p); },
                     [&](sPoint p) {
                         const float shine = std::max(0.0f, 1.0f - std::fabs(p.x - (c.x - 12 + 8.0f * i)) / 6.0f);
                         return mix(sColour{0.35f, 0.85f, 0.95f, 1}, white, shine * 0.8f);
                     });
    }
    return canvas;
}

cCanvas drawTimeBack()
{
    cCanvas canvas(128, 128);
    canvas.paint([](sPoint p) { return std::hypot(p.x - 64, p.y - 64) - 63; },
                 [](sPoint) {
                     return sColour{0.85f, 0.85f, 0.9f, 1};
                 });
    canvas.paint([](sPoint p) { return std::hypot(p.x - 64, p.y - 64) - 60; },
                 [](sPoint p) {
                     return mix(sColour{0.16f, 0.18f, 0.34f, 1}, sColour{0.08f, 0.08f, 0.2f, 1}, p.y / 128);
                 });
    return canvas;
}

// A ring of the medal colour: the radial gauge draws its filled share of it.
cCanvas drawRing(sColour colour)
{
    cCanvas canvas(128, 128);
    canvas.paint([](sPoint p) { return std::fabs(std::hypot(p.x - 64, p.y - 64) - 54) - 8; },
                 [&](sPoint p) { return mix(scaled(colour, 1.1f), scaled(colour, 0.8f), p.y / 128); });
    return canvas;
}

// What a picture-only button carries on its face so that it never shows blank.
enum class eMark
{
    none,
    plus,  // more moves
    cross, // close without buying
};

// A button width x 44 in four looks (normal, hover, pressed, disabled), the mark on each face.
cCanvas drawButton(sColour face, int width = 120, eMark mark = eMark::none)
{
    constexpr int height = 44;
    cCanvas canvas(width * 4, height);
    const std::array<sColour, 4> faces = {{face, scaled(face, 1.15f), scaled(face, 0.8f), {0.45f, 0.45f, 0.48f, 1}}};
    for (int i = 0; i < 4; ++i)
    {
        const float drop = i == 2 ? 1.5f : 0.0f;
        const sPoint c = {width / 2.0f + static_cast<float>(width * i), height / 2.0f + drop};
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, width / 2.0f - 1, height / 2.0f - 2, 14); },
                     [](sPoint) {
                         return sColour{0.95f, 0.95f, 0.97f, 1};
                     });
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, width / 2.0f - 4, height / 2.0f - 5, 11); },
                     [&](sPoint p) { return mix(scaled(faces[i], 1.1f), scaled(faces[i], 0.85f), p.y / height); });
        if (mark == eMark::none)
            continue;
        // A thick white mark with a dark rim, greyed on the disabled face.
        const float reach = 10, half = 3.5f;
        auto arm = [&](sPoint p) {
            const sPoint q = {p.x - c.x, p.y - c.y};
            if (mark == eMark::plus)
                return std::min(segmentDistance(q, {-reach, 0}, {reach, 0}),
                                segmentDistance(q, {0, -reach}, {0, reach}));
            const float r = reach * 0.75f;
            return std::min(segmentDistance(q, {-r, -r}, {r, r}), segmentDistance(q, {-r, r}, {r, -r}));
        };
        const sColour ink = i == 3 ? sColour{0.78f, 0.78f, 0.8f, 1} : white;
        canvas.paint([&](sPoint p) { return arm(p) - half - 1.5f; },
                     [](sPoint) {
                         return sColour{0.05f, 0.12f, 0.1f, 0.55f};
                     });
        canvas.paint([&](sPoint p) { return arm(p) - half; }, [&](sPoint) { return ink; });
    }
    return canvas;
}

// Seven segments (a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle) in a cell.
float segments(sPoint p, sPoint c, float w, float h, const char* on)
{
    const sPoint tl = {c.x - w, c.y - h}, tr = {c.x + w, c.y - h}, ml = {c.x - w, c.y}, mr = {c.x + w, c.y};
    const sPoint bl = {c.x - w, c.y + h}, br = {c.x + w, c.y + h};
    float d = 1e9f;
    for (const char* s = on; *s != 0; ++s)
    {
        switch (*s)
        {
        case 'a':
            d = std::min(d, segmentDistance(p, tl, tr));
            break;
        case 'b':
            d = std::min(d, segmentDistance(p, tr, mr));
            break;
        case 'c':
            d = std::min(d, segmentDistance(p, mr, br));
            break;
        case 'd':
            d = std::min(d, segmentDistance(p, bl, br));
            break;
        case 'e':
            d = std::min(d, segmentDistance(p, ml, bl));
            break;
        case 'f':
            d = std::min(d, segmentDistance(p, tl, ml));
            break;
        case 'g':
            d = std::min(d, segmentDistance(p, ml, mr));
            break;
        default:
            break;
        }
    }
    return d;
}

// The count-down: "3", "2", "1" and "Go" in gold with a dark outline, one 128-pixel frame each. The digits stand
// upright, taller than wide (the "1", drawn with the right-hand strokes, stands in the middle); the "G" has its inner
// bar and the "o" is a small ring on the G's line, each leaving its counter open between the strokes, so the word
// reads as a word.
cCanvas drawCounter()
{
    constexpr int size = 128;
    cCanvas canvas(size * 4, size);
    struct sGlyph
    {
        sPoint centre;
        float halfWidth, halfHeight;
        const char* on;
    };
    const std::array<std::vector<sGlyph>, 4> frames = {{
        {{{64, 64}, 24, 36, "abcdg"}},
        {{{64, 64}, 24, 36, "abdeg"}},
        {{{40, 64}, 24, 36, "bc"}},
        {{{36, 64}, 20, 30, "acdef"}, {{97, 62}, 17, 32, "cdeg"}},
    }};
    for (int i = 0; i < 4; ++i)
        for (const sGlyph& glyph : frames[i])
        {
            const sPoint c = {glyph.centre.x + static_cast<float>(size * i), glyph.centre.y};
            const float w = glyph.halfWidth, h = glyph.halfHeight;
            const char* on = glyph.on;
            // The G's inner bar: from the middle of its right side halfway in.
            const bool letterG = i == 3 && glyph.centre.x < 64;
            const auto shape = [&](sPoint p) {
                float d = segments(p, c, w, h, on);
                if (letterG)
                    d = std::min(d, segmentDistance(p, {c.x, c.y}, {c.x + w, c.y}));
                return d;
            };
            canvas.paint([&](sPoint p) { return shape(p) - 11; }, [](sPoint) { return sColour{0.1f, 0.08f, 0.2f, 1}; });
            canvas.paint([&](sPoint p) { return shape(p) - 7; },
                         [&](sPoint p) { return mix(scaled(gold, 1.15f), scaled(gold, 0.8f), (p.y - c.y + 48) / 96); });
        }
    return canvas;
}

cCanvas drawSun()
{
    cCanvas canvas(128, 128);
    const std::vector<sPoint> rays = star(12, 62, 44, {64, 64});
    canvas.paint([&](sPoint p) { return polygonDistance(rays, p); }, [](sPoint) { return scaled(gold, 0.95f); });
    canvas.paint([](sPoint p) { return std::hypot(p.x - 64, p.y - 64) - 38; },
                 [](sPoint p) { return mix(scaled(gold, 1.2f), scaled(gold, 0.85f), p.y / 128); });
    return canvas;
}

cCanvas drawStar()
{
    cCanvas canvas(64, 64);
    const std::vector<sPoint> shape = star(5, 30, 13, {32, 33});
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p); },
                 [](sPoint p) { return mix(scaled(gold, 1.2f), scaled(gold, 0.8f), p.y / 64); });
    return canvas;
}

// The score's mark on the finish panel: a gold cup with two handles on a stem and foot, so the score does not
// wear the stars' mark.
cCanvas drawCup()
{
    cCanvas canvas(64, 64);
    std::vector<sPoint> bowl = {{12, 8}, {52, 8}};
    for (int i = 0; i <= 16; ++i)
    {
        const float a = 3.14159265f * static_cast<float>(i) / 16;
        bowl.push_back({32 + 20 * std::cos(a), 22 + 16 * std::sin(a)});
    }
    const auto face = [](sPoint p) { return mix(scaled(gold, 1.2f), scaled(gold, 0.8f), p.y / 64); };
    for (const float side : {-1.0f, 1.0f})
        canvas.paint(
            [side](sPoint p) {
                const sPoint c = {32 + side * 19, 20};
                const float ring = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - 8) - 2.5f;
                return side * (p.x - c.x) < 0 ? std::max(ring, 1.0f) : ring;
            },
            face);
    canvas.paint([&](sPoint p) { return polygonDistance(bowl, p); }, face);
    canvas.paint([](sPoint p) { return roundedBoxDistance(p, {32, 45}, 4, 8, 1); }, face);
    canvas.paint([](sPoint p) { return roundedBoxDistance(p, {32, 55}, 14, 4, 3); }, face);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {24, 17}, 2.5f, 6, 2.5f);
        },
        [](sPoint) {
            return sColour{1, 1, 0.92f, 0.7f};
        });
    return canvas;
}

cCanvas drawScoreBack()
{
    cCanvas canvas(128, 32);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {64, 16}, 63, 15, 14);
        },
        [](sPoint) {
            return sColour{0.05f, 0.05f, 0.15f, 0.7f};
        });
    return canvas;
}

bool drawLevelTextures(const std::filesystem::path& data)
{
    std::error_code error;
    const std::filesystem::path folder = data / "textures" / "level";
    std::filesystem::create_directories(folder, error);
    struct sSet
    {
        const char* name;
        sColour top, bottom;
    };
    // Green, yellow, violet and blue nights.
    const std::array<sSet, 4> sets = {{{"back_green", {0.05f, 0.16f, 0.2f, 1}, {0.1f, 0.3f, 0.26f, 1}},
                                       {"back_yellow", {0.12f, 0.1f, 0.22f, 1}, {0.34f, 0.26f, 0.18f, 1}},
                                       {"back_violet", {0.1f, 0.06f, 0.24f, 1}, {0.3f, 0.14f, 0.4f, 1}},
                                       {"back_blue", {0.04f, 0.07f, 0.2f, 1}, {0.12f, 0.22f, 0.44f, 1}}}};
    bool ok = true;
    for (const sSet& set : sets)
    {
        const std::filesystem::path back = data / "Game" / "back" / set.name;
        std::filesystem::create_directories(back, error);
        ok = drawBack(set.top, set.bottom).writePng(back / "back.png") && ok;
        ok = drawVeil().writePng(back / "veil.png") && ok;
        ok = drawPanel(set.bottom).writePng(back / "panel.png") && ok;
    }
    ok = drawProgress().writePng(folder / "progress.png") && ok;
    ok = drawProgressTrack().writePng(folder / "progress_track.png") && ok;
    ok = drawSocket().writePng(folder / "socket.png") && ok;
    ok = drawCrystal().writePng(folder / "crystal.png") && ok;
    ok = drawTimeBack().writePng(folder / "timebar.png") && ok;
    ok = drawRing(gold).writePng(folder / "ring_gold.png") && ok;
    ok = drawRing(silver).writePng(folder / "ring_silver.png") && ok;
    ok = drawRing(bronze).writePng(folder / "ring_bronze.png") && ok;
    ok = drawButton(greyBlue, 88).writePng(folder / "menu_button.png") && ok;
    ok = drawButton(green, 88, eMark::plus).writePng(folder / "buy_button.png") && ok;
    ok = drawButton(green, 120, eMark::plus).writePng(folder / "buy_yes_button.png") && ok;
    ok = drawButton(greyBlue, 120, eMark::cross).writePng(folder / "buy_back_button.png") && ok;
    ok = drawCounter().writePng(folder / "counter.png") && ok;
    ok = drawSun().writePng(folder / "sun.png") && ok;
    ok = drawStar().writePng(folder / "star.png") && ok;
    ok = drawCup().writePng(folder / "cup.png") && ok;
    ok = drawScoreBack().writePng(folder / "score_back.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("level", drawLevelTextures);

} // namespace
} // namespace texgen
