/*
 * Defines the particle switch, which starts true.
 */
#include "engine/particles/novaEnabled.h"

Bool novaEnabled = true;
