// Feeds arbitrary bytes, read as a layout node, to the timed animation: the root's keys configure the animated
// pictures, a dynamic picture, a dynamic particle control and a fade effect; the children "Move",
// "AccelerationMove", "ResizeMove", "RollingMove", "Sinus" and "UpDown" load those tasks, and "Slide", "Dynamic",
// "Fade" and "Frames" hold the values this target hands to the slide, the dynamic operations, the fade and the
// frame clock. Then a few hundred frames run. Whatever the values (0, negative, huge or unreadable), nothing
// divides by zero, nothing runs without end and no position, size, angle or alpha becomes not-a-number.
#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cAccelerationMoveTask.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Effects/cFadeEffect.h"
#include "src/Effects/cMoveTask.h"
#include "src/Effects/cResizeMoveTask.h"
#include "src/Effects/cResizeSinusTask.h"
#include "src/Effects/cRollingMoveTask.h"
#include "src/Effects/cSlideTask.h"
#include "src/Effects/cUpDownTask.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// The frame clock, whose step this target sets.
cFixedTimer* g_clock = nullptr;

using cAnimatedPicture = cAnimatedControl<cPicture>;
using cDynamicPicture = cDynamicControl<cPicture>;

// The values of a child node; the defaults stand where the node or a key is missing.
struct sValues
{
    iXML* node = nullptr;

    Float get(const char16_t* key, Float value) const
    {
        if (node != nullptr)
            Animation::readKey(node, key, value);
        return value;
    }
    Vector2 get(const char16_t* key, Vector2 value) const
    {
        if (node != nullptr)
            Animation::readKey(node, key, value);
        return value;
    }
};

sValues child(iXML& root, const char* name)
{
    sValues values;
    root.get(name, values.node);
    return values;
}

// A fade started from the callback of another (the effect's own callback path).
cFadeEffect* g_fade = nullptr;
void fadeBack(void*)
{
    if (g_fade != nullptr)
        g_fade->start({0, 0.5f, nullptr, nullptr});
}

template <class T> void onEnd(T* control)
{
    control->rotate(15, 30, nullptr);
}

Bool broken(const cControl& control)
{
    const Float values[] = {control.getPosition().x, control.getPosition().y, control.getSize().x,
                            control.getSize().y,     control.getAngle(),      control.getAlpha()};
    return std::any_of(std::begin(values), std::end(values), [](Float v) { return std::isnan(v); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_clock = &fuzzClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML root;
    if (!readFuzzXml(root, data, size))
        return 0;
    cView parent(nullptr);
    std::vector<cControl*> controls;
    auto animated = [&](auto* task, const char* name) {
        auto* picture = new cAnimatedPicture(&parent);
        picture->loadXML(&root);
        controls.push_back(picture);
        task->setControl(picture);
        sValues values = child(root, name);
        if (values.node != nullptr)
            task->loadXML(values.node);
        task->setDelay(values.get(u"Delay", 0.0f));
        picture->startAnimation(task);
        return picture;
    };
    animated(new cMoveTask(nullptr), "Move");
    animated(new cAccelerationMoveTask(nullptr), "AccelerationMove");
    animated(new cResizeMoveTask(nullptr), "ResizeMove");
    animated(new cRollingMoveTask(nullptr), "RollingMove");
    animated(new cResizeSinusTask(nullptr), "Sinus");
    animated(new cUpDownTask(nullptr), "UpDown");

    const sValues slideValues = child(root, "Slide");
    auto* slid = new cAnimatedPicture(&parent);
    slid->loadXML(&root);
    controls.push_back(slid);
    auto* slide = new cSlideTask(slid);
    slide->setForward(slideValues.get(u"Forward", 1.0f) > 0)->setTime(slideValues.get(u"Time", 1.0f));
    slide->setFromPosition(slideValues.get(u"From", Vector2()))->setToPosition(slideValues.get(u"To", Vector2()));
    slid->startAnimation(slide);

    const sValues dynamic = child(root, "Dynamic");
    auto* picture = new cDynamicPicture(&parent);
    picture->loadXML(&root);
    auto* effect = new cDynamicControl<Engine::cNovaEffect>(&parent);
    effect->loadXML(&root);
    auto startOperations = [&]() {
        const Vector2 direction = dynamic.get(u"Direction", Vector2(10, 0));
        const Float time = dynamic.get(u"Time", 1.0f);
        picture->move(direction, dynamic.get(u"Speed", 10.0f), dynamic.get(u"Acceleration", 0.0f),
                      &onEnd<cDynamicPicture>);
        picture->rotate(dynamic.get(u"Angle", 90.0f), dynamic.get(u"AngleSpeed", 90.0f), nullptr);
        picture->resize(dynamic.get(u"Size", Vector2(1, 1)), dynamic.get(u"SizeSpeed", 1.0f), nullptr);
        picture->realphaTo(dynamic.get(u"Alpha", 0.0f), dynamic.get(u"AlphaSpeed", 1.0f), nullptr);
        effect->moveTo_t(direction, time, dynamic.get(u"Acceleration", 0.0f),
                         &onEnd<cDynamicControl<Engine::cNovaEffect>>);
        effect->move_t(direction, time, 0, nullptr);
        effect->realpha(dynamic.get(u"Alpha", 0.0f), dynamic.get(u"AlphaSpeed", 1.0f), nullptr);
    };
    startOperations();
    controls.push_back(picture);
    controls.push_back(effect);

    const sValues fadeValues = child(root, "Fade");
    auto fade = std::make_unique<cFadeEffect>(fadeValues.get(u"Alpha", 0.0f));
    g_fade = fade.get();
    fade->start({fadeValues.get(u"Target", 1.0f), fadeValues.get(u"Time", 0.5f), &fadeBack, nullptr});
    controls.push_back(fade.get());

    const sValues frames = child(root, "Frames");
    g_clock->step = std::clamp(frames.get(u"Step", 0.05f), 0.0f, 0.25f);
    const Int count = static_cast<Int>(std::clamp(frames.get(u"Count", 300.0f), 1.0f, 400.0f));
    cDynamicPicture* copy = nullptr;
    for (Int frame = 0; frame < count; ++frame)
    {
        if (frame == count / 2)
        {
            // Operations replaced halfway, a copy taken mid-run, and finishing stops on the copy.
            startOperations();
            copy = new cDynamicPicture(*picture);
            controls.push_back(copy);
            copy->stopRotate(true);
            copy->stopResize(false);
        }
        for (cControl* control : controls)
            control->process();
        if (fade->alpha != fade->alpha)
            __builtin_trap();
    }
    for (const cControl* control : controls)
        if (broken(*control))
            __builtin_trap();
    g_fade = nullptr;
    return 0;
}
