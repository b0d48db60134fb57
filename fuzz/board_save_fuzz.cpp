// Feeds arbitrary bytes to the reader of the board part of the level save, for boards of 2 x 2 and 8 x 8 cells,
// with every colour owned and with two colours missing. A part that reads back must hold exactly one record per
// cell with values the item factory can index; anything else must be refused with an error, never a crash.
#include "engine/core/cString.h"
#include "engine/files/iFile.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/cBoard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

class cBytes : public iFile
{
public:
    cBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    ULong getSize() const override { return m_size; }
    ULong seek(Long, eSeekFrom) override { return m_position; }
    ULong read(void* buffer, ULong length) override
    {
        const ULong count = std::min<ULong>(length, m_size - m_position);
        std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        return count;
    }
    ULong write(const void*, ULong) override { return 0; }
    void close() override {}

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    ULong m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bool all[6] = {true, true, true, true, true, true};
    const Bool some[6] = {true, false, true, true, false, true};
    for (UInt side : {2u, 8u})
        for (const Bool* colors : {all, some})
        {
            cBytes file(data, size);
            try
            {
                const std::vector<Byte> records = cBoard::readBoardPart(&file, side, side, colors);
                if (records.size() != 4u * side * side)
                    std::abort();
                // A stone (block 4) keeps the colour its save carries: its prototype's own, never used to make it.
                for (std::size_t i = 0; i < records.size(); i += 4)
                {
                    const bool stone = records[i + 3] == 4;
                    if (records[i] != 0xFF && ((!stone && (records[i] > 5 || !colors[records[i]])) ||
                                               records[i + 1] > 2 || records[i + 2] > 2 || records[i + 3] > 4))
                        std::abort();
                }
            }
            catch (const Engine::cTrace&)
            {
            }
        }
    return 0;
}
