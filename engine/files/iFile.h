#pragma once
// A byte stream: a loose file or a pack member. Whoever receives one reads or writes it, closes it and deletes
// it; deleting an open stream closes it. Reading, writing, seeking and measuring report through their results.
#include "engine/core/Types.h"

enum eSeekFrom
{
    SEEK_FROM_BEGIN = 0,
    SEEK_FROM_CURRENT = 1,
    SEEK_FROM_END = 2,
};

class iFile
{
public:
    virtual ~iFile() = default;
    // The size in bytes; 0 once closed.
    virtual ULong getSize() const = 0;
    // The new position counted from the start.
    virtual ULong seek(Long distance, eSeekFrom from) = 0;
    // The number of bytes transferred: less than length only at the end of the data or after an error.
    virtual ULong read(void* buffer, ULong length) = 0;
    virtual ULong write(const void* data, ULong length) = 0;
    virtual void close() = 0;
};
