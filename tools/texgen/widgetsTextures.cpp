// The reusable level-screen widgets: the scrollable list's window, its up and down arrows, its scroll bar's track and
// knob, a list row in its four looks, a tag badge, and a secondary (link) button in its four looks. Written into
// "textures/widgets".
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <array>
#include <cmath>
#include <filesystem>

namespace texgen
{
namespace
{

const sColour gold = {0.98f, 0.82f, 0.35f, 1};
const sColour rim = {0.75f, 0.8f, 0.92f, 1};

// The list's window: a dark, nearly opaque pane with a thin dim rim. Every texel is opaque enough to mark the
// stencil, so the window clips its rows along its rectangle.
cCanvas drawWindow()
{
    cCanvas canvas(64, 64);
    canvas.paint([](sPoint) { return -1.0f; }, [](sPoint) { return sColour{0.3f, 0.34f, 0.5f, 0.95f}; });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 32}, 30, 30, 0);
        },
        [](sPoint p) {
            return mix(sColour{0.07f, 0.09f, 0.22f, 0.92f}, sColour{0.1f, 0.12f, 0.28f, 0.92f}, p.y / 64.0f);
        });
    return canvas;
}

// An arrow that shows rows lie beyond the window: a gold chevron, pointing up or down.
cCanvas drawArrow(bool up)
{
    cCanvas canvas(32, 20);
    const std::vector<sPoint> shape =
        up ? std::vector<sPoint>{{16, 2}, {30, 18}, {2, 18}} : std::vector<sPoint>{{2, 2}, {30, 2}, {16, 18}};
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p) - 0.5f; }, [](sPoint) { return scaled(gold, 0.6f); });
    canvas.paint([&](sPoint p) { return polygonDistance(shape, p) + 1.5f; },
                 [](sPoint p) { return mix(scaled(gold, 1.15f), gold, p.y / 20.0f); });
    return canvas;
}

// The scroll bar's track: a narrow dark groove, standing.
cCanvas drawTrack()
{
    cCanvas canvas(16, 128);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {8, 64}, 7, 63, 6);
        },
        [](sPoint) {
            return sColour{0.3f, 0.32f, 0.42f, 1};
        });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {8, 64}, 4, 60, 4);
        },
        [](sPoint) {
            return sColour{0.14f, 0.15f, 0.22f, 1};
        });
    return canvas;
}

// The scroll bar's knob: a light rounded block, lit from the top left.
cCanvas drawKnob()
{
    cCanvas canvas(16, 40);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {8, 20}, 7.5f, 19.5f, 6);
        },
        [](sPoint) {
            return sColour{0.2f, 0.25f, 0.45f, 1};
        });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {8, 20}, 5.5f, 17.5f, 4);
        },
        [](sPoint p) {
            return mix(sColour{0.95f, 0.95f, 1, 1}, sColour{0.72f, 0.78f, 0.92f, 1}, (p.x + p.y) / 48.0f);
        });
    return canvas;
}

// A face in four looks side by side (normal, hover, pressed, disabled), each width x height: a rounded calm
// grey-blue block with a light rim, lighter at the top; hover brighter, pressed darker and 2 pixels lower,
// disabled greyed and flat.
cCanvas drawFaces(int width, int height, float radius)
{
    cCanvas canvas(width * 4, height);
    const std::array<sColour, 4> faces = {
        {{0.42f, 0.55f, 0.72f, 1}, {0.55f, 0.68f, 0.86f, 1}, {0.32f, 0.42f, 0.57f, 1}, {0.4f, 0.4f, 0.42f, 1}}};
    const float hw = static_cast<float>(width) / 2, hh = static_cast<float>(height) / 2;
    for (int i = 0; i < 4; ++i)
    {
        const float shift = i == 2 ? 2.0f : 0.0f;
        const sPoint centre = {hw + static_cast<float>(width * i), hh};
        const sPoint face = {centre.x, centre.y + shift};
        const bool flat = i == 3;
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, hw - 1, hh - 1, radius); },
                     [&](sPoint) {
                         return flat ? sColour{0.55f, 0.55f, 0.57f, 1} : rim;
                     });
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, face, hw - 4, hh - 4 - shift / 2, radius - 3); },
                     [&](sPoint p) {
                         if (flat)
                             return faces[i];
                         const float t = (p.y - 4) / static_cast<float>(height - 8);
                         return mix(scaled(faces[i], 1.12f), scaled(faces[i], 0.9f), t);
                     });
    }
    return canvas;
}

// A tag over a row: a small gold badge with a darker rim.
cCanvas drawTag()
{
    cCanvas canvas(64, 28);
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 14}, 31, 13, 10);
        },
        [](sPoint) { return scaled(gold, 0.55f); });
    canvas.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 14}, 29, 11, 8);
        },
        [](sPoint p) { return mix(scaled(gold, 1.1f), scaled(gold, 0.85f), p.y / 28.0f); });
    return canvas;
}

bool drawWidgetTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "widgets";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = drawWindow().writePng(folder / "list_window.png");
    ok = drawArrow(true).writePng(folder / "list_arrow_up.png") && ok;
    ok = drawArrow(false).writePng(folder / "list_arrow_down.png") && ok;
    ok = drawTrack().writePng(folder / "list_track.png") && ok;
    ok = drawKnob().writePng(folder / "list_knob.png") && ok;
    ok = drawFaces(256, 64, 12).writePng(folder / "list_row.png") && ok;
    ok = drawTag().writePng(folder / "tag.png") && ok;
    ok = drawFaces(192, 48, 14).writePng(folder / "link_button.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("widgets", drawWidgetTextures);

} // namespace
} // namespace texgen
