#pragma once
// The pack position table: for every pack member the index took in, where its entry lies in its pack's
// central directory, so the member opens without a search. One table for the process, kept by member key.
#include "engine/core/Types.h"

class cZipWrapper
{
public:
    // A member's entry: its offset in the central directory, then its number.
    struct ZIP_DIR
    {
        ULong offset = 0;
        ULong number = 0;
    };

    // The record kept for the key; a zeroed record is inserted first when there is none.
    static ZIP_DIR& getZipDir(const String& key);
    static void clear();
};
