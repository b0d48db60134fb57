#pragma once
// The key that a destroyed key prize sends across the board: it claims the
// nearest lock no other key has claimed, flies to it spinning with a particle
// trail, swelling on the first half of the way and shrinking on the second, and
// opens it on arrival; with no lock left it flies off the screen. A copy of the
// effect cache prototype "FlyKey"; it discards itself at the end of its flight.
// Flying to a lock it is the lock's child, so a lock that leaves the board
// takes its key along.
#include "src/Effects/cMoveZoomEffect.h"

class cItem;
namespace Engine
{
class cNovaEffect;
}

class cKeyEffect : public cMoveZoomEffect
{
public:
    explicit cKeyEffect(cView* parent);
    // The tuning and a trail of its own; no target.
    cKeyEffect(const cKeyEffect& from);
    ~cKeyEffect() noexcept(false) override = default;

    // The flight's keys, then "FlyawaySpeed", "RotateSpeed", "FlyawayTime" and
    // the trail's node "Trail".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // To the nearest unclaimed lock, else away.
    virtual void unlockNear();
    // Claims the lock and flies to it; a key that cannot fly (no positive time or
    // speed) opens it at once.
    virtual void unlock(cItem& item);
    // Starts the flight off the screen; the caller shows the key and plays its
    // trail. A key that cannot fly away (no positive time or speed) goes at
    // once.
    virtual void flyAway();

    static void onMoveFinish(cDynamicControl<cPicture>* self);
    static void onZoonMid(cDynamicControl<cPicture>* self);
    static void onFlyoutFinish(cDynamicControl<cPicture>* self);

    cItem* getTarget() const { return target; }
    Engine::cNovaEffect* getTrail() const { return trail; }
    const Float& getFlyawaySpeed() const { return flyawaySpeed; }

private:
    // Shown, enabled and the trail playing.
    void launch();
    Bool canFlyAway() const;
    // The fly-away, then the launch unless the key went at once.
    void flyAwayAndLaunch();
    // Opens the claimed lock once.
    void openTarget();

    Float flyawayTime = 0;
    Float flyawaySpeed = 700;
    Float rotateSpeed = 360;
    cItem* target = nullptr;
    Engine::cNovaEffect* trail = nullptr;
};
