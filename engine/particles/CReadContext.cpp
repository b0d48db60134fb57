/*
 * Turns damage in an effect file into a thrown exception, and reads list counts and block sizes,
 * refusing negatives and checking each against the archive's remaining bytes before a caller
 * allocates for it.
 */
#include "engine/particles/CReadContext.h"

#include "engine/particles/CNovaException.h"

namespace NovaParticles
{

void CReadContext::Corrupted() const
{
    if (sourceName != nullptr)
        throw CNovaException("Invalid or corrupted .nova file '%s'", sourceName);
    throw CNovaException("Invalid or corrupted .nova file ");
}

int CReadContext::ReadCount(int minimumBytes)
{
    const int count = archive.ReadInt32();
    if (count < 0)
        Corrupted();
    // The product is taken in 64 bits, so a count of 2^30 records of 12 bytes cannot wrap an int
    // before the check.
    archive.RequireBytes(static_cast<long long>(count) * minimumBytes);
    return count;
}

int CReadContext::ReadSize()
{
    return ReadCount(1);
}

} // namespace NovaParticles
