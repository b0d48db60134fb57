/*
 * Loads a picture from a web address into a texture. The constructor and setUrl first strip the
 * atlas of its device texture, then request hands the address to the URL loader with the static
 * onRemoteData as completion and this object as owner. When the answer comes, onRemoteData
 * recovers the texture from the owner pointer, and receive decodes the bytes through the inherited
 * loadFromMemory, marks the texture ready and tells each listener from a copy of the list. The
 * destructor removes the owner from the loader, so a later answer reaches no deleted object.
 */
#include "engine/resources/cRemoteTexture.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/decode/imageSignatures.h"
#include "engine/net/cUrlLoader.h"

#include <algorithm>

namespace
{

// The renderer's answer when there is one; the same signature test without it.
Bool looksLikeImage(const std::vector<Byte>& bytes)
{
    if (auto* graphics = cGraphics::getInstance())
        return graphics->isImageData(bytes.data(), static_cast<UInt>(bytes.size()));
    return isImageData(bytes.data(), bytes.size());
}

} // namespace

cRemoteTexture::cRemoteTexture(const String& name) : cTexture(name)
{
    Engine::guard("cRemoteTexture::cRemoteTexture(const String& _name)", [&] {
        m_url = name;
        if (cAtlas* atlas = getAtlas())
        {
            // Releases the device texture and then leaves the atlas with none, so isLoaded is
            // false until a picture arrives.
            atlas->preUpdate();
            atlas->setTexture(nullptr);
        }
        request();
    });
}

cRemoteTexture::~cRemoteTexture() noexcept(false)
{
    Engine::guard("cRemoteTexture::~cRemoteTexture()", [&] {
        if (auto* loader = cUrlLoader::getInstance())
            loader->removeOwner(this);
        m_listeners.clear();
    });
}

void cRemoteTexture::request()
{
    cUrlLoader* loader = cUrlLoader::getInstance();
    // Without a loader the request is only logged; m_ready stays false and no answer ever comes.
    if (loader == nullptr)
    {
        sysLog("[cRemoteTexture] No URL loader to fetch " + m_url);
        return;
    }
    loader->addRequest(m_url, this, &cRemoteTexture::onRemoteData);
}

void cRemoteTexture::preUpdate()
{
    Engine::guard("void cRemoteTexture::preUpdate()", [&] {
        m_ready = false;
        cTexture::preUpdate();
    });
}

void cRemoteTexture::update()
{
    Engine::guard("void cRemoteTexture::update()", [&] { request(); });
}

void cRemoteTexture::setUrl(const String& address)
{
    Engine::guard("void cRemoteTexture::setUrl(const String& _url)", [&] {
        m_url = address;
        if (cAtlas* atlas = getAtlas())
        {
            atlas->preUpdate();
            atlas->setTexture(nullptr);
        }
        request();
    });
}

void cRemoteTexture::addListener(iListener* listener)
{
    // Null and an already added listener are ignored, so each listener is told once per picture.
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void cRemoteTexture::removeListener(iListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void cRemoteTexture::onRemoteData(void* bytes, void* owner)
{
    Engine::guard("static void cRemoteTexture::onRemoteData(const std::vector<BYTE>& _data, void* _owner)", [&] {
        auto* texture = static_cast<cRemoteTexture*>(owner);
        if (texture == nullptr)
            return;
        // A null byte pointer is handled as an empty answer: the shared empty vector gives receive
        // a reference, and the texture becomes ready without a picture.
        static const std::vector<Byte> nothing;
        texture->receive(bytes != nullptr ? *static_cast<const std::vector<Byte>*>(bytes) : nothing);
    });
}

void cRemoteTexture::receive(const std::vector<Byte>& bytes)
{
    Bool loaded = false;
    if (!bytes.empty() && looksLikeImage(bytes))
    {
        // Bytes from the network that look like a picture but do not decode leave the texture as it was.
        try
        {
            loadFromMemory(bytes.data(), static_cast<ULong>(bytes.size()));
            loaded = true;
        }
        catch (const Engine::cTrace& reason)
        {
            sysLog("[cRemoteTexture] " + m_url + " does not decode: " + static_cast<const String&>(reason));
        }
    }
    // Ready is set whether or not the bytes decoded; only a decoded picture reaches the listeners.
    m_ready = true;
    if (!loaded)
        return;
    // A copy: a listener may leave the set while it is told.
    const std::vector<iListener*> listeners = m_listeners;
    for (iListener* listener : listeners)
        listener->onRemoteTextureLoaded(this);
}
