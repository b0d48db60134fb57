// Feeds arbitrary bytes to the WAV reader as a file; a read request past the end of the bytes is a fault.
#include "engine/files/iFile.h"
#include "engine/sound/readWav.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// A file over the fuzz input in memory: reads copy from a position that only they move, seek moves
// nothing and reports that position, and writes store nothing.
class cBytesFile : public iFile
{
public:
    cBytesFile(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    ULong getSize() const override { return static_cast<ULong>(m_size); }
    ULong seek(Long, eSeekFrom) override { return static_cast<ULong>(m_position); }
    ULong read(void* buffer, ULong length) override
    {
        // Compared as the bytes left rather than as position plus length, so no sum can wrap: at
        // position 8 of 10 bytes, 2 are left and a read of 4 aborts.
        if (length > m_size - m_position)
            std::abort();
        std::memcpy(buffer, m_data + m_position, length);
        m_position += length;
        return length;
    }
    ULong write(const void*, ULong) override { return 0; }
    void close() override {}

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    cBytesFile file(data, size);
    sWavData wav;
    if (readWav(wav, &file))
    {
        // A WAV the reader accepted must hold no more data than the input had, a buffer whenever
        // there is data, and one or two channels of 8 or 16 bits.
        if (wav.size > size || (wav.size > 0 && wav.data == nullptr))
            std::abort();
        if ((wav.channels != 1 && wav.channels != 2) || (wav.bits != 8 && wav.bits != 16))
            std::abort();
    }
    return 0;
}
