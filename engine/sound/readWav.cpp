// WAV reading, field by field and little-endian, against the stated size of the file.
#include "engine/sound/readWav.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"

#include <cstring>

namespace
{

constexpr UInt headerSize = 12;
constexpr UInt chunkHeaderSize = 8;
// The format chunk is read into an area of this size; a longer one is refused.
constexpr UInt formatAreaSize = 1024;
// The fields the reader takes end at byte 16 of the format chunk.
constexpr UInt formatMinimumSize = 16;

UInt16 readU16(const Byte* bytes)
{
    return static_cast<UInt16>(bytes[0] | (bytes[1] << 8));
}

UInt readU32(const Byte* bytes)
{
    return static_cast<UInt>(bytes[0]) | (static_cast<UInt>(bytes[1]) << 8) | (static_cast<UInt>(bytes[2]) << 16) |
           (static_cast<UInt>(bytes[3]) << 24);
}

// Sequential reads that know how many bytes the file still holds.
class cReader
{
public:
    explicit cReader(iFile* file) : m_file(file), m_left(file->getSize()) {}

    ULong left() const { return m_left; }

    // Reads exactly length bytes; false when the file holds fewer or the read comes back short.
    Bool read(void* buffer, ULong length)
    {
        if (length > m_left)
            return false;
        if (m_file->read(buffer, length) != length)
            return false;
        m_left -= length;
        return true;
    }

    Bool readChunkHeader(char id[4], UInt& length)
    {
        Byte header[chunkHeaderSize];
        if (!read(header, chunkHeaderSize))
            return false;
        std::memcpy(id, header, 4);
        length = readU32(header + 4);
        return true;
    }

private:
    iFile* m_file;
    ULong m_left;
};

} // namespace

Bool readWav(sWavData& wav, iFile* file)
{
    return Engine::guard("bool readWav(sWavData &wav, iFile *file)", [&]() -> Bool {
        wav.free();
        if (file == nullptr)
            return false;
        cReader reader(file);

        Byte header[headerSize];
        if (!reader.read(header, headerSize) || std::memcmp(header, "RIFF", 4) != 0 ||
            std::memcmp(header + 8, "WAVE", 4) != 0)
            return false;

        char id[4];
        UInt length = 0;
        if (!reader.readChunkHeader(id, length) || std::memcmp(id, "fmt ", 4) != 0)
            return false;
        if (length < formatMinimumSize || length > formatAreaSize)
            return false;
        Byte format[formatAreaSize];
        if (!reader.read(format, length))
            return false;
        wav.channels = readU16(format + 2);
        wav.frequency = readU32(format + 4);
        wav.bits = readU16(format + 14);
        // Only the shapes the output takes: other widths or channel counts would play as noise.
        if ((wav.channels != 1 && wav.channels != 2) || (wav.bits != 8 && wav.bits != 16))
            return false;

        // The data chunk must follow the format chunk directly.
        if (!reader.readChunkHeader(id, length) || std::memcmp(id, "data", 4) != 0)
            return false;
        if (length > reader.left())
            return false;
        wav.data = std::make_unique_for_overwrite<Byte[]>(length);
        wav.size = length;
        if (!reader.read(wav.data.get(), length))
        {
            wav.free();
            return false;
        }
        return true;
    });
}

iFile* openSoundFile(const String& path)
{
    return Engine::guard("iFile * openSoundFile(const String &path)", [&]() -> iFile* {
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr || !files->isExist(path))
            return nullptr;
        try
        {
            return files->open(path);
        }
        catch (const Engine::cTrace&)
        {
            // Indexed but gone from the disk: as silent as a name that is not indexed.
            return nullptr;
        }
    });
}

Bool loadWav(const String& path, sWavData& wav)
{
    return Engine::guard("bool loadWav(const String &path, sWavData &wav)", [&]() -> Bool {
        std::unique_ptr<iFile> file(openSoundFile(path));
        if (file == nullptr)
            return false;
        Bool result = readWav(wav, file.get());
        file->close();
        return result;
    });
}
