#pragma once
// The control that shows its visual state as a picture and plays its frame animation by itself, with three
// optional hooks: at every hiding, at every showing (a per-frame callback) and at the start of every process.
// The hooks are plain functions and are not owned.
#include "engine/Ui/cControl.h"

namespace Engine
{

class cPicture : public cControl
{
public:
    using fPictureCallback = void (*)(cPicture* picture);

    explicit cPicture(cView* parent);
    cPicture(const cPicture& source);
    ~cPicture() noexcept(false) override = default;

    Int getViewType() const override { return 2; }
    // The process hook, the animation step, the per-frame callbacks, then the control's own step.
    void process() override;
    void loadXML(iXML* xml) override;
    // Joins the draw list, then puts the show callback among the per-frame callbacks (once).
    void showed() override;
    // Leaves the draw list, then calls the hide callback.
    void hid() override;

    fPictureCallback hideCallback = nullptr;
    fProcessCallback showCallback = nullptr;
    fPictureCallback processCallback = nullptr;
};

} // namespace Engine

using Engine::cPicture;
