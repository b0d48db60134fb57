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

} // namespace

Int& cLog::lineCounter()
{
    static Int counter = 0;
    return counter;
}

cLog::cLog(const WString& name, Bool rewrite)
{
    std::tm started = localNow();

    m_path = getCurrentFolder() + u"/" + name + u".log";
    m_file = openPath(m_path, rewrite);
    if (m_file == nullptr)
    {
        if (auto* files = cFileManager::getInstance())
            m_path = files->getAppDir() + name + u".log";
        else
            m_path = getAppDataFolder() + u"/" + name + u".log";
        m_file = openPath(m_path, rewrite);
    }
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
    // The wide format is narrowed and formatted by the narrow rules; "%s" arguments are narrow texts.
    String narrowFormat = toString(WString(format != nullptr ? format : u""));
    va_list args;
    va_start(args, format);
    String message = vformat(narrowFormat.c_str(), args);
    va_end(args);
    write(message);
}
