#pragma once
// The fixed engine and game constants of "sys/constants.xml": sections of named texts read by typed getters
// (cPropertyTable). Created by the engine after the resource cache and deleted before it; never written.
#include "engine/core/cSingleton.h"
#include "engine/stores/cPropertyTable.h"

class cConstants : public Engine::cSingleton<cConstants>, public cPropertyTable
{
public:
    // Loads the file through the resource cache; raises when it cannot be found or parsed.
    explicit cConstants(const String& fileName);
    ~cConstants() noexcept(false) override;
};
