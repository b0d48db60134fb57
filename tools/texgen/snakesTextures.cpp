// The two snakes' own looks, 64 x 64 a frame in the board's colours: the electro snake's face (a purple serpent's
// head over its coil, a bolt on the brow, four frames opening the eyes), the dragon's face (a blue head with two
// horns and nostrils, four frames opening the eyes) and its eating sheet (four frames opening the mouth, the last
// wide open with its teeth showing), and each head's roll sheets. Also the shade a cell's overlay lays over it while
// a snake is dragged, so only the cells the snake can reach stay bright.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <cmath>
#include <functional>
#include <vector>

namespace texgen
{
namespace
{

constexpr int side = 64;
constexpr int frames = 4;

const sColour purple = {0.6f, 0.25f, 0.85f, 1};
const sColour blue = {0.2f, 0.4f, 0.95f, 1};

float ellipseDistance(sPoint p, sPoint centre, float rx, float ry)
{
    const float k = std::hypot((p.x - centre.x) / rx, (p.y - centre.y) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}

// Paints only inside the frame whose left edge is at ox.
void paintIn(cCanvas& canvas, int ox, const std::function<float(sPoint)>& distance,
             const std::function<sColour(sPoint)>& colour)
{
    canvas.paint(
        [&](sPoint p) {
            const float x = p.x - float(ox);
            if (x < 0 || x >= float(side))
                return 1e6f;
            return distance(sPoint{x, p.y});
        },
        [&](sPoint p) {
            return colour(sPoint{p.x - float(ox), p.y});
        });
}

// A body with its rim and its light from the top left.
void paintBody(cCanvas& canvas, int ox, const std::function<float(sPoint)>& shape, const sColour& colour)
{
    paintIn(canvas, ox, shape, [&](sPoint) { return scaled(colour, 0.55f); });
    paintIn(
        canvas, ox, [&](sPoint p) { return shape(p) + 3.0f; },
        [&](sPoint p) {
            const float light = clamp01(1.1f - (p.x + p.y) / 110.0f);
            return mix(scaled(colour, 0.8f), scaled(colour, 1.3f), light);
        });
}

void paintEyes(cCanvas& canvas, int ox, float open, float y)
{
    for (float eyeX : {24.0f, 40.0f})
    {
        const float height = 1.0f + 5.0f * open;
        paintIn(
            canvas, ox,
            [&](sPoint p) {
                return std::hypot((p.x - eyeX) / 4.5f, (p.y - y) / height) * std::min(4.5f, height) -
                       std::min(4.5f, height);
            },
            [&](sPoint) {
                return open > 0.2f ? sColour{1, 1, 1, 1} : sColour{0.1f, 0.08f, 0.1f, 1};
            });
        if (open > 0.2f)
            paintIn(
                canvas, ox, [&](sPoint p) { return std::hypot(p.x - eyeX, p.y - y - 1.0f) - 2.0f * open; },
                [](sPoint) {
                    return sColour{0.08f, 0.06f, 0.1f, 1};
                });
    }
}

void drawElectroFrame(cCanvas& canvas, int ox, float open)
{
    const auto shape = [](sPoint p) {
        const float head = ellipseDistance(p, {32, 26}, 22, 17);
        const float coil = std::fabs(std::hypot(p.x - 32.0f, p.y - 46.0f) - 11.0f) - 5.0f;
        return std::min(head, coil);
    };
    paintBody(canvas, ox, shape, purple);
    const std::vector<sPoint> bolt = {{30, 6}, {37, 6}, {33, 13}, {38, 13}, {27, 23}, {31, 15}, {26, 15}};
    paintIn(
        canvas, ox, [&](sPoint p) { return polygonDistance(bolt, p); },
        [](sPoint) {
            return sColour{1.0f, 0.95f, 0.55f, 1};
        });
    paintEyes(canvas, ox, open, 27.0f);
}

void drawDragonHead(cCanvas& canvas, int ox)
{
    const std::vector<sPoint> leftHorn = {{14, 4}, {24, 16}, {17, 19}};
    const std::vector<sPoint> rightHorn = {{50, 4}, {47, 19}, {40, 16}};
    for (const auto& horn : {leftHorn, rightHorn})
        paintIn(
            canvas, ox, [&](sPoint p) { return polygonDistance(horn, p); },
            [](sPoint) {
                return sColour{0.92f, 0.88f, 0.75f, 1};
            });
    paintBody(
        canvas, ox,
        [](sPoint p) {
            return ellipseDistance(p, {32, 34}, 25, 21);
        },
        blue);
    for (float x : {27.0f, 37.0f})
        paintIn(
            canvas, ox, [&](sPoint p) { return std::hypot(p.x - x, p.y - 41.0f) - 1.8f; },
            [](sPoint) {
                return sColour{0.05f, 0.08f, 0.2f, 1};
            });
}

// A roll sheet of eight frames in a row (or a column), each the last face frame, eyes open: a snake's head keeps
// its face as it falls or slides, where a round piece turns like a wheel.
cCanvas rollSheet(const cCanvas& faces, bool vertical)
{
    constexpr int rollFrames = 8;
    cCanvas sheet(vertical ? side : side * rollFrames, vertical ? side * rollFrames : side);
    const int from = (frames - 1) * side;
    for (int f = 0; f < rollFrames; ++f)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                sheet.at(vertical ? x : f * side + x, vertical ? f * side + y : y) = faces.at(from + x, y);
    return sheet;
}

// The mouth opened by the share given, with two teeth once it is half open.
void paintMouth(cCanvas& canvas, int ox, float open)
{
    const float height = 1.0f + 8.0f * open;
    paintIn(
        canvas, ox,
        [&](sPoint p) {
            return ellipseDistance(p, {32, 48}, 10, height);
        },
        [](sPoint) {
            return sColour{0.45f, 0.05f, 0.08f, 1};
        });
    if (open < 0.5f)
        return;
    for (float x : {27.0f, 37.0f})
    {
        const std::vector<sPoint> tooth = {
            {x - 2.0f, 48.0f - height + 1.0f}, {x + 2.0f, 48.0f - height + 1.0f}, {x, 48.0f - height + 5.0f}};
        paintIn(
            canvas, ox, [&](sPoint p) { return polygonDistance(tooth, p); },
            [](sPoint) {
                return sColour{1, 1, 1, 1};
            });
    }
}

bool drawSnakeTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "items";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    cCanvas electro(side * frames, side);
    cCanvas dragon(side * frames, side);
    cCanvas eating(side * frames, side);
    for (int f = 0; f < frames; ++f)
    {
        const float share = float(f) / float(frames - 1);
        drawElectroFrame(electro, f * side, share);
        drawDragonHead(dragon, f * side);
        paintEyes(dragon, f * side, share, 27.0f);
        paintMouth(dragon, f * side, 0);
        drawDragonHead(eating, f * side);
        paintEyes(eating, f * side, 1, 27.0f);
        paintMouth(eating, f * side, share);
    }
    cCanvas shade(side, side);
    shade.paint(
        [](sPoint p) {
            return roundedBoxDistance(p, {32, 32}, 31, 31, 8);
        },
        [](sPoint) {
            return sColour{0.02f, 0.02f, 0.08f, 1};
        });
    bool ok = electro.writePng(folder / "electro_snake_face.png");
    ok = shade.writePng(folder / "cell_shade.png") && ok;
    ok = dragon.writePng(folder / "dragon_face.png") && ok;
    ok = eating.writePng(folder / "dragon_eating.png") && ok;
    ok = rollSheet(electro, false).writePng(folder / "electro_snake_roll_h.png") && ok;
    ok = rollSheet(electro, true).writePng(folder / "electro_snake_roll_v.png") && ok;
    ok = rollSheet(dragon, false).writePng(folder / "dragon_roll_h.png") && ok;
    ok = rollSheet(dragon, true).writePng(folder / "dragon_roll_v.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("snakes", drawSnakeTextures);

} // namespace
} // namespace texgen
