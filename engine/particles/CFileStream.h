#pragma once
// A CDataStream over a CBaseFile (not owned): reads, sizes and seeks go to the file; Write returns 0.
#include "engine/particles/CBaseFile.h"
#include "engine/particles/CDataStream.h"

namespace NovaParticles
{

class CFileStream : public CDataStream
{
public:
    explicit CFileStream(CBaseFile* file) : m_file(file) {}

    int Read(void* buffer, int count) override { return m_file->Read(buffer, count); }
    int Write(const void*, int) override { return 0; }
    int GetSize() override { return m_file->GetSize(); }
    int Seek(int offset, int origin) override { return m_file->Seek(offset, origin); }
    int Tell() override { return m_file->Tell(); }

private:
    CBaseFile* m_file;
};

} // namespace NovaParticles
