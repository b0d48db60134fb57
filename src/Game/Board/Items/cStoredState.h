#pragma once
// A saved look of a view: which pictures and frame animation it shows, with a size, a position, an offset, an
// animation position, a scale and a visibility flag, all read from one node. A view keeps several and switches
// between them; each holder decides which of the values it applies.
#include "engine/Ui/cState.h"
#include "engine/core/Types.h"

class iXML;

class cStoredState
{
public:
    cStoredState() = default;
    cStoredState(const cStoredState& source) = default;
    cStoredState& operator=(const cStoredState& source) = default;
    virtual ~cStoredState() noexcept(false) = default;

    // The look's own keys, then "offset", "size", "position", "visible", "scale" and "anim_position"; a missing
    // or empty attribute leaves its value as it was.
    virtual void loadXML(iXML* xml);

    cState state;
    Float offset = 0;
    Float anim_position = 0;
    Vector2 size;
    Vector2 position;
    Vector3 scale{1, 1, 1};
    Bool visible = true;
};
