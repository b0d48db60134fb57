/*
 * Turns a texture name into one reference to a cached atlas plus a frame of it. The constructor
 * and update both go through load, which releases any held atlas before asking for a new one, so
 * reloading never stacks references. A texture made from memory instead builds an atlas of its
 * own, and the destructor gives back whichever atlas is held.
 */
#include "engine/resources/cTexture.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"

cTexture::cTexture(const String& name) : cResource(name)
{
    // A load that fails holds no atlas, so a half-made texture leaves nothing behind.
    Engine::guard("cTexture::cTexture(const String& _name)", [&] { load(name); });
}

cTexture::cTexture(const void* source, std::size_t sourceSize) : cResource(String())
{
    Engine::guard("cTexture::cTexture(const void* _source, size_t _source_size)", [&] {
        m_atlas = new cAtlas(source, static_cast<ULong>(sourceSize), String());
        m_frame_found = getAtlasFrame("", m_atlas, m_frame);
    });
}

cTexture::~cTexture() noexcept(false)
{
    Engine::guard("cTexture::~cTexture()", [&] { releaseAtlas(); });
}

void cTexture::releaseAtlas()
{
    // The member is cleared before the release, so the texture never points at an atlas whose
    // reference it has already returned.
    cAtlas* atlas = m_atlas;
    m_atlas = nullptr;
    if (atlas != nullptr)
        atlas->release();
}

void cTexture::load(const String& name)
{
    Engine::guard("void cTexture::load(const String& _name)", [&] {
        // Returns before releaseAtlas, so a web name keeps whatever atlas was already held.
        if (name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0)
            return;
        String atlasName, frameName;
        // "ui/sheet.atlas:btn" splits into the atlas "ui/sheet.atlas" and the frame "btn", while
        // "icon.png" becomes "icon.png>null_atlas" with an empty frame.
        const std::size_t colon = name.rfind(':');
        if (colon == String::npos)
            atlasName = name + ">null_atlas";
        else
        {
            atlasName = name.substr(0, colon);
            frameName = name.substr(colon + 1);
        }
        releaseAtlas();
        auto* cache = cResourceManager::getInstance();
        if (cache == nullptr)
            throw "No resource cache to load " + name;
        // getAtlas adds a reference, which releaseAtlas gives back later.
        m_atlas = static_cast<cAtlas*>(cache->getAtlas(atlasName));
        if (m_atlas != nullptr)
            m_frame_found = getAtlasFrame(frameName, m_atlas, m_frame);
    });
}

void cTexture::loadFromMemory(const void* source, ULong sourceSize)
{
    Engine::guard("void cTexture::loadFromMemory(const void* _source, ULONG _source_size)", [&] {
        // An existing atlas is reloaded in place; otherwise a new, uncached atlas is made.
        if (m_atlas != nullptr)
            m_atlas->loadFromMemory(source, sourceSize);
        else
            m_atlas = new cAtlas(source, sourceSize, String());
        m_frame_found = getAtlasFrame("", m_atlas, m_frame);
    });
}

void cTexture::preUpdate()
{
    Engine::guard("void cTexture::preUpdate()", [&] {
        if (m_atlas != nullptr)
            m_atlas->preUpdate();
    });
}

void cTexture::update()
{
    // Running load again drops the atlas and asks the cache for it anew.
    Engine::guard("void cTexture::update()", [&] { load(getName()); });
}
