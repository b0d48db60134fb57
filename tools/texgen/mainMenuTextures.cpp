// The main menu's pictures: the title emblem of two gem-studded plates with one flare mask per plate, the soft
// flare that sweeps across them, the page dot of the more-games screen in its four looks, and the two pages it
// shows: a board of our own items and the project's page. Written into "textures/mainmenu".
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
    return ok;
}

const cTextureSetRegistration registration("mainmenu", drawMainMenuTextures);

} // namespace
} // namespace texgen
