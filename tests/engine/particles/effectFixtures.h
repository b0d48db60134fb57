#pragma once
// Effect files for the particle library's tests, written through the library's own writer.
#include "engine/particles/CArchive.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMemoryFile.h"
#include "engine/particles/CParticleLibrary.h"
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

// The bytes of an effect file whose one emitter, of the name given, emits ten particles a second.
inline Bytes SteadyEmitterFile(const char* name)
{
    NovaParticles::CParticleLibrary library;
    NovaParticles::CEffectFile effect(&library);
    auto& emitter = effect.AddEmitterTemplate();
    emitter.name = name;
    emitter.AddLayer().l[NovaParticles::LayerCurve::Rate].SetConstant(10.0f);
    return Written(effect);
}

} // namespace NovaFixtures
