#include "engine/core/cLog.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"

#include <cstdarg>
#include <ctime>
#include <vector>

namespace
{

std::FILE* openPath(const WString& path, Bool rewrite)
{
    return std::fopen(wstringToUtf8(path).c_str(), rewrite ? "wb" : "ab");
}

std::tm localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

// Text mode on disk: every "\n" becomes CR LF.
void writeText(std::FILE* file, const String& text)
{
    String out;
    out.reserve(text.size() + 8);
    for (char c : text)
    {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    std::fwrite(out.data(), 1, out.size(), file);
}

String vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0)
        return String();
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return String(buffer.data(), static_cast<size_t>(size));
}

// One byte per UTF-16 unit: the unit itself up to 255, "?" above.
char narrowUnit(char32_t unit)
{
    return unit <= 0xFF ? static_cast<char>(unit) : '?';
}

String narrowUnits(const char16_t* text)
{
    String out;
    for (; *text != 0; ++text)
        out += narrowUnit(*text);
    return out;
}

// Formats by the wide printf rules the logs were written for: "%s" and "%c" take wide texts and characters
// ("%hs", "%hc" narrow ones), "%S" and "%C" narrow ones; every other conversion follows the narrow rules. "%n"
// stores nothing. Wide texts are narrowed as the log writes them.
String formatWide(const char16_t* format, va_list args)
{
    String out;
    const char16_t* at = format;
    while (*at != 0)
    {
        if (*at != u'%')
        {
            out += narrowUnit(*at++);
            continue;
        }
        const char16_t* start = at++;
        if (*at == u'%')
        {
            out += '%';
            ++at;
            continue;
        }
        // The conversion rebuilt as a narrow one, its '*' widths and precisions taken from the arguments.
        String directive = "%";
        while (*at != 0 && String("-+ #0").find(narrowUnit(*at)) != String::npos)
            directive += narrowUnit(*at++);
        // A width or precision: digits, or '*' for the next argument (a negative precision counts as none).
        auto number = [&](Bool precision) {
            if (*at == u'*')
            {
                ++at;
                const int value = va_arg(args, int);
                if (precision && value < 0)
                    directive.pop_back();
                else
                    directive += std::to_string(value);
                return;
            }
            while (*at >= u'0' && *at <= u'9')
                directive += narrowUnit(*at++);
        };
        number(false);
        if (*at == u'.')
        {
            directive += '.';
            ++at;
            number(true);
        }
        String length;
        if (at[0] == u'I' && at[1] == u'6' && at[2] == u'4')
        {
            length = "ll";
            at += 3;
        }
        else if (at[0] == u'I' && at[1] == u'3' && at[2] == u'2')
            at += 3;
        else
            while (*at != 0 && String("hlLjztw").find(narrowUnit(*at)) != String::npos)
                length += narrowUnit(*at++);
        const char16_t conversion = *at;
        if (conversion == 0)
        {
            // A format that ends inside a conversion: what was written stays as it stands.
            for (const char16_t* c = start; c != at; ++c)
                out += narrowUnit(*c);
            break;
        }
        ++at;
        const Bool narrowForm = length == "h";
        const Bool wideForm = length == "l" || length == "w";
        char buffer[512];
        auto put = [&](auto value, const char* type) {
            String full = directive + type;
            int size = std::snprintf(buffer, sizeof(buffer), full.c_str(), value);
            if (size < 0)
                return;
            if (static_cast<size_t>(size) < sizeof(buffer))
            {
                out.append(buffer, static_cast<size_t>(size));
                return;
            }
            std::vector<char> large(static_cast<size_t>(size) + 1);
            std::snprintf(large.data(), large.size(), full.c_str(), value);
            out.append(large.data(), static_cast<size_t>(size));
        };
        switch (conversion)
        {
        case u's':
        case u'S':
        {
            Bool wide = conversion == u's' ? !narrowForm : wideForm;
            String text;
            if (wide)
            {
                const char16_t* value = va_arg(args, const char16_t*);
                text = value != nullptr ? narrowUnits(value) : String("(null)");
            }
            else
            {
                const char* value = va_arg(args, const char*);
                text = value != nullptr ? String(value) : String("(null)");
            }
            put(text.c_str(), "s");
            break;
        }
        case u'c':
        case u'C':
        {
            Bool wide = conversion == u'c' ? !narrowForm : wideForm;
            int value = va_arg(args, int);
            put(static_cast<int>(static_cast<unsigned char>(wide ? narrowUnit(static_cast<char32_t>(value))
                                                                 : static_cast<char>(value))),
                "c");
            break;
        }
        case u'd':
        case u'i':
        case u'o':
        case u'u':
        case u'x':
        case u'X':
        {
            String type = String(length == "w" ? "" : length) + narrowUnit(conversion);
            Bool isSigned = conversion == u'd' || conversion == u'i';
            if (length == "ll" || length == "j")
                isSigned ? put(va_arg(args, long long), type.c_str())
                         : put(va_arg(args, unsigned long long), type.c_str());
            else if (length == "l" || length == "z" || length == "t")
                isSigned ? put(va_arg(args, long), type.c_str()) : put(va_arg(args, unsigned long), type.c_str());
            else
                isSigned ? put(va_arg(args, int), type.c_str()) : put(va_arg(args, unsigned int), type.c_str());
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (length == "L")
                put(va_arg(args, long double), (String("L") + narrowUnit(conversion)).c_str());
            else
                put(va_arg(args, double), String(1, narrowUnit(conversion)).c_str());
            break;
        case u'p':
            put(va_arg(args, void*), "p");
            break;
        case u'n':
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: written as it stands.
            for (const char16_t* c = start; c != at; ++c)
                out += narrowUnit(*c);
            break;
        }
    }
    return out;
}

} // namespace

Int& cLog::lineCounter()
{
    static Int counter = 0;
    return counter;
}

cLog::cLog(const WString& name, Bool rewrite)
{
    std::tm started = localNow();

    // The user folder, else the application-data folder (the only one known while the file index has not settled
    // the user folder yet). Never the current folder: the program may be started from anywhere, its own source
    // tree included, and its logs belong with the user's files. A folder that is not known is never tried: the
    // name alone would land in the current folder again, or in the root of the disk.
    WString userFolder;
    if (auto* files = cFileManager::getInstance())
        userFolder = files->getAppDir();
    const WString appData = getAppDataFolder();
    m_file = nullptr;
    if (!userFolder.empty())
    {
        m_path = userFolder + name + u".log";
        m_file = openPath(m_path, rewrite);
    }
    if (m_file == nullptr && !appData.empty())
    {
        m_path = appData + u"/" + name + u".log";
        m_file = openPath(m_path, rewrite);
    }
    if (m_file == nullptr && m_path.empty())
        m_path = name + u".log";
    if (m_file == nullptr)
        throw Engine::cTrace("Unable to open [" + toString(m_path) + "] log file.\n");

    char header[128];
    std::snprintf(header, sizeof(header),
                  "%02d/%02d/%04d - %02d:%02d:%02d --------------------------------------------------------\n",
                  started.tm_mday, started.tm_mon + 1, started.tm_year + 1900, started.tm_hour, started.tm_min,
                  started.tm_sec);
    writeText(m_file, header);
    std::fflush(m_file);
}

cLog::~cLog()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void cLog::write(const String& message)
{
    std::tm now = localNow();
    Int number = lineCounter()++;
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "[%02d:%02d:%02d - %05d]\t", now.tm_hour, now.tm_min, now.tm_sec, number);
    writeText(m_file, String(stamp) + message + "\n");
    std::fflush(m_file);
}

void cLog::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String message = vformat(format, args);
    va_end(args);
    write(message);
}

void cLog::printf(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    String message = formatWide(format != nullptr ? format : u"", args);
    va_end(args);
    write(message);
}
