#pragma once
// The particle switch: true at start; "-nova_off" clears it and no effect is created for the rest of the run.
#include "engine/core/Types.h"

extern Bool novaEnabled;
