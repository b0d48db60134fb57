#pragma once
// The resource cache: resources shared by lowered path, deleted at the end of the frame that released them.
#include "engine/core/cSingleton.h"
#include "engine/resources/iResource.h"

#include <map>
#include <set>

class iXML;
class cSoundSample;

class cResourceManager : public Engine::cSingleton<cResourceManager>
{
public:
    cResourceManager();
    ~cResourceManager() noexcept(false) override;

    // The XML document of the file, never null; "Wrong resource type." when another kind is cached there.
    virtual iXML* getXML(const String& path);
    // The sound sample of the file with a new reference, never null; made and cached on the first request
    // whether or not it loads. "Wrong resource type." when another kind is cached there.
    virtual cSoundSample* getSound(const String& path);
    virtual void removeResourceFromList(const String& path);
    virtual void removeResourceFromList(iResource* resource);
    virtual void onResourceReleased(iResource* resource);
    // Deletes every released resource whose reference count is still 0.
    virtual void freeReleasedResources();

    static eResourceType getExtensionType(const String& extension);
    static String toKey(const String& path);

protected:
    std::map<String, iResource*> m_resources;
    std::map<iResource*, String> m_paths;
    std::set<iResource*> m_released;
};
