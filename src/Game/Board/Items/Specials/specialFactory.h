#pragma once
// The board's item factory with the special items: the class of every colour and level that has one of its own, the
// pieces' own factory (cItem::makePrototype) for the others.
#include "engine/core/Types.h"

class cView;
class iBoardItem;

iBoardItem* makeSpecialPrototype(cView* parent, Int color, Int level, Int block);
