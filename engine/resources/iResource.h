#pragma once
// A resource shared through the cache by its path: a reference count for the users, a usage counter, the name.
#include "engine/core/Types.h"

// The resource type ids; the numbers are also written to the resource log.
enum eResourceType : Int
{
    RT_TEXTURE = 0,
    RT_XML = 1,
    RT_FONT = 2,
    RT_SHADER = 3,
    RT_SOUND = 4,
    RT_MESH = 5,
    RT_ANIMATION = 6,
    RT_UNKNOWN = 8,
    RT_ATLAS = 9,

    // Earlier names still used by some callers.
    RESOURCE_XML = RT_XML,
    RESOURCE_SOUND = RT_SOUND,
    RESOURCE_ATLAS = RT_ATLAS,
    RESOURCE_UNKNOWN = RT_UNKNOWN,
};

class iResource
{
public:
    virtual eResourceType getType() const = 0;
    // Releases the device objects the resource holds; update creates them again.
    virtual void preUpdate() = 0;
    virtual void update() = 0;
    virtual iResource* addRef() = 0;
    // Drops one reference; true when this one brought the count to exactly 0.
    virtual Bool release() = 0;
    virtual iResource* incUsage() = 0;
    // True when the usage counter is now 0 or below.
    virtual Bool decUsage() = 0;
    virtual Bool isUsed() const = 0;
    virtual Bool isReferenced() const = 0;
    virtual const String& getName() const = 0;
    // Deletes the resource now, whatever its count.
    virtual void destroy() = 0;
    virtual ~iResource() noexcept(false) = default;
};
