#pragma once
// The engine's HTTP client: libcurl's multi interface, driven once a frame without blocking.
//
// Send starts a transfer and returns its request handle at once; Update, called by the frame
// loop just before the timed routines resume, moves every transfer on by what the network
// allows now and completes those that ended, so a routine that waits on isDone() resumes in the
// same frame. Nothing here waits for the network: a stalled peer costs a transfer its time-outs,
// never a frame.
//
// Every request is traced: "http.request" (method, url, body) when sent, "http.done" (url, ok,
// status, error) when it ends. Only http and https are spoken, for the first URL and for
// redirects; TLS peers are verified against the system's certificate store.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Http/WebRequest.h"

namespace Platform {

class HttpClient {
public:
    HttpClient();
    /// Ends every transfer still running; their handles stay readable and never complete.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a transfer. A request that cannot even start (empty URL, a scheme other than http
    /// or https, no transfer handle) ends with its error at the next Update, like any other.
    std::shared_ptr<WebRequest> Send(const WebRequestDef& def);
    /// Moves every transfer on without blocking and completes those that ended.
    void Update();
    /// Transfers started and not yet completed.
    size_t InFlightCount() const { return m_Transfers.size() + m_Refused.size(); }

    /// A form body: each name and value percent-encoded from its UTF-8 bytes (unreserved
    /// characters kept, space as "+"), pairs joined by "&", in the given order.
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    struct Transfer;
    void Complete(std::shared_ptr<WebRequest>& request, long status, const std::string& error);

    void* m_Multi = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> m_Transfers;
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> m_Refused;
};

}  // namespace Platform
