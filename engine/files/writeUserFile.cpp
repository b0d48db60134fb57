#include "engine/files/writeUserFile.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

namespace
{

// The failure with the kind and the system's reason, taken at once after the failed call.
sUserFileWrite failed(const String& what, ULong written)
{
    sUserFileWrite result;
    result.fault = Platform::files().lastFault();
    if (result.fault == Platform::eFileFault::None)
        result.fault = Platform::eFileFault::Other;
    String reason = getLastErrorText();
    result.failure = what + (reason.empty() ? String() : "\n" + reason);
    result.written = written;
    return result;
}

} // namespace

sUserFileWrite writeUserFile(const String& fileName, const void* bytes, size_t size)
{
    return writeUserFile(fileName, {std::span<const Byte>(static_cast<const Byte*>(bytes), size)});
}

sUserFileWrite writeUserFile(const String& fileName, std::initializer_list<std::span<const Byte>> parts)
{
    return Engine::guard("writeUserFile", [&]() -> sUserFileWrite {
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr)
            throw Engine::cTrace("There is no file index to save \"" + fileName + "\" into.");
        const WString path = files->getUserPath(fileName);
        const size_t slash = path.rfind(u'/');
        if (slash + 1 == path.size())
            throw Engine::cTrace("\"" + fileName + "\" does not name a file.");
        size_t size = 0;
        for (std::span<const Byte> part : parts)
            size += part.size();
        if (size > 0xFFFFFFFFu)
            throw Engine::cTrace("The document for \"" + fileName + "\" is too long to be written.");

        // A name starting with "." is never indexed, so a temporary file that a crash left behind stays unseen.
        const String temporary = wstringToUtf8(path.substr(0, slash + 1) + u"." + path.substr(slash + 1) + u".tmp");
        const String target = wstringToUtf8(path);
        const String folder = wstringToUtf8(path.substr(0, slash));
        Platform::iFileSystem& disk = Platform::files();
        // A file under the name that could be neither read nor set aside when it was met is set aside now; where it
        // still cannot be, nothing is written over it and the write is refused for that reason.
        String blocked;
        const Platform::eFileFault kept = files->clearWayFor(fileName, blocked);
        if (kept != Platform::eFileFault::None)
        {
            sUserFileWrite result;
            result.fault = kept;
            result.failure = blocked;
            return result;
        }
        // The folders below the user folder are made one by one; the first that cannot be made ends the save with
        // the system's reason (a read-only parent, a full disk, a file in the way), since the file's own open would
        // only find its folder missing.
        const WString& userFolder = files->getAppDir();
        const size_t below = path.compare(0, userFolder.size(), userFolder) == 0 ? userFolder.size() : 0;
        for (size_t end = path.find(u'/', below); end != WString::npos && end <= slash; end = path.find(u'/', end + 1))
        {
            if (end == 0 || disk.makeFolder(wstringToUtf8(path.substr(0, end))))
                continue;
            return failed("the folder \"" + wstringToUtf8(path.substr(below, end - below)) + "\" could not be made", 0);
        }

        const Int file = disk.open(temporary, Platform::eFileAccess::Write, true);
        if (file < 0)
            return failed("the file could not be made", 0);
        ULong written = 0;
        for (std::span<const Byte> part : parts)
        {
            const size_t done = disk.write(file, part.data(), part.size());
            written += static_cast<ULong>(done);
            if (done != part.size())
                break;
        }
        if (written != size)
        {
            sUserFileWrite result =
                failed(std::to_string(written) + " of " + std::to_string(size) + " bytes were written", written);
            disk.close(file);
            disk.unlink(temporary);
            return result;
        }
        // The bytes are on the disk before the name moves to them: a power loss cannot leave the name on a file
        // whose blocks were never written.
        if (!disk.flush(file))
        {
            sUserFileWrite result = failed("the bytes could not be carried through to the disk", written);
            disk.close(file);
            disk.unlink(temporary);
            return result;
        }
        disk.close(file);
        // The failure names an old copy only where there was one.
        const Bool replacing = disk.exists(target);
        if (!disk.rename(temporary, target))
        {
            sUserFileWrite result = failed(
                replacing ? "the new copy could not replace the old" : "the new copy could not take its name", written);
            disk.unlink(temporary);
            return result;
        }
        // The new name is in place; a folder that cannot be flushed leaves it as durable as the system makes it.
        if (!disk.flushFolder(folder))
            sysLog("The folder of \"" + fileName + "\" could not be carried through to the disk.");
        files->setUserFile(fileName);
        sUserFileWrite result;
        result.written = written;
        return result;
    });
}
