/*
 * Plays the swallowing of an item. startEffect copies the item's look, derives the run time, turn
 * and shrink, stores the start angle, position and size, and starts a task. taskEffectProc
 * advances a fraction t from 0 to 1 with the frame time and sets angle, position and size linearly
 * from those start values. taskEffectEnd discards the effect once the task reports it done.
 */
#include "src/Game/Board/Effects/cEatenItemEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Effects/animationSupport.h"
#include "src/Game/Board/Items/cItem.h"

#include <algorithm>
#include <cmath>

cEatenItemEffect::cEatenItemEffect(cView* parent) : cPicture(parent) {}

cEatenItemEffect::cEatenItemEffect(const cEatenItemEffect& from)
    : cPicture(from), Engine::cPersonage(), item(from.item), elapsed(from.elapsed), rotateAngle(from.rotateAngle),
      rotateSpeed(from.rotateSpeed), effectTime(from.effectTime), moveSpeed(from.moveSpeed),
      moveVector(from.moveVector), startPosition(from.startPosition), startAngle(from.startAngle),
      startSize(from.startSize), finalScale(from.finalScale), scaleDelta(from.scaleDelta)
{
}

cEatenItemEffect::~cEatenItemEffect() noexcept(false)
{
    // The running task's callbacks receive this object as their data, so the task is dropped
    // together with the effect.
    setTask(nullptr);
}

void cEatenItemEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cPicture::getXMLKeys(keys);
    keys.insert(keys.end(), {u"RotateAngle", u"RotateSpeed", u"MoveSpeed", u"EffectTime", u"FinalScale"});
}

void cEatenItemEffect::loadXML(iXML* xml)
{
    Engine::guard("void cEatenItemEffect::loadXML(iXML* xml_doc)", [&] {
        cPicture::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"RotateAngle", rotateAngle);
        Animation::readKey(xml, u"RotateSpeed", rotateSpeed);
        Animation::readKey(xml, u"MoveSpeed", moveSpeed);
        Animation::readKey(xml, u"EffectTime", effectTime);
        Animation::readKey(xml, u"FinalScale", finalScale);
    });
}

void cEatenItemEffect::process()
{
    Engine::guard("void cEatenItemEffect::process()", [&] {
        // The serial is read first because the picture's own step may end this view;
        // cPersonage::process then runs only if the view with that serial is still alive.
        const auto serial = getSerial();
        cPicture::process();
        if (cView::isAlive(this, serial))
            Engine::cPersonage::process();
    });
}

void cEatenItemEffect::startEffect()
{
    Engine::guard("void cEatenItemEffect::startEffect()", [&] {
        if (item == nullptr)
        {
            discard(this);
            return;
        }
        // The start values below are read after this copy, so they are the item's angle, position
        // and size.
        copyProperties(*item);
        elapsed = 0;
        if (moveSpeed > 0)
            effectTime = std::sqrt(Animation::lengthSquared(moveVector)) / moveSpeed;
        if (rotateSpeed > 0)
            rotateAngle = rotateSpeed * effectTime;
        if (finalScale < 1)
            scaleDelta = finalScale - 1;
        startAngle = getAngle();
        startPosition = getPosition();
        startSize = getSize();
        show();
        enable();
        setTask(new cTask(nullptr, &cEatenItemEffect::taskEffectProc, &cEatenItemEffect::taskEffectEnd, this));
    });
}

void cEatenItemEffect::finishEffect()
{
    discard(this);
}

Bool cEatenItemEffect::taskEffectProc(void* data)
{
    return Engine::guard("bool cEatenItemEffect::taskEffectProc(void* _data)", [&]() -> Bool {
        auto* self = static_cast<cEatenItemEffect*>(data);
        self->elapsed += Animation::frameTime();
        // A time of 0 jumps to the end state for the one frame it is shown.
        const Float t = self->effectTime > 0 ? std::clamp(self->elapsed / self->effectTime, 0.0f, 1.0f) : 1.0f;
        self->setAngle(self->startAngle + t * self->rotateAngle);
        self->setPosition(
            Vector2(self->startPosition.x + t * self->moveVector.x, self->startPosition.y + t * self->moveVector.y));
        const Float k = 1 + self->scaleDelta * t;
        self->setSize(Vector2(self->startSize.x * k, self->startSize.y * k));
        // Stays false until elapsed reaches the time, and the clamp holds t at 1 on that last
        // frame.
        return self->effectTime <= self->elapsed;
    });
}

void cEatenItemEffect::taskEffectEnd(void* data)
{
    Engine::guard("void cEatenItemEffect::taskEffectEnd(void* _data)",
                  [&] { static_cast<cEatenItemEffect*>(data)->finishEffect(); });
}
