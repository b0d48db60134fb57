#pragma once
// The texts the stores write for typed values. Every text reads back through the stores' getters and
// fromWString; the 6-digit form loses digits, the shortest form never does.
#include "engine/core/Types.h"

namespace ValueText
{

// The general notation with 6 significant digits, "." as decimal point (0.5 gives "0.5", 1e6 "1e+06").
WString sixDigits(Float value);
// The shortest text that reads back as exactly the same value (0.5 stays "0.5", 0.1f gives "0.1").
WString shortest(Float value);
WString shortest(Double value);
// "0x" and the colour packed as ARGB in lower-case hexadecimal without leading zeros; each channel is clamped
// to 0..1, times 255, plus 0.5, truncated.
WString color(const DXColor& value);

} // namespace ValueText
