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

String getLastErrorText();
WString getAppDataFolder();
WString getFileVersion();
WString getCurrentFolder();
void sysSleep(UInt milliseconds);
// Hands a web address or a file to the desktop's handler.
void sysOpenFile(const String& target);

// Throws the Direct3D-style failure text: "Direct3D function call failed\n", the text, "\n", the code's name.
[[noreturn]] void raiseDirectXError(Long result, const String& text);
String getDxErrorName(Long result);
