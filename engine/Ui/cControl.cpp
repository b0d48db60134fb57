#include "engine/Ui/cControl.h"

cControl::cControl(cView* parent) : cView(parent) {}

cControl::~cControl() noexcept(false) = default;
