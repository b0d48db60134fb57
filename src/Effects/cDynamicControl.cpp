/*
 * Instantiates the dynamic control over the picture and the particle control.
 */
#include "src/Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"

template class cDynamicControl<Engine::cPicture>;
template class cDynamicControl<Engine::cNovaEffect>;
