#pragma once
// What the memory file and the memory stream share: bytes in one block, a position and the growth rule. A block
// supplied by the caller is only read: the first write copies it into a block of the file's own, which grows to
// 128 bytes and then doubles, and which the destructor frees. Reads outside the data give nothing.
namespace NovaParticles
{

class CMemoryBlock
{
public:
    CMemoryBlock(const void* block, int size);
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;
    ~CMemoryBlock();

    int Read(void* buffer, int count);
    // Returns count, or 0 when nothing can be written (a negative count or position, an end beyond 2^31).
    int Write(const void* buffer, int count);
    // No clamping; returns the new position.
    int Seek(int offset, int origin);
    int Tell() const { return m_position; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    bool OwnsBlock() const { return m_owned; }
    const unsigned char* GetData() const { return m_block; }

private:
    int m_size;
    int m_capacity = 0;
    int m_position = 0;
    unsigned char* m_block;
    bool m_owned = false;
};

} // namespace NovaParticles
