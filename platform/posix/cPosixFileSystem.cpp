// Implements: descriptors with the interrupted/would-block retries, folder listing in a fixed order, folders
// made private (0700), files made readable and writable by the user only, and case-insensitive resolution of
// existing path components.
// Not implemented: a cache of resolved folders (each resolution reads the folders it passes); entries other than
// regular files and folders (devices, pipes, sockets) are not listed and do not open.
#include "platform/posix/cPosixFileSystem.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

std::unique_ptr<iFileSystem> createFileSystem()
{
    return std::make_unique<posix::cPosixFileSystem>();
}

namespace posix
{
namespace
{

// A call that succeeds, or that answers a question ("is it there?"), leaves errno as it found it: the steps it
// took on the way (a spelling that was not there, a folder that already existed, a retried read) are no failure
// of the caller's, and a report made later must not show them as its reason. A call that fails leaves its own.
class cErrnoScope
{
public:
    cErrnoScope() = default;
    cErrnoScope(const cErrnoScope&) = delete;
    cErrnoScope& operator=(const cErrnoScope&) = delete;
    ~cErrnoScope()
    {
        if (!m_failed)
            errno = m_saved;
    }
    void fail() { m_failed = true; }
    // The result, marking the call failed when it says so.
    template <class T> T answer(T result, bool failed)
    {
        m_failed = failed;
        return result;
    }

private:
    int m_saved = errno;
    bool m_failed = false;
};

char fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameFolded(const String& a, const String& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Names compare with the ASCII letters in upper case (as the usual desktop file systems order them), then bytes.
bool listingOrder(const sFolderEntry& a, const sFolderEntry& b)
{
    size_t common = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < common; ++i)
    {
        auto x = static_cast<unsigned char>(upper(a.name[i]));
        auto y = static_cast<unsigned char>(upper(b.name[i]));
        if (x != y)
            return x < y;
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

bool pathExists(const String& path)
{
    struct stat info
    {
    };
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Reads a folder's entries in listing order; false when it cannot be read.
bool readFolder(const String& folder, std::vector<sFolderEntry>& entries)
{
    DIR* handle = ::opendir(folder.empty() ? "." : folder.c_str());
    if (handle == nullptr)
        return false;
    String prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* entry = ::readdir(handle))
    {
        String name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        Bool isFolder = false;
        if (entry->d_type == DT_DIR)
            isFolder = true;
        else if (entry->d_type != DT_REG)
        {
            // Links and unknown kinds are judged by what they lead to.
            struct stat info
            {
            };
            if (::stat((prefix + name).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                isFolder = true;
            else if (!S_ISREG(info.st_mode))
                continue;
        }
        entries.push_back({name, isFolder});
    }
    ::closedir(handle);
    std::sort(entries.begin(), entries.end(), listingOrder);
    return true;
}

} // namespace

Int cPosixFileSystem::open(const String& path, eFileAccess access, Bool create)
{
    int flags = access == eFileAccess::ReadWrite ? O_RDWR : access == eFileAccess::Write ? O_WRONLY : O_RDONLY;
    flags |= O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_TRUNC;
    cErrnoScope scope;
    String target = pathExists(path) ? path : resolve(path);
    int file = -1;
    do
        file = ::open(target.c_str(), flags, 0600);
    while (file < 0 && (errno == EINTR || errno == EAGAIN));
    if (file < 0)
        return scope.answer(-1, true);
    struct stat info
    {
    };
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
    {
        int reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(file);
        errno = reason;
        return scope.answer(-1, true);
    }
    return file;
}

size_t cPosixFileSystem::read(Int file, void* buffer, size_t length)
{
    cErrnoScope scope;
    size_t done = 0;
    while (done < length)
    {
        ssize_t count = ::read(file, static_cast<char*>(buffer) + done, length - done);
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0)
            break;
        else if (errno != EINTR && errno != EAGAIN)
        {
            scope.fail();
            break;
        }
    }
    return done;
}

size_t cPosixFileSystem::write(Int file, const void* data, size_t length)
{
    cErrnoScope scope;
    size_t done = 0;
    while (done < length)
    {
        ssize_t count = ::write(file, static_cast<const char*>(data) + done, length - done);
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0)
            break;
        else if (errno != EINTR && errno != EAGAIN)
        {
            scope.fail();
            break;
        }
    }
    return done;
}

LongLong cPosixFileSystem::seek(Int file, LongLong distance, Int from)
{
    cErrnoScope scope;
    int whence = from == 1 ? SEEK_CUR : from == 2 ? SEEK_END : SEEK_SET;
    off_t position = ::lseek(file, static_cast<off_t>(distance), whence);
    return scope.answer(static_cast<LongLong>(position), position < 0);
}

LongLong cPosixFileSystem::size(Int file)
{
    cErrnoScope scope;
    struct stat info
    {
    };
    if (::fstat(file, &info) != 0)
        return scope.answer(-1LL, true);
    return static_cast<LongLong>(info.st_size);
}

void cPosixFileSystem::close(Int file)
{
    cErrnoScope scope;
    while (::close(file) != 0 && errno == EINTR)
    {
    }
}

Bool cPosixFileSystem::flush(Int file)
{
    cErrnoScope scope;
    int result = 0;
    do
        result = ::fsync(file);
    while (result != 0 && errno == EINTR);
    return scope.answer(result == 0, result != 0);
}

Bool cPosixFileSystem::flushFolder(const String& path)
{
    cErrnoScope scope;
    String target = path.empty() ? "." : pathExists(path) ? path : resolve(path);
    int folder = -1;
    do
        folder = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (folder < 0 && errno == EINTR);
    if (folder < 0)
        return scope.answer(false, true);
    int result = ::fsync(folder);
    int reason = errno;
    // Some file systems cannot flush a folder and say so; their renames are then as durable as they get.
    bool flushed = result == 0 || reason == EINVAL || reason == ENOTSUP;
    ::close(folder);
    errno = reason;
    return scope.answer(flushed, !flushed);
}

eFileFault cPosixFileSystem::lastFault()
{
    switch (errno)
    {
    case 0:
        return eFileFault::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return eFileFault::Full;
    case EROFS:
    case EACCES:
    case EPERM:
        return eFileFault::ReadOnly;
    default:
        return eFileFault::Other;
    }
}

Bool cPosixFileSystem::unlink(const String& path)
{
    cErrnoScope scope;
    String target = pathExists(path) ? path : resolve(path);
    bool removed = ::unlink(target.c_str()) == 0;
    return scope.answer(removed, !removed);
}

Bool cPosixFileSystem::rename(const String& from, const String& to)
{
    cErrnoScope scope;
    String source = pathExists(from) ? from : resolve(from);
    String target = pathExists(to) ? to : resolve(to);
    bool moved = ::rename(source.c_str(), target.c_str()) == 0;
    return scope.answer(moved, !moved);
}

Bool cPosixFileSystem::makeFolder(const String& path)
{
    cErrnoScope scope;
    if (path.empty())
        return scope.answer(false, true);
    String target = pathExists(path) ? path : resolve(path);
    if (::mkdir(target.c_str(), 0700) == 0)
        return true;
    Bool isFolder = false;
    bool there = errno == EEXIST && exists(target, &isFolder) && isFolder;
    return scope.answer(there, !there);
}

Bool cPosixFileSystem::listFolder(const String& path, std::vector<sFolderEntry>& entries)
{
    cErrnoScope scope;
    String target = path.empty() || pathExists(path) ? path : resolve(path);
    bool read = readFolder(target, entries);
    return scope.answer(read, !read);
}

Bool cPosixFileSystem::exists(const String& path, Bool* isFolder)
{
    cErrnoScope scope;
    String target = pathExists(path) ? path : resolve(path);
    struct stat info
    {
    };
    if (target.empty() || ::stat(target.c_str(), &info) != 0)
        return false;
    if (isFolder != nullptr)
        *isFolder = S_ISDIR(info.st_mode);
    return true;
}

String cPosixFileSystem::resolve(const String& path)
{
    cErrnoScope scope;
    if (path.empty() || pathExists(path))
        return path;

    String resolved = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    bool matching = true;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == String::npos)
            end = path.size();
        String component = path.substr(start, end - start);
        bool last = end == path.size();

        if (matching && !component.empty() && component != "." && component != ".." &&
            !pathExists(resolved + component))
        {
            std::vector<sFolderEntry> entries;
            matching = false;
            if (readFolder(resolved.empty() ? "." : resolved, entries))
                for (const auto& entry : entries)
                    if (sameFolded(entry.name, component))
                    {
                        component = entry.name;
                        matching = true;
                        break;
                    }
        }
        resolved += component;
        if (last)
            break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

} // namespace posix
} // namespace Platform
