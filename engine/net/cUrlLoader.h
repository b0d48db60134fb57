#pragma once
// A queue of URL downloads for resources: pending requests are sent in passes every 15 seconds while the
// network is up, empty answers are tried again on a later pass, and the bytes, or a texture made from them,
// go to the requester. Runs on the frame: the owner calls update() once per frame.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"
#include "engine/net/iHttpTransport.h"

#include <memory>
#include <vector>

class cTexture;

// Called with the result (the byte array, or with decode a cTexture* the receiver then owns, or null) and
// the requester. Bytes belong to the loader and are freed right after: a receiver that keeps them copies them.
using fUrlReceiver = void (*)(void* result, void* userData);
// Makes a texture from encoded image bytes, or returns null when they are no image the renderer decodes.
using fTextureFromMemory = cTexture* (*)(const Byte* data, UInt length);

struct sUrlRequest
{
    String url;
    fUrlReceiver completion = nullptr;
    void* userData = nullptr;
    // Hand over a texture made from the bytes instead of the bytes.
    Bool decode = false;
    // To be sent in the next sending pass.
    Bool pending = true;
    // An empty answer puts the request back to pending.
    Bool retryWhenEmpty = true;
};

class cUrlLoader : public Engine::cSingleton<cUrlLoader>
{
public:
    static constexpr Float sendingPeriod = 15.0f;

    explicit cUrlLoader(std::unique_ptr<iHttpTransport> transport);
    ~cUrlLoader() noexcept(false) override;

    // The per-frame step, with the frame's time in seconds.
    virtual void update(Float frameTime);

    // Queues a download of the URL for the requester, sent on the next update; always true.
    Bool addRequest(const String& url, void* requester, fUrlReceiver receiver, Bool decode = false);
    // The requester's downloads still run but report to nobody (a requester that goes away calls this).
    void removeOwner(void* requester);
    static void onRequestDone(sHttpRequest* request, std::vector<Byte>* bytes, void* userData);

    // The texture code registers how bytes become a texture; without it decoded results are null.
    static void setTextureDecoder(fTextureFromMemory decoder);

    size_t getRequestCount() const { return m_requests.size(); }

private:
    void complete(sUrlRequest* request, std::vector<Byte>& bytes);

    std::unique_ptr<iHttpTransport> m_transport;
    Float m_countdown = 0;
    std::vector<std::unique_ptr<sUrlRequest>> m_requests;
};
