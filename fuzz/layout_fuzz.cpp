// Feeds arbitrary bytes, read as a layout node, to a button's loading and then draws, animates and hit-tests it:
// whatever values the attributes hold, nothing divides by zero, reads out of range or turns a non-number into an
// integer.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    if (!readFuzzXml(node, data, size))
        return 0;
    cView parent(nullptr);
    parent.show();
    auto* button = new cButtonPrototype(&parent);
    button->loadXML(&node);
    button->getSprite();
    button->getSecondSprite();
    button->getSprites();
    button->process();
    button->setAnimFrame(button->getAnimFrame() + 1);
    button->wrapAnimTime(button->getAnimPos());
    button->getSprite();
    button->pointInRect(button->getPosition());
    button->pointInRect(Vector2(button->getPosition().x + button->getSize().x / 3, 0));
    parent.hideTransparently();
    parent.changeTransparency();
    button->getSprite();
    return 0;
}
