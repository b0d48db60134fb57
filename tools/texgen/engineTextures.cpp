// The engine's own textures: gems of six colours, the board cell (both also packed, trimmed of their transparent
// margins, into the "board" atlas), a button (alone, with its four looks side by side, and in the grey-blue of
// secondary actions), the background, the logo and the widgets (a check box with its tick, a progress bar's frame
// and fill, a round dial, a slider's track and knob, a nine-slice dialog panel).
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace texgen
{

namespace
{

constexpr int plainButtonWidth = 192, plainButtonHeight = 64;

// The colours of a plain button: its rim and its face at the top and the bottom.
struct sButtonColours
{
    sColour rim, top, bottom;
};
// Green for a screen's main action, a calm grey-blue for the others.
constexpr sButtonColours mainButton = {{0.1f, 0.25f, 0.1f, 1}, {0.45f, 0.85f, 0.35f, 1}, {0.15f, 0.5f, 0.12f, 1}};
constexpr sButtonColours secondaryButton = {
    {0.12f, 0.15f, 0.22f, 1}, {0.58f, 0.66f, 0.8f, 1}, {0.28f, 0.35f, 0.49f, 1}};

// One look of a plain button, painted with its left edge at originX: a dark rim, a face darkening downwards and a
// soft gloss on its upper half. Look 0 is the normal one; 1 (hover) is brighter, 2 (pressed) a little darker and
// 1.5 px lower, 3 (disabled) greyed and flat, without the gloss.
void paintPlainButton(cCanvas& canvas, float originX, int look, const sButtonColours& colours = mainButton)
{
    const bool disabled = look == 3;
    const float drop = look == 2 ? 1.5f : 0.0f;
    const float light = look == 1 ? 1.15f : look == 2 ? 0.85f : 1.0f;
    const sColour rim = disabled ? sColour{0.24f, 0.25f, 0.27f, 1} : colours.rim;
    const sColour top = colours.top, bottom = colours.bottom;
    const sPoint centre = {originX + 96.0f, 32.0f + drop};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 95, 31, 16); }, [&](sPoint) { return rim; });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 92, 28, 13); },
                 [&](sPoint p) {
                     if (disabled)
                         return sColour{0.45f, 0.46f, 0.49f, 1};
                     const sColour face = mix(top, bottom, (p.y - drop) / 64.0f);
                     return light == 1.0f ? face : scaled(face, light);
                 });
    if (disabled)
        return;
    canvas.paint(
        [&](sPoint p) {
            return roundedBoxDistance(p, {centre.x, 18 + drop}, 84, 10, 9);
        },
        [](sPoint) {
            return sColour{1, 1, 1, 0.25f};
        });
}

} // namespace

cCanvas drawPlainButton()
{
    cCanvas canvas(plainButtonWidth, plainButtonHeight);
    paintPlainButton(canvas, 0.0f, 0);
    return canvas;
}

cCanvas drawSecondaryButton()
{
    cCanvas canvas(plainButtonWidth, plainButtonHeight);
    paintPlainButton(canvas, 0.0f, 0, secondaryButton);
    return canvas;
}

namespace
{

// The plain button's four looks side by side, as an animated button reads them (frames 0 to 3): normal (the plain
// button's pixels), hover, pressed and disabled.
cCanvas drawPlainButtonLooks()
{
    cCanvas canvas(plainButtonWidth * 4, plainButtonHeight);
    for (int look = 0; look < 4; ++look)
        paintPlainButton(canvas, static_cast<float>(plainButtonWidth * look), look);
    return canvas;
}

// A gem: the shape filled with its colour, lit from the top left, a darker rim and a soft highlight.
cCanvas drawGem(const std::vector<sPoint>& shape, sColour base)
{
    cCanvas canvas(64, 64);
    const auto inside = [&](sPoint p) { return polygonDistance(shape, p); };
    canvas.paint(inside, [&](sPoint) { return scaled(base, 0.55f); });
    canvas.paint([&](sPoint p) { return inside(p) + 3.0f; },
                 [&](sPoint p) {
                     const float light = clamp01(1.1f - (p.x + p.y) / 110.0f);
                     return mix(scaled(base, 0.8f), scaled(base, 1.35f), light);
                 });
    canvas.paint([](sPoint p) { return std::hypot((p.x - 24.0f) / 1.6f, p.y - 20.0f) - 5.0f; },
                 [](sPoint) {
                     return sColour{1, 1, 1, 0.55f};
                 });
    return canvas;
}

cCanvas drawCell()
{
    cCanvas canvas(64, 64);
    const sPoint centre = {32, 32};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 31, 31, 8); },
                 [](sPoint) {
                     return sColour{0.55f, 0.65f, 0.85f, 0.55f};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 29, 29, 6); },
                 [](sPoint p) {
                     return mix(sColour{0.12f, 0.16f, 0.32f, 0.7f}, sColour{0.2f, 0.26f, 0.45f, 0.7f}, p.y / 64.0f);
                 });
    return canvas;
}

// The selection cursor: a bright rounded ring with a warm soft glow on both sides, clear in the middle so the
// selected piece shows through.
cCanvas drawCursor()
{
    cCanvas canvas(72, 72);
    const sPoint centre = {36, 36};
    const auto ring = [&](sPoint p) { return std::abs(roundedBoxDistance(p, centre, 31, 31, 10)); };
    canvas.paint([&](sPoint p) { return ring(p) - 4.5f; },
                 [&](sPoint p) {
                     return sColour{1.0f, 0.88f, 0.5f, 0.4f * clamp01(1.0f - ring(p) / 4.5f) + 0.1f};
                 });
    canvas.paint([&](sPoint p) { return ring(p) - 1.75f; }, [](sPoint) { return sColour{1.0f, 0.97f, 0.82f, 1}; });
    return canvas;
}

// The secondary button with a white cross in its middle: the answer "no" where a button carries no text.
cCanvas drawNoButton()
{
    cCanvas canvas = drawSecondaryButton();
    canvas.paint(
        [&](sPoint p) {
            return std::min(segmentDistance(p, {84, 20}, {108, 44}), segmentDistance(p, {108, 20}, {84, 44})) - 3.5f;
        },
        [](sPoint) {
            return sColour{1, 1, 1, 1};
        });
    return canvas;
}

cCanvas drawBackground()
{
    cCanvas canvas(800, 600);
    canvas.paint([](sPoint) { return -1.0f; },
                 [](sPoint p) {
                     const sColour top = {0.08f, 0.1f, 0.3f, 1}, bottom = {0.3f, 0.12f, 0.38f, 1};
                     sColour c = mix(top, bottom, p.y / 600.0f);
                     // A soft darkening towards the corners.
                     const float d = std::hypot((p.x - 400.0f) / 400.0f, (p.y - 300.0f) / 300.0f);
                     return scaled(c, 1.0f - 0.35f * clamp01(d - 0.4f));
                 });
    return canvas;
}

// The logo: a large hexagonal gem inside a ring of six small ones.
cCanvas drawLogo()
{
    cCanvas canvas(256, 256);
    const sPoint centre = {128, 128};
    canvas.paint([&](sPoint p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - 100.0f) - 6.0f; },
                 [](sPoint) {
                     return sColour{0.95f, 0.8f, 0.3f, 1};
                 });
    const std::array<sColour, 6> colours = {{{0.9f, 0.2f, 0.2f, 1},
                                             {0.95f, 0.55f, 0.15f, 1},
                                             {0.95f, 0.9f, 0.2f, 1},
                                             {0.25f, 0.8f, 0.3f, 1},
                                             {0.2f, 0.45f, 0.95f, 1},
                                             {0.65f, 0.3f, 0.9f, 1}}};
    for (int i = 0; i < 6; ++i)
    {
        const float angle = -1.5707963f + 1.0471976f * static_cast<float>(i);
        const sPoint at = {centre.x + 100.0f * std::cos(angle), centre.y + 100.0f * std::sin(angle)};
        const auto shape = regularPolygon(4, 18.0f, 0.0f, at);
        canvas.paint([&](sPoint p) { return polygonDistance(shape, p); },
                     [&](sPoint p) { return mix(colours[i], scaled(colours[i], 0.6f), (p.y - at.y + 18.0f) / 36.0f); });
    }
    const auto hexagon = regularPolygon(6, 62.0f, 0.5235988f, centre);
    canvas.paint([&](sPoint p) { return polygonDistance(hexagon, p); },
                 [](sPoint) {
                     return sColour{0.15f, 0.45f, 0.75f, 1};
                 });
    const auto facet = regularPolygon(6, 34.0f, 0.5235988f, centre);
    canvas.paint([&](sPoint p) { return polygonDistance(facet, p); },
                 [](sPoint p) {
                     return mix(sColour{0.55f, 0.85f, 1, 1}, sColour{0.25f, 0.6f, 0.9f, 1}, (p.y - 94.0f) / 68.0f);
                 });
    return canvas;
}

// The check box: four 64 x 64 frames side by side, for the normal, hover, pressed and disabled states.
cCanvas drawCheckBox()
{
    cCanvas canvas(256, 64);
    const std::array<sColour, 4> faces = {
        {{0.75f, 0.8f, 0.9f, 1}, {0.88f, 0.92f, 1.0f, 1}, {0.55f, 0.6f, 0.75f, 1}, {0.45f, 0.45f, 0.45f, 1}}};
    for (int i = 0; i < 4; ++i)
    {
        const sPoint centre = {32.0f + 64.0f * static_cast<float>(i), 32};
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 30, 30, 8); },
                     [](sPoint) {
                         return sColour{0.12f, 0.14f, 0.22f, 1};
                     });
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 25, 25, 5); },
                     [&](sPoint p) { return mix(faces[i], scaled(faces[i], 0.85f), (p.y - 7.0f) / 50.0f); });
    }
    return canvas;
}

// The tick: a bold check mark whose stroke covers the picture's centre.
cCanvas drawTick()
{
    cCanvas canvas(64, 64);
    const sPoint a = {12, 32}, knee = {26, 46}, b = {52, 16};
    const auto stroke = [&](sPoint p) { return std::min(segmentDistance(p, a, knee), segmentDistance(p, knee, b)); };
    canvas.paint([&](sPoint p) { return stroke(p) - 8.0f; }, [](sPoint) { return sColour{0.05f, 0.25f, 0.08f, 1}; });
    canvas.paint([&](sPoint p) { return stroke(p) - 6.0f; }, [](sPoint) { return sColour{0.2f, 0.85f, 0.3f, 1}; });
    return canvas;
}

// The frame a progress bar's fill sits in: a dark rounded groove.
cCanvas drawProgressFrame()
{
    cCanvas canvas(256, 32);
    const sPoint centre = {128, 16};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 127, 15, 8); },
                 [](sPoint) {
                     return sColour{0.55f, 0.6f, 0.75f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 124, 12, 6); },
                 [](sPoint) {
                     return sColour{0.12f, 0.12f, 0.18f, 1};
                 });
    return canvas;
}

// A progress bar's fill: orange to yellow along the bar, lighter at the top.
cCanvas drawProgressFill()
{
    cCanvas canvas(256, 32);
    canvas.paint(
        [](sPoint) { return -1.0f; },
        [](sPoint p) {
            const sColour c = mix(sColour{0.95f, 0.45f, 0.05f, 1}, sColour{0.98f, 0.75f, 0.1f, 1}, p.x / 256.0f);
            return scaled(c, 1.15f - 0.3f * p.y / 32.0f);
        });
    return canvas;
}

// A round dial for radial progress: a blue disc with a lighter rim.
cCanvas drawDial()
{
    cCanvas canvas(128, 128);
    const sPoint centre = {64, 64};
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 63.0f; },
                 [](sPoint) {
                     return sColour{0.6f, 0.8f, 1.0f, 1};
                 });
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) - 58.0f; },
                 [](sPoint) {
                     return sColour{0.2f, 0.5f, 0.95f, 1};
                 });
    return canvas;
}

// A slider's track: a thin grey groove.
cCanvas drawSliderTrack()
{
    cCanvas canvas(256, 16);
    const sPoint centre = {128, 8};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 127, 7, 7); },
                 [](sPoint) {
                     return sColour{0.3f, 0.3f, 0.36f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 124, 4, 4); },
                 [](sPoint) {
                     return sColour{0.18f, 0.18f, 0.22f, 1};
                 });
    return canvas;
}

// A slider's knob: a light rounded block.
cCanvas drawSliderKnob()
{
    cCanvas canvas(32, 48);
    const sPoint centre = {16, 24};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 15, 23, 7); },
                 [](sPoint) {
                     return sColour{0.2f, 0.25f, 0.45f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 12, 20, 5); },
                 [](sPoint p) {
                     return mix(sColour{0.95f, 0.95f, 1.0f, 1}, sColour{0.75f, 0.8f, 0.95f, 1}, p.y / 48.0f);
                 });
    return canvas;
}

// A dialog panel cut as nine slices of 16 pixels at each side: a rounded light rim, a dark blue inside that stays
// plain from 16 pixels inwards, so the middle and the edges stretch or tile without seams.
cCanvas drawPanel()
{
    cCanvas canvas(64, 64);
    const sPoint centre = {32, 32};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 31.5f, 31.5f, 12); },
                 [](sPoint) {
                     return sColour{0.8f, 0.75f, 0.55f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 27.5f, 27.5f, 9); },
                 [](sPoint) {
                     return sColour{0.1f, 0.14f, 0.32f, 1};
                 });
    return canvas;
}

// The board atlas: the cell and the cursor the board shows, after the given gems (the end-to-end screens' sprites).
bool writeBoardAtlas(const std::filesystem::path& textures, std::vector<sAtlasEntry> entries)
{
    const cCanvas cell = drawCell();
    const cCanvas cursor = drawCursor();
    entries.push_back({"cell", &cell});
    entries.push_back({"cursor", &cursor});
    return writeAtlas(textures, "board", entries);
}

// The gems only the end-to-end screens draw, as pictures of their own and as frames of the board atlas, which the
// test data folder lays over the game's.
bool drawGemTextures(const std::filesystem::path& data)
{
    const std::filesystem::path textures = data / "textures";
    const sPoint c = {32, 32};
    struct sGem
    {
        const char* name;
        std::vector<sPoint> shape;
        sColour colour;
    };
    const sGem gems[] = {
        {"gem_red", regularPolygon(32, 26.0f, 0.0f, c), {0.85f, 0.15f, 0.15f, 1}},
        {"gem_orange", regularPolygon(4, 29.0f, 0.7853982f, c), {0.95f, 0.5f, 0.1f, 1}},
        {"gem_yellow", star(5, 30.0f, 15.0f, {32, 34}), {0.95f, 0.85f, 0.15f, 1}},
        {"gem_green", regularPolygon(6, 28.0f, 0.0f, c), {0.2f, 0.75f, 0.25f, 1}},
        {"gem_blue", regularPolygon(4, 31.0f, 0.0f, c), {0.2f, 0.4f, 0.95f, 1}},
        {"gem_purple", regularPolygon(3, 30.0f, -1.5707963f, {32, 36}), {0.6f, 0.25f, 0.85f, 1}},
    };
    bool ok = true;
    std::vector<cCanvas> gemPictures;
    for (const sGem& gem : gems)
    {
        gemPictures.push_back(drawGem(gem.shape, gem.colour));
        ok = gemPictures.back().writePng(textures / (std::string(gem.name) + ".png")) && ok;
    }
    std::vector<sAtlasEntry> board;
    for (std::size_t i = 0; i < std::size(gems); ++i)
        board.push_back({gems[i].name, &gemPictures[i]});
    return writeBoardAtlas(textures, board) && ok;
}

bool drawEngineTextures(const std::filesystem::path& data)
{
    const std::filesystem::path textures = data / "textures";
    bool ok = drawCell().writePng(textures / "cell.png");
    ok = writeBoardAtlas(textures, {}) && ok;
    ok = drawPlainButton().writePng(textures / "button.png") && ok;
    ok = drawPlainButtonLooks().writePng(textures / "button_looks.png") && ok;
    ok = drawSecondaryButton().writePng(textures / "button_secondary.png") && ok;
    ok = drawNoButton().writePng(textures / "button_no.png") && ok;
    ok = drawBackground().writePng(textures / "background.png") && ok;
    ok = drawLogo().writePng(textures / "logo.png") && ok;
    ok = drawCheckBox().writePng(textures / "check.png") && ok;
    ok = drawTick().writePng(textures / "tick.png") && ok;
    ok = drawProgressFrame().writePng(textures / "progress_frame.png") && ok;
    ok = drawProgressFill().writePng(textures / "progress_fill.png") && ok;
    ok = drawDial().writePng(textures / "dial.png") && ok;
    ok = drawSliderTrack().writePng(textures / "slider_track.png") && ok;
    ok = drawSliderKnob().writePng(textures / "slider_knob.png") && ok;
    ok = drawPanel().writePng(textures / "panel.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("engine", drawEngineTextures);
const cTextureSetRegistration gemsRegistration("gems", drawGemTextures, eSetFolder::tests);

} // namespace
} // namespace texgen
