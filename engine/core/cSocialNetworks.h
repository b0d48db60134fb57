#pragma once
// The registry of social-network connectors: built at start with "SocialNetwork.xml"; no connector exists.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <map>

class iXML;

class iSocialConnector
{
public:
    virtual ~iSocialConnector() = default;
    virtual void loadSettings(iXML* document) = 0;
};

class cSocialNetworks : public Engine::cSingleton<cSocialNetworks>
{
public:
    cSocialNetworks();
    ~cSocialNetworks() override;

private:
    std::map<String, iSocialConnector*> m_connectors;
};
