#pragma once
// The particle library's abstract file. Positions, sizes and counts are signed 32-bit; seek origins are 0 from the
// start, 1 from the current position and 2 from the end. No caller relies on what Seek returns.
namespace NovaParticles
{

class CBaseFile
{
public:
    virtual ~CBaseFile() = default;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
    // Remembers Tell, seeks to the end, takes Tell as the size and seeks back.
    virtual int GetSize();
    // Seek (count, 1).
    virtual int Skip(int count) { return Seek(count, 1); }
};

} // namespace NovaParticles
