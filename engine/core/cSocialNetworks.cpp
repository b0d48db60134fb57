/*
 * Loads the settings document through the resource cache and gives it to each connector in name
 * order; teardown destroys every connector, then empties the map, each step under a guard named
 * after its method.
 */
#include "engine/core/cSocialNetworks.h"

#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"

cSocialNetworks::cSocialNetworks()
{
    Engine::guard("cSocialNetworks::cSocialNetworks()", [&] {
        // The document belongs to the resource cache; the registry does not release it.
        iXML* document = cResourceManager::getInstance()->getXML("SocialNetwork.xml");
        for (auto& [name, connector] : m_connectors)
            connector->loadSettings(document);
    });
}

cSocialNetworks::~cSocialNetworks() noexcept(false)
{
    Engine::guard("cSocialNetworks::~cSocialNetworks()", [&] {
        for (auto& [name, connector] : m_connectors)
            connector.reset();
        m_connectors.clear();
    });
}
