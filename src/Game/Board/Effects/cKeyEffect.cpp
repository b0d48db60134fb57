/*
 * Flies a key to the nearest locked item, which it opens on arrival, or off the screen when there
 * is none. unlockNear picks the target. unlock claims the lock, reparents the key onto it and
 * starts the move, a grow-then-shrink resize timed to the move, an endless spin and the trail.
 * Both the arrival and the end of the shrink call onMoveFinish, which opens the lock and discards
 * the key. flyAway sends the key to a random point past the screen's edge instead, and
 * onFlyoutFinish only discards it.
 */
#include "src/Game/Board/Effects/cKeyEffect.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/iXML.h"
#include "src/Effects/animationSupport.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "src/Game/Board/cBoard.h"

#include <cmath>
#include <limits>

namespace
{
// The key spins for as long as it lives.
constexpr Float endlessTurn = 999999;

Float length(const Vector2& v)
{
    return std::sqrt(Animation::lengthSquared(v));
}
} // namespace

cKeyEffect::cKeyEffect(cView* parent) : cMoveZoomEffect(parent)
{
    trail = new Engine::cNovaEffect(this, String());
}

cKeyEffect::cKeyEffect(const cKeyEffect& from)
    : cMoveZoomEffect(from), flyawayTime(from.flyawayTime), flyawaySpeed(from.flyawaySpeed),
      rotateSpeed(from.rotateSpeed)
{
    // The view copy does not copy children: the trail is made anew from the
    // source's.
    if (from.trail != nullptr)
    {
        trail = new Engine::cNovaEffect(*from.trail);
        trail->setParent(this);
    }
}

void cKeyEffect::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cMoveZoomEffect::getXMLKeys(keys);
    keys.insert(keys.end(), {u"FlyawaySpeed", u"RotateSpeed", u"FlyawayTime", u"Trail"});
}

void cKeyEffect::loadXML(iXML* xml)
{
    Engine::guard("void cKeyEffect::loadXML(iXML* xml_doc)", [&] {
        cMoveZoomEffect::loadXML(xml);
        if (xml == nullptr)
            return;
        Animation::readKey(xml, u"FlyawaySpeed", flyawaySpeed);
        Animation::readKey(xml, u"RotateSpeed", rotateSpeed);
        Animation::readKey(xml, u"FlyawayTime", flyawayTime);
        iXML* child = nullptr;
        if (trail != nullptr && xml->get("Trail", child) && child != nullptr)
            trail->loadXML(child);
    });
}

void cKeyEffect::launch()
{
    enable();
    show();
    if (trail != nullptr)
    {
        trail->show();
        trail->enable();
        trail->play(false, 0, nullptr, nullptr);
    }
}

void cKeyEffect::unlockNear()
{
    Engine::guard("void cKeyEffect::unlockNear()", [&] {
        auto* lock = dynamic_cast<cItem*>(cBoard::getNeerLockedItem(getPosition()));
        if (lock != nullptr)
        {
            unlock(*lock);
            return;
        }
        flyAwayAndLaunch();
    });
}

void cKeyEffect::unlock(cItem& item)
{
    Engine::guard("void cKeyEffect::unlock(cItem& _item)", [&] {
        target = &item;
        auto* lock = dynamic_cast<cLockedItem*>(&item);
        if (lock == nullptr)
        {
            flyAwayAndLaunch();
            return;
        }
        // Every path after this claim ends in openTarget: at once when the key cannot move,
        // otherwise through onMoveFinish.
        lock->tryUnlock();
        setParent(lock);
        const Vector2& from = getPosition();
        const Vector2& to = lock->getPosition();
        const Vector2 d(to.x - from.x, to.y - from.y);
        const Vector2 sd(getZoomMiddleSize().x - getZoomBaseSize().x, getZoomMiddleSize().y - getZoomBaseSize().y);
        // A key that cannot fly would leave its lock claimed for ever: the lock
        // opens at once instead.
        if (!(getMoveTime() > 0) && !(getMoveSpeed() > 0))
        {
            openTarget();
            discard(this);
            return;
        }
        Float zoom = 0;
        // Example: a MoveTime of 0.5 over a 200-pixel way gives speed 400; a 20-pixel size change
        // over half that time gives zoom speed 80, so the key reaches its middle size halfway and
        // is back at its base size as it arrives.
        if (getMoveTime() > 0)
        {
            setMoveSpeed(length(d) / getMoveTime());
            zoom = length(sd) / (getMoveTime() * 0.5f);
        }
        else
        {
            const Float t = length(d) / getMoveSpeed();
            // A key already on its lock takes no time, so it gets no zoom instead of a division by
            // zero.
            zoom = t > 0 ? length(sd) / (t * 0.5f) : 0;
        }
        setZoomSpeed(zoom);
        // A lock under the key is reached on the next step.
        const Float speed = length(d) > 0 ? getMoveSpeed() : std::numeric_limits<Float>::infinity();
        move(d, speed, 0, &cKeyEffect::onMoveFinish);
        resize(sd, zoom, &cKeyEffect::onZoonMid);
        rotate(endlessTurn, rotateSpeed, nullptr);
        launch();
    });
}

Bool cKeyEffect::canFlyAway() const
{
    // flyAway prefers a positive time; a speed alone serves when the time is 0 or less.
    return flyawayTime > 0 || flyawaySpeed > 0;
}

void cKeyEffect::flyAwayAndLaunch()
{
    // flyAway discards a key that cannot fly, so only a moving key is shown and gets its trail.
    flyAway();
    if (canFlyAway())
        launch();
}

void cKeyEffect::flyAway()
{
    Engine::guard("void cKeyEffect::flyAway()", [&] {
        // A key with neither a time nor a speed to fly away would spin where it is for ever: it goes at once.
        if (!canFlyAway())
        {
            hide();
            discard(this);
            return;
        }
        const Int rx = Int(Float(Engine::rand()) / 32768.0f * 200.0f - 100.0f);
        const Int ry = Int(Float(Engine::rand()) / 32768.0f * 200.0f - 100.0f);
        // A zero offset counts as negative. Example with an 800-pixel width: rx 50 gives goal x
        // 450, rx -30 gives -430, and rx 0 gives -400.
        const Int sx = rx > 0 ? 1 : -1;
        const Int sy = ry > 0 ? 1 : -1;
        cGraphics* graphics = cGraphics::getInstance();
        const Int w = graphics != nullptr ? Int(graphics->getWidth()) : 800;
        const Int h = graphics != nullptr ? Int(graphics->getHeight()) : 600;
        const Vector2 goal(Float(rx + sx * w / 2), Float(ry + sy * h / 2));
        const Vector2& from = getPosition();
        const Vector2 d(goal.x - from.x, goal.y - from.y);
        const Vector2 sd(getZoomMiddleSize().x - getZoomBaseSize().x, getZoomMiddleSize().y - getZoomBaseSize().y);
        Float zoom = 0;
        if (flyawayTime > 0)
        {
            // The derived speed replaces flyawaySpeed on this key, and the zoom reaches the middle
            // size in half the flight time.
            flyawaySpeed = length(d) / flyawayTime;
            zoom = length(sd) / (flyawayTime * 0.5f);
        }
        else if (flyawaySpeed > 0)
        {
            const Float t = length(d) / flyawaySpeed;
            zoom = t > 0 ? length(sd) / (t * 0.5f) : 0;
        }
        setZoomSpeed(zoom);
        move(d, flyawaySpeed, 0, &cKeyEffect::onFlyoutFinish);
        resize(sd, flyawaySpeed, &cMoveZoomEffect::onZoomed);
        rotate(endlessTurn, rotateSpeed, nullptr);
    });
}

void cKeyEffect::openTarget()
{
    auto* lock = dynamic_cast<cLockedItem*>(target);
    // Cleared before unlocking, so the second of the two onMoveFinish calls finds no target and
    // leaves the lock alone.
    target = nullptr;
    if (lock != nullptr)
        lock->unlock();
}

void cKeyEffect::onZoonMid(cDynamicControl<cPicture>* self)
{
    Engine::guard("void cKeyEffect::onZoonMid(cDynamicControl<cPicture>* _self)", [&] {
        auto* key = dynamic_cast<cKeyEffect*>(self);
        if (key == nullptr)
            return;
        const Vector2 back(key->getZoomBaseSize().x - key->getZoomMiddleSize().x,
                           key->getZoomBaseSize().y - key->getZoomMiddleSize().y);
        // The shrink back runs at the same speed as the growth, so it takes as long, and it ends
        // in onMoveFinish like the move.
        key->resize(back, key->getZoomSpeed(), &cKeyEffect::onMoveFinish);
    });
}

void cKeyEffect::onMoveFinish(cDynamicControl<cPicture>* self)
{
    Engine::guard("void cKeyEffect::onMoveFinish(cDynamicControl<cPicture>* _self)", [&] {
        auto* key = dynamic_cast<cKeyEffect*>(self);
        if (key == nullptr)
            return;
        // The move and the shrinking both end here; the lock opens at the first
        // of them only.
        key->openTarget();
        discard(key);
    });
}

void cKeyEffect::onFlyoutFinish(cDynamicControl<cPicture>* self)
{
    Engine::guard("void cKeyEffect::onFlyoutFinish(cDynamicControl<cPicture>* _self)", [&] {
        // A flight away has no lock to open, so the key is only discarded.
        if (self != nullptr)
            discard(self);
    });
}
