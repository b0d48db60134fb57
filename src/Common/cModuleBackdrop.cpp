/*
 * Builds the backdrop from the Backdrop node of the module's file, read through the resource
 * cache. The document is released once the node is read. With no file or no node, the backdrop
 * stays as cBack builds it.
 */
#include "src/Common/cModuleBackdrop.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"

cModuleBackdrop::cModuleBackdrop(cView* module, const String& moduleFile) : cBack(module)
{
    Engine::guard("cModuleBackdrop::cModuleBackdrop(cView* _module, const String& _module_file)", [&] {
        auto* files = cFileManager::getInstance();
        if (files == nullptr || !files->isExist(moduleFile))
            return;
        iXML* document = cResourceManager::getInstance()->getXML(moduleFile);
        iXML* node = nullptr;
        if (document->get("Backdrop", node) && node != nullptr)
            loadXML(node);
        document->release();
    });
}
