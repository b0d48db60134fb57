#include "engine/resources/readResourceFile.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"

#include <memory>

std::vector<Byte> readResourceFile(const String& name)
{
    return Engine::guard("std::vector<Byte> readResourceFile(const String& _name)",
                         [&]
                         {
                             cFileManager* files = cFileManager::getInstance();
                             if (files == nullptr)
                                 throw Engine::cTrace("There is no file index to load \"" + name + "\" from.");
                             std::unique_ptr<iFile> file(files->open(name));
                             std::vector<Byte> bytes(file->getSize());
                             bytes.resize(file->read(bytes.data(), static_cast<ULong>(bytes.size())));
                             file->close();
                             return bytes;
                         });
}
