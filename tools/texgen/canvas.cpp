/*
 * Turns the float canvas into 8-bit RGBA and hands it to the shared PNG writer, and packs several
 * canvases into one sheet. The packer first trims each picture to its visible bounds and lays it
 * out, then copies the pixels and builds the description text in the same order. It writes the
 * sheet PNG before the ".atlas" text file.
 */
#include "tools/texgen/canvas.h"

#include "tools/support/encodePng.h"

#include <algorithm>
#include <cstdio>

namespace texgen
{

bool cCanvas::writePng(const std::filesystem::path& path) const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_pixels.size() * 4);
    // Clamps, then rounds to the nearest byte, so 0.5 becomes 127.5 and then 128. visibleBounds
    // uses the same rounding, so trimmed bounds agree with the written alpha.
    const auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    // Pixels are row-major, top row first, which matches the packed rows the writer expects.
    for (const sColour& c : m_pixels)
        bytes.insert(bytes.end(), {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
    std::string error;
    if (!::writePng(
            path,
            {bytes.data(), static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height), ePngPixels::rgba},
            &error))
    {
        std::fprintf(stderr, "texgen: cannot write %s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

// Each frame's rectangle (last column and row inclusive), source size and source offset.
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
        // Starts a new shelf when the picture would pass the right edge. For example, at x = 200 a
        // 60-wide picture gives 260 > 256, so it drops below the tallest picture so far plus the
        // gap.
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
    // The sheet is exactly as tall as the last shelf's top plus that shelf's tallest picture.
    cCanvas sheet(sheetWidth, y + shelf);
    std::string description = "<atlas texture=\"textures/" + name + ".png\">\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const cCanvas& picture = *entries[i].picture;
        const auto& [bounds, px, py] = placed[i];
        for (int sy = bounds[1]; sy <= bounds[3]; ++sy)
            for (int sx = bounds[0]; sx <= bounds[2]; ++sx)
                sheet.at(px + sx - bounds[0], py + sy - bounds[1]) = picture.at(sx, sy);
        // Inclusive edges: a picture trimmed to columns 3 to 10 at px = 0 gives right = 7.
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
    // Checking fclose catches a failed flush of buffered bytes as well as a short write.
    return std::fclose(file) == 0 && written;
}

} // namespace texgen
