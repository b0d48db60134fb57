// Draws the game's own textures (gems of six colours, the board cell, a button, the background, the logo and the
// widgets: a check box with its tick, a progress bar's frame and fill, a round dial, a slider's track and knob,
// and a nine-slice dialog panel)
// from simple shapes and writes them as PNG files through libpng, and packs the gems and the cell, trimmed of
// their transparent margins, into one atlas ("board.png" with its description "board.atlas").
// Usage: texgen <output folder>. The drawing is deterministic: the same build writes the same bytes.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

struct sColour
{
    float r = 0, g = 0, b = 0, a = 0;
};

sColour mix(const sColour& x, const sColour& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

sColour scaled(const sColour& c, float k)
{
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

struct sPoint
{
    float x = 0, y = 0;
};

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Coverage of a shape from its signed distance (negative inside), anti-aliased over one pixel.
float coverage(float distance)
{
    return clamp01(0.5f - distance);
}

// Signed distance to a simple polygon (negative inside).
float polygonDistance(const std::vector<sPoint>& polygon, sPoint p)
{
    const auto dot = [](sPoint a, sPoint b) { return a.x * b.x + a.y * b.y; };
    float best = dot({p.x - polygon[0].x, p.y - polygon[0].y}, {p.x - polygon[0].x, p.y - polygon[0].y});
    float sign = 1.0f;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i, ++i)
    {
        const sPoint e = {polygon[j].x - polygon[i].x, polygon[j].y - polygon[i].y};
        const sPoint w = {p.x - polygon[i].x, p.y - polygon[i].y};
        const float t = clamp01(dot(w, e) / dot(e, e));
        const sPoint b = {w.x - e.x * t, w.y - e.y * t};
        best = std::min(best, dot(b, b));
        const bool c1 = p.y >= polygon[i].y;
        const bool c2 = p.y < polygon[j].y;
        const bool c3 = (e.x * w.y) > (e.y * w.x);
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(best);
}

std::vector<sPoint> regularPolygon(int sides, float radius, float rotation, sPoint centre)
{
    std::vector<sPoint> points;
    for (int i = 0; i < sides; ++i)
    {
        const float angle = rotation + 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

std::vector<sPoint> star(int points, float outer, float inner, sPoint centre)
{
    std::vector<sPoint> result;
    for (int i = 0; i < 2 * points; ++i)
    {
        const float angle = -1.5707963f + 3.1415927f * static_cast<float>(i) / static_cast<float>(points);
        const float radius = i % 2 == 0 ? outer : inner;
        result.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return result;
}

float roundedBoxDistance(sPoint p, sPoint centre, float halfWidth, float halfHeight, float radius)
{
    const float qx = std::abs(p.x - centre.x) - halfWidth + radius;
    const float qy = std::abs(p.y - centre.y) - halfHeight + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

class cCanvas
{
public:
    cCanvas(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height))
    {
    }

    // Paints colour(p) over every pixel, weighted by the shape's coverage there ("over" blending).
    void paint(const std::function<float(sPoint)>& distance, const std::function<sColour(sPoint)>& colour)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const sPoint p = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float cover = coverage(distance(p));
                if (cover <= 0.0f)
                    continue;
                sColour source = colour(p);
                source.a *= cover;
                sColour& target = m_pixels[static_cast<std::size_t>(y * m_width + x)];
                const float alpha = source.a + target.a * (1.0f - source.a);
                if (alpha <= 0.0f)
                    continue;
                const auto over = [&](float s, float t) {
                    return (s * source.a + t * target.a * (1.0f - source.a)) / alpha;
                };
                target = {over(source.r, target.r), over(source.g, target.g), over(source.b, target.b), alpha};
            }
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    const sColour& at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }
    sColour& at(int x, int y) { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }

    // The smallest rectangle holding every pixel that is not fully transparent once written: left, top, right,
    // bottom, the last two inclusive. A picture with nothing visible keeps its top-left pixel.
    std::array<int, 4> visibleBounds() const
    {
        std::array<int, 4> bounds = {m_width, m_height, -1, -1};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (std::lround(clamp01(at(x, y).a) * 255.0f) > 0)
                    bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                              std::max(bounds[3], y)};
        if (bounds[2] < 0)
            bounds = {0, 0, 0, 0};
        return bounds;
    }

    bool writePng(const std::filesystem::path& path) const
    {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(m_pixels.size() * 4);
        const auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
        for (const sColour& c : m_pixels)
            bytes.insert(bytes.end(), {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(m_width);
        image.height = static_cast<png_uint_32>(m_height);
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_write_to_file(&image, path.string().c_str(), 0, bytes.data(), 0, nullptr))
        {
            std::fprintf(stderr, "texgen: cannot write %s: %s\n", path.string().c_str(), image.message);
            return false;
        }
        return true;
    }

private:
    int m_width;
    int m_height;
    std::vector<sColour> m_pixels;
};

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

cCanvas drawButton()
{
    cCanvas canvas(192, 64);
    const sPoint centre = {96, 32};
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 95, 31, 16); },
                 [](sPoint) {
                     return sColour{0.1f, 0.25f, 0.1f, 1};
                 });
    canvas.paint([&](sPoint p) { return roundedBoxDistance(p, centre, 92, 28, 13); },
                 [](sPoint p) {
                     return mix(sColour{0.45f, 0.85f, 0.35f, 1}, sColour{0.15f, 0.5f, 0.12f, 1}, p.y / 64.0f);
                 });
    canvas.paint(
        [&](sPoint p) {
            return roundedBoxDistance(p, {96, 18}, 84, 10, 9);
        },
        [](sPoint) {
            return sColour{1, 1, 1, 0.25f};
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

// Distance from a point to the segment a-b.
float segmentDistance(sPoint p, sPoint a, sPoint b)
{
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float t = clamp01(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey));
    return std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t);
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

struct sAtlasEntry
{
    std::string id;
    const cCanvas* picture;
};

// Packs the pictures, trimmed, on shelves of a 256-pixel-wide sheet two pixels apart, and writes the sheet and
// its description: each frame's rectangle (last column and row inclusive), source size and source offset.
bool writeAtlas(const std::filesystem::path& folder, const std::string& name, const std::vector<sAtlasEntry>& entries)
{
    constexpr int sheetWidth = 256;
    constexpr int gap = 2;
    struct sPlaced
    {
        std::array<int, 4> bounds;
        int x = 0, y = 0;
    };
    std::vector<sPlaced> placed;
    int x = 0, y = 0, shelf = 0;
    for (const sAtlasEntry& entry : entries)
    {
        const auto bounds = entry.picture->visibleBounds();
        const int w = bounds[2] - bounds[0] + 1, h = bounds[3] - bounds[1] + 1;
        if (x + w > sheetWidth)
        {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        placed.push_back({bounds, x, y});
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    cCanvas sheet(sheetWidth, y + shelf);
    std::string description = "<atlas texture=\"textures/" + name + ".png\">\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const cCanvas& picture = *entries[i].picture;
        const auto& [bounds, px, py] = placed[i];
        for (int sy = bounds[1]; sy <= bounds[3]; ++sy)
            for (int sx = bounds[0]; sx <= bounds[2]; ++sx)
                sheet.at(px + sx - bounds[0], py + sy - bounds[1]) = picture.at(sx, sy);
        const int right = px + bounds[2] - bounds[0], bottom = py + bounds[3] - bounds[1];
        description += "    <frame id=\"" + entries[i].id + "\" rect=\"" + std::to_string(px) + "," +
                       std::to_string(py) + "," + std::to_string(right) + "," + std::to_string(bottom) +
                       "\" source_size=\"" + std::to_string(picture.width()) + "," + std::to_string(picture.height()) +
                       "\" source_offset=\"" + std::to_string(bounds[0]) + "," + std::to_string(bounds[1]) + "\"/>\n";
    }
    description += "</atlas>\n";
    if (!sheet.writePng(folder / (name + ".png")))
        return false;
    std::FILE* file = std::fopen((folder / (name + ".atlas")).string().c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "texgen: cannot write %s.atlas\n", name.c_str());
        return false;
    }
    const bool written = std::fwrite(description.data(), 1, description.size(), file) == description.size();
    return std::fclose(file) == 0 && written;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: texgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "texgen: cannot create %s\n", folder.string().c_str());
        return 1;
    }

    const sPoint c = {32, 32};
    struct sGem
    {
        const char* name;
        std::vector<sPoint> shape;
        sColour colour;
    };
    const sGem gems[] = {
        {"gem_red", regularPolygon(32, 26.0f, 0.0f, c), {0.85f, 0.15f, 0.15f, 1}},
        {"gem_orange", regularPolygon(4, 29.0f, 0.0f, c), {0.95f, 0.5f, 0.1f, 1}},
        {"gem_yellow", star(5, 30.0f, 15.0f, {32, 34}), {0.95f, 0.85f, 0.15f, 1}},
        {"gem_green", regularPolygon(6, 28.0f, 0.0f, c), {0.2f, 0.75f, 0.25f, 1}},
        {"gem_blue", regularPolygon(4, 31.0f, 0.7853982f, c), {0.2f, 0.4f, 0.95f, 1}},
        {"gem_purple", regularPolygon(3, 30.0f, -1.5707963f, {32, 36}), {0.6f, 0.25f, 0.85f, 1}},
    };
    bool ok = true;
    std::vector<cCanvas> gemPictures;
    for (const sGem& gem : gems)
    {
        gemPictures.push_back(drawGem(gem.shape, gem.colour));
        ok = gemPictures.back().writePng(folder / (std::string(gem.name) + ".png")) && ok;
    }
    const cCanvas cell = drawCell();
    ok = cell.writePng(folder / "cell.png") && ok;
    std::vector<sAtlasEntry> board;
    for (std::size_t i = 0; i < std::size(gems); ++i)
        board.push_back({gems[i].name, &gemPictures[i]});
    board.push_back({"cell", &cell});
    ok = writeAtlas(folder, "board", board) && ok;
    ok = drawButton().writePng(folder / "button.png") && ok;
    ok = drawBackground().writePng(folder / "background.png") && ok;
    ok = drawLogo().writePng(folder / "logo.png") && ok;
    ok = drawCheckBox().writePng(folder / "check.png") && ok;
    ok = drawTick().writePng(folder / "tick.png") && ok;
    ok = drawProgressFrame().writePng(folder / "progress_frame.png") && ok;
    ok = drawProgressFill().writePng(folder / "progress_fill.png") && ok;
    ok = drawDial().writePng(folder / "dial.png") && ok;
    ok = drawSliderTrack().writePng(folder / "slider_track.png") && ok;
    ok = drawSliderKnob().writePng(folder / "slider_knob.png") && ok;
    ok = drawPanel().writePng(folder / "panel.png") && ok;
    return ok ? 0 : 1;
}
