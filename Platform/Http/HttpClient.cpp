/*
 * Runs HTTP transfers on a libcurl multi handle that is polled instead of waited on. Send either
 * registers an easy handle in m_Transfers or parks the request in m_Refused; Update drains both,
 * and both paths end in Complete, which fills in the outcome and marks the request done. A request
 * is therefore still pending when Send returns, even if it was refused. Caller and Transfer share
 * the WebRequest, and libcurl appends the answer straight to its text.
 */
#include "Platform/Http/HttpClient.h"

#include <mutex>

#include <curl/curl.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"

namespace Platform {

// Holds what libcurl keeps raw pointers into while a transfer runs, so it must outlive its easy
// handle. It sits behind a unique_ptr, which keeps these addresses fixed when ownership moves.
struct HttpClient::Transfer {
    std::shared_ptr<WebRequest> request;
    std::string body;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ~Transfer() { curl_slist_free_all(headers); }
};

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// libcurl calls this once per received chunk, hence the append. Returning anything but the full
// byte count would abort the transfer with a write error.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

bool SchemeAllowed(const std::string& url) {
    auto starts = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// Rounds to the nearest millisecond: 0.0126 s becomes 13. Zero and negative values become 0.
long Milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L; }

const char* MethodName(HttpMethod method) { return method == HttpMethod::Post ? "POST" : "GET"; }

}  // namespace

HttpClient::HttpClient() {
    static std::once_flag global;
    // Global set-up must precede other libcurl use and is process-wide, so several clients share
    // this one call.
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_Multi = curl_multi_init();
    if (!m_Multi) Log::Error("HTTP: the transfer engine could not be created; every request will fail");
}

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : m_Transfers) {
        // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
        // last. The Transfers are cleared only after their easy handles, which still point into
        // them.
        if (m_Multi) curl_multi_remove_handle(Multi(m_Multi), easy);
        curl_easy_cleanup(static_cast<CURL*>(easy));
    }
    m_Transfers.clear();
    if (m_Multi) curl_multi_cleanup(Multi(m_Multi));
}

std::shared_ptr<WebRequest> HttpClient::Send(const WebRequestDef& def) {
    auto request = std::make_shared<WebRequest>();
    request->m_Url = def.url;
    Trace::Fields fields = {{"method", MethodName(def.method)}, {"url", def.url}};
    if (def.method == HttpMethod::Post) fields["body"] = def.body;
    // Emitted before the checks below, so a refused request also has a start to match its
    // "http.done".
    Trace::Emit("http.request", fields);

    if (def.url.empty() || !SchemeAllowed(def.url)) {
        m_Refused.emplace_back(request, def.url.empty() ? "empty URL" : "unsupported URL scheme (only http and https)");
        return request;
    }
    // A missing multi handle leaves `easy` null too, so both failures take the same refusal path.
    CURL* easy = m_Multi ? curl_easy_init() : nullptr;
    if (!easy) {
        m_Refused.emplace_back(request, "no transfer handle");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    curl_easy_setopt(easy, CURLOPT_URL, def.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // SchemeAllowed sees only the first URL; this limit covers the addresses a redirect leads to.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    // Keeps libcurl from using signals, which would affect the whole process and its other
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(def.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(def.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    // The Transfer's own reference keeps this string alive even if the caller drops the request.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->m_Text);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    if (def.method == HttpMethod::Post) {
        // libcurl does not copy CURLOPT_POSTFIELDS, and `def` may be gone once Send returns, so
        // the Transfer keeps its own copy.
        transfer->body = def.body;
        transfer->headers = curl_slist_append(nullptr, ("Content-Type: " + def.contentType).c_str());
        // No "Expect: 100-continue" pause before larger bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
        // An explicit size lets the body contain zero bytes; without it libcurl would measure the
        // body as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    }
    if (CURLMcode code = curl_multi_add_handle(Multi(m_Multi), easy); code != CURLM_OK) {
        curl_easy_cleanup(easy);
        m_Refused.emplace_back(request, curl_multi_strerror(code));
        return request;
    }
    m_Transfers.emplace(easy, std::move(transfer));
    return request;
}

void HttpClient::Complete(std::shared_ptr<WebRequest>& request, long status, const std::string& error) {
    request->m_ResponseCode = status;
    request->m_Error = error;
    request->m_Done = true;
    Trace::Fields fields = {{"url", request->m_Url}, {"ok", error.empty()}, {"status", status}};
    if (!error.empty()) fields["error"] = error;
    Trace::Emit("http.done", fields);
}

void HttpClient::Update() {
    // The list is emptied before any completion runs, so a refusal added meanwhile would wait for
    // the next Update. The clear gives the moved-from vector a definite state.
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> refused = std::move(m_Refused);
    m_Refused.clear();
    for (auto& [request, error] : refused) Complete(request, 0, error);
    if (!m_Multi || m_Transfers.empty()) return;

    int running = 0;
    curl_multi_perform(Multi(m_Multi), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(m_Multi), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Both values are copied out now because the message does not survive
        // curl_multi_remove_handle.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto found = m_Transfers.find(easy);
        if (found == m_Transfers.end()) continue;
        // Taken out of the map before the erase, so the buffers last until the easy handle is
        // freed and the error text is read.
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_Transfers.erase(found);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(Multi(m_Multi), easy);
        curl_easy_cleanup(easy);
        std::string error;
        // A transport failure wins over the status: a time-out midway through a 200 answer reports
        // the time-out, with status 200 kept.
        if (result != CURLE_OK) {
            error = curl_easy_strerror(result);
            if (transfer->errorBuffer[0]) error += std::string(": ") + transfer->errorBuffer;
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        Complete(transfer->request, status, error);
    }
}

std::string HttpClient::EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    static const char* kHex = "0123456789ABCDEF";
    auto encode = [](std::string& out, const std::string& text) {
        // The bytes must be unsigned: a negative char would index outside kHex. "a b&c" becomes
        // "a+b%26c", since '&' is 0x26.
        for (unsigned char c : text) {
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' ||
                c == '*') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : fields) {
        // Testing `out` is enough to spot the first pair, because even an empty name and value add
        // "=".
        if (!out.empty()) out += '&';
        encode(out, name);
        out += '=';
        encode(out, value);
    }
    return out;
}

}  // namespace Platform
