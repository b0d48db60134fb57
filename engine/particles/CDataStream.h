#pragma once
// The second stream interface, the one the image reader reads from.
namespace NovaParticles
{

class CDataStream
{
public:
    virtual ~CDataStream() = default;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int GetSize() = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
};

} // namespace NovaParticles
