/*
 * Runs a bomb's visual blast. startEffect pushes every item of the board by the inverse square of
 * its distance from the centre set by setPosition, each after a delay that grows with distance. It
 * then plays the particle child, and hands itself to deferred deletion when onNovaFinish reports
 * the particles done. The particle child is a child view of the effect and is copied anew, under
 * the copy, in the copy constructor.
 */
#include "src/Game/Board/Effects/cBombEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"

#include <cmath>
#include <vector>

cBombEffect::cBombEffect(cView* parent) : cView(parent)
{
    nova = new Engine::cNovaEffect(this, String());
}

cBombEffect::cBombEffect(const cBombEffect& from)
    : cView(from), charge(from.charge), length(from.length), waveDelay(from.waveDelay), waveSpeed(from.waveSpeed),
      minOffset(from.minOffset), defferTimeDeliver(from.defferTimeDeliver)
{
    if (from.nova != nullptr)
    {
        nova = new Engine::cNovaEffect(*from.nova);
        nova->setParent(this);
    }
}

void cBombEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cView::getXMLKeys(keys);
    keys.insert(keys.end(), {u"Charge", u"Length", u"WaveSpeed", u"MinOffset", u"DefferTimeDeliver", u"Nova"});
}

void cBombEffect::loadXML(iXML* xml)
{
    Engine::guard("void cBombEffect::loadXML(iXML* xml_doc)", [&] {
        cView::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"Charge", charge);
        Animation::readKey(xml, u"Length", length);
        Animation::readKey(xml, u"WaveSpeed", waveSpeed);
        Animation::readKey(xml, u"MinOffset", minOffset);
        Animation::readKey(xml, u"DefferTimeDeliver", defferTimeDeliver);
        iXML* child = nullptr;
        // A missing Nova node leaves the particles as they were built.
        if (nova != nullptr && xml->get("Nova", child) && child != nullptr)
            nova->loadXML(child);
    });
}

void cBombEffect::setPosition(const Vector2& position)
{
    center = position;
    if (nova != nullptr)
        nova->setPosition(position);
}

void cBombEffect::startEffect()
{
    Engine::guard("void cBombEffect::startEffect()", [&] {
        // A copy of the set: a shake may not change it, but each item is handled on its own all the same.
        const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
        for (iBoardItem* boardItem : items)
        {
            auto* item = dynamic_cast<cItem*>(boardItem);
            if (item == nullptr)
                continue;
            const Vector2& p = item->getPosition();
            const Float dx = p.x - center.x;
            const Float dy = p.y - center.y;
            const Float d = std::sqrt(dx * dx + dy * dy);
            // The bomb itself stands at the centre and is not pushed.
            if (!(d > 0))
                continue;
            // With the default charge of 1000000, an item 100 pixels away is pushed 100 pixels and
            // one 1000 pixels away only 1; with waveDelay 0.2 and waveSpeed 2000, the 100-pixel
            // item starts moving after 0.25 s.
            const Float push = pushAt(d);
            const Vector2 v(dx / d * push, dy / d * push);
            // Pushes shorter than minOffset are left out; the negated test also drops a push that
            // is not a number.
            if (!(std::sqrt(v.x * v.x + v.y * v.y) >= minOffset))
                continue;
            item->shake(v, length, delayAt(d));
        }
        show();
        enable();
        if (nova == nullptr)
        {
            finishEffect();
            return;
        }
        nova->resetEmitter();
        nova->show();
        nova->enable();
        // The effect itself is the callback data, so onNovaFinish finishes this very instance.
        nova->play(true, 0, &cBombEffect::onNovaFinish, this);
    });
}

void cBombEffect::finishEffect()
{
    Engine::guard("void cBombEffect::finishEffect()", [&] {
        // Hidden and disabled first, so it neither draws nor reacts while it waits to be deleted.
        hide();
        disable();
        discard(this);
    });
}

void cBombEffect::onNovaFinish(void* data)
{
    Engine::guard("bool cBombEffect::onNovaFinish(void* _data)", [&] {
        if (auto* effect = static_cast<cBombEffect*>(data))
            effect->finishEffect();
    });
}
