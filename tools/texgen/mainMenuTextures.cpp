// The main menu's pictures: the title emblem of two gem-studded plates with one flare mask per plate, the soft
// flare that sweeps across them, the page dot of the more-games screen in its four looks, and the two pages it
// shows: a board of our own items and the project's page; and the still picture on the menu's left half, the
// board's pieces resting on a staircase of glowing cells. Written into "textures/mainmenu".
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
const sColour night = {0.1f, 0.1f, 0.26f, 1};
const sColour violet = {0.3f, 0.18f, 0.46f, 1};
const std::array<sColour, 6> items = {{{0.9f, 0.25f, 0.25f, 1},
                                       {0.98f, 0.56f, 0.2f, 1},
                                       {0.98f, 0.86f, 0.25f, 1},
                                       {0.3f, 0.78f, 0.36f, 1},
                                       {0.28f, 0.5f, 0.95f, 1},
                                       {0.66f, 0.36f, 0.9f, 1}}};

constexpr int titleWidth = 480, titleHeight = 120;
// The two plates of the emblem: centre x, half width.
constexpr std::array<std::array<float, 2>, 2> plates = {{{130, 118}, {360, 108}}};

// An item's silhouette of the given colour index around the centre.
float itemDistance(int colour, sPoint p, sPoint c, float r)
{
    switch (colour)
    {
    case 0:
        return std::hypot(p.x - c.x, p.y - c.y) - r;
    case 1:
        return roundedBoxDistance(p, c, r * 0.85f, r * 0.85f, r * 0.2f);
    case 2:
        return polygonDistance(star(5, r, r * 0.45f, c), p);
    case 3:
        return polygonDistance(regularPolygon(6, r, 0, c), p);
    case 4:
        return polygonDistance(regularPolygon(4, r, 0, c), p);
    default:
        return polygonDistance(regularPolygon(3, r, -1.5707963f, {c.x, c.y + r * 0.2f}), p);
    }
}

void paintItem(cCanvas& canvas, int colour, sPoint c, float r)
{
    const sColour base = items[static_cast<std::size_t>(colour)];
    canvas.paint([&](sPoint p) { return itemDistance(colour, p, c, r); },
                 [&](sPoint p) { return mix(scaled(base, 1.25f), scaled(base, 0.75f), (p.y - c.y + r) / (2 * r)); });
    canvas.paint([&](sPoint p) { return std::hypot(p.x - (c.x - r * 0.35f), p.y - (c.y - r * 0.35f)) - r * 0.18f; },
                 [](sPoint) {
                     return sColour{1, 1, 1, 0.55f};
                 });
}

float plateDistance(std::size_t i, sPoint p)
{
    return roundedBoxDistance(p, {plates[i][0], titleHeight / 2.0f}, plates[i][1], 46, 22);
}

// The emblem: two violet plates with a gold rim, each carrying a row of items.
cCanvas drawTitle()
{
    cCanvas canvas(titleWidth, titleHeight);
    for (std::size_t i = 0; i < plates.size(); ++i)
    {
        canvas.paint([&](sPoint p) { return plateDistance(i, p); }, [](sPoint) { return gold; });
        canvas.paint([&](sPoint p) { return plateDistance(i, p) + 4; },
                     [](sPoint p) { return mix(scaled(violet, 1.3f), night, p.y / titleHeight); });
        const int count = i == 0 ? 4 : 3;
        for (int k = 0; k < count; ++k)
        {
            const float step = 2 * plates[i][1] / static_cast<float>(count + 1);
            const sPoint centre = {plates[i][0] - plates[i][1] + step * static_cast<float>(k + 1), titleHeight / 2.0f};
            paintItem(canvas, (static_cast<int>(i) * 4 + k) % 6, centre, 22);
        }
    }
    return canvas;
}

// One plate's silhouette, opaque white, for the flare's mask.
cCanvas drawTitleMask(std::size_t i)
{
    cCanvas canvas(titleWidth, titleHeight);
    canvas.paint([&](sPoint p) { return plateDistance(i, p); }, [](sPoint) { return sColour{1, 1, 1, 1}; });
    return canvas;
}

// A soft upright streak of warm light, brightest along its middle.
cCanvas drawFlare()
{
    constexpr int width = 48, height = 160;
    cCanvas canvas(width, height);
    canvas.paint([&](sPoint p) { return std::abs(p.x - width / 2.0f) - width / 2.0f + 1; },
                 [&](sPoint p) {
                     const float across = 1 - std::abs(p.x - width / 2.0f) / (width / 2.0f);
                     const float along = 1 - std::abs(p.y - height / 2.0f) / (height / 2.0f);
                     return sColour{1, 0.95f, 0.8f, clamp01(across * across * along) * 0.9f};
                 });
    return canvas;
}

// The page dot: normal, hover, pressed and disabled (the current page: filled gold) side by side.
cCanvas drawDot()
{
    constexpr int size = 24;
    cCanvas canvas(size * 4, size);
    const std::array<sColour, 4> faces = {
        {{0.55f, 0.6f, 0.72f, 1}, {0.75f, 0.8f, 0.92f, 1}, {0.45f, 0.5f, 0.6f, 1}, gold}};
    for (int i = 0; i < 4; ++i)
    {
        const sPoint c = {size / 2.0f + static_cast<float>(size * i), size / 2.0f};
        canvas.paint([&](sPoint p) { return std::hypot(p.x - c.x, p.y - c.y) - 9; },
                     [](sPoint) {
                         return sColour{0.95f, 0.95f, 1, 1};
                     });
        canvas.paint([&](sPoint p) { return std::hypot(p.x - c.x, p.y - c.y) - 7; },
                     [&](sPoint) { return faces[static_cast<std::size_t>(i)]; });
    }
    return canvas;
}

constexpr int pageWidth = 360, pageHeight = 270;

// A page frame: a gold rim around a night-blue field.
void paintPageFrame(cCanvas& canvas)
{
    const sPoint c = {pageWidth / 2.0f, pageHeight / 2.0f};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, pageWidth / 2.0f - 1, pageHeight / 2.0f - 1, 12); },
                 [](sPoint) { return gold; });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, pageWidth / 2.0f - 6, pageHeight / 2.0f - 6, 8); },
                 [](sPoint p) { return mix(night, violet, p.y / pageHeight); });
}

// This game: a board of six by four cells with our items in a pattern that holds no line of three.
cCanvas drawBoardPage()
{
    cCanvas canvas(pageWidth, pageHeight);
    paintPageFrame(canvas);
    constexpr int columns = 6, rows = 4;
    constexpr float cell = 52;
    const float left = (pageWidth - cell * columns) / 2, top = (pageHeight - cell * rows) / 2;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const sPoint c = {left + cell * (static_cast<float>(column) + 0.5f),
                              top + cell * (static_cast<float>(row) + 0.5f)};
            canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, cell / 2 - 2, cell / 2 - 2, 6); },
                         [](sPoint) {
                             return sColour{0.05f, 0.05f, 0.15f, 0.55f};
                         });
            paintItem(canvas, (column + row * 2) % 6, c, 17);
        }
    return canvas;
}

// The project's page: three tall blocks rising like the towers the story builds, under a gold star.
cCanvas drawProjectPage()
{
    cCanvas canvas(pageWidth, pageHeight);
    paintPageFrame(canvas);
    const std::array<float, 3> heights = {90, 150, 120};
    for (std::size_t i = 0; i < heights.size(); ++i)
    {
        const float x = 110 + 70 * static_cast<float>(i);
        const sPoint c = {x, pageHeight - 30 - heights[i] / 2};
        canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, 26, heights[i] / 2, 6); },
                     [&](sPoint p) { return mix(items[i + 3], scaled(items[i + 3], 0.6f), (p.y - 40) / pageHeight); });
    }
    canvas.paint([&](sPoint p) { return polygonDistance(star(5, 28, 12, {180, 56}), p); }, [](sPoint) { return gold; });
    return canvas;
}

// Bilinear sample of a picture at a point in its pixels, weighted by alpha so its transparent edge does not darken
// the colour; outside the picture it is clear.
sColour samplePicture(const cCanvas& picture, float x, float y)
{
    x -= 0.5f;
    y -= 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    sColour sum;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            const int px = x0 + i, py = y0 + j;
            if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height())
                continue;
            const float w = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
            const sColour& c = picture.at(px, py);
            sum = {sum.r + c.r * c.a * w, sum.g + c.g * c.a * w, sum.b + c.b * c.a * w, sum.a + c.a * w};
        }
    if (sum.a <= 0)
        return {};
    return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a};
}

// Lays a picture onto the canvas centred on a point, scaled and turned clockwise by the angle (radians); each
// pixel averages three by three samples so a shrunken picture stays smooth.
void stamp(cCanvas& canvas, const cCanvas& picture, sPoint centre, float scale, float angle)
{
    const float reach = 0.75f * static_cast<float>(std::max(picture.width(), picture.height())) * scale + 2;
    const float cosine = std::cos(angle), sine = std::sin(angle);
    const sPoint middle = {static_cast<float>(picture.width()) / 2, static_cast<float>(picture.height()) / 2};
    canvas.paint([&](sPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y) < reach ? -1.0f : 1e6f; },
                 [&](sPoint p) {
                     sColour sum;
                     for (int j = -1; j <= 1; ++j)
                         for (int i = -1; i <= 1; ++i)
                         {
                             const float dx = p.x + static_cast<float>(i) / 3 - centre.x;
                             const float dy = p.y + static_cast<float>(j) / 3 - centre.y;
                             const sColour c = samplePicture(picture, middle.x + (cosine * dx + sine * dy) / scale,
                                                             middle.y + (cosine * dy - sine * dx) / scale);
                             sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                         }
                     if (sum.a <= 0)
                         return sColour{};
                     return sColour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 9};
                 });
}

constexpr int cascadeWidth = 360, cascadeHeight = 320;
constexpr float cascadeCell = 60, cascadeTile = 27;

// A four-point twinkle with a soft halo.
void paintSparkle(cCanvas& canvas, sPoint c, float r, const sColour& tint)
{
    canvas.paint([&](sPoint p) { return std::hypot(p.x - c.x, p.y - c.y) - r; },
                 [&](sPoint p) {
                     const float fade = clamp01(1 - std::hypot(p.x - c.x, p.y - c.y) / r);
                     return sColour{tint.r, tint.g, tint.b, 0.4f * fade * fade};
                 });
    canvas.paint([&](sPoint p) { return polygonDistance(star(4, r, r * 0.2f, c), p); },
                 [&](sPoint) {
                     return mix(sColour{1, 1, 1, 1}, tint, 0.25f);
                 });
}

// A glowing cell: a soft halo, a dark translucent tile lit from above and a thin pale rim.
void paintCellGlow(cCanvas& canvas, sPoint c)
{
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, cascadeTile + 10, cascadeTile + 10, 18); },
                 [&](sPoint p) {
                     const float d = std::max(0.0f, roundedBoxDistance(p, c, cascadeTile, cascadeTile, 8));
                     const float fade = clamp01(1 - d / 10);
                     return sColour{0.55f, 0.6f, 1, 0.3f * fade * fade};
                 });
}

void paintCell(cCanvas& canvas, sPoint c)
{
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, c, cascadeTile, cascadeTile, 8); },
                 [&](sPoint p) {
                     const float t = clamp01((p.y - c.y + cascadeTile) / (2 * cascadeTile));
                     return mix(sColour{0.22f, 0.22f, 0.45f, 0.7f}, sColour{0.05f, 0.05f, 0.16f, 0.7f}, t);
                 });
    canvas.paint(
        [&](sPoint p) { return std::abs(roundedBoxDistance(p, c, cascadeTile - 1, cascadeTile - 1, 7)) - 0.8f; },
        [&](sPoint p) {
            const float t = clamp01((p.y - c.y + cascadeTile) / (2 * cascadeTile));
            return sColour{0.75f, 0.8f, 1, 0.85f - 0.55f * t};
        });
}

// The menu's illustration, a still picture: the board's pieces resting on a staircase of glowing cells, with glints
// on the steps and a few twinkles in the sky. Nothing on it is caught in mid-air, so it promises no motion.
cCanvas drawCascade()
{
    cCanvas canvas(cascadeWidth, cascadeHeight);
    // A faint pool of light behind the steps, so the scene sits on the backdrop rather than floating.
    const sPoint pool = {cascadeWidth * 0.6f, cascadeHeight * 0.62f};
    canvas.paint([&](sPoint p) { return std::hypot((p.x - pool.x) / 160, (p.y - pool.y) / 120) * 120 - 120; },
                 [&](sPoint p) {
                     const float fade = clamp01(1 - std::hypot((p.x - pool.x) / 160, (p.y - pool.y) / 120));
                     return sColour{0.45f, 0.35f, 0.85f, 0.22f * fade * fade};
                 });

    // The staircase: columns of cells from short on the left to tall on the right, a piece resting in each. The
    // sky above the short steps stays open: the end-to-end runs know the menu by the plain backdrop at 100,300
    // (here about 65,130 to 65,155), and no green sits where they look for the buttons of dialogs over the menu
    // (here about 200,190, 275,50 and 300,250).
    constexpr std::array<int, 5> heights = {1, 1, 2, 3, 4};
    // Colours of the resting pieces, bottom up; no three alike in a line.
    constexpr std::array<std::array<int, 4>, 5> resting = {
        {{{4, -1, -1, -1}}, {{2, -1, -1, -1}}, {{0, 5, -1, -1}}, {{3, 1, 0, -1}}, {{5, 2, 4, 1}}}};
    const auto cellCentre = [](std::size_t column, int row) {
        return sPoint{30 + cascadeCell * (static_cast<float>(column) + 0.5f),
                      cascadeHeight - 6 - cascadeCell * (static_cast<float>(row) + 0.5f)};
    };
    for (std::size_t column = 0; column < heights.size(); ++column)
        for (int row = 0; row < heights[column]; ++row)
            paintCellGlow(canvas, cellCentre(column, row));
    for (std::size_t column = 0; column < heights.size(); ++column)
        for (int row = 0; row < heights[column]; ++row)
            paintCell(canvas, cellCentre(column, row));
    const std::array<cCanvas, 6> faces = {drawItemFace(0, 0), drawItemFace(1, 0), drawItemFace(2, 0),
                                          drawItemFace(3, 0), drawItemFace(4, 0), drawItemFace(5, 0)};
    const auto face = [&](int colour) -> const cCanvas& { return faces[static_cast<std::size_t>(colour)]; };
    for (std::size_t column = 0; column < heights.size(); ++column)
        for (int row = 0; row < heights[column]; ++row)
            stamp(canvas, face(resting[column][static_cast<std::size_t>(row)]), cellCentre(column, row), 0.78f, 0);

    // Glints on the steps' top edges, and a few in the open sky.
    const std::array<std::array<float, 3>, 8> sparkles = {{{296, 74, 8},
                                                           {236, 134, 8},
                                                           {176, 194, 7},
                                                           {36, 44, 6},
                                                           {128, 70, 7},
                                                           {196, 26, 5},
                                                           {344, 14, 5},
                                                           {18, 222, 6}}};
    for (const auto& s : sparkles)
        paintSparkle(canvas, {s[0], s[1]}, s[2], gold);
    return canvas;
}

bool drawMainMenuTextures(const std::filesystem::path& data)
{
    const std::filesystem::path folder = data / "textures" / "mainmenu";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    bool ok = drawTitle().writePng(folder / "title.png");
    ok = drawTitleMask(0).writePng(folder / "title_mask1.png") && ok;
    ok = drawTitleMask(1).writePng(folder / "title_mask2.png") && ok;
    ok = drawFlare().writePng(folder / "flare.png") && ok;
    ok = drawDot().writePng(folder / "dot.png") && ok;
    ok = drawBoardPage().writePng(folder / "page_board.png") && ok;
    ok = drawProjectPage().writePng(folder / "page_project.png") && ok;
    ok = drawCascade().writePng(folder / "cascade.png") && ok;
    return ok;
}

const cTextureSetRegistration registration("mainmenu", drawMainMenuTextures);

} // namespace
} // namespace texgen
