#pragma once
// Small helpers the level screen's widgets share for their named particle effects: a copy from the effect cache
// (null when the cache is off or lacks the id), re-parented and placed, and the two ways of starting one.
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/cEffectsManager.h"

namespace LevelEffects
{

// A copy of the id's effect under the parent (or under the cache's root when parent is null), placed, enabled and
// hidden; null when there is none.
inline Engine::cNovaEffect* make(const String& id, cView* parent, const Vector2& position)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    Engine::cNovaEffect* effect = effects != nullptr ? effects->createEffect<Engine::cNovaEffect>(id) : nullptr;
    if (effect == nullptr)
        return nullptr;
    if (parent != nullptr)
        effect->setParent(parent);
    effect->setPosition(position);
    effect->enable();
    return effect;
}

// Shows and starts a kept effect (not deleted at its end). The particles left from its last run are cleared
// first, so every replay starts as a fresh burst.
inline void replay(Engine::cNovaEffect* effect)
{
    if (effect == nullptr)
        return;
    effect->resetEmitter();
    effect->show();
    effect->play(false, 0, nullptr, nullptr);
}

// A one-shot copy that deletes itself when its life ends.
inline Engine::cNovaEffect* fire(const String& id, cView* parent, const Vector2& position)
{
    Engine::cNovaEffect* effect = make(id, parent, position);
    if (effect != nullptr)
    {
        effect->show();
        effect->play(true, 0, nullptr, nullptr);
    }
    return effect;
}

} // namespace LevelEffects
