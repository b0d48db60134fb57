#pragma once
// Files and folders of the host: descriptors, folder listings, moves and folder creation. Paths are UTF-8 with
// "/" separators. A path whose exact spelling is missing is resolved component by component against the disk
// with the ASCII letters folded, so data names work on a case-sensitive disk. Single-threaded, like the engine.
#include "engine/core/Types.h"

#include <vector>

namespace Platform
{

struct sFolderEntry
{
    String name;
    Bool isFolder = false;
};

enum class eFileAccess
{
    Read,
    Write,
    ReadWrite,
};

// Why a call failed, in the terms a save reports to the player.
enum class eFileFault
{
    None,
    // The disk, or the user's share of it, has no room left.
    Full,
    // The folder or the file may not be written: a read-only mount or missing permission.
    ReadOnly,
    Other,
};

class iFileSystem
{
public:
    virtual ~iFileSystem() = default;

    // A descriptor for the file, or -1 (the system's last error tells why). With create the file is made
    // when missing (readable and writable by the user only) and emptied when present; without it the file
    // must exist. Interrupted and would-block opens are repeated. A folder never opens.
    virtual Int open(const String& path, eFileAccess access, Bool create) = 0;
    // Transfers up to length bytes at the current position, going on after partial, interrupted and
    // would-block transfers; stops early only at the end of the file or on another error. Returns the count.
    virtual size_t read(Int file, void* buffer, size_t length) = 0;
    virtual size_t write(Int file, const void* data, size_t length) = 0;
    // Moves the position (from: 0 the start, 1 the current position, 2 the end). The new position counted
    // from the start, or -1.
    virtual LongLong seek(Int file, LongLong distance, Int from) = 0;
    // The file's size in bytes, or -1; the position does not move.
    virtual LongLong size(Int file) = 0;
    // Closes the descriptor; an interrupted close is repeated.
    virtual void close(Int file) = 0;
    // Carries every byte written to the file through to the disk. False when the disk refuses them.
    virtual Bool flush(Int file) = 0;
    // Carries the folder's entries (a file renamed into it) through to the disk. False on failure.
    virtual Bool flushFolder(const String& path) = 0;
    // The kind of the failure the latest failed call reported; None when the system reports none.
    virtual eFileFault lastFault() = 0;

    virtual Bool unlink(const String& path) = 0;
    // Moves a file, replacing an existing target.
    virtual Bool rename(const String& from, const String& to) = 0;
    // Makes one folder, private to the user (0700); the folders above it must exist. True when the folder
    // exists afterwards.
    virtual Bool makeFolder(const String& path) = 0;
    // The files and folders in a folder ("." and ".." left out, other kinds of entry too), sorted by name with
    // the ASCII letters folded to upper case, then by bytes, so every walk sees one order. False when the folder
    // cannot be read.
    virtual Bool listFolder(const String& path, std::vector<sFolderEntry>& entries) = 0;
    // Whether the path names a file or a folder; isFolder, when given, tells which.
    virtual Bool exists(const String& path, Bool* isFolder = nullptr) = 0;
    // The path with every existing component spelled as on disk: a component missing in its exact spelling
    // takes the first entry of its folder (in listing order) that matches with the ASCII letters folded.
    // From the first component that matches nothing on, the rest stays as given.
    virtual String resolve(const String& path) = 0;
};

} // namespace Platform
