#pragma once
// The board's prize factory: the prototype of a prize kind, or a copy of a prize onto an item.
#include "engine/Ui/cPicture.h"

// Kind 1 a crystal, 2 a key, any other a plain prize; with a source, a clone of it (a plain picture's copy when it
// is not a prize) under the parent.
cPicture* makePrize(cView* parent, UInt kind, const cPicture* source);
