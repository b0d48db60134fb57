#include "engine/resources/cResourceManager.h"

#include "engine/core/Guard.h"
#include "engine/sound/cSoundSample.h"
#include "engine/xml/cXML.h"

#include <vector>

cResourceManager::cResourceManager() = default;

cResourceManager::~cResourceManager() noexcept(false)
{
    Engine::guard("cResourceManager::~cResourceManager()", [&] {
        freeReleasedResources();
        std::vector<iResource*> documents;
        while (!m_resources.empty())
        {
            auto first = m_resources.begin();
            iResource* resource = first->second;
            eResourceType type = resource->getType();
            if (type == RESOURCE_ATLAS)
                removeResourceFromList(first->first);
            else if (type == RESOURCE_XML)
            {
                removeResourceFromList(first->first);
                documents.push_back(resource);
            }
            else
                resource->destroy();
            if (!m_resources.empty() && m_resources.begin()->second == resource)
                removeResourceFromList(m_resources.begin()->first);
        }
        freeReleasedResources();
        for (iResource* document : documents)
            delete document;
        m_paths.clear();
    });
}

String cResourceManager::toKey(const String& path)
{
    String key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

eResourceType cResourceManager::getExtensionType(const String& extension)
{
    String key = toKey(extension);
    if (key == "xml")
        return RESOURCE_XML;
    if (key == "wav" || key == "ogg")
        return RESOURCE_SOUND;
    if (key == "atlas")
        return RESOURCE_ATLAS;
    return RESOURCE_UNKNOWN;
}

iXML* cResourceManager::getXML(const String& path)
{
    return Engine::guard("iXML * cResourceManager::getXML(const String &path)", [&]() -> iXML* {
        String key = toKey(path);
        auto found = m_resources.find(key);
        if (found != m_resources.end())
        {
            if (found->second->getType() != RESOURCE_XML)
                throw "Wrong resource type.";
            found->second->addRef();
            return dynamic_cast<cXML*>(found->second);
        }
        auto* document = new cXML(key);
        m_resources[key] = document;
        m_paths[document] = key;
        return document;
    });
}

cSoundSample* cResourceManager::getSound(const String& path)
{
    return Engine::guard("cSoundSample * cResourceManager::getSound(const String &path)", [&]() -> cSoundSample* {
        String key = toKey(path);
        auto found = m_resources.find(key);
        if (found != m_resources.end())
        {
            if (found->second->getType() != RESOURCE_SOUND)
                throw "Wrong resource type.";
            found->second->addRef();
            return static_cast<cSoundSample*>(found->second);
        }
        auto* sample = new cSoundSample(key);
        m_resources[key] = sample;
        m_paths[sample] = key;
        return sample;
    });
}

void cResourceManager::removeResourceFromList(const String& path)
{
    Engine::guard("void cResourceManager::removeResourceFromList(const String& _path)", [&] {
        auto found = m_resources.find(path);
        if (found == m_resources.end())
            return;
        m_paths.erase(found->second);
        m_resources.erase(found);
    });
}

void cResourceManager::removeResourceFromList(iResource* resource)
{
    auto found = m_paths.find(resource);
    if (found != m_paths.end())
    {
        m_resources.erase(found->second);
        m_paths.erase(found);
    }
    m_released.erase(resource);
}

void cResourceManager::onResourceReleased(iResource* resource)
{
    m_released.insert(resource);
}

void cResourceManager::freeReleasedResources()
{
    while (!m_released.empty())
    {
        iResource* resource = *m_released.begin();
        m_released.erase(m_released.begin());
        if (!resource->isReferenced())
            resource->destroy();
    }
}
