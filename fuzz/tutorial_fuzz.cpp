// Feeds arbitrary bytes, read as the tips file, to the tips manager: the root's arrow keys and "Arrow", the "Tips"
// node with one node per tip and its attributes. The bytes' root may also hold what this target does with a
// manager that loads: a child "Probe" with "Target" and "Rect" (a target and a rectangle shown for every tip, on the
// board's and the shop's view in turn, each forced) and "Step" (the frame length). Whatever the file holds (no
// "Tips", missing tips, unreadable values, angles and distances of every size), a failing file raises its error and
// leaves no manager, and a loaded one shows, swings, places and closes every tip without a position that is not a
// number.
#include "engine/core/cScavenger.h"
#include "engine/core/cString.h"
#include "engine/xml/cXML.h"
#include "engine/xml/fromWString.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// The frame clock, whose step an input's probe sets (a twentieth of a second until one does).
cFixedTimer* g_clock = nullptr;
cXML* g_layouts[2] = {};

// The two views' layouts: the shipped shapes without pictures (no resource cache runs here).
const char* const layoutTexts[2] = {
    R"(<Tip ArrowAnimSpeed="6" ArrowAnimDistance="8" RectArrowAnimDistance="4" RectArrowAnimSpeed="6")"
    R"( RectArrowOffset="14" TipBlockDistance="10" TextBlockDistScale="1,1" ArrowTargetDistance="60">)"
    R"(<TipTextGround Visible="1" Enable="1" position="400,300" size="320,150"/>)"
    R"(<TipText Visible="1" Enable="1" Localized="0" position="400,280" size="280,84"/>)"
    R"(<OkButton Visible="1" Enable="1" position="400,343" size="110,38"/>)"
    R"(<SelectArrow Visible="1" Enable="1" size="64,40"/>)"
    R"(<SelectRectArrows><T Visible="1" size="32,24"/><R Visible="1" size="32,24"/><D Visible="1" size="32,24"/>)"
    R"(<L Visible="1" size="32,24"/></SelectRectArrows><SelectRect Visible="1"/></Tip>)",
    R"(<Tip ArrowAnimSpeed="5" ArrowAnimDistance="10" TipBlockDistance="16" ArrowTargetDistance="70">)"
    R"(<TipTextGround Visible="1" Enable="1" position="400,300" size="320,150"/>)"
    R"(<TipText Visible="1" Enable="1" Localized="0" position="400,280" size="280,84"/>)"
    R"(<OkButton Visible="1" Enable="1" position="400,343" size="110,38"/>)"
    R"(<SelectArrow Visible="1" Enable="1" size="64,40"/></Tip>)",
};

Bool isNumber(const Vector2& v)
{
    return !std::isnan(v.x) && !std::isnan(v.y);
}

void check(const cBlockingTip& view)
{
    if (!isNumber(view.getTextGround()->getPosition()) || !isNumber(view.getSelectArrow()->getPosition()) ||
        !isNumber(view.getArrowPoint()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_clock = &fuzzClock();
    g_clock->step = 0.05f;
    for (Int i = 0; i < 2; ++i)
    {
        g_layouts[i] = new cXML;
        String error;
        if (!cXML::readFromMemory(error, g_layouts[i], layoutTexts[i], static_cast<UInt>(std::strlen(layoutTexts[i]))))
            __builtin_trap();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML root;
    if (!readFuzzXml(root, data, size))
        return 0;
    Vector2 target(120, 90);
    Rect rect{100, 60, 164, 124};
    iXML* probe = nullptr;
    if (root.get("Probe", probe) && probe != nullptr)
    {
        fromWString((*probe)[u"Target"], target);
        fromWString((*probe)[u"Rect"], rect);
        fromWString((*probe)[u"Step"], g_clock->step);
        g_clock->step = std::isnan(g_clock->step) ? 0.05f : std::clamp(g_clock->step, 0.0f, 0.5f);
    }

    cTutorials* manager = nullptr;
    try
    {
        manager = new cTutorials(&root, g_layouts[0], g_layouts[1]);
    }
    catch (const Engine::cTrace&)
    {
        // A refused file leaves no manager behind.
        if (cTutorials::getInstance() != nullptr)
            __builtin_trap();
        cScavenger::freeAll();
        return 0;
    }
    for (UInt i = 0; i < tipCount; ++i)
    {
        const eTip tip = static_cast<eTip>(i);
        const Int kind = static_cast<Int>(i % 2);
        const Vector2 at = i % 3 == 0 ? Vector2(-1, -1) : target;
        if (!manager->tryShowTip(tip, kind, at, i % 4 == 0 ? Rect() : rect, nullptr, true))
            __builtin_trap();
        cBlockingTip* view = manager->getCurrentView();
        for (Int frame = 0; frame < 3; ++frame)
        {
            view->process();
            manager->process();
            check(*view);
        }
        if (i % 2 == 0)
            view->close();
        else
            manager->clear();
        manager->process();
    }
    // A kind of no view is refused.
    if (manager->tryShowTip(Tip_SHOP, 2, target, rect, nullptr, true))
        __builtin_trap();
    delete manager;
    cScavenger::freeAll();
    return 0;
}
