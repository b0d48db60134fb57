#pragma once
// The process-wide store of particles: free particles form a list; when it is empty a chunk of 64 is allocated
// and threaded onto it so that the chunk's first particle is handed out first. A returned particle goes to the
// front of the list. The chunks are freed only when the last particle library is destroyed, so particles must not
// outlive the libraries. Single-threaded.
#include "engine/particles/CParticle.h"

namespace NovaParticles
{

class CParticlePool
{
public:
    static constexpr int chunkParticles = 64;

    // A particle with every field at its default.
    static CParticle* NewParticle();
    static void DeleteParticle(CParticle* particle);
    // Frees every chunk; particles handed out earlier become invalid.
    static void ReleaseAll();

    static int GetChunkCount();
    static int GetFreeCount();
};

} // namespace NovaParticles
