/*
 * Hands out particles from static chunk storage: NewParticle pops a free slot, adding a chunk when
 * none is left, and builds a default particle there; DeleteParticle destroys it and pushes the
 * slot back.
 */
#include "engine/particles/CParticlePool.h"

#include <new>

namespace NovaParticles
{

namespace
{

// A free slot holds only its link and a live one only its particle, so DeleteParticle can turn the
// particle's address straight back into its slot.
union USlot
{
    USlot* nextFree;
    alignas(CParticle) unsigned char storage[sizeof(CParticle)];
};

struct SChunk
{
    SChunk* next;
    USlot slots[CParticlePool::chunkParticles];
};

struct SPool
{
    SChunk* chunks = nullptr;
    USlot* free = nullptr;
    int chunkCount = 0;
    int freeCount = 0;
};

SPool& Pool()
{
    // Built on first use and shared by every call.
    static SPool pool;
    return pool;
}

} // namespace

CParticle* CParticlePool::NewParticle()
{
    SPool& pool = Pool();
    if (pool.free == nullptr)
    {
        auto* chunk = new SChunk;
        chunk->next = pool.chunks;
        pool.chunks = chunk;
        ++pool.chunkCount;
        for (int i = chunkParticles - 1; i >= 0; --i)
        {
            chunk->slots[i].nextFree = pool.free;
            pool.free = &chunk->slots[i];
        }
        pool.freeCount += chunkParticles;
    }
    USlot* slot = pool.free;
    pool.free = slot->nextFree;
    --pool.freeCount;
    return new (slot->storage) CParticle();
}

void CParticlePool::DeleteParticle(CParticle* particle)
{
    if (particle == nullptr)
        return;
    SPool& pool = Pool();
    particle->~CParticle();
    auto* slot = reinterpret_cast<USlot*>(particle);
    slot->nextFree = pool.free;
    pool.free = slot;
    ++pool.freeCount;
}

void CParticlePool::ReleaseAll()
{
    SPool& pool = Pool();
    while (pool.chunks != nullptr)
    {
        SChunk* next = pool.chunks->next;
        delete pool.chunks;
        pool.chunks = next;
    }
    // The free links all pointed into the deleted chunks, so the list is emptied too.
    pool.free = nullptr;
    pool.chunkCount = 0;
    pool.freeCount = 0;
}

int CParticlePool::GetChunkCount()
{
    return Pool().chunkCount;
}

int CParticlePool::GetFreeCount()
{
    return Pool().freeCount;
}

} // namespace NovaParticles
