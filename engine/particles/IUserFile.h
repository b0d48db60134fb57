#pragma once
// A file the library's caller hands in (the engine's bridge over its own files implements it). The library never
// deletes one: the destructor is protected and not virtual.
namespace NovaParticles
{

class IUserFile
{
public:
    virtual int Read(void* pDest, int nBytes) = 0;
    virtual int Write(const void* data, int nBytes) = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;

protected:
    ~IUserFile() = default;
};

} // namespace NovaParticles
