#pragma once
// The one text-to-value rule for keys read from XML and the stores: an empty text, or one that does not read
// as the type, leaves the target unchanged.
#include "engine/core/Types.h"

void fromWString(const WString& text, Bool& result);
void fromWString(const WString& text, Int& result);
void fromWString(const WString& text, UInt& result);
void fromWString(const WString& text, Float& result);
void fromWString(const WString& text, WString& result);
void fromWString(const WString& text, String& result);
