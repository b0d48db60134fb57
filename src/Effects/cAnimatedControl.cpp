/*
 * Explicit instantiations build the template here for the five engine controls listed below, so
 * other files need only the header.
 */
#include "src/Effects/cAnimatedControl.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"

template class cAnimatedControl<cTextLine>;
template class cAnimatedControl<Engine::cPicture>;
template class cAnimatedControl<Engine::cNovaEffect>;
template class cAnimatedControl<Engine::cButtonPrototype>;
template class cAnimatedControl<Engine::cAnimButton>;
