#include "engine/core/SysUtils.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/core/cLogManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/text/conversions.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void showFatalError(const String& text)
{
    // A sound output still opening holds the error stream to read the library's complaints: the report waits for
    // it, so that nothing of it is lost there.
    try
    {
        if (auto* sound = cSoundManager::getInstance())
            sound->waitForDevice();
    }
    catch (...)
    {
    }
    try
    {
        cLogManager::get().getLog(u"error", false)->write(text);
    }
    catch (...)
    {
        // The report goes on to the box (which writes it to the error stream as well) even when no log can be
        // opened: the failure being reported is the one the user must see.
    }
    Platform::windows().showMessageBox("Error", Engine::getCallStack());
    // The engine is not taken down after a fatal report: the sound device is closed here, so that its mixer stops
    // and the library finds no device left open when the process ends.
    try
    {
        if (auto* sound = cSoundManager::getInstance())
            sound->shutdown();
    }
    catch (...)
    {
        // The report has been given; a sound layer that cannot close changes nothing about it.
    }
    Platform::windows().postQuit(0);
    if (auto* engine = cEngineBase::getInstance())
        engine->pumpMessages();
}

void sysLog(const String& text)
{
    // An information line is often written just before a failure is raised: a log that cannot be opened must not
    // take that failure's place. The line goes to the error stream instead, after the reason, told once.
    try
    {
        cLogManager::get().getLog(u"syslog", false)->write(text);
    }
    catch (const Engine::cTrace& failure)
    {
        static Bool told = false;
        if (!told)
            std::fprintf(stderr, "%s", failure.c_str());
        told = true;
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
}

void sysLog(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    sysLog(String(buffer));
}

String getLastErrorText()
{
    return Platform::system().lastErrorText();
}

WString getAppDataFolder()
{
    return Platform::system().appDataFolder();
}

WString getFileVersion()
{
    static WString version;
    if (version.empty())
        version = Platform::system().fileVersion();
    return version;
}

WString getCurrentFolder()
{
    return u".";
}

void sysSleep(UInt milliseconds)
{
    Platform::clock().sleep(milliseconds);
}

void getSysCursorPos(sPoint& point)
{
    Platform::windows().getCursorScreenPos(point.x, point.y);
}

void sysWideToNarrow(char* buffer, size_t size, const char16_t* text)
{
    if (buffer == nullptr || size == 0)
        return;
    const String narrow = text != nullptr ? toString(text) : String();
    const size_t length = std::min(narrow.size(), size - 1);
    std::memcpy(buffer, narrow.data(), length);
    buffer[length] = '\0';
}

void sysOpenFile(const String& target)
{
    Platform::system().openWithShell(target);
}

String getDxErrorName(Long result)
{
    switch (static_cast<UInt>(result))
    {
    case 0x8876086Cu:
        return "D3DERR_INVALIDCALL";
    case 0x88760868u:
        return "D3DERR_DEVICELOST";
    case 0x88760869u:
        return "D3DERR_DEVICENOTRESET";
    case 0x8876017Cu:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case 0x8007000Eu:
        return "E_OUTOFMEMORY";
    case 0x80004005u:
        return "E_FAIL";
    case 0x8007001Eu:
        return "DIERR_INPUTLOST";
    case 0x8007000Cu:
        return "DIERR_NOTACQUIRED";
    case 0:
        return "S_OK";
    default:
        break;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "0x%08X", static_cast<UInt>(result));
    return buffer;
}

void raiseDirectXError(Long result, const String& text)
{
    Engine::guard("\nCall Stack:", [&] {
        Engine::getCallStack() = "Direct3D function call failed\n" + text + "\n" + getDxErrorName(result);
        throw Engine::cTrace(Engine::getCallStack());
    });
    throw Engine::cTrace(Engine::getCallStack()); // not reached: the guard always rethrows
}
