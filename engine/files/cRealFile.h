#pragma once
// A loose file on disk (install folder, user folder or any path), always binary, through the platform's
// descriptors. Constructed by the file index; a constructor that cannot open raises, so no half-open file exists.
#include "engine/files/iFile.h"

// The access bits and creation modes that callers of cRealFile pass.
namespace FileAccess
{
constexpr ULong read = 0x80000000u;
constexpr ULong write = 0x40000000u;
} // namespace FileAccess

namespace FileCreation
{
// Create the file when missing and empty it when present.
constexpr ULong createAlways = 2;
// Open an existing file only (any value other than createAlways means this).
constexpr ULong openExisting = 3;
} // namespace FileCreation

class cRealFile : public iFile
{
public:
    // The narrow name is taken byte for byte as characters; a failure is also written to the log "syslog".
    cRealFile(const String& fileName, ULong access, ULong creating);
    cRealFile(const WString& fileName, ULong access, ULong creating);
    ~cRealFile() override;

    ULong getSize() const override;
    // From the end the position is the size plus the distance; 0xFFFFFFFF when the move fails.
    ULong seek(Long distance, eSeekFrom from) override;
    ULong read(void* buffer, ULong length) override;
    ULong write(const void* data, ULong length) override;
    void close() override;

private:
    // False when the file does not open.
    Bool openPath(const WString& fileName, ULong access, ULong creating);

    Int m_handle = -1;
};
