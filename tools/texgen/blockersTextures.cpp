// The blockers and the bomb's parts: the cage of a locked piece (a frame with bars, drawn over the piece), the
// lianas of a bound piece in front of and behind it (one frame per life: frame 0 one liana, frame 1 two), and
// the informal blocker, a grey stone with no eyes whose roll sheets hold 24 frames, every eighth of them its front.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <string>

namespace texgen
{
namespace
{

constexpr int side = 64;
constexpr int lianaFrames = 2;
constexpr int stoneFrames = 24;

const sColour steel = {0.62f, 0.68f, 0.78f, 1};
const sColour steelDark = {0.3f, 0.34f, 0.42f, 1};
const sColour vine = {0.3f, 0.62f, 0.22f, 1};
const sColour vineDark = {0.16f, 0.36f, 0.12f, 1};
const sColour stone = {0.55f, 0.53f, 0.5f, 1};

cCanvas drawCage()
{
    cCanvas canvas(side, side);
    const sPoint c = {32, 32};
    // The frame: a rounded square ring.
    const auto ring = [&](sPoint p) {
        return std::max(roundedBoxDistance(p, c, 30, 30, 8), -roundedBoxDistance(p, c, 26, 26, 6));
    };
    canvas.paint(ring, [](sPoint) { return steelDark; });
    canvas.paint([&](sPoint p) { return ring(p) + 1.0f; }, [](sPoint) { return steel; });
    // Four bars with a highlight on their left.
    for (float x : {17.0f, 27.0f, 37.0f, 47.0f})
    {
        canvas.paint(
            [&](sPoint p) {
                return segmentDistance(p, {x, 4}, {x, 60}) - 2.2f;
            },
            [](sPoint) { return steelDark; });
        canvas.paint(
            [&](sPoint p) {
                return segmentDistance(p, {x - 0.6f, 5}, {x - 0.6f, 59}) - 1.0f;
            },
            [](sPoint) { return steel; });
    }
    // A padlock at the bottom.
    canvas.paint([&](sPoint p) { return std::fabs(std::hypot(p.x - 32, p.y - 46) - 5.0f) - 1.5f; },
                 [](sPoint) { return steelDark; });
    canvas.paint(
        [&](sPoint p) {
            return roundedBoxDistance(p, {32, 53}, 8, 6, 2);
        },
        [](sPoint) {
            return sColour{0.85f, 0.7f, 0.25f, 1};
        });
    return canvas;
}

// The lianas of one sheet: frame f shows f + 1 vines crossing the piece; the front sheet's vines run one way,
// the back sheet's the other and darker.
cCanvas drawLianas(bool front)
{
    cCanvas canvas(side * lianaFrames, side);
    for (int f = 0; f < lianaFrames; ++f)
    {
        const float ox = float(f * side);
        const auto inFrame = [&](sPoint p) { return p.x >= ox && p.x < ox + float(side); };
        for (int v = 0; v <= f; ++v)
        {
            const float shift = v == 0 ? 0.0f : 14.0f;
            const sPoint a = front ? sPoint{ox + 4 + shift, 6} : sPoint{ox + 60 - shift, 6};
            const sPoint b = front ? sPoint{ox + 60 - 20 + shift, 60} : sPoint{ox + 4 + 20 - shift, 60};
            const sColour colour = front ? vine : vineDark;
            canvas.paint([&](sPoint p) { return inFrame(p) ? segmentDistance(p, a, b) - 3.5f : 1e6f; },
                         [&](sPoint) { return scaled(colour, 0.7f); });
            canvas.paint([&](sPoint p) { return inFrame(p) ? segmentDistance(p, a, b) - 2.0f : 1e6f; },
                         [&](sPoint) { return colour; });
            // Two leaves along the vine.
            for (float t : {0.3f, 0.7f})
            {
                const sPoint m = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                canvas.paint(
                    [&](sPoint p) {
                        return inFrame(p) ? std::hypot((p.x - m.x - 5) / 1.0f, (p.y - m.y) / 0.55f) - 5.0f : 1e6f;
                    },
                    [&](sPoint) { return scaled(colour, 1.25f); });
            }
        }
    }
    return canvas;
}

// One frame of the stone at (ox, oy): a rounded block whose cracks travel across it as it turns; a shift of 0
// (every eighth frame) shows the front.
void drawStone(cCanvas& canvas, int ox, int oy, float dx, float dy)
{
    const sPoint c = {float(ox) + 32, float(oy) + 32};
    const auto body = [&](sPoint p) { return roundedBoxDistance(p, c, 27, 27, 9); };
    canvas.paint(body, [](sPoint) { return scaled(stone, 0.6f); });
    canvas.paint([&](sPoint p) { return body(p) + 3.0f; },
                 [&](sPoint p) {
                     const float light = clamp01(1.1f - (p.x - float(ox) + p.y - float(oy)) / 110.0f);
                     return mix(scaled(stone, 0.85f), scaled(stone, 1.3f), light);
                 });
    const auto wrap = [&](sPoint p) {
        return sPoint{std::fmod(p.x - float(ox) - dx + 2.0f * side, float(side)),
                      std::fmod(p.y - float(oy) - dy + 2.0f * side, float(side))};
    };
    const sPoint cracks[][2] = {{{18, 20}, {30, 30}}, {{30, 30}, {26, 44}}, {{30, 30}, {44, 36}}};
    for (const auto& crack : cracks)
        canvas.paint(
            [&](sPoint p) { return std::max(segmentDistance(wrap(p), crack[0], crack[1]) - 1.2f, body(p) + 5.0f); },
            [](sPoint) { return scaled(stone, 0.45f); });
}

bool drawBlockerTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "blockers";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    bool ok = drawCage().writePng(folder / "cage.png");
    ok = drawLianas(true).writePng(folder / "liana_front.png") && ok;
    ok = drawLianas(false).writePng(folder / "liana_back.png") && ok;
    cCanvas face(side, side);
    drawStone(face, 0, 0, 0, 0);
    ok = face.writePng(folder / "stone_face.png") && ok;
    cCanvas rollH(side * stoneFrames, side);
    cCanvas rollV(side, side * stoneFrames);
    for (int f = 0; f < stoneFrames; ++f)
    {
        // Eight frames make one turn of the face, so frames 0, 8 and 16 all face front.
        const float shift = float(side) * float(f % 8) / 8.0f;
        drawStone(rollH, f * side, 0, shift, 0);
        drawStone(rollV, 0, f * side, 0, shift);
    }
    ok = rollH.writePng(folder / "stone_roll_h.png") && ok;
    ok = rollV.writePng(folder / "stone_roll_v.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("blockers", drawBlockerTextures);

} // namespace
} // namespace texgen
