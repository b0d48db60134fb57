#include "engine/core/cSocialNetworks.h"

#include "engine/resources/cResourceManager.h"

cSocialNetworks::cSocialNetworks()
{
    iXML* document = cResourceManager::getInstance()->getXML("SocialNetwork.xml");
    for (auto& [name, connector] : m_connectors)
        connector->loadSettings(document);
}

cSocialNetworks::~cSocialNetworks()
{
    for (auto& [name, connector] : m_connectors)
        delete connector;
    m_connectors.clear();
}
