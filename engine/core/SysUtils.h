#pragma once
// The fatal-error report, the system log and small system helpers.
#include "engine/core/Types.h"

// Writes the text to the log "error", shows the trace in a box captioned "Error", posts the quit message
// and drains the message queue until it arrives.
void showFatalError(const String& text);

// One entry in the log "syslog", as it stands.
void sysLog(const String& text);
// Formatted form; the result is cut to 1023 characters.
void sysLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A position in screen pixels.
struct sPoint
{
    Int x = 0;
    Int y = 0;
};

String getLastErrorText();
WString getAppDataFolder();
WString getFileVersion();
WString getCurrentFolder();
void sysSleep(UInt milliseconds);
// The cursor in screen pixels, not clamped to the window.
void getSysCursorPos(sPoint& point);
// Writes the wide text, narrowed as toString narrows, into the buffer of size bytes: cut to fit, always ended
// with a zero byte (nothing is written into a buffer of size 0). A null text writes an empty one.
void sysWideToNarrow(char* buffer, size_t size, const char16_t* text);
// Hands a web address or a file to the desktop's handler.
void sysOpenFile(const String& target);

// Throws the Direct3D-style failure text: "Direct3D function call failed\n", the text, "\n", the code's name.
[[noreturn]] void raiseDirectXError(Long result, const String& text);
String getDxErrorName(Long result);
