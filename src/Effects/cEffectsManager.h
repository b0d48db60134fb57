#pragma once
// The one cache of named effect prototypes. A prototype is built once per id from the child of that name in
// "Effects/Effects.xml", kept hidden and enabled under a root view of its own that belongs to no screen, and copied
// on every request; the caller owns the copy (it must expect null), places, shows and starts it. The cache keeps no
// record of copies. Emptied by freeAll on every change of screen module, so prototypes never outlive a screen.
#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSingleton.h"

#include <map>
#include <optional>
#include <type_traits>
#include <typeindex>

class iXML;

class cEffectsManager : public Engine::cSingleton<cEffectsManager>
{
public:
    // Makes the root view and reads "Effects/Effects.xml" through the resource cache. A document that cannot be
    // read is logged; every request then answers null and the game goes on without named effects.
    cEffectsManager();
    // freeAll, then the root it made is discarded and the document released.
    ~cEffectsManager() noexcept(false) override;

    // When set, createEffect prepares an id that has no prototype yet.
    virtual const Bool& isAutoPrepare() const { return m_autoPrepare; }
    virtual void setAutoPrepare(const Bool& value) { m_autoPrepare = value; }
    // When clear, createEffect answers null and prepareEffect does nothing; neither touches the prototypes.
    virtual const Bool& isEnabled() const { return m_enabled; }
    virtual void setEnabled(const Bool& value) { m_enabled = value; }

    // A new copy of the id's prototype: a child of the root, hidden and enabled like the prototype. Null when the
    // cache is off, the id has no node (then every request tries again), auto-prepare is off and the id was never
    // prepared, or the id's prototype was built as another class (logged once per id).
    template <class T> T* createEffect(const String& id);
    // Builds and keeps the id's prototype as a T unless one is kept; an id with no node leaves a null entry.
    template <class T> void prepareEffect(const String& id);
    // A copy of the id's effect from the running cache, moved under the parent (left under the root when the parent
    // is null), placed when a position is given and enabled, still hidden: for an effect its owner keeps and starts
    // later (replayEffect) or starts in a way of its own. Null without a cache or a copy.
    template <class T> static T* placeEffect(const String& id, cView* parent, std::optional<Vector2> position);
    // Shows and starts a particle effect from clean particles: those left from an earlier run are cleared first, so
    // every replay is a fresh burst. A self-deleting effect deletes itself at the end of its life, after the
    // callback (kept only then); any other stays with its owner for the next replay. Nothing for null.
    static void replayEffect(Engine::cNovaEffect* effect, Bool selfDeleting = false,
                             Engine::cNovaEffect::fFinishCallback callback = nullptr, void* data = nullptr);
    // A named effect played once: placeEffect, then replayEffect. Self-deleting unless told otherwise, so the
    // caller need not keep the answer; null when there is no copy.
    template <class T = Engine::cNovaEffect>
    static T* playEffectOnce(const String& id, cView* parent, std::optional<Vector2> position, Bool selfDeleting = true,
                             Engine::cNovaEffect::fFinishCallback callback = nullptr, void* data = nullptr);
    // Configures the effect from the document's first child named tagc; false when there is none (or no document).
    Bool loadEffectXML(const String& tagc, cView& _effect);
    // Discards every prototype and the root (copies still under it go with it at the end of the frame), forgets
    // every entry and makes a new root. Called on every change of screen module.
    void freeAll();

    // The parent of the prototypes and of fresh copies.
    cView* getRoot() const { return m_root; }
    // Whether an entry (possibly a null one) exists for the id, and whether it holds a prototype.
    Bool hasEntry(const String& id) const { return m_prototypes.count(id) != 0; }
    Bool isPrepared(const String& id) const;
    UInt getEntryCount() const { return static_cast<UInt>(m_prototypes.size()); }

private:
    // One id: its prototype (null while it has none) and the class it was built as.
    struct sEntry
    {
        cView* prototype = nullptr;
        std::type_index type = typeid(void);
        Bool mismatchLogged = false;
    };

    static cView* makeRoot();
    // Asks the resource cache for the document once after construction and after every freeAll.
    void openDocument();
    // Whether the entry's prototype may be used as the class; logs the first refusal of the id.
    Bool isSameClass(const String& id, sEntry& entry, const std::type_index& type);
    template <class T> static T* makeObject(cView* parent)
    {
        // The particle control takes the name of its effect file besides its parent; here it comes from the node.
        if constexpr (std::is_constructible_v<T, cView*>)
            return new T(parent);
        else
            return new T(parent, String());
    }

    cView* m_root = nullptr;
    iXML* m_document = nullptr;
    Bool m_autoPrepare = true;
    std::map<String, sEntry> m_prototypes;
    Bool m_enabled = true;
    // The document could not be read; asked for again only after the next freeAll.
    Bool m_documentFailed = false;
};

template <class T> void cEffectsManager::prepareEffect(const String& id)
{
    static_assert(std::is_base_of_v<cView, T>, "effects are views");
    Engine::guard("void cEffectsManager::prepareEffect(String _tagc)", [&] {
        if (!m_enabled)
            return;
        sEntry& entry = m_prototypes[id];
        if (entry.prototype != nullptr)
        {
            isSameClass(id, entry, typeid(T));
            return;
        }
        T* object = makeObject<T>(m_root);
        Bool found = false;
        try
        {
            found = loadEffectXML(id, *object);
        }
        catch (...)
        {
            // A broken effect leaves nothing half-made under the root; the error goes on to the caller.
            discard(object);
            throw;
        }
        // Looked up again: the effect's own loading may have asked the cache for other ids.
        sEntry& stored = m_prototypes[id];
        if (!found || stored.prototype != nullptr)
        {
            discard(object);
            return;
        }
        object->enable();
        object->hide();
        stored.prototype = object;
        stored.type = typeid(T);
        stored.mismatchLogged = false;
    });
}

template <class T> T* cEffectsManager::createEffect(const String& id)
{
    static_assert(std::is_base_of_v<cView, T>, "effects are views");
    return Engine::guard("T* cEffectsManager::createEffect(String _tagc)", [&]() -> T* {
        if (!m_enabled)
            return nullptr;
        if (m_prototypes[id].prototype == nullptr && m_autoPrepare)
            prepareEffect<T>(id);
        auto found = m_prototypes.find(id);
        if (found == m_prototypes.end() || found->second.prototype == nullptr)
            return nullptr;
        if (!isSameClass(id, found->second, typeid(T)))
            return nullptr;
        return new T(*static_cast<T*>(found->second.prototype));
    });
}

template <class T> T* cEffectsManager::placeEffect(const String& id, cView* parent, std::optional<Vector2> position)
{
    cEffectsManager* effects = getInstance();
    T* effect = effects != nullptr ? effects->createEffect<T>(id) : nullptr;
    if (effect == nullptr)
        return nullptr;
    if (parent != nullptr)
        effect->setParent(parent);
    if (position)
        effect->setPosition(*position);
    effect->enable();
    return effect;
}

template <class T>
T* cEffectsManager::playEffectOnce(const String& id, cView* parent, std::optional<Vector2> position, Bool selfDeleting,
                                   Engine::cNovaEffect::fFinishCallback callback, void* data)
{
    static_assert(std::is_base_of_v<Engine::cNovaEffect, T>, "only particle effects are played");
    T* effect = placeEffect<T>(id, parent, position);
    replayEffect(effect, selfDeleting, callback, data);
    return effect;
}
