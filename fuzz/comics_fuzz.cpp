// Feeds arbitrary bytes, read as a comics file, to the comics player: the root lays out the screen and its buttons,
// "Comics<n>" holds the scenes of its items, cameras and times, and every "Video" node anywhere is an upgrade video
// played by a video control (the first one also lays the control out). The child "Frames" holds what this target
// does with them: "Number" (the comics played), "Step" and "Count" (the frames), "Next" and "Skip" (the frames on
// which those buttons are pressed; Next also on the two frames after). Whatever the file holds (no scenes, missing
// keys, keys out of order, times of 0, negative or huge values, grids of nothing or of billions of cells), nothing
// divides by zero, reads out of range or runs without end, and no
// camera value, position, scale or alpha becomes not-a-number.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cString.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Comics/cComics.h"
#include "src/Effects/animationSupport.h"
#include "src/Tutorial/cVideoTutorial.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// The frame clock, whose step this target sets, scaled by its speed as the real clock's frames are.
cFixedTimer* g_clock = nullptr;

Float value(iXML* node, const char16_t* key, Float fallback)
{
    if (node != nullptr)
        Animation::readKey(node, key, fallback);
    return fallback;
}

Bool broken(const cControl& control)
{
    const Float values[] = {control.getPosition().x, control.getPosition().y, control.getSize().x,
                            control.getSize().y,     control.getScale().x,    control.getAlpha()};
    return std::any_of(std::begin(values), std::end(values), [](Float v) { return std::isnan(v); });
}

// The frame driver's walk, by hand: every shown and enabled view of the tree runs its step.
void processTree(cView* view)
{
    const std::uint64_t serial = view->getSerial();
    if (view->isVisible() && view->isEnabled())
        view->process();
    if (!cView::isAlive(view, serial))
        return;
    const cView::CHILDREN children = view->getChildren();
    for (cView* child : children)
        if (view->getChildren().count(child) != 0)
            processTree(child);
}

void checkTree(const cView* view)
{
    if (const auto* control = dynamic_cast<const cControl*>(view); control != nullptr && broken(*control))
        __builtin_trap();
    for (const cView* child : view->getChildren())
        checkTree(child);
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
    iXML* frames = nullptr;
    root.get("Frames", frames);
    g_clock->setSpeed(1);
    g_clock->step = std::clamp(value(frames, u"Step", 0.05f), 0.0f, 0.25f);
    const Int count = static_cast<Int>(std::clamp(value(frames, u"Count", 300.0f), 1.0f, 400.0f));
    const Int next = static_cast<Int>(std::clamp(value(frames, u"Next", 20.0f), -1.0f, 400.0f));
    const Int skip = static_cast<Int>(std::clamp(value(frames, u"Skip", 350.0f), -1.0f, 400.0f));
    const Int number = static_cast<Int>(std::clamp(value(frames, u"Number", 0.0f), -1.0f, 3.0f));

    // Without a resource cache the comics reads nothing by itself; the bytes are its file.
    auto* comics = new cComics(number);
    comics->loadXML(&root);
    Bool scenes = false;
    try
    {
        comics->loadScenes();
        scenes = !comics->getScenes().empty();
    }
    catch (const Engine::cTrace&)
    {
    }
    // A comics the file does not hold has nothing to play.
    if (!comics->isFound() && scenes)
        __builtin_trap();
    if (scenes)
        comics->start();
    else
        comics->finish();
    for (const cComics::sScene& scene : comics->getScenes())
    {
        if (scene.cameras.size() < 2)
            __builtin_trap();
        for (Float time : {-1.0f, 0.0f, 0.5f, 3.0f, scene.cameras.back().time, 1e7f})
        {
            Float scale = 0;
            Vector2 centre;
            cComics::camera(scene.cameras, time, scale, centre);
            if (!std::isfinite(scale) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
                __builtin_trap();
        }
    }

    cView videoParent(nullptr);
    videoParent.show();
    videoParent.enable();
    TAG_LIST videoNodes;
    root.getAllNodes("Video", videoNodes);
    std::vector<cVideoTutorial*> videos;
    for (iXML* node : videoNodes)
    {
        auto* video = new cVideoTutorial(&videoParent);
        if (videos.empty())
            video->loadXML(node);
        video->show();
        video->enable();
        sVideoState state;
        state.loadXML(node);
        video->setVideoState(state);
        videos.push_back(video);
        if (videos.size() == 8)
            break;
    }

    for (Int frame = 0; frame < count && cComics::getInstance() != nullptr; ++frame)
    {
        if (frame == next || frame == next + 1 || frame == next + 2)
            cComics::onNextClick(comics->getNextButton());
        if (frame == skip)
            cComics::onSkipClick(comics->getSkipButton());
        processTree(comics);
        for (cVideoTutorial* video : videos)
        {
            video->process();
            video->getSprite();
            if (std::isnan(video->getAlpha()) || std::isnan(video->getTimer()))
                __builtin_trap();
            // A video changes its video half way through.
            if (frame == count / 2)
                video->setVideoState(sVideoState());
        }
        if (cComics::getInstance() != nullptr)
            checkTree(comics);
        cScavenger::freeAll();
    }
    // The end gives the clock its speed back.
    if (cComics::getInstance() != nullptr && comics->isFinishing() && g_clock->getSpeed() != 1)
        __builtin_trap();
    delete cComics::getInstance();
    cScavenger::freeAll();
    g_clock->setSpeed(1);
    return 0;
}
