#pragma once
// What every texture set of texgen draws with: colours, points, signed-distance shapes painted anti-aliased onto a
// canvas of float RGBA pixels, PNG output through the shared writer (tools/support) and atlas packing. Deterministic:
// the same calls give the same bytes on every run.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace texgen
{

struct sColour
{
    float r = 0, g = 0, b = 0, a = 0;
};

inline sColour mix(const sColour& x, const sColour& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline sColour scaled(const sColour& c, float k)
{
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

struct sPoint
{
    float x = 0, y = 0;
};

inline float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Coverage of a shape from its signed distance (negative inside), anti-aliased over one pixel.
inline float coverage(float distance)
{
    return clamp01(0.5f - distance);
}

// Signed distance to a simple polygon (negative inside).
inline float polygonDistance(const std::vector<sPoint>& polygon, sPoint p)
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

inline std::vector<sPoint> regularPolygon(int sides, float radius, float rotation, sPoint centre)
{
    std::vector<sPoint> points;
    for (int i = 0; i < sides; ++i)
    {
        const float angle = rotation + 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

inline std::vector<sPoint> star(int points, float outer, float inner, sPoint centre)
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

inline float roundedBoxDistance(sPoint p, sPoint centre, float halfWidth, float halfHeight, float radius)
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

    // Writes the canvas as an 8-bit RGBA PNG; false (with a line on stderr) when the file cannot be written.
    bool writePng(const std::filesystem::path& path) const;

private:
    int m_width;
    int m_height;
    std::vector<sColour> m_pixels;
};

// Distance from a point to the segment a-b.
inline float segmentDistance(sPoint p, sPoint a, sPoint b)
{
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float t = clamp01(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey));
    return std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t);
}

struct sAtlasEntry
{
    std::string id;
    const cCanvas* picture;
};

// Packs the pictures, trimmed, on shelves of a 256-pixel-wide sheet two pixels apart, and writes the sheet
// "<name>.png" and its description "<name>.atlas" into the folder; the description names the sheet as
// "textures/<name>.png".
bool writeAtlas(const std::filesystem::path& folder, const std::string& name, const std::vector<sAtlasEntry>& entries);

} // namespace texgen
