/*
 * Runs HTTP GET and multipart POST requests without blocking. start builds a libcurl easy handle
 * for each request, adds it to the single multi handle and files the request under that handle in
 * m_requests. Each update lets libcurl advance the transfers and collects the finished ones. It
 * then removes each from the map and hands it to finish, which releases the handle and form and
 * calls the completion with the body, or with no bytes on failure. Bodies are capped at maxBody
 * both by the size the peer announces and by the bytes actually written.
 */
#include "engine/net/cHttpTransport.h"

#include "engine/core/Guard.h"
#include "engine/net/isNetworkAvailable.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace
{

Bool initialiseCurl()
{
    // The function-local static runs curl_global_init once, on first use; a failed init is
    // remembered, so every later attempt to make a handle fails too.
    static const Bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

size_t appendBytes(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<sHttpRequest*>(user);
    // The room left is maxBody minus the bytes already held, floored at zero: with maxBody 100 and
    // 90 held, a 20-byte chunk fails the transfer and a 10-byte chunk fits exactly.
    size_t length = size * count;
    // Past the cap the transfer fails rather than growing without bound.
    if (length > request->maxBody - std::min(request->maxBody, request->bytes.size()))
        return CURL_WRITEFUNC_ERROR;
    request->bytes.insert(request->bytes.end(), data, data + length);
    return length;
}

int reserveAnnounced(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto* request = static_cast<sHttpRequest*>(user);
    // A total of zero or less means the size is not known yet; the transfer goes on without a
    // reservation.
    if (downloadTotal <= 0)
        return 0;
    // The announced size is the peer's word: above the cap it ends the transfer, below it is reserved once.
    if (static_cast<unsigned long long>(downloadTotal) > request->maxBody)
        return 1;
    request->bytes.reserve(static_cast<size_t>(downloadTotal) + 1);
    return 0;
}

CURL* makeEasy(const char* url, sHttpRequest* request)
{
    if (!initialiseCurl() || url == nullptr)
        return nullptr;
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return nullptr;
    // Option failures are not checked one by one: a handle that cannot work fails its transfer.
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from installing signal handlers or raising signals.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
    // Progress reporting must be switched on, or reserveAnnounced is never called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &reserveAnnounced);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request);
    // libcurl also refuses, on its own, a transfer whose announced size is above the cap.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->maxBody));
    // The peer's certificate and name are checked against the system's certificate store.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    return easy;
}

} // namespace

std::unique_ptr<iHttpTransport> createHttpTransport()
{
    return std::make_unique<cHttpTransport>();
}

cHttpTransport::cHttpTransport(size_t maxBody) : m_maxBody(maxBody)
{
    if (initialiseCurl())
        m_multi = curl_multi_init();
}

cHttpTransport::~cHttpTransport()
{
    for (auto& [easy, request] : m_requests)
    {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        curl_mime_free(request->form);
    }
    m_requests.clear();
    if (m_multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

Bool cHttpTransport::get(const char* url, Int id, fHttpCompletion completion, void* userData)
{
    return Engine::guard("Bool cHttpTransport::get(const char* url, Int id, fHttpCompletion completion, void* data)",
                         [&]() -> Bool { return start(url, id, completion, userData, nullptr); });
}

Bool cHttpTransport::post(const char* url, Int id, fHttpCompletion completion, void* userData,
                          const std::vector<sFormField>& fields)
{
    return Engine::guard("Bool cHttpTransport::post(const char* url, Int id, fHttpCompletion completion, "
                         "void* data, const std::vector<sFormField>& fields)",
                         [&]() -> Bool { return start(url, id, completion, userData, &fields); });
}

Bool cHttpTransport::start(const char* url, Int id, fHttpCompletion completion, void* userData,
                           const std::vector<sFormField>* fields)
{
    // The request lives on the heap so that the pointer given to libcurl as callback data stays
    // the same when ownership moves into the map; every early return frees it.
    auto request = std::make_unique<sHttpRequest>();
    request->id = id;
    request->completion = completion;
    request->userData = userData;
    request->maxBody = m_maxBody;
    CURL* easy = makeEasy(url, request.get());
    if (easy == nullptr)
        return false;
    if (fields != nullptr)
    {
        request->form = curl_mime_init(easy);
        for (const sFormField& field : *fields)
        {
            // A field with a null name or value ends the list: that field and every field after it
            // are left out of the form.
            if (field.name == nullptr || field.value == nullptr)
                break;
            curl_mimepart* part = curl_mime_addpart(request->form);
            curl_mime_name(part, field.name);
            curl_mime_data(part, field.value, CURL_ZERO_TERMINATED);
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, request->form);
    }
    // Without a multi handle the request is dropped at once: its completion is never called, and
    // false tells the caller.
    if (m_multi == nullptr || curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK)
    {
        curl_easy_cleanup(easy);
        curl_mime_free(request->form);
        return false;
    }
    m_requests[easy] = std::move(request);
    return true;
}

void cHttpTransport::finish(Handle easy, std::unique_ptr<sHttpRequest> request, Bool succeeded)
{
    // The handle leaves the multi handle before it is cleaned up; the form outlives the handle using it.
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_mime_free(request->form);
    request->form = nullptr;
    // A failed transfer (no connection, an HTTP error, a cut answer) hands on no bytes, never an error page.
    if (!succeeded)
        request->bytes.clear();
    // The request, and with it the byte vector, is destroyed when finish returns, so a completion
    // that needs the body later must copy it.
    if (request->completion != nullptr)
        request->completion(request.get(), &request->bytes, request->userData);
}

void cHttpTransport::update()
{
    Engine::guard("void cHttpTransport::update()", [&] {
        if (m_requests.empty())
            return;
        // Finished handles are gathered first and handled afterwards, so m_requests is not changed
        // while it or libcurl's message queue is being walked.
        std::vector<std::pair<Handle, Bool>> done;
        if (isNetworkAvailable())
        {
            int running = 0;
            curl_multi_perform(static_cast<CURLM*>(m_multi), &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_multi), &left))
            {
                if (message->msg != CURLMSG_DONE || m_requests.count(message->easy_handle) == 0)
                    continue;
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                // An answer that arrives whole but with a status outside 200-299, such as 404,
                // counts as failed, and finish drops its body.
                Bool succeeded = message->data.result == CURLE_OK && status >= 200 && status < 300;
                done.emplace_back(message->easy_handle, succeeded);
            }
        }
        else
        {
            // Without a network every pending request completes at once, with nothing.
            for (auto& entry : m_requests)
                done.emplace_back(entry.first, false);
        }
        // Completion functions may start new requests: each finished one leaves the map before it is told.
        for (auto& [easy, succeeded] : done)
        {
            auto found = m_requests.find(easy);
            if (found == m_requests.end())
                continue;
            std::unique_ptr<sHttpRequest> request = std::move(found->second);
            m_requests.erase(found);
            finish(easy, std::move(request), succeeded);
        }
    });
}
