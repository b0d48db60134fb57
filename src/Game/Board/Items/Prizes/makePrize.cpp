/*
 * Builds prize pictures either by cloning a source, which keeps a prize's own class through clone,
 * or from a kind number.
 */
#include "src/Game/Board/Items/Prizes/makePrize.h"

#include "src/Game/Board/Items/Prizes/cCrystalPrize.h"

cPicture* makePrize(cView* parent, UInt kind, const cPicture* source)
{
    if (source != nullptr)
    {
        cPicture* copy = nullptr;
        if (auto* prize = dynamic_cast<const cPrize*>(source))
            copy = prize->clone();
        else
            copy = new cPicture(*source);
        copy->setParent(parent);
        return copy;
    }
    // Without a source, only kind 1 builds a crystal; every other kind builds the base prize.
    if (kind == 1)
        return new cCrystalPrize(parent);
    return new cPrize(parent);
}
