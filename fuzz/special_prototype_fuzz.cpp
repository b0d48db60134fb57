// Feeds arbitrary bytes, read as an XML document, to the special items as their item file: the corner, the
// universal corner, the extinguisher, the drag-line and the frog each load it, are copied as the board copies them,
// and the copies step a few frames while they move, are pressed and released, search their targets and are
// destroyed. Nothing may crash, hang or leave a copy with unusable timings.
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/Items/Specials/cCornerItem.h"
#include "src/Game/Board/Items/Specials/cDragLineItem.h"
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"
#include "src/Game/Board/Items/Specials/cFrogItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

namespace
{
void exercise(cItem& proto)
{
    std::unique_ptr<cItem> copy(proto.clone());
    if (!(copy->getMovingSpeed() > 0) || !(copy->getInterchangeTime() > 0))
        std::abort();
    copy->move(Vector2(30, 40));
    copy->clicked();
    for (int frame = 0; frame < 4; ++frame)
        copy->process();
    copy->unclicked();
    copy->clicked();
    copy->unclicked();
    for (int frame = 0; frame < 4; ++frame)
        copy->process();
    if (auto* frog = dynamic_cast<cFrogItem*>(copy.get()))
    {
        cBasicItem::sPossibleMove move;
        frog->findPossibleMatch(move);
    }
    copy->forceFree();
    copy->process();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cXML document;
    if (!readFuzzXml(document, data, size))
        return 0;
    cView parent(nullptr);
    {
        cCornerItem corner(&parent);
        corner.loadXML(&document);
        exercise(corner);
        cCornerUniversalItem universal(&parent);
        universal.loadXML(&document);
        exercise(universal);
        cExtinguisherItem extinguisher(&parent);
        extinguisher.loadXML(&document);
        exercise(extinguisher);
        cDragLineItem line(&parent);
        line.loadXML(&document);
        exercise(line);
        cFrogItem frog(&parent);
        frog.loadXML(&document);
        exercise(frog);
    }
    cScavenger::freeAll();
    return 0;
}
