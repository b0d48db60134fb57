/*
 * Reads single members of zip packs with minizip, and walks a pack's directory for the file index.
 * minizip does its I/O through callbacks on the platform's descriptors, with one read buffer per
 * open pack. A cZipFile jumps to a recorded directory entry, checks that the entry still holds the
 * expected key, and then streams the member. Seeking backwards reopens the member and skips
 * forward, because decompression only runs forward. The find functions list member names, and a
 * pack without members gets a marker handle that lists nothing.
 */
#include "engine/files/cZipFile.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

#include <algorithm>
#include <minizip/unzip.h>
#include <vector>

namespace
{

// minizip reads packs through the platform's descriptors, so pack paths resolve like every other file. Its many
// small reads (a directory entry, then its name) are served from one buffer per open pack.
struct sPackStream
{
    // A request that still needs this many bytes or more bypasses the buffer and is read straight
    // into the caller's memory.
    static constexpr size_t bufferSize = 65536;

    Int handle = -1;
    std::vector<Byte> buffer;
    // The file offset of buffer[0] and how many bytes there are valid.
    LongLong bufferStart = 0;
    size_t bufferLength = 0;
    // The position minizip sees. The descriptor's own offset is set from it before each platform
    // read or write, since seekPack only changes this field.
    LongLong position = 0;
};

// Maps minizip's open modes: read-only gives Read, an existing file opened otherwise gives
// ReadWrite, and creation gives Write and creates the file. Any other mode, or a failed open,
// returns null, which makes minizip's open fail.
voidpf ZCALLBACK openPack(voidpf, const void* fileName, int mode)
{
    if (fileName == nullptr)
        return nullptr;
    Platform::eFileAccess access;
    Bool create = false;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        access = Platform::eFileAccess::Read;
    else if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0)
        access = Platform::eFileAccess::ReadWrite;
    else if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0)
    {
        access = Platform::eFileAccess::Write;
        create = true;
    }
    else
        return nullptr;
    Int handle = Platform::files().open(static_cast<const char*>(fileName), access, create);
    if (handle < 0)
        return nullptr;
    // From here minizip holds the stream and passes it back to every callback; closePack frees it.
    auto* stream = new sPackStream;
    stream->handle = handle;
    return stream;
}

uLong ZCALLBACK readPack(voidpf, voidpf opaque, void* target, uLong size)
{
    auto& stream = *static_cast<sPackStream*>(opaque);
    auto* out = static_cast<Byte*>(target);
    uLong done = 0;
    // Copies whatever the buffer holds at the position, otherwise refills it. Example: the buffer
    // covers 1000 to 1499, the position is 1400 and 300 bytes are asked. The first 100 bytes come
    // from the buffer. The position 1500 then lies past the buffer, so it is refilled from 1500
    // and the other 200 bytes are copied.
    while (done < size)
    {
        LongLong offset = stream.position - stream.bufferStart;
        if (offset >= 0 && static_cast<size_t>(offset) < stream.bufferLength)
        {
            size_t count = std::min<size_t>(size - done, stream.bufferLength - static_cast<size_t>(offset));
            std::copy_n(stream.buffer.data() + offset, count, out + done);
            done += count;
            stream.position += static_cast<LongLong>(count);
            continue;
        }
        // The descriptor is positioned anew before every platform read.
        if (Platform::files().seek(stream.handle, stream.position, 0) < 0)
            break;
        if (size - done >= sPackStream::bufferSize)
        {
            // Large reads (member data) go straight to the caller.
            size_t count = Platform::files().read(stream.handle, out + done, size - done);
            done += count;
            stream.position += static_cast<LongLong>(count);
            // One direct read ends the call, so a short read returns fewer bytes than were asked.
            break;
        }
        stream.buffer.resize(sPackStream::bufferSize);
        stream.bufferStart = stream.position;
        stream.bufferLength = Platform::files().read(stream.handle, stream.buffer.data(), stream.buffer.size());
        // Nothing was read, so the call returns what it has copied so far.
        if (stream.bufferLength == 0)
            break;
    }
    return done;
}

uLong ZCALLBACK writePack(voidpf, voidpf opaque, const void* data, uLong size)
{
    auto& stream = *static_cast<sPackStream*>(opaque);
    // A write drops the read buffer, so a later read cannot return bytes that the write replaced.
    stream.bufferLength = 0;
    if (Platform::files().seek(stream.handle, stream.position, 0) < 0)
        return 0;
    size_t count = Platform::files().write(stream.handle, data, size);
    stream.position += static_cast<LongLong>(count);
    return static_cast<uLong>(count);
}

ZPOS64_T ZCALLBACK tellPack(voidpf, voidpf opaque)
{
    return static_cast<ZPOS64_T>(static_cast<sPackStream*>(opaque)->position);
}

long ZCALLBACK seekPack(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto& stream = *static_cast<sPackStream*>(opaque);
    // Offsets above INT64_MAX / 2 are refused, so the offset converts to a non-negative LongLong
    // and its sum with a base no larger stays in range.
    if (offset > static_cast<ZPOS64_T>(INT64_MAX / 2))
        return -1;
    // SEEK_SET, and any origin not handled below, counts from 0.
    LongLong base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = stream.position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = Platform::files().size(stream.handle);
    // Only the size query can make the base negative; the position is then left unchanged.
    if (base < 0)
        return -1;
    stream.position = base + static_cast<LongLong>(offset);
    return 0;
}

int ZCALLBACK closePack(voidpf, voidpf opaque)
{
    auto* stream = static_cast<sPackStream*>(opaque);
    Platform::files().close(stream->handle);
    delete stream;
    return 0;
}

// No error state is kept, so no error is ever reported.
int ZCALLBACK packError(voidpf, voidpf)
{
    return 0;
}

// The callbacks ignore this opaque value; their stream argument is the pointer that openPack
// returned.
unzFile openZip(const String& utf8Path)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openPack;
    functions.zread_file = readPack;
    functions.zwrite_file = writePack;
    functions.ztell64_file = tellPack;
    functions.zseek64_file = seekPack;
    functions.zclose_file = closePack;
    functions.zerror_file = packError;
    functions.opaque = nullptr;
    return unzOpen2_64(utf8Path.c_str(), &functions);
}

// minizip cannot open a pack without members (its directory record then stands at offset 0, which it takes for
// "not found"). Such a pack is recognised here and enumerated as empty through this marker.
char emptyPackMarker;

Bool isEmptyPack(const String& utf8Path)
{
    Int handle = Platform::files().open(utf8Path, Platform::eFileAccess::Read, false);
    if (handle < 0)
        return false;
    // A zip without members is a single end-of-central-directory record: 22 bytes that begin with
    // the signature "PK" 5 6, followed by a comment whose length is the record's last two bytes.
    Byte record[22] = {};
    LongLong size = Platform::files().size(handle);
    size_t got = Platform::files().read(handle, record, sizeof(record));
    Platform::files().close(handle);
    if (got != sizeof(record) || record[0] != 'P' || record[1] != 'K' || record[2] != 5 || record[3] != 6)
        return false;
    // Bytes 4 to 19 (disk numbers, entry counts, directory size and offset) must all be zero,
    // meaning no members.
    for (size_t i = 4; i < 20; ++i)
        if (record[i] != 0)
            return false;
    // The comment length is little-endian, and the file must end right after the comment. Example:
    // a comment length of 5 needs a file of exactly 27 bytes.
    return size == 22 + (record[20] | record[21] << 8);
}

cZipFile::ZIP_FILE openForSearch(const String& utf8Path)
{
    unzFile zip = openZip(utf8Path);
    // Emptiness is checked only for a pack that minizip refused. Every function here tests for the
    // marker before calling minizip, so its address never reaches minizip.
    if (zip == nullptr && isEmptyPack(utf8Path))
        return &emptyPackMarker;
    return zip;
}

// Why a pack could not be opened: the file system's reason, else its bytes are no zip archive minizip can read.
String packFailure(const String& utf8Path)
{
    // The pack is opened again only to learn why it failed. A failure here gives the system's
    // reason; a successful open means the bytes themselves are at fault.
    Int handle = Platform::files().open(utf8Path, Platform::eFileAccess::Read, false);
    if (handle < 0)
    {
        String reason = getLastErrorText();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        return reason.empty() ? String("The file cannot be read.") : reason;
    }
    Platform::files().close(handle);
    return "It is not a zip archive, or its directory is damaged.";
}

void closeSearch(cZipFile::ZIP_FILE zip)
{
    if (zip != &emptyPackMarker)
        unzClose(zip);
}

// The current member's name exactly as the directory stores it; false when it cannot be read.
Bool currentName(unzFile pack, String& name, unz_file_info64* info = nullptr)
{
    // Two calls are needed: the first learns the name's length, and the second fills a buffer one
    // byte longer.
    unz_file_info64 details{};
    if (unzGetCurrentFileInfo64(pack, &details, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::vector<char> buffer(details.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(pack, &details, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK)
        return false;
    name.assign(buffer.data(), details.size_filename);
    if (info != nullptr)
        *info = details;
    return true;
}

// Backslashes become "/" and ASCII capitals are lowered; every other byte, UTF-8 included, is left
// as it is. Example: "Data\Map.TXT" gives "data/map.txt".
String memberKey(String name)
{
    for (char& c : name)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

} // namespace

cZipFile::cZipFile(const WString& packPath, const String& fileName, const cZipWrapper::ZIP_DIR* zipDir)
{
    Engine::guard("cZipFile::cZipFile(const cZipWrapper::ZIP_DIR& zip_dir, const String& file_name)", [&] {
        m_name = fileName;
        m_packPath = wstringToUtf8(packPath);
        m_pack = openZip(m_packPath);
        // Each cZipFile opens the pack for itself, so it owns its own minizip handle and read
        // buffer.
        if (m_pack == nullptr)
            throw Engine::cTrace("Cant't open pack file '" + m_packPath + "'");

        String notFound = "Cant't find file '" + m_name + "' in the '" + m_packPath + "' pack.";
        String notOpened = "Cant't open file '" + m_name + "' in the '" + m_packPath + "' pack.";
        // fail closes the pack and raises, so nothing below runs after it, and a null zipDir is
        // never used.
        if (zipDir == nullptr)
            fail(notFound);
        // The recorded directory offset and entry number let minizip jump straight to the entry
        // without walking the directory.
        unz_file_pos position{zipDir->offset, zipDir->number};
        if (unzGoToFilePos(m_pack, &position) != UNZ_OK)
            fail(notFound);
        // A position recorded for another member (the pack changed since it was indexed) is not trusted.
        String stored;
        unz_file_info64 info{};
        // Only the stored name is folded, so the check passes only when fileName is already in key
        // form.
        if (!currentName(m_pack, stored, &info) || memberKey(stored) != m_name)
            fail(notFound);
        // Packs carry no passwords; an encrypted member would read as noise.
        if ((info.flag & 1u) != 0 || info.uncompressed_size > 0xFFFFFFFFu)
            fail(notOpened);
        if (unzOpenCurrentFile(m_pack) != UNZ_OK)
            fail(notOpened);
        m_memberOpen = true;
        m_size = static_cast<ULong>(info.uncompressed_size);
    });
}

cZipFile::~cZipFile()
{
    Engine::guard("cZipFile::~cZipFile()", [&] { close(); });
}

void cZipFile::fail(const String& message)
{
    unzClose(m_pack);
    m_pack = nullptr;
    throw Engine::cTrace(message);
}

ULong cZipFile::getSize() const
{
    // A pack that was closed reports size 0.
    return m_pack != nullptr ? m_size : 0;
}

ULong cZipFile::seek(Long distance, eSeekFrom from)
{
    return Engine::guard("ULong cZipFile::seek(Long distance, eSeekFrom from)", [&]() -> ULong {
        if (m_pack == nullptr)
            return 0;
        // A from value not handled below leaves the position unchanged.
        LongLong target = m_position;
        if (from == SEEK_FROM_BEGIN)
            target = distance;
        else if (from == SEEK_FROM_CURRENT)
            target = static_cast<LongLong>(m_position) + distance;
        else if (from == SEEK_FROM_END)
            target = static_cast<LongLong>(m_size) - distance;
        // The target is clamped to the range 0 to size. From the end, the distance is subtracted:
        // 10 on a 100-byte member gives 90, and -5 from the beginning gives 0. Only the logical
        // position moves; nothing is decompressed here.
        m_position = static_cast<ULong>(std::clamp<LongLong>(target, 0, m_size));
        return m_position;
    });
}

ULong cZipFile::read(void* buffer, ULong length)
{
    return Engine::guard("ULong cZipFile::read(void* buffer, const ULong length)", [&]() -> ULong {
        if (m_pack == nullptr || length == 0 || m_position >= m_size)
            return 0;
        // A position behind what was already decompressed, or a member closed after reaching its
        // end, restarts decompression from byte 0.
        if (m_position < m_delivered || !m_memberOpen)
            restartMember();
        Byte scratch[4096];
        // Skips ahead by decompressing into scratch space, at most 4096 bytes at a time. Example:
        // with 0 delivered and the position at 10000, it reads 4096, 4096 and then 1808.
        while (m_delivered < m_position)
            readStream(scratch, std::min<ULong>(sizeof(scratch), m_position - m_delivered));
        // A read stops at the member's end: 500 bytes asked at position 900 of a 1000-byte member
        // gives 100.
        ULong count = readStream(buffer, std::min(length, m_size - m_position));
        m_position += count;
        return count;
    });
}

ULong cZipFile::readStream(void* buffer, ULong length)
{
    // minizip takes at most an int's worth at a time.
    length = std::min<ULong>(length, 0x40000000u);
    // A negative count is a minizip error. Zero when bytes were asked means the stream ended
    // before the recorded size. Both count as damage.
    int count = unzReadCurrentFile(m_pack, buffer, length);
    if (count < 0 || (count == 0 && length > 0))
        throw Engine::cTrace("File '" + m_name + "' in the '" + m_packPath + "' pack is damaged.");
    m_delivered += static_cast<ULong>(count);
    if (m_delivered == m_size)
    {
        // The whole member went through: its CRC is known now.
        int result = unzCloseCurrentFile(m_pack);
        m_memberOpen = false;
        // The member is closed whatever the result, so the next read reopens it; only a CRC
        // mismatch raises.
        if (result == UNZ_CRCERROR)
            throw Engine::cTrace("File '" + m_name + "' in the '" + m_packPath + "' pack fails its CRC check.");
    }
    return static_cast<ULong>(count);
}

void cZipFile::restartMember()
{
    // An open member is closed first; its CRC result is ignored because it was not read to the
    // end.
    if (m_memberOpen)
        unzCloseCurrentFile(m_pack);
    m_memberOpen = false;
    m_delivered = 0;
    // The pack still stands at the entry chosen by the constructor, so reopening gives the same
    // member.
    if (unzOpenCurrentFile(m_pack) != UNZ_OK)
        throw Engine::cTrace("Cant't open file '" + m_name + "' in the '" + m_packPath + "' pack.");
    m_memberOpen = true;
}

ULong cZipFile::write(const void*, ULong)
{
    // Pack members are read-only, so writing always reports 0 bytes.
    return 0;
}

void cZipFile::close()
{
    Engine::guard("void cZipFile::close()", [&] {
        if (m_pack == nullptr)
            return;
        // A CRC mismatch found here is not reported: only a member read to its end is checked.
        if (m_memberOpen)
            unzCloseCurrentFile(m_pack);
        m_memberOpen = false;
        unzClose(m_pack);
        // With m_pack null, every later call returns 0 and a second close does nothing.
        m_pack = nullptr;
    });
}

cZipFile::ZIP_FILE cZipFile::findOpen(const String& pack)
{
    return Engine::guard("cZipFile::findOpen", [&]() -> ZIP_FILE {
        // The narrow name is widened and then encoded as UTF-8, the form the platform's open
        // takes.
        String path = wstringToUtf8(toWString(pack));
        ZIP_FILE zip = openForSearch(path);
        // Null means minizip refused a pack that is not empty; packFailure then finds the reason.
        if (zip == nullptr)
            throw Engine::cTrace(pack + " is cannot be opened. " + packFailure(path));
        return zip;
    });
}

cZipFile::ZIP_FILE cZipFile::findOpen(const WString& pack)
{
    return Engine::guard("cZipFile::findOpen", [&]() -> ZIP_FILE {
        String path = wstringToUtf8(pack);
        ZIP_FILE zip = openForSearch(path);
        if (zip == nullptr)
            throw Engine::cTrace(path + " is cannot be opened. " + packFailure(path));
        return zip;
    });
}

Bool cZipFile::findFirstFile(ZIP_FILE zipFind, String& fileName)
{
    return Engine::guard("Bool cZipFile::findFirstFile(cZipFile::ZIP_FILE zip_find, String& file_name)", [&] {
        const char* failure = "Pack finder raise error during begin of search.";
        if (zipFind == nullptr)
            throw Engine::cTrace(failure);
        // The empty-pack marker lists nothing.
        if (zipFind == &emptyPackMarker)
            return false;
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zipFind, &global) != UNZ_OK)
            throw Engine::cTrace(failure);
        // A pack with no entries ends the search before minizip is asked to move to the first
        // entry.
        if (global.number_entry == 0)
            return false;
        int result = unzGoToFirstFile(zipFind);
        if (result == UNZ_END_OF_LIST_OF_FILE)
            return false;
        if (result != UNZ_OK)
            throw Engine::cTrace(failure);
        if (!currentName(zipFind, fileName))
            throw Engine::cTrace("Pack finder raise error during begin of search. (File name can't be obtained.)");
        return true;
    });
}

Bool cZipFile::findNextFile(ZIP_FILE zipFind, String& fileName)
{
    return Engine::guard("Bool cZipFile::findNextFile(cZipFile::ZIP_FILE zip_find, String& file_name)", [&] {
        const char* failure = "Pack finder raise error during search.";
        if (zipFind == nullptr)
            throw Engine::cTrace(failure);
        if (zipFind == &emptyPackMarker)
            return false;
        // Moves to the next directory entry; reaching the end of the list is a normal end, not an
        // error.
        int result = unzGoToNextFile(zipFind);
        if (result == UNZ_END_OF_LIST_OF_FILE)
            return false;
        if (result != UNZ_OK)
            throw Engine::cTrace(failure);
        if (!currentName(zipFind, fileName))
            throw Engine::cTrace("Pack finder raise error during search. (File name can't be obtained.)");
        return true;
    });
}

void cZipFile::findClose(ZIP_FILE zipFind)
{
    Engine::guard("void cZipFile::findClose(cZipFile::ZIP_FILE zip_find)", [&] {
        if (zipFind == nullptr)
            throw Engine::cTrace("Error has occurred while closing zip find.");
        // The marker is not a minizip handle, so it is not closed.
        closeSearch(zipFind);
    });
}

// Records the current entry for the cZipFile constructor. Returns false when there is no current
// entry, or when a value above 0xFFFFFFFF would not survive the cast to ULong.
Bool cZipFile::getFilePos(ZIP_FILE zipFind, cZipWrapper::ZIP_DIR& position)
{
    unz_file_pos where{};
    if (zipFind == nullptr || zipFind == &emptyPackMarker || unzGetFilePos(zipFind, &where) != UNZ_OK)
        return false;
    if (where.pos_in_zip_directory > 0xFFFFFFFFu || where.num_of_file > 0xFFFFFFFFu)
        return false;
    position.offset = static_cast<ULong>(where.pos_in_zip_directory);
    position.number = static_cast<ULong>(where.num_of_file);
    return true;
}
