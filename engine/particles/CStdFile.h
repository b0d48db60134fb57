#pragma once
// A CBaseFile over an open C runtime file, byte by byte. It never closes the file.
#include "engine/particles/CBaseFile.h"

#include <cstdio>

namespace NovaParticles
{

class CStdFile : public CBaseFile
{
public:
    explicit CStdFile(std::FILE* file) : m_file(file) {}

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    // The result of fseek.
    int Seek(int offset, int origin) override;
    // ftell; -1 when it fails or the position does not fit 32 bits.
    int Tell() override;
    int GetSize() override;

private:
    std::FILE* m_file;
};

} // namespace NovaParticles
