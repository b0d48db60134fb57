#pragma once
// A board item being swallowed: a picture that takes on the item's exact look, then over a fixed time turns,
// moves along a vector and shrinks, and discards itself. Owned and copied by the fire snake, which loads it from
// its "EatenEffect" node; not an effect-cache class.
#include "engine/Ui/cPicture.h"
#include "engine/core/cPersonage.h"

class cItem;

class cEatenItemEffect : public cPicture, public Engine::cPersonage
{
public:
    explicit cEatenItemEffect(cView* parent);
    // Every value of the effect; no running task.
    cEatenItemEffect(const cEatenItemEffect& from);
    ~cEatenItemEffect() noexcept(false) override;

    // The picture's keys, then "RotateAngle", "RotateSpeed", "MoveSpeed", "EffectTime" and "FinalScale".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The picture's own step, then the task.
    void process() override;

    virtual void setItem(cItem* value) { item = value; }
    virtual void setMoveVector(const Vector2& value) { moveVector = value; }
    // Takes the item's look and starts the motion; without an item the effect only discards itself.
    virtual void startEffect();
    virtual void finishEffect();

    static Bool taskEffectProc(void* data);
    static void taskEffectEnd(void* data);

    const Float& getEffectTime() const { return effectTime; }
    const Float& getRotateAngle() const { return rotateAngle; }

private:
    cItem* item = nullptr;
    Float elapsed = 0;
    Float rotateAngle = 0;
    Float rotateSpeed = 360;
    Float effectTime = 0;
    Float moveSpeed = 100;
    Vector2 moveVector;
    Vector2 startPosition;
    Float startAngle = 0;
    Vector2 startSize;
    Float finalScale = 0.7f;
    Float scaleDelta = 0;
};
