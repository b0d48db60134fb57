#pragma once
// A read window over another file. The window covers the whole inner file as it was at construction; reads and
// writes are cut to what is left of it and seeks are clamped into it. The inner file is not owned.
#include "engine/particles/CBaseFile.h"

namespace NovaParticles
{

class CInFile : public CBaseFile
{
public:
    // Throws Engine::CException "CInFile : Requested size is invalid (%d < %d)" when the inner size is below -1.
    explicit CInFile(CBaseFile* inner);

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    // Returns the inner result less the window start.
    int Seek(int offset, int origin) override;
    int Tell() override;

private:
    // What is left of the window; never negative (an inner size of -1 gives an empty window).
    int Left() const;

    int m_start = 0;
    int m_size = 0;
    CBaseFile* m_inner;
    int m_position = 0;
};

} // namespace NovaParticles
