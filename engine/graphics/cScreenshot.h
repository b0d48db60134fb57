#pragma once
// Screenshots: an area of the last presented frame, read back from the device (which must have kept it), written
// as a JPEG file (quality 80) into the user folder. Only plain file names are accepted, so a screenshot never lands
// outside that folder.
#include "platform/iRenderDevice.h"

#include <vector>

class cScreenshot
{
public:
    // One file name of letters, digits, spaces, '_', '-' and '.', not starting with '.', at most 128 characters.
    static Bool isSafeName(const String& name);
    // Top-first rows of 4-byte B, G, R, A pixels as a bottom-up 24-bit bitmap, rows padded to 4 bytes.
    static std::vector<Byte> toBitmap(const std::vector<Byte>& pixels, Int width, Int height);
    enum class eSaved
    {
        written,
        // Reported to the log "syslog"; no file.
        failed,
        // The device did not keep the presented frame; nothing reported, no file.
        notKept,
    };
    // Saves the back-buffer area (x, y, width, height; truncated to whole pixels), cut to the back buffer, of the
    // last presented frame as the user-folder file of the name. Failures leave no file.
    static eSaved save(Platform::iRenderDevice& device, const WString& name, Float x, Float y, Float width,
                       Float height, Int backBufferWidth, Int backBufferHeight);
};
