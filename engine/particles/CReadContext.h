#pragma once
// What every record of an effect file needs while it is read: the archive, the file's version, the lists already
// read for resolving ids, and the refusal of a damaged file. Counts are checked against the bytes left before
// anything is allocated for them.
#include "engine/particles/CArchive.h"

namespace NovaParticles
{

class CEffectFile;

class CReadContext
{
public:
    // Sub-emitters nest at most this deep below a top-level emitter.
    static constexpr int maxNesting = 8;

    CReadContext(CArchive& archive, int version, const char* sourceName, CEffectFile* file)
        : archive(archive), version(version), sourceName(sourceName), file(file)
    {
    }

    // Throws CNovaException "Invalid or corrupted .nova file '%s'" with the source name, or "Invalid or corrupted
    // .nova file " for a caller's file.
    [[noreturn]] void Corrupted() const;
    // A list count: a negative one is refused as damage; one whose records, at least minimumBytes each, cannot
    // fit in the bytes left throws the archive's read error.
    int ReadCount(int minimumBytes);
    // A block size: negative is damage; more than the bytes left throws the archive's read error.
    int ReadSize();

    CArchive& archive;
    const int version;
    const char* const sourceName;
    CEffectFile* const file;
    // How deep the template being read sits below a top-level emitter.
    int nesting = 0;
};

} // namespace NovaParticles
