/*
 * Runs the particle-effect control. A constructor or loadXML names a .nova file, and
 * createFromFile loads that file once into a cache shared by every control and makes a private
 * emitter from its first template. process then steps the emitter each frame through
 * processNovaEffect. The draw record m_data carries placement, scale, angle and the emitter
 * pointer to the renderer. Every live control sits in a static list, so releaseNovaLibrary can
 * delete all emitters before the cached files they came from.
 */
#include "engine/particles/NovaEffect/cNovaEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/files/iFile.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CNovaException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/IUserFile.h"
#include "engine/particles/novaEnabled.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "engine/xml/cHeldDocument.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace Engine
{

namespace
{

// The bridge from an engine file to the particle library's reader.
class cFileNova : public NovaParticles::IUserFile
{
public:
    // The file is not owned: cachedFile keeps the engine file open only while the library reads
    // it.
    explicit cFileNova(iFile* file) : m_file(file) {}
    int Read(void* destination, int bytes) override
    {
        // A missing file or a count that is not positive reads nothing and returns 0.
        return m_file != nullptr && bytes > 0 ? static_cast<int>(m_file->read(destination, static_cast<ULong>(bytes)))
                                              : 0;
    }
    int Write(const void* data, int bytes) override
    {
        return m_file != nullptr && bytes > 0 ? static_cast<int>(m_file->write(data, static_cast<ULong>(bytes))) : 0;
    }
    int Seek(int offset, int origin) override
    {
        return m_file != nullptr ? static_cast<int>(m_file->seek(offset, static_cast<eSeekFrom>(origin))) : 0;
    }
    // The real position, so that bytes left after an effect are found.
    int Tell() override { return m_file != nullptr ? static_cast<int>(m_file->seek(0, SEEK_FROM_CURRENT)) : 0; }

private:
    iFile* m_file;
};

// Every effect file loaded, by its name exactly as the controls hold it.
std::map<String, std::unique_ptr<NovaParticles::CEffectFile>>& fileCache()
{
    // Entries are never removed one by one; only releaseNovaLibrary clears the whole map, after it
    // has deleted every emitter.
    static std::map<String, std::unique_ptr<NovaParticles::CEffectFile>> cache;
    return cache;
}

// Every effect alive, in order of construction.
std::vector<cNovaEffect*>& effectList()
{
    // Holds raw pointers it does not own; each control adds itself on construction and removes
    // itself in forget.
    static std::vector<cNovaEffect*> effects;
    return effects;
}

NovaParticles::CEffectFile* cachedFile(const String& name, NovaParticles::CParticleLibrary& library)
{
    auto& cache = fileCache();
    if (auto found = cache.find(name); found != cache.end())
        return found->second.get();
    // The engine file and its bridge last only until this call returns; the cache keeps only what
    // LoadFile produced.
    std::unique_ptr<iFile> file(cFileManager::getInstance()->open(name));
    cFileNova bridge(file.get());
    std::unique_ptr<NovaParticles::CEffectFile> effect;
    try
    {
        effect.reset(static_cast<NovaParticles::CEffectFile*>(library.LoadFile(&bridge)));
    }
    catch (const NovaParticles::CNovaException& error)
    {
        // The library reads through a stream and knows no name: the report says which file it refused.
        throw NovaParticles::CNovaException("%s (effect file '%s')", error.what(), name.c_str());
    }
    try
    {
        // A texture failure is logged, not thrown: the file is still cached and its emitters can
        // still be made.
        effect->CreateTextures();
    }
    catch (const NovaParticles::CNovaException& error)
    {
        sysLog(name + " - crashed: " + error.GetMessage());
    }
    NovaParticles::CEffectFile* result = effect.get();
    // The file is cached even after a texture failure, so a later control with the same name
    // neither reloads it nor logs it again.
    cache.emplace(name, std::move(effect));
    return result;
}

// π/180 in single precision; setAngle uses it, so an angle of 90 becomes -1.5708 radians.
constexpr Float degreesToRadians = 0.0174532924f;

} // namespace

cNovaEffect::cNovaEffect(cView* parent, const String& xml_file) : cControl(parent)
{
    // The control joins the list before loading; if loading throws, forget takes it out again
    // before the exception leaves.
    effectList().push_back(this);
    try
    {
        Engine::guard("cNovaEffect::cNovaEffect(cView* _parent, String _xml_file)", [&] {
            if (xml_file.empty())
                return;
            auto* resources = cResourceManager::getInstance();
            cHeldDocument document(resources != nullptr ? resources->getXML(xml_file) : nullptr);
            if (document.get() == nullptr)
                return;
            loadXML(document.get());
        });
    }
    catch (...)
    {
        // A control that fails to be made runs no destructor: it leaves the list of live effects here.
        forget();
        throw;
    }
}

// The copy takes the settings but not the timing state: m_started, m_played, m_remainingLife,
// m_remainingDelay and m_data.time start from their defaults.
cNovaEffect::cNovaEffect(const cNovaEffect& proto)
    : cControl(proto), m_novaFile(proto.m_novaFile), m_liveTime(proto.m_liveTime), m_timeDelta(proto.m_timeDelta),
      m_loop(proto.m_loop), m_startDelay(proto.m_startDelay), m_recreate(proto.m_recreate),
      m_timeMultiplier(proto.m_timeMultiplier)
{
    effectList().push_back(this);
    try
    {
        Engine::guard("cNovaEffect::cNovaEffect(const cNovaEffect& _proto)", [&] {
            // A copy of a control that names no file is a placeholder without particles (a burst whose layout
            // gives it none): it makes no emitter. A layout that names none is refused when it is read instead.
            if (!m_novaFile.empty())
                createFromFile();
            if (m_emitter != nullptr)
            {
                // Only placement is copied: the copy's record keeps dirty set and time 0, and its
                // effect pointer is its own emitter, never the prototype's.
                const sNovaData& from = proto.m_data;
                std::copy(from.position, from.position + 2, m_data.position);
                m_data.position_z = from.position_z;
                std::copy(from.offset, from.offset + 2, m_data.offset);
                m_data.z = from.z;
                m_data.scale = from.scale;
                m_data.angle = from.angle;
                m_data.use_local_matrix = from.use_local_matrix;
                m_data.effect = m_emitter;
            }
            if (proto.isVisible())
                show();
        });
    }
    catch (...)
    {
        forget();
        throw;
    }
}

cNovaEffect::~cNovaEffect() noexcept(false)
{
    forget();
}

void cNovaEffect::forget()
{
    auto& effects = effectList();
    if (auto found = std::find(effects.begin(), effects.end(), this); found != effects.end())
        effects.erase(found);
    destroy();
}

void cNovaEffect::destroy()
{
    // Deleting a null emitter does nothing, so destroy may run twice, as when releaseNovaLibrary
    // runs before the destructor.
    delete m_emitter;
    m_emitter = nullptr;
    // The draw record is cleared too, so it never points at a deleted emitter.
    m_data.effect = nullptr;
}

void cNovaEffect::createFromFile()
{
    // With the particles off or no library, the control stays without an emitter, and play then
    // never starts it.
    if (!novaEnabled)
        return;
    auto* graphics = cGraphics::getInstance();
    NovaParticles::CParticleLibrary* library = graphics != nullptr ? graphics->getNovaLibrary() : nullptr;
    if (library == nullptr)
        return;
    // A control that names no file asks the file index for an empty name, which it does not hold: that is the
    // index's "not found" error, never a control that silently shows nothing.
    NovaParticles::CEffectFile* file = cachedFile(m_novaFile, *library);
    if (file->GetNumEmitters() == 0)
        throw Engine::cTrace("The effect file \"" + m_novaFile + "\" holds no emitter.");
    auto* first = static_cast<NovaParticles::CEmitterTemplate*>(file->GetEmitterTemplate(0));
    const char* name = first->GetName();
    // The emitter is made by the name of the first template; one without a name cannot be found by it.
    if (name == nullptr || name[0] == 0)
        throw Engine::cTrace("The first emitter of the effect file \"" + m_novaFile + "\" has no name.");
    // The new emitter is made before the old one is deleted, so if CreateEmitter throws, the
    // control keeps its previous emitter.
    NovaParticles::CEmitter* made = static_cast<NovaParticles::CEmitter*>(file->CreateEmitter(name));
    destroy();
    m_emitter = made;
    m_data.effect = m_emitter;
}

void cNovaEffect::loadXML(iXML* xml)
{
    Engine::guard("void cNovaEffect::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cControl::loadXML(xml);
        String name;
        // A layout without nova_file keeps the name already set, whether from the copy constructor
        // or from an earlier layout.
        fromWString((*xml)[u"nova_file"], name);
        if (!name.empty())
            m_novaFile = name;
        createFromFile();
        if (m_emitter != nullptr)
        {
            // The effect keys are read only when an emitter exists; without one they keep their
            // previous values.
            m_data.position[0] = getPosition().x;
            m_data.position[1] = getPosition().y;
            fromWString((*xml)[u"LiveTime"], m_liveTime);
            fromWString((*xml)[u"TimeDelta"], m_timeDelta);
            fromWString((*xml)[u"Loop"], m_loop);
            fromWString((*xml)[u"StartDelay"], m_startDelay);
            fromWString((*xml)[u"Recreate"], m_recreate);
            fromWString((*xml)[u"TimeMultiplier"], m_timeMultiplier);
            fromWString((*xml)[u"NovaScale"], m_data.scale);
            Vector2 offset(0, 0);
            fromWString((*xml)[u"NovaOffset"], offset);
            m_data.offset[0] = offset.x;
            m_data.offset[1] = offset.y;
            fromWString((*xml)[u"NovaOffsetZ"], m_data.z);
            fromWString((*xml)[u"UseLocalMatrix"], m_data.use_local_matrix);
            m_data.effect = m_emitter;
        }
        // Re-applying the control's own placement pushes position, angle and alpha into the draw
        // record and the new emitter; setAlpha needs the emitter, so this comes after
        // createFromFile.
        setPosition(getPosition());
        setAngle(getAngle());
        setAlpha(getAlpha());
    });
}

void cNovaEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
    keys.insert(keys.end(), {u"nova_file", u"LiveTime", u"TimeDelta", u"Loop", u"StartDelay", u"Recreate",
                             u"TimeMultiplier", u"NovaScale", u"NovaOffset", u"NovaOffsetZ", u"UseLocalMatrix"});
}

void cNovaEffect::setAngle(const Float& angle)
{
    cControl::setAngle(angle);
    m_data.dirty = true;
    // Degrees become radians with the sign reversed: 30 becomes -0.5236.
    m_data.angle = -angle * degreesToRadians;
}

void cNovaEffect::setAlpha(const Float& alpha)
{
    cControl::setAlpha(alpha);
    if (m_emitter == nullptr)
        return;
    float r = 1, g = 1, b = 1, a = 1;
    // The red, green and blue multipliers are kept; only alpha is replaced.
    m_emitter->GetColorMultiplier(r, g, b, a);
    m_emitter->SetColorMultiplier(r, g, b, alpha);
}

void cNovaEffect::setPosition(const Vector2& position)
{
    cControl::setPosition(position);
    m_data.position[0] = position.x;
    m_data.position[1] = position.y;
    m_data.dirty = true;
}

void cNovaEffect::play(Bool setCallback, Float liveTime, fFinishCallback callback, void* data)
{
    m_played = true;
    m_lastLiveTime = liveTime;
    m_selfDeleting = setCallback;
    // The delay restarts on every play, even without an emitter, but m_started then stays false,
    // so process never counts it down.
    m_remainingDelay = m_startDelay;
    if (m_emitter == nullptr)
        return;
    m_started = true;
    // A positive argument wins, then a positive LiveTime, else 0: play(false, 0, ...) with a
    // LiveTime of 3 gives a life of 3.
    m_remainingLife = liveTime > 0 ? liveTime : (m_liveTime > 0 ? m_liveTime : 0);
    m_data.time = 0;
    m_data.dirty = true;
    if (setCallback && m_remainingLife > 0)
    {
        m_finishCallback = callback;
        m_userData = data;
    }
}

void cNovaEffect::resetEmitter()
{
    if (m_emitter != nullptr)
        m_emitter->Reset();
}

void cNovaEffect::processNovaEffect(Float dt, Bool)
{
    m_data.time += dt;
    m_remainingLife -= dt;
    if (m_emitter == nullptr)
        return;
    // Existing particles move first, then Prepare adds the new ones at this frame's position.
    m_emitter->MoveParticles(m_data.time, dt);
    // With a local matrix, particles are born at the origin and placed by the matrix the renderer
    // writes into the record.
    if (m_data.use_local_matrix)
        m_emitter->Prepare(m_data.time, dt, 0, 0, 0, true);
    else
        m_emitter->Prepare(m_data.time, dt, m_data.position[0], m_data.position[1], m_data.position_z, true);
}

void cNovaEffect::process()
{
    Engine::guard("void cNovaEffect::process()", [&] {
        cControl::process();
        if (!m_started)
            return;
        auto* timer = cTimer::getInstance();
        // Without a timer dt is 0, so the effect is frozen rather than stepped.
        const Float dt = m_timeMultiplier * (timer != nullptr ? timer->getFrameTime() : 0.0f);
        // Any overshoot of the delay is dropped: with a delay of 0.5 and frames of 0.2, the
        // counter goes 0.3, 0.1, -0.1, and stepping begins on the fourth frame.
        if (m_remainingDelay > 0)
        {
            m_remainingDelay -= dt;
            return;
        }
        if (m_emitter != nullptr)
            processNovaEffect(dt);
        // Only the effect's own LiveTime enables the end: with a LiveTime of 0 the effect runs
        // until it is stopped, even when play gave it a life.
        if (m_liveTime == 0)
            return;
        if (!(m_remainingLife < 0))
            return;
        m_remainingLife = 0;
        m_started = false;
        // The callback runs before looping, recreation or deletion, while this control still
        // exists.
        if (m_finishCallback != nullptr)
            m_finishCallback(m_userData);
        if (m_loop)
            play(false, m_lastLiveTime, m_finishCallback, m_userData);
        else if (m_recreate)
        {
            // The copy gets its own emitter and fresh particles and carries the callback on; this
            // control is then handed to discard.
            auto* copy = new cNovaEffect(*this);
            copy->play(false, m_lastLiveTime, m_finishCallback, m_userData);
            discard(this);
        }
        else if (m_selfDeleting)
            discard(this);
    });
}

void cNovaEffect::makeEffectsStats(iFile*) const
{
    sysLog(String("=============== NOVA FILES LIST"));
    unsigned long long systemTotal = 0, textureTotal = 0;
    for (const auto& [name, file] : fileCache())
    {
        unsigned system = 0, texture = 0;
        file->GetMemoryUsage(system, texture);
        systemTotal += system;
        textureTotal += texture;
        sysLog(" " + name + " (" + std::to_string(system) + ", " + std::to_string(texture) + ")");
    }
    sysLog("Nova files count = " + std::to_string(fileCache().size()) +
           ", sys memory = " + std::to_string(systemTotal) + ", tex memory = " + std::to_string(textureTotal));
    sysLog(String("=============== NOVA EFFECTS LIST"));
    std::size_t enabledCount = 0, visibleCount = 0, startedCount = 0;
    for (const cNovaEffect* effect : effectList())
    {
        // Each line shows the file name and then e, v and s for enabled, visible and started, or a
        // dash for each that is off.
        const Bool e = effect->isEnabled(), v = effect->isVisible(), s = effect->isStarted();
        enabledCount += e ? 1 : 0;
        visibleCount += v ? 1 : 0;
        startedCount += s ? 1 : 0;
        sysLog(" " + effect->m_novaFile + " (" + (e ? "e" : "-") + (v ? "v" : "-") + (s ? "s" : "-") + ")");
    }
    sysLog("Effects count = " + std::to_string(effectList().size()) + ", enable = " + std::to_string(enabledCount) +
           ", visible = " + std::to_string(visibleCount) + ", start = " + std::to_string(startedCount));
}

void cNovaEffect::releaseNovaLibrary()
{
    // Emitters are deleted before the files that made them are cleared; with m_started false,
    // getNovaData returns null for these controls.
    for (cNovaEffect* effect : effectList())
    {
        effect->destroy();
        effect->m_started = false;
    }
    fileCache().clear();
}

Int cNovaEffect::getCachedFileCount()
{
    return static_cast<Int>(fileCache().size());
}

} // namespace Engine
