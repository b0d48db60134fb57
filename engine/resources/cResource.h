#pragma once
// Base of every resource class: the reference count (1 when made), the name it was made from and the usage
// counter. A resource forgets itself in the cache when it is deleted.
#include "engine/resources/iResource.h"

#include <cstdint>

class cResource : public iResource
{
public:
    explicit cResource(const String& name);
    ~cResource() noexcept(false) override;

    void preUpdate() override {}
    void update() override {}
    iResource* addRef() override;
    Bool release() override;
    iResource* incUsage() override;
    Bool decUsage() override;
    Bool isUsed() const override { return m_usage > 0; }
    Bool isReferenced() const override { return m_refs > 0; }
    const String& getName() const override { return m_name; }
    void destroy() override;

    Int getRefCount() const { return m_refs; }
    // The process-wide count of live resources.
    static Int& liveCount();
    // A number given at construction, rising from run to run in the same order: what orders resources where an
    // order is needed (the draw order of controls groups them by texture).
    std::uint64_t getSerial() const { return m_serial; }

private:
    Int m_refs = 1;
    String m_name;
    Int m_usage = 0;
    std::uint64_t m_serial;
};
