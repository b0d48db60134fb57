#pragma once
// A CDataStream over bytes in memory, with the rules of CMemoryFile.
#include "engine/particles/CDataStream.h"
#include "engine/particles/CMemoryBlock.h"

namespace NovaParticles
{

class CMemoryStream : public CDataStream
{
public:
    CMemoryStream() : m_block(nullptr, 0) {}
    // The block stays the caller's and must outlive the stream.
    CMemoryStream(const void* block, int size) : m_block(block, size) {}

    int Read(void* buffer, int count) override { return m_block.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_block.Write(buffer, count); }
    int GetSize() override { return m_block.GetSize(); }
    int Seek(int offset, int origin) override { return m_block.Seek(offset, origin); }
    int Tell() override { return m_block.Tell(); }

    const unsigned char* GetData() const { return m_block.GetData(); }

private:
    CMemoryBlock m_block;
};

} // namespace NovaParticles
