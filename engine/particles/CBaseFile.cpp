/*
 * Gives CBaseFile a default size, measured by seeking to the end and back.
 */
#include "engine/particles/CBaseFile.h"

namespace NovaParticles
{

int CBaseFile::GetSize()
{
    const int position = Tell();
    Seek(0, 2);
    const int size = Tell();
    Seek(position, 0);
    return size;
}

} // namespace NovaParticles
