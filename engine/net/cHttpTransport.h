#pragma once
// The HTTP transport over libcurl's multi interface: the only place the engine calls libcurl. Certificates
// are verified, only http and https are spoken, and an answer body beyond the cap fails the transfer
// instead of being allocated.
#include "engine/net/iHttpTransport.h"

#include <map>

class cHttpTransport : public iHttpTransport
{
public:
    static constexpr size_t defaultMaxBody = 16u * 1024u * 1024u;

    explicit cHttpTransport(size_t maxBody = defaultMaxBody);
    // Pending transfers are dropped without their completion functions.
    ~cHttpTransport() override;

    void update() override;
    Bool post(const char* url, Int id, fHttpCompletion completion, void* userData,
              const std::vector<sFormField>& fields) override;
    Bool get(const char* url, Int id, fHttpCompletion completion, void* userData) override;

    size_t getPendingCount() const { return m_requests.size(); }

private:
    // libcurl's handles, kept opaque so that its header stays in the source.
    using Handle = void*;

    // A GET, or a POST of the fields when they are given.
    Bool start(const char* url, Int id, fHttpCompletion completion, void* userData,
               const std::vector<sFormField>* fields);
    void finish(Handle easy, std::unique_ptr<sHttpRequest> request, Bool succeeded);

    Handle m_multi = nullptr;
    std::map<Handle, std::unique_ptr<sHttpRequest>> m_requests;
    size_t m_maxBody;
};
