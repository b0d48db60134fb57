#pragma once
// Base of every cached resource: reference and usage counts; forgets itself in the cache when destroyed.
#include "engine/resources/iResource.h"

class cResource : public iResource
{
public:
    explicit cResource(const String& name);
    ~cResource() noexcept(false) override;

    void addRef() override { ++m_refs; }
    Bool release() override;
    void incUsage() override { ++m_usage; }
    Bool decUsage() override { return --m_usage <= 0; }
    Bool isUsed() const override { return m_usage > 0; }
    Bool isReferenced() const override { return m_refs > 0; }
    const String& getName() const override { return m_name; }
    void destroy() override { delete this; }

    Int getRefCount() const { return m_refs; }
    // The process-wide count of live resources.
    static Int& liveCount();

private:
    Int m_refs = 1;
    Int m_usage = 0;
    String m_name;
};
