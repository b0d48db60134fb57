/*
 * Wraps one particle control as a burst that ends itself. startEffect restarts the particles and
 * plays them with onNovaFinish as their end callback, and onNovaFinish calls finishEffect, which
 * stops them and discards the whole effect. Position, scale and start delay are passed straight on
 * to the particles. The effect is also a task runner, and its task is dropped both on finishing
 * and on destruction.
 */
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/iXML.h"

cSimpleMatchEffect::cSimpleMatchEffect(cView* parent) : cControl(parent)
{
    // The particle control starts with an empty name; loadXML fills it from the "Nova" node.
    nova = new Engine::cNovaEffect(this, String());
}

cSimpleMatchEffect::cSimpleMatchEffect(const cSimpleMatchEffect& from) : cControl(from), Engine::cPersonage()
{
    if (from.nova != nullptr)
    {
        // A source without particles leaves nova null, and every method that touches it checks for
        // that.
        nova = new Engine::cNovaEffect(*from.nova);
        nova->setParent(this);
    }
}

cSimpleMatchEffect::~cSimpleMatchEffect() noexcept(false)
{
    // Drops a task that is still set when the effect is deleted without finishing.
    setTask(nullptr);
}

void cSimpleMatchEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cControl::getXMLKeys(keys);
    keys.push_back(u"Nova");
}

void cSimpleMatchEffect::loadXML(iXML* xml)
{
    Engine::guard("void cSimpleMatchEffect::loadXML(iXML* xml_doc)", [&] {
        cControl::loadXML(xml);
        iXML* child = nullptr;
        if (nova != nullptr && xml != nullptr && xml->get("Nova", child) && child != nullptr)
            nova->loadXML(child);
    });
}

void cSimpleMatchEffect::process()
{
    Engine::guard("void cSimpleMatchEffect::process()", [&] { Engine::cPersonage::process(); });
}

void cSimpleMatchEffect::setPosition(const Vector2& position)
{
    Engine::guard("void cSimpleMatchEffect::setPosition(const Vector2& _position)", [&] {
        cControl::setPosition(position);
        if (nova != nullptr)
            nova->setPosition(position);
    });
}

void cSimpleMatchEffect::setNovaScale(const Float& scale)
{
    if (nova != nullptr)
        nova->setNovaScale(scale);
}

void cSimpleMatchEffect::setStartDelay(const Float& delay)
{
    if (nova != nullptr)
        nova->setStartDelay(delay);
}

void cSimpleMatchEffect::startEffect()
{
    Engine::guard("void cSimpleMatchEffect::startEffect()", [&] {
        if (nova == nullptr)
            return;
        nova->resetEmitter();
        nova->show();
        nova->enable();
        // The effect itself is the callback's data, so onNovaFinish can find it.
        nova->play(true, 0, &cSimpleMatchEffect::onNovaFinish, this);
    });
}

void cSimpleMatchEffect::finishEffect()
{
    Engine::guard("void cSimpleMatchEffect::finishEffect()", [&] {
        setTask(nullptr);
        if (nova != nullptr)
            nova->stopPlaying();
        discard(this);
    });
}

void cSimpleMatchEffect::onNovaFinish(void* userData)
{
    Engine::guard("bool cSimpleMatchEffect::onNovaFinish(void* _data)", [&] {
        if (auto* effect = static_cast<cSimpleMatchEffect*>(userData))
            effect->finishEffect();
    });
}
