/*
 * Keeps a layer's live particles on a doubly linked list. PushHead links a new particle in at the
 * head, Kill unlinks one from either end or the middle, and KillAll empties the list.
 */
#include "engine/particles/CLayerState.h"

#include "engine/particles/CParticle.h"
#include "engine/particles/CParticlePool.h"
#include "engine/particles/IEmitter.h"

namespace NovaParticles
{

CLayerState::CLayerState(CLayerTemplate* layer, CEmitter* emitter, CParticleLibrary* library, CEffectFile* file)
    : layer(layer), emitter(emitter), library(library), file(file)
{
}

void CLayerState::PushHead(CParticle* particle)
{
    particle->layer = this;
    particle->prev = nullptr;
    particle->next = head;
    if (head != nullptr)
        head->prev = particle;
    head = particle;
    if (tail == nullptr)
        tail = particle;
}

void CLayerState::Kill(CParticle* particle)
{
    if (particle->prev != nullptr)
        particle->prev->next = particle->next;
    else
        head = particle->next;
    if (particle->next != nullptr)
        particle->next->prev = particle->prev;
    else
        tail = particle->prev;
    // The particle's child emitters are deleted here, before the particle itself goes back to the
    // pool.
    for (CChildEmitter& child : particle->children)
        delete child.emitter;
    particle->children.clear();
    CParticlePool::DeleteParticle(particle);
    --count;
}

void CLayerState::KillAll()
{
    while (head != nullptr)
        Kill(head);
    // Each Kill already decrements count; setting it and the tail directly leaves the state empty
    // in any case.
    count = 0;
    tail = nullptr;
}

} // namespace NovaParticles
