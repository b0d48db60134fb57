#pragma once
// Reads a file of the file index whole into memory (the resources and the mask builders decode from it).
#include "engine/core/Types.h"

#include <vector>

// The file's bytes; raises the file index's not-found error for a name it does not know, and "Cannot read " +
// the name when fewer bytes arrive than the file's size.
std::vector<Byte> readResourceFile(const String& name);
