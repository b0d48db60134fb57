// The board pieces of six colours at three levels: a face sheet whose four frames open the eyes (frame 0 closed,
// the last open), a horizontal and a vertical roll sheet of eight frames whose features travel across the body
// like the face of a turning wheel (frame 0 the front with open eyes), and a soft shadow. The colours are the
// board's, far apart in hue, so a pixel read back from a piece's middle names its colour.
#include "tools/texgen/canvas.h"
#include "tools/texgen/textureSets.h"

#include <string>

namespace texgen
{
namespace
{

constexpr int side = 64;
constexpr int faceFrames = 4;
constexpr int rollFrames = 8;

struct sPiece
{
    std::vector<sPoint> shape;
    sColour colour;
};

std::vector<sPiece> pieces()
{
    const sPoint c = {32, 32};
    return {
        {regularPolygon(32, 26.0f, 0.0f, c), {0.85f, 0.15f, 0.15f, 1}},
        {regularPolygon(4, 29.0f, 0.7853982f, c), {0.95f, 0.5f, 0.1f, 1}},
        {star(5, 30.0f, 15.0f, {32, 34}), {0.95f, 0.85f, 0.15f, 1}},
        {regularPolygon(6, 28.0f, 0.0f, c), {0.2f, 0.75f, 0.25f, 1}},
        {regularPolygon(4, 31.0f, 0.0f, c), {0.2f, 0.4f, 0.95f, 1}},
        {regularPolygon(3, 30.0f, -1.5707963f, {32, 36}), {0.6f, 0.25f, 0.85f, 1}},
    };
}

// One frame of a piece into the canvas at the origin (ox, oy): the body with its light, the level's mark and the
// eyes, open by the share given, the features moved by (dx, dy) and wrapped inside the body.
void drawFrame(cCanvas& canvas, int ox, int oy, const sPiece& piece, int level, float open, float dx, float dy)
{
    const auto local = [&](sPoint p) { return sPoint{p.x - float(ox), p.y - float(oy)}; };
    const auto inside = [&](sPoint p) { return polygonDistance(piece.shape, local(p)); };
    // A frame never paints outside its own square.
    const auto inFrame = [&](sPoint p) {
        const sPoint q = local(p);
        return q.x >= 0 && q.y >= 0 && q.x < float(side) && q.y < float(side);
    };
    canvas.paint([&](sPoint p) { return inFrame(p) ? inside(p) : 1e6f; },
                 [&](sPoint) { return scaled(piece.colour, 0.55f); });
    canvas.paint([&](sPoint p) { return inFrame(p) ? inside(p) + 3.0f : 1e6f; },
                 [&](sPoint p) {
                     const sPoint q = local(p);
                     const float light = clamp01(1.1f - (q.x + q.y) / 110.0f);
                     return mix(scaled(piece.colour, 0.8f), scaled(piece.colour, 1.3f), light);
                 });
    // Features wrap around the body as it turns: a point's place on the face, shifted and folded into the frame.
    const auto featurePoint = [&](sPoint p) {
        sPoint q = local(p);
        q.x = std::fmod(q.x - dx + 2.0f * side, float(side));
        q.y = std::fmod(q.y - dy + 2.0f * side, float(side));
        return q;
    };
    const auto clipped = [&](sPoint p, float d) { return inFrame(p) ? std::max(d, inside(p) + 4.0f) : 1e6f; };
    if (level >= 1)
        canvas.paint(
            [&](sPoint p) {
                const sPoint q = featurePoint(p);
                return clipped(p, std::fabs(std::hypot(q.x - 32.0f, q.y - 44.0f) - 6.0f) - 1.5f);
            },
            [](sPoint) {
                return sColour{1, 1, 1, 0.85f};
            });
    if (level >= 2)
        canvas.paint(
            [&](sPoint p) {
                const sPoint q = featurePoint(p);
                return clipped(p, polygonDistance(star(5, 5.0f, 2.5f, {32, 44}), q));
            },
            [](sPoint) {
                return sColour{1.0f, 0.9f, 0.3f, 1};
            });
    for (float eyeX : {24.0f, 40.0f})
    {
        const float height = 1.0f + 5.0f * open;
        canvas.paint(
            [&](sPoint p) {
                const sPoint q = featurePoint(p);
                return clipped(p, std::hypot((q.x - eyeX) / 4.5f, (q.y - 28.0f) / height) * std::min(4.5f, height) -
                                      std::min(4.5f, height));
            },
            [&](sPoint) {
                return open > 0.2f ? sColour{1, 1, 1, 1} : sColour{0.1f, 0.08f, 0.1f, 1};
            });
        if (open > 0.2f)
            canvas.paint(
                [&](sPoint p) {
                    const sPoint q = featurePoint(p);
                    return clipped(p, std::hypot(q.x - eyeX, q.y - 29.0f) - 2.0f * open);
                },
                [](sPoint) {
                    return sColour{0.08f, 0.06f, 0.1f, 1};
                });
    }
}

cCanvas drawShadow(const sPiece& piece)
{
    cCanvas canvas(side, side);
    canvas.paint([](sPoint p) { return std::hypot((p.x - 32.0f) / 1.0f, (p.y - 40.0f) / 0.55f) - 26.0f; },
                 [&](sPoint p) {
                     const float fade = clamp01(1.0f - std::hypot(p.x - 32.0f, (p.y - 40.0f) / 0.55f) / 28.0f);
                     sColour shade = scaled(piece.colour, 0.15f);
                     shade.a = 0.45f * fade;
                     return shade;
                 });
    return canvas;
}

bool drawItemTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "items";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    bool ok = true;
    const std::vector<sPiece> all = pieces();
    for (int c = 0; c < 6; ++c)
        for (int l = 0; l < 3; ++l)
        {
            const std::string suffix = std::to_string(c) + std::to_string(l) + ".png";
            cCanvas face(side * faceFrames, side);
            for (int f = 0; f < faceFrames; ++f)
                drawFrame(face, f * side, 0, all[c], l, float(f) / float(faceFrames - 1), 0, 0);
            ok = face.writePng(folder / ("face_" + suffix)) && ok;
            cCanvas rollH(side * rollFrames, side);
            cCanvas rollV(side, side * rollFrames);
            for (int f = 0; f < rollFrames; ++f)
            {
                const float shift = float(side) * float(f) / float(rollFrames);
                drawFrame(rollH, f * side, 0, all[c], l, 1, shift, 0);
                drawFrame(rollV, 0, f * side, all[c], l, 1, 0, shift);
            }
            ok = rollH.writePng(folder / ("roll_h_" + suffix)) && ok;
            ok = rollV.writePng(folder / ("roll_v_" + suffix)) && ok;
            ok = drawShadow(all[c]).writePng(folder / ("shadow_" + suffix)) && ok;
        }
    return ok;
}

const cTextureSetRegistration registration("items", drawItemTextures);

} // namespace

sColour itemColour(int colour)
{
    return pieces()[static_cast<std::size_t>(colour)].colour;
}

std::vector<sPoint> itemShape(int colour, float square, sPoint centre)
{
    const float k = square / float(side);
    std::vector<sPoint> shape = pieces()[static_cast<std::size_t>(colour)].shape;
    for (sPoint& p : shape)
        p = {centre.x + (p.x - side / 2.0f) * k, centre.y + (p.y - side / 2.0f) * k};
    return shape;
}

cCanvas drawItemFace(int colour, int level)
{
    cCanvas face(side, side);
    drawFrame(face, 0, 0, pieces()[static_cast<std::size_t>(colour)], level, 1, 0, 0);
    return face;
}
} // namespace texgen
