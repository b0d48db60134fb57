#pragma once
// The one way the engine replaces a file of the user folder: the bytes go to a temporary file beside it, are
// carried through to the disk, and replace the old file in one rename, whose folder is then carried through too.
// A crash or a power loss at any instant leaves the old file or the new one, whole; a failed write leaves the old
// file untouched and no temporary file behind. An old file that could not be read and could not be set aside when
// it was met (cFileManager::moveAside) is set aside first; while it cannot be, the write is refused.
#include "engine/core/Types.h"
#include "platform/iFileSystem.h"

#include <initializer_list>
#include <span>

// What became of a write.
struct sUserFileWrite
{
    // None when the name now means the new bytes.
    Platform::eFileFault fault = Platform::eFileFault::None;
    // For a failure, what went wrong ("3 of 10 bytes were written", "the new copy could not replace the old", or
    // "take its name" where there was no old, "the unreadable file under its name could not be set aside"), then a
    // line with the system's reason when it gave one.
    String failure;
    // The bytes that reached the temporary file.
    ULong written = 0;

    Bool ok() const { return fault == Platform::eFileFault::None; }
};

// Writes the bytes under a name of the file index in the user folder (the folders to it are made), and lets the
// name mean the new file. Raises only when there is no file index or the name does not name a file inside the
// user folder; a failure of the disk is answered.
sUserFileWrite writeUserFile(const String& fileName, const void* bytes, size_t size);
// The same with the bytes of the parts one after the other, so a caller need not join them first.
sUserFileWrite writeUserFile(const String& fileName, std::initializer_list<std::span<const Byte>> parts);
