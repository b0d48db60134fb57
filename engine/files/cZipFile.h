#pragma once
// One member of a zip pack, read-only, inflated as it is read (through minizip, wrapped here and nowhere else),
// and the enumeration of a pack's members that the file index uses while it is built.
#include "engine/files/cZipWrapper.h"
#include "engine/files/iFile.h"

class cZipFile : public iFile
{
public:
    // A pack opened for enumeration (null: none).
    using ZIP_FILE = void*;

    // Opens the member at its recorded directory position; fileName is its index key (lower case, "/"
    // separators), which the entry found there must match. Raises when the pack or the member does not open.
    cZipFile(const WString& packPath, const String& fileName, const cZipWrapper::ZIP_DIR* zipDir);
    ~cZipFile() override;

    ULong getSize() const override;
    // From the end the position is the size minus the distance. The move takes effect at the next read:
    // forward by inflating and dropping, backward by reopening the member.
    ULong seek(Long distance, eSeekFrom from) override;
    // Raises when the member's data is damaged or, once its last byte is delivered, fails its CRC check.
    ULong read(void* buffer, ULong length) override;
    // Packs are never written: returns 0.
    ULong write(const void* data, ULong length) override;
    void close() override;

    // The narrow path is taken byte for byte as characters.
    static ZIP_FILE findOpen(const String& pack);
    static ZIP_FILE findOpen(const WString& pack);
    // The first member's name as the pack stores it; false when the pack has none.
    static Bool findFirstFile(ZIP_FILE zipFind, String& fileName);
    // The next member's name; false after the last one.
    static Bool findNextFile(ZIP_FILE zipFind, String& fileName);
    static void findClose(ZIP_FILE zipFind);
    // Where the current member's entry lies in the directory; false when that cannot be told.
    static Bool getFilePos(ZIP_FILE zipFind, cZipWrapper::ZIP_DIR& position);

private:
    // Reads from the member's stream, which has delivered m_delivered bytes so far.
    ULong readStream(void* buffer, ULong length);
    void restartMember();
    [[noreturn]] void fail(const String& message);

    void* m_pack = nullptr;
    Bool m_memberOpen = false;
    ULong m_size = 0;
    // Where the next read starts.
    ULong m_position = 0;
    ULong m_delivered = 0;
    String m_name;
    String m_packPath;
};
