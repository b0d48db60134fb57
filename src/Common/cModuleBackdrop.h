#pragma once
// The screen a module shows while its own screens are not built yet: a backdrop made from the "Backdrop" node of
// the module's file (the screen keys and its "Background" pictures). A child of its module, deleted with it or
// discarded by the module's discardUnions. Nothing is made when the file or the node is missing.
#include "engine/Ui/Back/cBack.h"

class cModuleBackdrop : public cBack
{
public:
    cModuleBackdrop(cView* module, const String& moduleFile);
    ~cModuleBackdrop() noexcept(false) override = default;
};
