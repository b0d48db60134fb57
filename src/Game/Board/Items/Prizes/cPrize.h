#pragma once
// A small picture that rides on a board item and acts when the item is destroyed: the item keeps it as a child
// and in step with itself (position, depth, animation frame, look and leaps). The board reads one hidden
// prototype of each kind from its prize file and clones it onto the items it makes. This base does nothing on
// destruction; the crystal and the key act.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cAnimatedObject.h"
#include "src/Game/Board/Items/cFramedEffect.h"
#include "src/Game/Board/Items/cStoredState.h"

class cResizeSinusTask;

class cPrize : public cFramedEffect<cPicture>, public cAnimatedObject
{
public:
    explicit cPrize(cView* parent);
    // The framed picture, the offset and the three looks; a leap of its own bound to the copy; no running leap.
    cPrize(const cPrize& from);
    // The leap prototype is freed with the prize.
    ~cPrize() noexcept(false) override;

    // The framed picture's keys, "Offset", the looks "Horizontal", "Vertical", "Face" and the leap "ItemLeap";
    // then the prize is drawn only inside the stencil mask, whatever the file says.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The picture's step, then a running leap.
    void process() override;
    // The picture's frame, and the framed entry of that frame.
    void setAnimFrame(UInt frame) override;

    virtual const Vector2& getOffset() const { return offset; }
    virtual void setOffset(const Vector2& value) { offset = value; }
    // The look's pictures and size, and the framed group of the look (0 vertical, 1 horizontal, 2 face).
    virtual void makeFace();
    virtual void makeVertical();
    virtual void makeHorizontal();
    virtual cPrize* clone() const;
    // What the prize does when its item is destroyed.
    virtual void destroy() {}
    // Handed to deferred deletion.
    virtual void release();
    // A copy of the leap prototype swings the prize's size, unless one already runs.
    virtual void leap();
    // Only the visual state and the size of the look.
    virtual void setState(const cStoredState& state);

    cResizeSinusTask* getLeapPrototype() const { return leapPrototype; }

private:
    void applyLook(const cStoredState& state, UInt group);

    cResizeSinusTask* leapPrototype = nullptr;
    Vector2 offset;
    cStoredState horizontal;
    cStoredState vertical;
    cStoredState face;
};
