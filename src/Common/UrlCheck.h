#pragma once
// The one test a web address passes before the game hands it to the desktop (the URL buttons, the exit step's
// "play.url"): an absolute http or https address of at most 2048 characters, every character printable ASCII, so
// no spaces and no control characters (other characters travel percent-encoded). Addresses come from layouts, the
// string table and files that the user folder can override, so anything else - a file path, another scheme, an
// option for the opener - is refused with one "syslog" line. Nothing is cut or copied into a fixed buffer, and the
// address is written to the log as data, never used as a format.
#include "engine/core/Types.h"

#include <cstddef>

namespace UrlCheck
{

constexpr std::size_t maxLength = 2048;

// Empty when the address passes; else why it is refused.
String refusal(const String& address);
String refusal(const WString& address);

} // namespace UrlCheck

// Whether the address may be opened; a refused one is logged.
Bool checkUrl(const String& address);
// The same for a wide address; when it passes, narrowed holds it exactly (one byte a character).
Bool checkUrl(const WString& address, String& narrowed);
