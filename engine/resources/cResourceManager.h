#pragma once
// The resource cache: one object per lower-cased path, shared with reference counts; a resource released to 0
// stays cached until the housekeeping pass at the end of the frame and is deleted then unless asked for again.
// Holds no reference of its own; XML documents leave it only when forgotten or deleted.
#include "engine/core/Guard.h"
#include "engine/core/cSingleton.h"
#include "engine/resources/iResource.h"

#include <map>
#include <set>

class iXML;
class cFont;
class iFile;
class cSoundSample;
class cTexture;

class cResourceManager : public Engine::cSingleton<cResourceManager>
{
public:
    cResourceManager();
    ~cResourceManager() noexcept(false) override;

    // The atlas of the path (a description ".atlas", or "image>null_atlas" for a plain image) with a new
    // reference; it handles device objects.
    virtual iResource* getAtlas(const String& path);
    // The texture of the path ("image", or "sheet.atlas:frame") with a new reference; it handles device objects.
    // A web address ("http://", "https://" in any case) gives a remote texture, which fetches the lowered address.
    virtual cTexture* getTexture(const String& path);
    // The XML document of the file, never null; "Wrong resource type." when another kind is cached there.
    virtual iXML* getXML(const String& path);
    // The sound sample of the file with a new reference, never null; made and cached on the first request
    // whether or not it loads. "Wrong resource type." when another kind is cached there.
    virtual cSoundSample* getSound(const String& path);
    // The cached resource of the lower-cased path, or null; adds no reference.
    virtual iResource* getLoadedResource(const String& path) const;
    // Forgets the path exactly as given (not lowered); the resource itself is neither released nor deleted.
    virtual void removeResourceFromList(const String& path);
    // Forgets the resource wherever the cache holds it (its destructor calls this).
    virtual void removeResourceFromList(iResource* resource);
    // preUpdate, then update, of every resource with device objects.
    virtual void preResetGraphics();
    virtual void restoreGraphics();
    // preUpdate and update of every cached atlas, in path order.
    virtual void refresh();
    // The path the resource is cached under; "Unknown resource." when it is not cached.
    virtual const String& getResourceName(const iResource* resource) const;
    // Queues a resource whose count reached 0 (XML documents are never queued).
    virtual void onResourceReleased(iResource* resource);
    // Deletes every queued resource whose count is still 0 or below, including those queued by the deletions.
    virtual void freeReleasedResources();
    // Gives back the memory loads keep only to serve the next load faster (the documents' read buffer and the
    // blocks of deleted documents); for the moment a load is over.
    void returnKeptMemory();
    // Releases once the resource cached under the path as given, when it is referenced.
    virtual void unloadUselessResource(const String& path);
    // cAtlas::reloadTexture of every atlas, and of the atlas of every texture, in path order; onEach after each,
    // onDone at the end (either may be null).
    virtual void reloadAtlasTextures(void (*onEach)(), void (*onDone)());
    // cAtlas::unloadTexture of every atlas, in path order.
    virtual void unloadAtlasTextures();
    // The mesh (made by iMesh::create and remembered among the device resources), animation and vertex shader
    // (also a device resource) of the file; as getResource.
    virtual iResource* getMesh(const String& path);
    // The bitmap font of the file (type 2); as getResource.
    virtual cFont* getFont(const String& path);
    virtual iResource* getAnimation(const String& path);
    virtual iResource* getShader(const String& path);
    // The resource log (cResourceLog): written to the user folder, and loaded back for children first to last - 1.
    virtual void resourcesToLog(const String& path);
    virtual void logToResources(iXML* log, UInt first, UInt last);
    // Preloading: any resource through the getter its extension names (a new reference, or null for an extension
    // no getter serves), and whether the path exactly as given is cached.
    virtual iResource* getResourceByPath(const String& path);
    virtual Bool isResourceLoaded(const String& path) { return m_resources.count(path) != 0; }
    // Empties the set, then puts every cached path in it.
    virtual void getResourceNames(std::set<String>& names);
    // The statistics report (cResourceStatistics) into the file, or without one to the log "syslog".
    virtual void printStatistics(iFile* file);
    // While set, an atlas made for an image file (PNG) reads only the image's size; its texture is decoded and made
    // when first drawn. For what is made early and shown late (the glyph sheet of texts not on the first screens):
    // set it around the request through cImagesOnFirstUse.
    void setImagesOnFirstUse(Bool onFirstUse) { m_imagesOnFirstUse = onFirstUse; }
    Bool getImagesOnFirstUse() const { return m_imagesOnFirstUse; }
    virtual void setFlag() { m_flag = true; }
    virtual Bool getFlag() { return m_flag; }
    virtual void clearFlag() { m_flag = false; }

    // The type the extension (as the file index gives it: lowered, no dot) stands for.
    static eResourceType getExtensionType(const String& extension);
    // The cache key of a path: ASCII letters lowered, nothing else changed.
    static String toKey(const String& path);

    // The getters of the resource classes: the cached resource of the lowered path with one more reference,
    // or a new T made from the lowered path (its count of 1 goes to the caller). A constructor that throws
    // leaves the cache unchanged.
    template <class T> iResource* getResource(const String& path, eResourceType expected)
    {
        return Engine::guard("iResource* cResourceManager::getResource(const String& _path)", [&]() -> iResource* {
            String key = toKey(path);
            if (iResource* cached = findCached(key, expected))
                return cached;
            iResource* made = new T(key);
            remember(key, made);
            return made;
        });
    }

    // Adds a resource to the set whose device objects preResetGraphics and restoreGraphics handle.
    void addDeviceResource(iResource* resource) { m_device.insert(resource); }
    Bool isDeviceResource(iResource* resource) const { return m_device.count(resource) != 0; }
    Bool isQueued(iResource* resource) const { return m_released.count(resource) != 0; }
    // Every cached resource by its path, in path order.
    const std::map<String, iResource*>& getResources() const { return m_resources; }

protected:
    // The resource cached under the key with one more reference, or null; throws "Wrong resource type." when
    // it is of another type.
    iResource* findCached(const String& key, eResourceType expected);
    void remember(const String& key, iResource* resource);

    std::map<String, iResource*> m_resources;
    std::map<const iResource*, String> m_paths;
    std::set<iResource*> m_device;
    std::set<iResource*> m_released;
    Bool m_flag = false;

private:
    // The resources the running housekeeping pass still has to look at.
    std::set<iResource*> m_releasing;
    // Atlases the destructor forgot; they leave the set when deleted.
    std::set<iResource*> m_forgottenAtlases;
    Bool m_imagesOnFirstUse = false;
};

// Images of atlases made in the scope are made textures when first drawn (cResourceManager::setImagesOnFirstUse);
// the setting before the scope comes back at its end.
class cImagesOnFirstUse
{
public:
    cImagesOnFirstUse()
        : m_cache(cResourceManager::getInstance()), m_before(m_cache != nullptr && m_cache->getImagesOnFirstUse())
    {
        if (m_cache != nullptr)
            m_cache->setImagesOnFirstUse(true);
    }
    ~cImagesOnFirstUse()
    {
        if (m_cache != nullptr)
            m_cache->setImagesOnFirstUse(m_before);
    }
    cImagesOnFirstUse(const cImagesOnFirstUse&) = delete;
    cImagesOnFirstUse& operator=(const cImagesOnFirstUse&) = delete;

private:
    cResourceManager* m_cache;
    Bool m_before;
};
