#include "engine/particles/NovaEffect/cNovaEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/particles/novaEnabled.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

namespace Engine
{

cNovaEffect::cNovaEffect(cView* parent, const String& xml_file) : cControl(parent)
{
    Engine::guard("cNovaEffect::cNovaEffect(cView* _parent, String _xml_file)", [&] {
        if (xml_file.empty())
            return;
        auto* resources = cResourceManager::getInstance();
        iXML* document = resources != nullptr ? resources->getXML(xml_file) : nullptr;
        if (document == nullptr)
            return;
        loadXML(document);
        document->release();
    });
}

void cNovaEffect::loadXML(iXML* xml)
{
    Engine::guard("void cNovaEffect::loadXML(iXML* xml_doc)", [&] {
        if (xml == nullptr)
            return;
        cControl::loadXML(xml);
        fromWString((*xml)[u"nova_file"], m_novaFile);
        // The file is not opened: no emitter exists while the particle library is missing or the
        // particles are switched off, so the effect keys stay unread.
        if (novaEnabled && m_emitter != nullptr)
        {
            fromWString((*xml)[u"LiveTime"], m_liveTime);
            fromWString((*xml)[u"TimeDelta"], m_timeDelta);
            fromWString((*xml)[u"Loop"], m_loop);
            fromWString((*xml)[u"StartDelay"], m_startDelay);
            fromWString((*xml)[u"Recreate"], m_recreate);
            fromWString((*xml)[u"TimeMultiplier"], m_timeMultiplier);
        }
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

void cNovaEffect::play(Bool setCallback, Float liveTime, fFinishCallback callback, void* data)
{
    m_played = true;
    m_lastLiveTime = liveTime;
    m_selfDeleting = setCallback;
    m_remainingDelay = m_startDelay;
    if (m_emitter == nullptr)
        return;
    m_started = true;
    m_remainingLife = liveTime > 0 ? liveTime : (m_liveTime > 0 ? m_liveTime : 0);
    if (setCallback && m_remainingLife > 0)
    {
        m_finishCallback = callback;
        m_userData = data;
    }
}

void cNovaEffect::process()
{
    Engine::guard("void cNovaEffect::process()", [&] {
        cControl::process();
        // Without an emitter the effect never starts, so there is nothing to step.
        if (!m_started)
            return;
    });
}

} // namespace Engine
