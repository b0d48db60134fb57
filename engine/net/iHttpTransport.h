#pragma once
// An HTTP client that never blocks the frame: requests are started, then advanced by update() once per frame;
// each completes exactly once through its completion function, with the body of a successful answer or with
// no bytes on any failure.
#include "engine/core/Types.h"

#include <memory>
#include <vector>

struct curl_mime;
struct sHttpRequest;

// Called with the request, its received bytes (owned by the transport, freed right after) and the user data.
using fHttpCompletion = void (*)(sHttpRequest* request, std::vector<Byte>* bytes, void* userData);

struct sHttpRequest
{
    // The caller's value; the transport does not use it.
    Int id = 0;
    std::vector<Byte> bytes;
    // The form of a POST, owned; null for a GET.
    curl_mime* form = nullptr;
    fHttpCompletion completion = nullptr;
    void* userData = nullptr;
    // The largest body the transport accepts for this request.
    size_t maxBody = 0;
};

// One field of a multipart form; a null name or value ends the list.
struct sFormField
{
    const char* name;
    const char* value;
};

class iHttpTransport
{
public:
    virtual ~iHttpTransport() = default;
    // Advances every transfer by what is ready and completes the finished ones.
    virtual void update() = 0;
    // Starts a multipart form POST of the fields up to the first null name or value; false when it cannot be
    // added (nothing stays then).
    virtual Bool post(const char* url, Int id, fHttpCompletion completion, void* userData,
                      const std::vector<sFormField>& fields) = 0;
    // Starts a GET; false when it cannot be added (nothing stays then).
    virtual Bool get(const char* url, Int id, fHttpCompletion completion, void* userData) = 0;
};

// The transport over libcurl, with the default cap on answer bodies.
std::unique_ptr<iHttpTransport> createHttpTransport();
