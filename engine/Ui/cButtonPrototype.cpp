#include "engine/Ui/cButtonPrototype.h"

void cButtonPrototype::Process() {}

void cButtonPrototype::click(cView*) {}

void cButtonPrototype::unclick(cView*) {}
