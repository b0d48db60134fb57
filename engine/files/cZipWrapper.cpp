/*
 * Keeps the position table in one function-local static map, made on first use and shared by
 * getZipDir and clear.
 */
#include "engine/files/cZipWrapper.h"

#include <unordered_map>

namespace
{

std::unordered_map<String, cZipWrapper::ZIP_DIR>& table()
{
    static std::unordered_map<String, cZipWrapper::ZIP_DIR> positions;
    return positions;
}

} // namespace

cZipWrapper::ZIP_DIR& cZipWrapper::getZipDir(const String& key)
{
    return table()[key];
}

void cZipWrapper::clear()
{
    table().clear();
}
