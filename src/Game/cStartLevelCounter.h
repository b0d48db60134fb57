#pragma once
// The count-down over the board before a level begins: each frame of the picture is a number that grows from half
// to full size, with a circle flare round the time bar for each; after the last one the level screen is called
// back and the counter hides.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cDynamicControl.h"

class cStartLevelCounter : public cDynamicControl<cPicture>
{
public:
    using fFinish = void (*)(void* data);

    explicit cStartLevelCounter(cView* parent);
    // The picture's keys and "TimePerNumber".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Starts at frame 0; a null callback keeps the one stored before.
    virtual void start(fFinish callback, void* data);
    // Calls the stored callback, then hides the counter.
    virtual void finish();

    const Float& getTimePerNumber() const { return m_timePerNumber; }

private:
    static void onResizeEnd(cDynamicControl<cPicture>* self);
    // Grows the current number from its size to the base size; false when it cannot grow.
    Bool grow();
    void fireFlare();

    fFinish m_callback = nullptr;
    void* m_data = nullptr;
    Float m_timePerNumber = 1.0f;
};
