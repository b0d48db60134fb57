#pragma once
// The registry of social-network connectors, built by the engine as its last singleton: it loads
// "SocialNetwork.xml" and hands it to every connector. No connector exists in this game, so it stays empty.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <map>
#include <memory>

class iXML;

// A connector reads its settings from the registry's document.
class iSocialConnector
{
public:
    virtual ~iSocialConnector() = default;
    virtual void loadSettings(iXML* document) = 0;
};

class cSocialNetworks : public Engine::cSingleton<cSocialNetworks>
{
public:
    // Fails as the resource cache fails when "SocialNetwork.xml" is missing or unreadable.
    cSocialNetworks();
    ~cSocialNetworks() noexcept(false) override;

private:
    // Owned, in name order.
    std::map<String, std::unique_ptr<iSocialConnector>> m_connectors;
};
