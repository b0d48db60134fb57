#pragma once
// The button pass: hover and unhover of the topmost button under the cursor, press and release.
class cView;

class cButtonPrototype
{
public:
    // Once per processed frame after the input.
    static void Process();
    // Input handlers bound to the primary mouse button pressed and released.
    static void click(cView* view);
    static void unclick(cView* view);
};
