/*
 * Loads a named file whole into a byte vector through the file manager, inside Engine::guard;
 * without a file manager instance it raises a not-found message.
 */
#include "engine/resources/readResourceFile.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"

#include <memory>

std::vector<Byte> readResourceFile(const String& name)
{
    return Engine::guard("std::vector<Byte> readResourceFile(const String& name)", [&]() -> std::vector<Byte> {
        auto* files = cFileManager::getInstance();
        if (files == nullptr)
            throw "File \"" + name + "\" not found.";
        std::unique_ptr<iFile> file(files->open(name));
        std::vector<Byte> bytes(file->getSize());
        // An empty file is returned without a read; otherwise a read count other than the file's
        // size raises.
        if (!bytes.empty() &&
            file->read(bytes.data(), static_cast<ULong>(bytes.size())) != static_cast<ULong>(bytes.size()))
            throw "Cannot read " + name;
        return bytes;
    });
}
