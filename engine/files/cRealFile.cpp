/*
 * Opens a loose file through the platform's descriptors and passes each stream call on to it. Both
 * constructors go through openPath, and a failed open raises a trace that carries the system's
 * reason. Once the handle is closed, or was never valid, every call returns 0 without touching the
 * platform.
 */
#include "engine/files/cRealFile.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

namespace
{

// Taken at once after the failed open, with the system's reason for it.
String openFailure(const String& name)
{
    String reason = getLastErrorText();
    // Trailing CR and LF are stripped so the reason joins the message on one line. An empty reason
    // adds nothing, so the message then ends right after the quoted name.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    return "Can't open file \"" + name + "\"." + (reason.empty() ? String() : " " + reason);
}

} // namespace

cRealFile::cRealFile(const String& fileName, ULong access, ULong creating)
{
    Engine::guard("cRealFile::cRealFile(const String& file_name, const ULong access, const ULong creating)", [&] {
        if (!openPath(toWString(fileName), access, creating))
        {
            String message = openFailure(fileName);
            sysLog(message);
            throw Engine::cTrace(message);
        }
    });
}

cRealFile::cRealFile(const WString& fileName, ULong access, ULong creating)
{
    Engine::guard("cRealFile::cRealFile(const WString& file_name, const ULong access, const ULong creating)", [&] {
        if (!openPath(fileName, access, creating))
            throw Engine::cTrace(openFailure(toString(fileName)));
    });
}

cRealFile::~cRealFile()
{
    close();
}

Bool cRealFile::openPath(const WString& fileName, ULong access, ULong creating)
{
    Bool readable = (access & FileAccess::read) != 0;
    Bool writable = (access & FileAccess::write) != 0;
    // Read and write together give ReadWrite, and write alone gives Write. Every other
    // combination, access 0 included, opens the file read-only.
    auto mode = readable && writable ? Platform::eFileAccess::ReadWrite
                : writable           ? Platform::eFileAccess::Write
                                     : Platform::eFileAccess::Read;
    // Only createAlways asks the platform to create or empty the file; any other creating value
    // opens an existing file. A negative handle marks the failure that the constructors raise on.
    m_handle = Platform::files().open(wstringToUtf8(fileName), mode, creating == FileCreation::createAlways);
    return m_handle >= 0;
}

ULong cRealFile::getSize() const
{
    if (m_handle < 0)
        return 0;
    LongLong size = Platform::files().size(m_handle);
    // A negative size from the platform is reported as 0, as for a closed file.
    return size < 0 ? 0 : static_cast<ULong>(size);
}

ULong cRealFile::seek(Long distance, eSeekFrom from)
{
    if (m_handle < 0)
        return 0;
    // The eSeekFrom value is passed as its integer as the platform's origin. The cast turns a
    // failed move's negative result into the all-ones value.
    return static_cast<ULong>(Platform::files().seek(m_handle, distance, static_cast<Int>(from)));
}

ULong cRealFile::read(void* buffer, ULong length)
{
    if (m_handle < 0 || length == 0)
        return 0;
    return static_cast<ULong>(Platform::files().read(m_handle, buffer, length));
}

ULong cRealFile::write(const void* data, ULong length)
{
    if (m_handle < 0 || length == 0)
        return 0;
    return static_cast<ULong>(Platform::files().write(m_handle, data, length));
}

void cRealFile::close()
{
    if (m_handle < 0)
        return;
    Platform::files().close(m_handle);
    // Reset to -1 so that a second close, such as the destructor's after an explicit close, does
    // nothing.
    m_handle = -1;
}
