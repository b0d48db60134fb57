#pragma once
// The readable names of the keyboard's key codes (the released-key input codes 0-255), in ascending code order.
#include "engine/core/Types.h"

#include <span>

struct sKeyName
{
    Int code;
    const char* name;
};

std::span<const sKeyName> keyNameTable();
