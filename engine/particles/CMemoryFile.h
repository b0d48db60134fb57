#pragma once
// A CBaseFile over bytes in memory (see CMemoryBlock for the rules). Writing is what the library's writers use:
// an empty memory file collects a whole effect file.
#include "engine/particles/CBaseFile.h"
#include "engine/particles/CMemoryBlock.h"

namespace NovaParticles
{

class CMemoryFile : public CBaseFile
{
public:
    // An empty file, for writing.
    CMemoryFile() : m_block(nullptr, 0) {}
    // The block stays the caller's and must outlive the file.
    CMemoryFile(const void* block, int size) : m_block(block, size) {}

    int Read(void* buffer, int count) override { return m_block.Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_block.Write(buffer, count); }
    int Seek(int offset, int origin) override { return m_block.Seek(offset, origin); }
    int Tell() override { return m_block.Tell(); }
    int GetSize() override { return m_block.GetSize(); }

    int GetCapacity() const { return m_block.GetCapacity(); }
    bool OwnsBlock() const { return m_block.OwnsBlock(); }
    const unsigned char* GetData() const { return m_block.GetData(); }

private:
    CMemoryBlock m_block;
};

} // namespace NovaParticles
