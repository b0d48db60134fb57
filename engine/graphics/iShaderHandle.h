#pragma once
// What the renderer reads of the vertex-shader resource a draw record points to: the device handle it holds
// (0 while it has none). The shader resource implements it beside its resource base.
#include "engine/graphics/iGraphicsResources.h"

class iShaderHandle
{
public:
    virtual SHADER getShaderHandle() const = 0;

protected:
    ~iShaderHandle() = default;
};
