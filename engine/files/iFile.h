#pragma once
// A byte stream: a loose file or a pack member. The owner reads or writes, closes and deletes it.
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
    virtual ULong getSize() const = 0;
    virtual ULong seek(Long distance, eSeekFrom from) = 0;
    virtual ULong read(void* buffer, ULong length) = 0;
    virtual ULong write(const void* data, ULong length) = 0;
    virtual void close() = 0;
};
