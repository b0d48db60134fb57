// Feeds arbitrary bytes, read as a layout node, to the loading of the widgets (a check button, a scroll box, a
// progress bar and a radial progress control; the game's dialog, composite button, scrollable list with rows,
// counting text and link button), then builds their draw records, drags the scroll box, opens and closes the dialog,
// scrolls the list every way, counts and pulses the text and clicks the link, and runs a slide group over them:
// whatever values the attributes hold, nothing divides by zero, loops without end, reads out of range or turns a
// non-number into an integer, and every node gives a widget.
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cSlideGroup.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzLog.h"
#include "platform/null/cNullPlatform.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cDialog.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/cUrlButton.h"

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

    auto* dialog = new cDialog(&parent);
    dialog->loadXML(&node);
    dialog->hide();
    dialog->showModal(check, nullptr, nullptr);
    dialog->closedByMouse();
    dialog->closedByEscape();
    dialog->process();
    dialog->getSprites();
    dialog->setDiscardOnClose(true);
    dialog->close();

    auto* composite = new cCompositeButton(&parent);
    composite->loadXML(&node);
    composite->visibleAllTags(true);
    composite->visibleTag(1, false);
    composite->setText(0, composite->getText(1));
    composite->getSprite();

    auto* list = new cScrollableList(&parent);
    list->loadXML(&node);
    for (int i = 0; i < 3; ++i)
    {
        auto* row = new cListItem<cCompositeButton>(&parent);
        row->loadXML(&node);
        list->addItem(row);
    }
    const UInt second = 1;
    list->scrollToItem(&second);
    list->scrollLayout(Vector2(0, -120));
    cScrollableList::onMouse(Control::mouseWheel, 240, list);
    cScrollableList::drag(list);
    list->process();
    cScrollableList::drop(list);
    cScrollableList::scroll(list->getScrollBox(), 50);
    list->getItem(2)->pointInRect(list->getPosition());
    list->clear();
    list->refresh();

    auto* counter = new cCurrencyText(&parent);
    counter->loadXML(&node);
    counter->setCurrent(12345);
    counter->setValue(4000000000u);
    counter->process();
    counter->playNotEnoughAnimation();
    counter->process();
    counter->setValue(0);
    counter->process();
    counter->getSprites();

    auto* link = new cUrlButton(&parent);
    link->loadXML(&node);
    cUrlButton::onClick(link);
    static_cast<Platform::cNullSystem&>(Platform::system()).opened.clear();

    auto* group = new cSlideGroup;
    group->addView(bar);
    group->addView(radial);
    group->grow(50);
    parent.setSlideGroup(group);
    parent.process();
    cScavenger::freeAll();
    return 0;
}
