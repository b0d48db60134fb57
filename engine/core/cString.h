#pragma once
// The exception type that carries the error trace: a string that can be caught apart from other strings.
#include "engine/core/Types.h"

namespace Engine
{

template <class S> class cString : public S
{
public:
    using S::S;
    cString() = default;
    explicit cString(const S& text) : S(text) {}
};

using cTrace = cString<String>;
using cWideTrace = cString<WString>;

} // namespace Engine
