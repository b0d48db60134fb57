#pragma once
// A texture whose path is a web address ("http://" or "https://"): it starts empty, asks the URL loader for the
// address and becomes a one-frame texture of the picture when the bytes arrive and decode. Until then it has no
// atlas, and the renderer leaves its sprites out. Made by the resource cache for such paths.
#include "engine/resources/cTexture.h"

#include <vector>

class cRemoteTexture : public cTexture
{
public:
    // Told when the picture has arrived (not when the answer was no picture).
    class iListener
    {
    public:
        virtual void onRemoteTextureLoaded(cRemoteTexture* texture) = 0;

    protected:
        ~iListener() = default;
    };

    // Requests the address (the cache passes it lower-cased). Without a URL loader nothing is requested and the
    // texture stays empty.
    explicit cRemoteTexture(const String& name);
    // Detaches its pending requests, so that a later answer reaches nobody.
    ~cRemoteTexture() noexcept(false) override;

    // Not ready again, and the atlas's device texture is released.
    void preUpdate() override;
    // Requests the address again; the answer replaces the picture.
    void update() override;

    // A new address: the picture shown so far is dropped and the new one requested.
    void setUrl(const String& address);
    const String& getUrl() const { return m_url; }
    // Whether an answer (a picture or not) has been handled since the last request of construction or preUpdate.
    Bool isReady() const { return m_ready; }

    // A listener is told once per arrived picture; it removes itself before it goes away.
    void addListener(iListener* listener);
    void removeListener(iListener* listener);

    // The URL loader's completion: the received bytes (a std::vector<Byte>) and the texture that asked.
    static void onRemoteData(void* bytes, void* owner);

private:
    void request();
    void receive(const std::vector<Byte>& bytes);

    std::vector<iListener*> m_listeners;
    String m_url;
    Bool m_ready = false;
};
