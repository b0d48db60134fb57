// Feeds arbitrary bytes, read as a layout node, to a screen base and a nine-slice border (with their background
// groups of pictures, borders, texts and effects), then builds the borders' slices mirrored and unmirrored: whatever
// values the attributes hold, nothing divides by zero, tiles without end, reads out of range or runs out of memory.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cBorder.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"

#include <cstddef>
#include <cstdint>

namespace
{

void drawBorders(cView* view)
{
    if (auto* border = dynamic_cast<cBorder*>(view))
    {
        border->getSprites();
        border->setInverceX(!border->getInverceX());
        border->setInverceY(!border->getInverceY());
        border->getSprites();
    }
    for (cView* child : view->getChildren())
        drawBorders(child);
}

} // namespace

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
    parent.enable();

    auto* screen = new cBack(&parent);
    screen->loadXML(&node);
    auto* border = new cBorder(&parent);
    border->loadXML(&node);
    drawBorders(&parent);
    parent.process();
    return 0;
}
