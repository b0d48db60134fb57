#pragma once
// The network test of the HTTP layer: true while the machine has a live connection (tests override it).
#include "engine/core/Types.h"

Bool isNetworkAvailable();
