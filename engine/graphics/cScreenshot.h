#pragma once
// Screenshots: an area of the last presented frame, read back from the device, written as a JPEG file (quality
// 80) into the user folder. Only plain file names are accepted, so a screenshot never lands outside that folder.
#include "platform/iRenderDevice.h"

#include <vector>

class cScreenshot
{
public:
    // One file name of letters, digits, spaces, '_', '-' and '.', not starting with '.', at most 128 characters.
    static Bool isSafeName(const String& name);
    // Top-first rows of 4-byte B, G, R, A pixels as a bottom-up 24-bit bitmap, rows padded to 4 bytes.
    static std::vector<Byte> toBitmap(const std::vector<Byte>& pixels, Int width, Int height);
    // Saves the back-buffer area (x, y, width, height; truncated to whole pixels), cut to the back buffer, as the
    // user-folder file of the name. Failures are reported to the log "syslog" and leave no file: false. True when
    // the file was written.
    static Bool save(Platform::iRenderDevice& device, const WString& name, Float x, Float y, Float width, Float height,
                     Int backBufferWidth, Int backBufferHeight);
};
