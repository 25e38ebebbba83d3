#pragma once
// One HTTP transfer as the caller sees it: what to send, and the outcome the client fills in
// when the transfer ends. The client (HttpClient.h) owns the transfer itself; a request handle
// only carries data, so it outlives the client safely.

#include <string>

namespace Platform {

enum class HttpMethod { Get, Post };

/// What one request sends. Time-outs are wall-clock seconds; 0 or less means none.
struct WebRequestDef {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    /// The body of a POST, sent as it is.
    std::string body;
    /// The media type of a POST body.
    std::string contentType = "application/x-www-form-urlencoded; charset=UTF-8";
    /// Longest wait for the connection (name resolution and TLS handshake included).
    double connectTimeoutSeconds = 10.0;
    /// Longest time for the whole transfer, connection included.
    double timeoutSeconds = 30.0;
};

class WebRequest {
public:
    /// True once the transfer has ended, well or not; the fields below are final from then on.
    bool isDone() const { return m_Done; }
    /// Empty when the request succeeded; otherwise what went wrong: the transport's reason
    /// (refused, resolution, time-out, TLS) or "HTTP <status>" for an error status (400 and up).
    const std::string& error() const { return m_Error; }
    /// The HTTP status of the answer, 0 when none arrived.
    long responseCode() const { return m_ResponseCode; }
    /// The body of the answer (kept for error statuses too).
    const std::string& text() const { return m_Text; }
    const std::string& url() const { return m_Url; }

private:
    friend class HttpClient;
    std::string m_Url;
    std::string m_Error;
    std::string m_Text;
    long m_ResponseCode = 0;
    bool m_Done = false;
};

}  // namespace Platform
