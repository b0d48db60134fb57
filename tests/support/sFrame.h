#pragma once
// The one frame sampler of the tests, probes and tools: a frame read back as BGRA rows (as the render devices and
// Xvfb's screen file give it), sampled by colour, checked pixel by pixel and saved as PNG through the shared
// writer. Colours are 0xRRGGBB.
#include "engine/core/Types.h"
#include "platform/iRenderDevice.h"

#include <filesystem>
#include <vector>

struct sFrame
{
    Int width = 0;
    Int height = 0;
    std::vector<Byte> bgra; // rows top to bottom, 4 bytes a pixel: blue, green, red, alpha

    // A rectangle of the device's last presented frame; an empty frame when the device refuses.
    static sFrame readPresented(Platform::iRenderDevice& device, Int x, Int y, Int width, Int height);
    // The screen of an Xvfb server started with "-fbdir" (the file "Xvfb_screen0" there, in X's window dump
    // format, 32 bits a pixel); an empty frame, with the reason in error, when the file is not such a screen.
    static sFrame readXvfbScreen(const std::filesystem::path& file, String* error = nullptr);

    Bool empty() const { return width <= 0 || height <= 0; }
    Bool contains(Int x, Int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The pixel's colour; 0 outside the frame.
    UInt rgb(Int x, Int y) const;
    Byte alpha(Int x, Int y) const;
    // Every channel within the tolerance of the colour's; false outside the frame.
    Bool near(Int x, Int y, UInt rgb, Int tolerance = 3) const;
    static Bool near(UInt got, UInt expected, Int tolerance);

    // Writes the frame as a PNG file; false when it is empty or the file cannot be written.
    Bool savePng(const std::filesystem::path& path) const;
};

// The pixel checks of a probe: each failure is printed as "FAIL <check>: pixel X,Y is RRGGBB, expected RRGGBB"
// and finish() prints the summary line "N passed, N failed" that the end-to-end scripts read.
class cPixelChecks
{
public:
    // One pixel against a colour; out of the frame is a failure.
    Bool expect(const String& check, const sFrame& frame, Int x, Int y, UInt rgb, Int tolerance = 3);
    // A check that is not one pixel's colour; detail follows the check's name when it failed.
    Bool expectThat(const String& check, Bool held, const String& detail = "");

    Int passed() const { return m_passed; }
    Int failed() const { return m_failed; }
    // Prints the summary; the exit code of the probe: 0 when every check passed, else 1.
    int finish() const;

private:
    Int m_passed = 0;
    Int m_failed = 0;
};
