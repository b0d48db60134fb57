/*
 * Keeps the bookkeeping of every resource: a process-wide live count, a serial number rising from
 * 1, and the reference and usage counts. The release that brings the references to 0 queues the
 * resource in the cache, or deletes it when no cache exists.
 */
#include "engine/resources/cResource.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"

Int& cResource::liveCount()
{
    static Int count = 0;
    return count;
}

namespace
{

std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}

} // namespace

cResource::cResource(const String& name) : m_name(name), m_serial(nextSerial())
{
    ++liveCount();
}

cResource::~cResource() noexcept(false)
{
    // Decremented before the guard, so the count drops even if forgetting in the cache fails.
    --liveCount();
    Engine::guard("cResource::~cResource()", [&] {
        if (auto* cache = cResourceManager::getInstance())
            cache->removeResourceFromList(this);
    });
}

iResource* cResource::addRef()
{
    ++m_refs;
    return this;
}

Bool cResource::release()
{
    return Engine::guard("bool cResource::release()", [&]() -> Bool {
        // Only the release that reaches exactly 0 hands the resource on; going below 0 queues
        // nothing.
        if (--m_refs != 0)
            return false;
        if (auto* cache = cResourceManager::getInstance())
            cache->onResourceReleased(this);
        else
            destroy();
        return true;
    });
}

iResource* cResource::incUsage()
{
    ++m_usage;
    return this;
}

Bool cResource::decUsage()
{
    // True once usage reaches 0 or below: from 1, one call gives 0 and true.
    return --m_usage <= 0;
}

void cResource::destroy()
{
    delete this;
}
