/*
 * Draws the shape-frame pictures as square RGBA images and encodes them as TGA or PNG. Each recipe
 * maps a point of [-1, 1]² to an alpha value. drawFrame samples the recipe at every pixel centre,
 * scales the result by the colour's alpha byte, and gives every pixel the colour's RGB. recipes()
 * is the one table that both frameRecipes and drawFrame read, so the listed names and the names
 * drawFrame accepts always agree.
 */
#include "tools/effectgen/frameImages.h"

#include "tools/support/encodePng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace effectgen
{

namespace
{

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Rises from 0 at edge0 to 1 at edge1 with a flat slope at both ends; edge0 must differ from
// edge1, since their difference is a divisor.
float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Alpha of a point given in the unit square [-1, 1]² (y down).
using fAlpha = std::function<float(float x, float y)>;

// Alpha is (1 - r)² inside the unit circle and 0 from r = 1 outward, so r = 0.5 gives 0.25.
float softDisc(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float falloff = clamp01(1.0f - r);
    return falloff * falloff;
}

float ring(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    // A Gaussian band around radius 0.72: at r = 0.86, d = 1 and the band gives exp(-1), about
    // 0.37. The smoothstep then fades it to 0 between r = 0.92 and r = 1, so the ring stays inside
    // the square.
    const float d = (r - 0.72f) / 0.14f;
    return clamp01(std::exp(-d * d) * (1.0f - smoothstep(0.92f, 1.0f, r)));
}

// A streak along x with a bright core.
float spark(float x, float y)
{
    const float along = clamp01(1.0f - std::abs(x));
    // The half-width across narrows from 0.30 at the centre to 0.08 at the tips.
    const float across = clamp01(1.0f - std::abs(y) / (0.08f + 0.22f * along));
    return std::pow(along, 1.5f) * across * across;
}

// A five-point star with its top point up, its edge softened, over a faint glow.
float star(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    // With y down, atan2(x, -y) measures the angle from straight up. |cos(2.5·angle)| peaks at 0
    // and every 72°, which gives five points with one at the top.
    const float angle = std::atan2(x, -y);
    const float pointiness = std::pow(std::abs(std::cos(2.5f * angle)), 3.0f);
    const float edge = 0.42f + 0.5f * pointiness;
    const float body = 1.0f - smoothstep(edge - 0.08f, edge, r);
    const float glow = 0.3f * clamp01(1.0f - r) * clamp01(1.0f - r);
    return clamp01(body + glow);
}

// A soft, lumpy cloud.
float puff(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float angle = std::atan2(y, x);
    // Two sine terms make the edge radius wobble between about 0.61 and 0.95; alpha then falls
    // linearly over 0.55 inward from that edge.
    const float edge = 0.78f + 0.1f * std::sin(3.0f * angle) + 0.07f * std::sin(5.0f * angle + 1.0f);
    const float density = 0.8f + 0.2f * std::sin(7.0f * x + 2.0f) * std::sin(6.0f * y + 1.0f);
    return clamp01((edge - r) / 0.55f) * density;
}

// Distance from the point to the segment from a to b.
float segmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    // Clamping t projects the point onto the segment itself, so past either end the distance is
    // measured to the nearer endpoint.
    const float t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

// A jagged lightning bolt from the bottom middle up to the top, with one fork: a hard white core in a soft glow.
// It fills a narrow upright band, so it is drawn at an even scale.
float bolt(float x, float y)
{
    struct sPoint
    {
        float x, y;
    };
    static const sPoint trunk[] = {{0.0f, 1.0f},    {0.1f, 0.7f},    {-0.06f, 0.46f}, {0.13f, 0.18f},
                                   {-0.08f, -0.1f}, {0.09f, -0.42f}, {-0.05f, -0.7f}, {0.03f, -1.0f}};
    // The fork begins at the trunk's fifth point, so it branches from the trunk without a gap.
    static const sPoint fork[] = {{-0.08f, -0.1f}, {-0.22f, -0.3f}, {-0.17f, -0.5f}, {-0.3f, -0.72f}};
    float alpha = 0;
    const auto strokes = [&](const sPoint* points, int count, float width) {
        for (int i = 0; i + 1 < count; ++i)
        {
            const float d = segmentDistance(x, y, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
            const float core = 1.0f - smoothstep(0.5f * width, width, d);
            // The glow is 0.5 on the stroke and falls to 0.5·e⁻¹ at four widths away from it.
            const float glow = 0.5f * std::exp(-(d * d) / (16.0f * width * width));
            // Taking the maximum rather than the sum keeps joints where segments overlap from
            // brightening.
            alpha = std::max(alpha, std::max(core, glow));
        }
    };
    strokes(trunk, 8, 0.018f);
    strokes(fork, 4, 0.011f);
    return alpha;
}

const std::vector<std::pair<std::string, fAlpha>>& recipes()
{
    static const std::vector<std::pair<std::string, fAlpha>> list = {
        {"softDisc", softDisc}, {"ring", ring}, {"spark", spark}, {"star", star}, {"puff", puff}, {"bolt", bolt}};
    return list;
}

} // namespace

const std::vector<std::string>& frameRecipes()
{
    // The names are built once, so the returned reference stays valid for the whole program.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const auto& [name, alpha] : recipes())
            result.push_back(name);
        return result;
    }();
    return names;
}

bool drawFrame(const std::string& recipe, int size, std::uint32_t colour, sPixels& out)
{
    const auto found =
        std::find_if(recipes().begin(), recipes().end(), [&](const auto& entry) { return entry.first == recipe; });
    // On refusal, out is left untouched.
    if (found == recipes().end() || size < 1 || size > 1024)
        return false;
    out.width = size;
    out.height = size;
    out.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    // The colour's low byte is its alpha, so 0xFFFFFF80 about halves every pixel's alpha.
    const float alphaScale = static_cast<float>(colour & 0xFF) / 255.0f;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            // Samples are taken at pixel centres: a size of 4 gives -0.75, -0.25, 0.25 and 0.75,
            // never ±1.
            const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float alpha = clamp01(found->second(x, y)) * alphaScale;
            std::uint8_t* pixel = out.rgba.data() + (static_cast<std::size_t>(py) * size + px) * 4;
            pixel[0] = static_cast<std::uint8_t>(colour >> 24);
            pixel[1] = static_cast<std::uint8_t>(colour >> 16);
            pixel[2] = static_cast<std::uint8_t>(colour >> 8);
            pixel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    return true;
}

std::vector<std::uint8_t> encodeTga(const sPixels& pixels, bool runLength)
{
    // The header is 18 bytes: this 12-byte start (no image id, no colour map, type 10 or 2, zero
    // origin), then width, height, depth and descriptor.
    std::vector<std::uint8_t> out = {0, 0, static_cast<std::uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto put16 = [&](int value) {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    put16(pixels.width);
    put16(pixels.height);
    out.push_back(32);
    // Eight alpha bits, the top row first.
    out.push_back(0x28);
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    const auto bgra = [&](std::size_t i) {
        const std::uint8_t* p = pixels.rgba.data() + i * 4;
        // TGA stores each pixel as B, G, R, A.
        return std::array<std::uint8_t, 4>{p[2], p[1], p[0], p[3]};
    };
    if (!runLength)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto pixel = bgra(i);
            out.insert(out.end(), pixel.begin(), pixel.end());
        }
        return out;
    }
    // Runs of two or more equal pixels become run packets, everything else raw packets; up to 128 pixels each.
    std::size_t i = 0;
    while (i < count)
    {
        std::size_t run = 1;
        while (i + run < count && run < 128 && bgra(i + run) == bgra(i))
            ++run;
        if (run >= 2)
        {
            // A run packet sets the high bit and stores count - 1 in the low seven bits: a run of
            // 128 gives 255.
            out.push_back(static_cast<std::uint8_t>(127 + run));
            const auto pixel = bgra(i);
            out.insert(out.end(), pixel.begin(), pixel.end());
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // A raw packet stops just before two equal neighbours, so they can start a run. For pixels
        // A B C C this writes a raw packet A B, then a run of two C.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && bgra(i + raw) == bgra(i + raw + 1)))
            ++raw;
        // A raw packet's header keeps the high bit clear and stores count - 1.
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k)
        {
            const auto pixel = bgra(i + k);
            out.insert(out.end(), pixel.begin(), pixel.end());
        }
        i += raw;
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const sPixels& pixels)
{
    std::string error;
    std::vector<std::uint8_t> out = ::encodePng({pixels.rgba.data(), static_cast<std::uint32_t>(pixels.width),
                                                 static_cast<std::uint32_t>(pixels.height), ePngPixels::rgba},
                                                &error);
    // An empty result means the encoder failed, and error holds its message.
    if (out.empty())
        throw std::runtime_error(error);
    return out;
}

} // namespace effectgen
