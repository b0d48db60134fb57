/*
 * Runs the effect cache's life. The constructor makes a root view, reads the effects document and
 * hooks freeAll into module changes. freeAll discards the prototypes and the root, makes a new
 * root and clears the failure flag, so loadEffectXML may open the document again. replayEffect
 * restarts a particle effect without touching the cache.
 */
#include "src/Effects/cEffectsManager.h"

#include "engine/core/SysUtils.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cModule.h"

namespace
{

const String documentName = "Effects/Effects.xml";

} // namespace

cEffectsManager::cEffectsManager()
{
    Engine::guard("cEffectsManager::cEffectsManager()", [&] {
        m_root = makeRoot();
        openDocument();
    });
    // Every module that drops its screens empties the cache, so prototypes never outlive a screen.
    cModule::freeEffectPrototypes = [] {
        if (cEffectsManager* effects = getInstance())
            effects->freeAll();
    };
}

cEffectsManager::~cEffectsManager() noexcept(false)
{
    // Unhooked before the teardown, so a module change can no longer reach freeAll through this
    // manager.
    cModule::freeEffectPrototypes = nullptr;
    Engine::guard("cEffectsManager::~cEffectsManager()", [&] {
        freeAll();
        // freeAll has just made a fresh root; this discards that one.
        discard(m_root);
        m_root = nullptr;
        if (m_document != nullptr)
            m_document->release();
        m_document = nullptr;
    });
}

cView* cEffectsManager::makeRoot()
{
    auto* root = new cView(nullptr);
    root->enable();
    root->show();
    return root;
}

void cEffectsManager::openDocument()
{
    // A failed read is not retried on every request: the flag holds until freeAll clears it.
    if (m_document != nullptr || m_documentFailed)
        return;
    auto* cache = cResourceManager::getInstance();
    if (cache == nullptr)
    {
        m_documentFailed = true;
        sysLog("[cEffectsManager] no resource cache to read \"" + documentName + "\" from: no named effect is made");
        return;
    }
    try
    {
        // Only the engine's trace errors are caught here and turned into the failure flag.
        m_document = cache->getXML(documentName);
    }
    catch (const Engine::cTrace& error)
    {
        m_documentFailed = true;
        sysLog("[cEffectsManager] \"" + documentName + "\" cannot be read, so no named effect is made: " + error);
    }
}

Bool cEffectsManager::loadEffectXML(const String& tagc, cView& _effect)
{
    return Engine::guard("bool cEffectsManager::loadEffectXML(const String& tagc, cEffect& _effect)", [&]() -> Bool {
        if (m_document == nullptr)
            openDocument();
        if (m_document == nullptr)
            return false;
        iXML* node = nullptr;
        // A failed lookup and a null node both answer false, leaving the effect as it was made.
        if (!m_document->get(tagc, node) || node == nullptr)
            return false;
        _effect.loadXML(node);
        return true;
    });
}

void cEffectsManager::freeAll()
{
    Engine::guard("void cEffectsManager::freeAll()", [&] {
        // Ids whose lookup found no node hold null entries; clearing them lets the next request
        // look them up again.
        for (auto& [id, entry] : m_prototypes)
            if (entry.prototype != nullptr)
                discard(entry.prototype);
        m_prototypes.clear();
        discard(m_root);
        m_root = makeRoot();
        // A document that could not be read is asked for again by the next screen.
        m_documentFailed = false;
    });
}

Bool cEffectsManager::isPrepared(const String& id) const
{
    auto found = m_prototypes.find(id);
    return found != m_prototypes.end() && found->second.prototype != nullptr;
}

Bool cEffectsManager::isSameClass(const String& id, sEntry& entry, const std::type_index& type)
{
    // The match is exact: a prototype built as cComboHighlightEffect is refused when asked for as
    // cPicture.
    if (entry.type == type)
        return true;
    if (!entry.mismatchLogged)
    {
        entry.mismatchLogged = true;
        sysLog("[cEffectsManager] effect \"" + id +
               "\" is asked for as another class than the one its prototype was built as: none is made");
    }
    return false;
}

void cEffectsManager::replayEffect(Engine::cNovaEffect* effect, Bool selfDeleting,
                                   Engine::cNovaEffect::fFinishCallback callback, void* data)
{
    if (effect == nullptr)
        return;
    effect->resetEmitter();
    effect->show();
    effect->play(selfDeleting, 0, callback, data);
}
