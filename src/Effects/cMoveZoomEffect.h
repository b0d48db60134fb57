#pragma once
// A picture that flies in a straight line to a target while it swells from BaseSize to MiddleSize in the first
// half of the flight and shrinks back in the second, so that it is largest half-way in time. The flight and the
// zoom are the dynamic control's move and resize; this class gives them speeds that end together and hands the
// caller's end callback to the move. An effect-cache class (the crystal prize's "FlyCrystal"); the caller ends the
// effect from that callback.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cDynamicControl.h"

class cMoveZoomEffect : public cDynamicControl<cPicture>
{
public:
    explicit cMoveZoomEffect(cView* _parent);
    cMoveZoomEffect(const cMoveZoomEffect& _copy) = default;
    ~cMoveZoomEffect() noexcept(false) override = default;

    // The dynamic picture's keys; BaseSize becomes the loaded size, then "BaseSize", "MiddleSize", "MoveSpeed"
    // and "MoveTime".
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Seconds for a flight; 0 or less flies at MoveSpeed.
    virtual const Float& getMoveTime() const { return MoveTime; }
    virtual void setMoveTime(const Float& value) { MoveTime = value; }
    // Units per second; replaced by distance / MoveTime by every flight with a positive MoveTime.
    virtual const Float& getMoveSpeed() const { return MoveSpeed; }
    virtual void setMoveSpeed(const Float& value) { MoveSpeed = value; }
    virtual const Vector2& getZoomMiddleSize() const { return MiddleSize; }
    virtual void setZoomMiddleSize(const Vector2& value) { MiddleSize = value; }
    virtual const Vector2& getZoomBaseSize() const { return BaseSize; }
    virtual void setZoomBaseSize(const Vector2& value) { BaseSize = value; }
    // Size change per second of each zoom half, set by startEffect.
    virtual const Float& getZoomSpeed() const { return zoomSpeed; }
    virtual void setZoomSpeed(const Float& value) { zoomSpeed = value; }

    // Flies from the current position to the target and zooms on the way; onEnd runs on arrival. A flight of no
    // length, or one that could not move (no positive speed), ends on the next step all the same, without a zoom.
    virtual void startEffect(const Vector2& target, fOperationEnd onEnd);

    // The first zoom half ended: the second one, back by BaseSize - MiddleSize, with no callback of its own.
    static void onZoomed(cDynamicControl<cPicture>* _self);

private:
    Vector2 BaseSize;
    Vector2 MiddleSize;
    Float MoveSpeed = 700.0f;
    Float MoveTime = 0;
    Float zoomSpeed = 1.0f;
};
