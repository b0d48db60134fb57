#pragma once
// Breaks a text's lines for a box of a fixed width in characters, as a message box that does not wrap by itself
// needs: a report naming a long folder would otherwise run past the screen's edge.
#include "engine/core/Types.h"

#include <cstddef>

namespace Platform
{

// The text with every line longer than columns (at least 1) broken: after the last blank that keeps the line
// within the width (the blank goes), else after the last "/" within it (a path breaks between its folders), else
// at the width itself. Line ends ("\n") already in the text stay; nothing else changes.
String wrapLines(const String& text, size_t columns);

} // namespace Platform
