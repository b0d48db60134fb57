#pragma once
// Effect files for the particle library's tests, written through the library's own writer.
#include "engine/particles/CArchive.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CMemoryFile.h"
#include "tests/engine/particles/novaFixtures.h"

namespace NovaFixtures
{

// The bytes the library's writer makes of a file at a version.
inline Bytes Written(const NovaParticles::CEffectFile& effect, int version = NovaParticles::CEffectFile::newestVersion)
{
    NovaParticles::CMemoryFile memory;
    NovaParticles::CArchive archive(&memory);
    effect.Write(archive, version);
    return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
}

} // namespace NovaFixtures
