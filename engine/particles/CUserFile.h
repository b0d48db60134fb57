#pragma once
// A CBaseFile over a caller's IUserFile (not owned). GetSize is the base algorithm, so it is only as good as the
// caller's Tell.
#include "engine/particles/CBaseFile.h"
#include "engine/particles/IUserFile.h"

namespace NovaParticles
{

class CUserFile : public CBaseFile
{
public:
    explicit CUserFile(IUserFile* file) : m_file(file) {}

    int Read(void* buffer, int count) override { return m_file->Read(buffer, count); }
    int Write(const void* buffer, int count) override { return m_file->Write(buffer, count); }
    int Seek(int offset, int origin) override { return m_file->Seek(offset, origin); }
    int Tell() override { return m_file->Tell(); }

private:
    IUserFile* m_file;
};

} // namespace NovaParticles
