/*
 * Reads frames from two sources into one BGRA layout and samples them. readPresented takes the
 * render device's pixels as they come and only checks that there are enough of them.
 * readXvfbScreen parses Xvfb's screen dump, validates its header and repacks every pixel as blue,
 * green, red and opaque alpha. rgb, alpha and near read that layout back, each treating a
 * coordinate outside the frame as a miss. cPixelChecks counts passes and failures over near and
 * prints one line per failure before finish prints the summary.
 */
#include "tests/support/sFrame.h"

#include "tools/support/encodePng.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

sFrame sFrame::readPresented(Platform::iRenderDevice& device, Int x, Int y, Int width, Int height)
{
    // A non-positive size, a refusal by the device or a buffer shorter than width * height * 4
    // bytes all return a default frame, whose zero size makes empty() true; a longer buffer is
    // kept as the device gave it.
    sFrame frame;
    if (width <= 0 || height <= 0 ||
        device.readPresentedPixels(x, y, width, height, frame.bgra) != Platform::eResult::ok ||
        frame.bgra.size() < static_cast<size_t>(width) * height * 4)
        return {};
    frame.width = width;
    frame.height = height;
    return frame;
}

sFrame sFrame::readXvfbScreen(const std::filesystem::path& file, String* error)
{
    // Stores the reason only when the caller asked for one and yields an empty frame, so each
    // refusal below is a single return.
    auto refuse = [error](const String& why) {
        if (error != nullptr)
            *error = why;
        return sFrame{};
    };
    std::ifstream in(file, std::ios::binary);
    // A file that does not open reads as no bytes and is then refused as too short.
    const std::vector<Byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dump's header: 25 big-endian 32-bit fields, then the colour map (12 bytes an entry), then the rows.
    constexpr size_t fields = 25;
    if (bytes.size() < fields * 4)
        return refuse("not a screen file (too short): " + file.string());
    auto field = [&bytes](size_t index) {
        const Byte* p = bytes.data() + index * 4;
        return static_cast<UInt>(p[0]) << 24 | static_cast<UInt>(p[1]) << 16 | static_cast<UInt>(p[2]) << 8 | p[3];
    };
    // Only these ten fields are read: header size, width, height, byte order, bits per pixel,
    // bytes per line, the three colour masks and the number of colour-map entries.
    const UInt headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    const UInt bitsPerPixel = field(11), bytesPerLine = field(12), redMask = field(14), greenMask = field(15);
    const UInt blueMask = field(16), colours = field(19);
    if (bitsPerPixel != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF)
        return refuse("the screen is not 32 bits a pixel with 8-bit red, green, blue: " + file.string());
    // Capping each side at 16384 keeps width * 4 within UInt, and with width at least 1,
    // bytesPerLine is at least 4, so the division in the next check never has a zero divisor.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * 4)
        return refuse("the screen's size is out of range: " + file.string());
    const size_t offset = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
    // Only whole rows count: with a 100-byte header and two map entries the rows start at 124; at
    // 20 bytes a line a 154-byte file leaves (154 - 124) / 20 = 1 row, fewer than a height of 2,
    // so a file cut inside its last row is refused.
    if (offset > bytes.size() || (bytes.size() - offset) / bytesPerLine < height)
        return refuse("the screen file is cut short: " + file.string());
    sFrame frame;
    frame.width = static_cast<Int>(width);
    frame.height = static_cast<Int>(height);
    frame.bgra.resize(static_cast<size_t>(width) * height * 4);
    for (UInt y = 0; y < height; ++y)
        for (UInt x = 0; x < width; ++x)
        {
            const Byte* p = bytes.data() + offset + static_cast<size_t>(y) * bytesPerLine + x * 4;
            // Byte order 0 stores the least significant byte first and any other value the most
            // significant first; either way the accepted masks leave blue in the low byte, green
            // next and red above it.
            const UInt value = byteOrder == 0 ? static_cast<UInt>(p[0]) | static_cast<UInt>(p[1]) << 8 |
                                                    static_cast<UInt>(p[2]) << 16 | static_cast<UInt>(p[3]) << 24
                                              : static_cast<UInt>(p[3]) | static_cast<UInt>(p[2]) << 8 |
                                                    static_cast<UInt>(p[1]) << 16 | static_cast<UInt>(p[0]) << 24;
            Byte* out = frame.bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
            out[0] = static_cast<Byte>(value);
            out[1] = static_cast<Byte>(value >> 8);
            out[2] = static_cast<Byte>(value >> 16);
            // The dump carries no alpha, so every pixel is made opaque.
            out[3] = 0xFF;
        }
    return frame;
}

UInt sFrame::rgb(Int x, Int y) const
{
    if (!contains(x, y))
        return 0;
    const Byte* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
    // Example: the bytes 30 20 10 FF give 0x102030, with red taken from the third byte.
    return static_cast<UInt>(p[2]) << 16 | static_cast<UInt>(p[1]) << 8 | p[0];
}

Byte sFrame::alpha(Int x, Int y) const
{
    return contains(x, y) ? bgra[(static_cast<size_t>(y) * width + x) * 4 + 3] : 0;
}

Bool sFrame::near(UInt got, UInt expected, Int tolerance)
{
    // Compares blue, green and red one at a time and ignores alpha: 0x3366CC against 0x3569CA
    // differs by 2, 3 and 2, within a tolerance of 3, while against 0x3A66CC red differs by 7 and
    // fails.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<Int>((got >> shift) & 0xFF) - static_cast<Int>((expected >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

Bool sFrame::near(Int x, Int y, UInt colour, Int tolerance) const
{
    return contains(x, y) && near(rgb(x, y), colour, tolerance);
}

Bool sFrame::savePng(const std::filesystem::path& path) const
{
    if (empty())
        return false;
    return writePng(
        path, {bgra.data(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), ePngPixels::bgra});
}

Bool cPixelChecks::expect(const String& check, const sFrame& frame, Int x, Int y, UInt colour, Int tolerance)
{
    if (frame.near(x, y, colour, tolerance))
    {
        ++m_passed;
        return true;
    }
    ++m_failed;
    // A miss inside the frame names the colour found; a miss outside names the frame's size
    // instead, since there is no colour to print.
    if (frame.contains(x, y))
        std::printf("FAIL %s: pixel %d,%d is %06X, expected %06X\n", check.c_str(), x, y, frame.rgb(x, y), colour);
    else
        std::printf("FAIL %s: pixel %d,%d is outside the %dx%d frame\n", check.c_str(), x, y, frame.width,
                    frame.height);
    // Flushed at once so that each line is already out when a script reads the probe's output,
    // whatever the probe does next.
    std::fflush(stdout);
    return false;
}

Bool cPixelChecks::expectThat(const String& check, Bool held, const String& detail)
{
    if (held)
    {
        ++m_passed;
        return true;
    }
    ++m_failed;
    // With an empty detail the line is just "FAIL" and the check's name.
    std::printf("FAIL %s%s%s\n", check.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
    return false;
}

int cPixelChecks::finish() const
{
    std::printf("%d passed, %d failed\n", m_passed, m_failed);
    std::fflush(stdout);
    return m_failed == 0 ? 0 : 1;
}
