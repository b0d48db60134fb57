#pragma once
// The whole content of a file of the file index, for the readers of the binary resource formats.
#include "engine/core/Types.h"

#include <vector>

// Raises as the file index does when the name is not there. A stream that delivers fewer bytes than its size
// gives what it delivered; the format readers then report the short data.
std::vector<Byte> readResourceFile(const String& name);
