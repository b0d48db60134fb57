#pragma once
// Records which resources a named group loads; starts with an empty group name and nothing recorded.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

class cResourceGroupRecorder : public Engine::cSingleton<cResourceGroupRecorder>
{
public:
    cResourceGroupRecorder() = default;
    ~cResourceGroupRecorder() override = default;

private:
    String m_groupName;
};
