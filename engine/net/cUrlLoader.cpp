#include "engine/net/cUrlLoader.h"

#include "engine/core/Guard.h"
#include "engine/net/isNetworkAvailable.h"

#include <algorithm>

namespace
{

fTextureFromMemory& textureDecoder()
{
    static fTextureFromMemory decoder = nullptr;
    return decoder;
}

} // namespace

cUrlLoader::cUrlLoader(std::unique_ptr<iHttpTransport> transport) : m_transport(std::move(transport)) {}

cUrlLoader::~cUrlLoader() noexcept(false)
{
    Engine::guard("cUrlLoader::~cUrlLoader()", [&] {
        // The transport goes first, so no transfer reports to a request that is gone.
        m_transport.reset();
        m_requests.clear();
    });
}

void cUrlLoader::setTextureDecoder(fTextureFromMemory decoder)
{
    textureDecoder() = decoder;
}

Bool cUrlLoader::addRequest(const String& url, void* requester, fUrlReceiver receiver, Bool decode)
{
    return Engine::guard("Bool cUrlLoader::addRequest(const String&, void*, fUrlReceiver, Bool)", [&]() -> Bool {
        auto request = std::make_unique<sUrlRequest>();
        request->url = url;
        request->completion = receiver;
        request->userData = requester;
        request->decode = decode;
        m_requests.push_back(std::move(request));
        m_countdown = 0;
        return true;
    });
}

void cUrlLoader::removeOwner(void* requester)
{
    Engine::guard("void cUrlLoader::removeOwner(void* requester)", [&] {
        for (auto& request : m_requests)
            if (request->userData == requester)
            {
                request->completion = nullptr;
                request->userData = nullptr;
            }
    });
}

void cUrlLoader::update(Float frameTime)
{
    Engine::guard("void cUrlLoader::update(Float frameTime)", [&] {
        m_countdown -= frameTime;
        if (m_countdown <= 0)
        {
            m_countdown = sendingPeriod;
            if (isNetworkAvailable() && m_transport)
            {
                // Completions never run inside get, so the array stays as it is during the pass.
                for (auto& request : m_requests)
                {
                    if (!request->pending)
                        continue;
                    request->pending = false;
                    // A request the transport refused waits for the next pass instead of being lost.
                    if (!m_transport->get(request->url.c_str(), 0, &cUrlLoader::onRequestDone, request.get()))
                        request->pending = true;
                }
            }
        }
        if (m_transport)
            m_transport->update();
    });
}

void cUrlLoader::onRequestDone(sHttpRequest*, std::vector<Byte>* bytes, void* userData)
{
    Engine::guard("void cUrlLoader::onRequestDone(sHttpRequest* request, std::vector<Byte>* bytes, void* data)", [&] {
        auto* loader = getInstance();
        if (loader == nullptr || bytes == nullptr)
            return;
        loader->complete(static_cast<sUrlRequest*>(userData), *bytes);
    });
}

void cUrlLoader::complete(sUrlRequest* request, std::vector<Byte>& bytes)
{
    auto found = std::find_if(m_requests.begin(), m_requests.end(),
                              [&](const std::unique_ptr<sUrlRequest>& entry) { return entry.get() == request; });
    if (found == m_requests.end())
        return;
    if (request->completion != nullptr)
    {
        if (bytes.empty() && request->retryWhenEmpty)
        {
            // Tried again on the next sending pass, not at once: a failing server is not asked every frame.
            request->pending = true;
            return;
        }
        void* result = &bytes;
        if (request->decode)
        {
            fTextureFromMemory decoder = textureDecoder();
            result =
                bytes.empty() || decoder == nullptr ? nullptr : decoder(bytes.data(), static_cast<UInt>(bytes.size()));
        }
        fUrlReceiver completion = request->completion;
        void* userData = request->userData;
        // Out of the array before the receiver runs, which may add or remove requests.
        std::unique_ptr<sUrlRequest> owned = std::move(*found);
        m_requests.erase(found);
        completion(result, userData);
        return;
    }
    m_requests.erase(found);
}
