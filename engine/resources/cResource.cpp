#include "engine/resources/cResource.h"

#include "engine/resources/cResourceManager.h"

Int& cResource::liveCount()
{
    static Int count = 0;
    return count;
}

cResource::cResource(const String& name) : m_name(name)
{
    ++liveCount();
}

cResource::~cResource() noexcept(false)
{
    --liveCount();
    if (auto* cache = cResourceManager::getInstance())
        cache->removeResourceFromList(this);
}

Bool cResource::release()
{
    if (--m_refs > 0)
        return false;
    if (auto* cache = cResourceManager::getInstance())
        cache->onResourceReleased(this);
    else
        destroy();
    return true;
}
