#pragma once
// A cached resource shared by path with a reference count.
#include "engine/core/Types.h"

enum eResourceType
{
    RESOURCE_UNKNOWN = 0,
    RESOURCE_XML = 1,
    RESOURCE_SOUND = 4,
    RESOURCE_ATLAS = 9,
};

class iResource
{
public:
    virtual eResourceType getType() const = 0;
    virtual void preUpdate() {}
    virtual void update() {}
    virtual void addRef() = 0;
    virtual Bool release() = 0;
    virtual void incUsage() = 0;
    virtual Bool decUsage() = 0;
    virtual Bool isUsed() const = 0;
    virtual Bool isReferenced() const = 0;
    virtual const String& getName() const = 0;
    virtual void destroy() = 0;
    virtual ~iResource() noexcept(false) = default;
};
