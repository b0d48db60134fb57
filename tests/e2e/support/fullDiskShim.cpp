// A full disk for an end-to-end run, without root: preloaded into the program (LD_PRELOAD), it makes every write
// to a file below the folder KAVORIM_FULL_DISK_DIR fail as a full disk does (ENOSPC) while the file named by
// KAVORIM_FULL_DISK_MARK exists, so a script fills the disk and frees it by making and removing that file. Writes
// elsewhere (logs, sockets, the X connection) pass untouched; renames and deletions pass too, as on a real full
// disk.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{

// Whether the descriptor is a file below the folder and the mark is there.
bool refused(int file)
{
    const char* folder = std::getenv("KAVORIM_FULL_DISK_DIR");
    const char* mark = std::getenv("KAVORIM_FULL_DISK_MARK");
    if (folder == nullptr || mark == nullptr || folder[0] == '\0')
        return false;
    struct stat info
    {
    };
    if (::stat(mark, &info) != 0)
        return false;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", file);
    ssize_t length = ::readlink(link, target, sizeof(target) - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const size_t prefix = std::strlen(folder);
    return std::strncmp(target, folder, prefix) == 0 && (target[prefix] == '/' || target[prefix] == '\0');
}

template <class F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int file, const void* data, size_t length)
{
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (length > 0 && refused(file))
    {
        errno = ENOSPC;
        return -1;
    }
    return real(file, data, length);
}

extern "C" ssize_t pwrite(int file, const void* data, size_t length, off_t offset)
{
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (length > 0 && refused(file))
    {
        errno = ENOSPC;
        return -1;
    }
    return real(file, data, length, offset);
}

extern "C" ssize_t writev(int file, const struct iovec* parts, int count)
{
    static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (count > 0 && refused(file))
    {
        errno = ENOSPC;
        return -1;
    }
    return real(file, parts, count);
}

// A folder flushes on a full disk; a file's blocks do not.
extern "C" int fsync(int file)
{
    static auto real = next<int (*)(int)>("fsync");
    struct stat info
    {
    };
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && refused(file))
    {
        errno = ENOSPC;
        return -1;
    }
    return real(file);
}
