// Implements: program path, application-data folder (private to the user), version, last error text,
// single instance, opening web addresses and files through xdg-open with an argument vector, the error stream
// caught in a temporary file (descriptor 2 itself, so that libraries writing to it directly are caught too), freed
// memory given back through glibc's malloc_trim.
// Not implemented: catching what other threads write to the error stream outside the captured action.
#include "platform/sdl/cPosixSystem.h"

#include "engine/text/utf.h"
#include "platform/sdl/SingleInstance.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

#ifndef KAVORIM_VERSION
#define KAVORIM_VERSION "1.0"
#endif

namespace Platform::sdl
{

namespace
{

// Creates every missing folder of the path, private to the user.
bool makeFolders(const String& path)
{
    // Folders that exist already are no failure: errno is left as it was.
    const int saved = errno;
    String partial;
    for (size_t i = 0; i < path.size(); ++i)
    {
        partial.push_back(path[i]);
        if ((path[i] == '/' || i + 1 == path.size()) && partial.size() > 1)
            if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
    }
    errno = saved;
    return true;
}

bool isWebAddress(const String& target)
{
    return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

} // namespace

WString cPosixSystem::programPath()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return WString();
    return utf8ToWString(String(buffer, static_cast<size_t>(length)));
}

WString cPosixSystem::appDataFolder()
{
    String folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        folder = data;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folder = String(home) + "/.local/share";
    else
        return WString();
    // A folder that cannot be made is still named: the user folder inside it is checked at start, and that check
    // names the folder and the reason.
    makeFolders(folder);
    return utf8ToWString(folder);
}

WString cPosixSystem::fileVersion()
{
    return utf8ToWString(KAVORIM_VERSION);
}

String cPosixSystem::lastErrorText()
{
    if (errno == 0)
        return String();
    return String(std::strerror(errno)) + "\n";
}

String cPosixSystem::captureErrorOutput(const std::function<void()>& action)
{
    std::fflush(stderr);
    std::FILE* sink = std::tmpfile();
    const int saved = sink != nullptr ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(sink), STDERR_FILENO) < 0)
    {
        if (saved >= 0)
            close(saved);
        if (sink != nullptr)
            std::fclose(sink);
        action();
        return String();
    }
    auto restore = [&] {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    };
    try
    {
        action();
    }
    catch (...)
    {
        restore();
        std::fclose(sink);
        throw;
    }
    restore();
    String text;
    std::rewind(sink);
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof(buffer), sink)) > 0;)
        text.append(buffer, count);
    std::fclose(sink);
    return text;
}

Bool cPosixSystem::claimSingleInstance(const WString& key)
{
    return claimInstance(key);
}

void cPosixSystem::signalRunningInstance(const WString& key)
{
    signalInstance(key);
}

void cPosixSystem::exitProcess(Int code)
{
    std::exit(code);
}

Bool cPosixSystem::openWithShell(const String& target)
{
    // Only web addresses and existing files are handed on, never as options, and never through a shell.
    struct stat info
    {
    };
    if (target.empty() || target[0] == '-' || (!isWebAddress(target) && stat(target.c_str(), &info) != 0))
        return false;
    // The frame never waits for the opener (some run the browser before they return): openers started earlier are
    // reaped here once they have ended.
    static std::vector<pid_t> running;
    std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    String program = "xdg-open";
    char* arguments[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ) != 0)
        return false;
    running.push_back(child);
    return true;
}

void cPosixSystem::returnFreedMemory()
{
    // Free space at the top of the heap is cut off, and whole free pages inside it are handed back while their
    // addresses stay reserved for the allocator.
    malloc_trim(0);
}

} // namespace Platform::sdl
