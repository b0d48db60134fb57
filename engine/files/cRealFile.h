#pragma once
// A loose file on disk, always binary.
#include "engine/files/iFile.h"

#include <cstdio>

class cRealFile : public iFile
{
public:
    // Opens for reading (the file must exist); throws when it cannot be opened.
    explicit cRealFile(const WString& path);
    ~cRealFile() override;

    ULong getSize() const override;
    ULong seek(Long distance, eSeekFrom from) override;
    ULong read(void* buffer, ULong length) override;
    ULong write(const void* data, ULong length) override;
    void close() override;

private:
    std::FILE* m_file = nullptr;
};
