#pragma once
// A picture whose alpha runs from where it is to a target alpha in a given time and then calls its callback once;
// it hides and disables itself when a fade ends at alpha 0 and keeps covering what lies below otherwise. The
// application fades its screen changes with one, the comics their scenes. Look, size and depth come from the
// owner's layout through the picture's loadXML.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cAnimationTask.h"

class cFadeEffect : public cPicture
{
public:
    // One fade: the target alpha (limited to 0 to 1), its time in seconds for the whole range (0 or less ends it
    // on the next step) and the callback with its data.
    struct sParams
    {
        Float alpha = 0;
        Float time = 0;
        fCallback callback = nullptr;
        void* data = nullptr;
    };

    // No parent. A start alpha of 0 or less leaves the effect hidden and disabled, otherwise it is shown and
    // enabled; the alpha is limited to 0 to 1.
    explicit cFadeEffect(Float startAlpha);

    // A new fade from the current alpha, replacing one that runs (whose callback is dropped); shows and enables.
    void start(const sParams& params);
    // Runs the picture's step, then the fade. The frame that reaches the target sets it exactly; the next one
    // finishes: the callback (taken off before it runs, so it may start another fade), then, at alpha 0 and with
    // no new fade started, hide and disable.
    void process() override;

    // The current alpha, 0 to 1, and whether no fade runs; read by the owners.
    Float alpha = 0;
    Bool finished = true;

private:
    // Alpha per second, signed; 0 once the target is reached (or the fade has no length).
    Float speed = 0;
    Float target = 0;
    fCallback callback = nullptr;
    void* data = nullptr;
};
