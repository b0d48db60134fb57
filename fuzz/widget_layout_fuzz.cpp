// Feeds arbitrary bytes, read as a layout node, to the loading of the widgets (a check button, a scroll box, a
// progress bar and a radial progress control), then builds their draw records, drags the scroll box and runs a
// slide group over them: whatever values the attributes hold, nothing divides by zero, loops without end, reads
// out of range or turns a non-number into an integer.
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cSlideGroup.h"
#include "engine/core/SysUtils.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openFuzzLog("kav_widget_layout_fuzz", "widget layout fuzzing");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    String error;
    if (!cXML::readFromMemory(error, &node, reinterpret_cast<const char*>(data), static_cast<UInt>(size)))
        return 0;
    cView parent(nullptr);
    parent.show();
    parent.enable();

    auto* check = new cCheckButton(&parent);
    check->loadXML(&node);
    check->process();
    check->unclicked();
    check->process();
    check->getSprite();

    auto* box = new cScrollBox(&parent);
    box->loadXML(&node);
    box->clicked();
    box->process();
    box->placeSlider();
    box->getSlider()->hide();
    box->getSprite();

    auto* bar = new cProgressFloat(&parent);
    bar->loadXML(&node);
    bar->setCurrentValue(bar->getMaxValue() / 3);
    bar->getSprite();

    auto* radial = new cProgressRadial(&parent);
    radial->loadXML(&node);
    radial->setValue(radial->getMaxValue() / 3);
    radial->getElement();
    radial->setDeep(radial->getDeep() + 1);

    auto* group = new cSlideGroup;
    group->addView(bar);
    group->addView(radial);
    group->grow(50);
    parent.setSlideGroup(group);
    parent.process();
    return 0;
}
