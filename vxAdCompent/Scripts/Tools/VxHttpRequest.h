#pragma once
// One HTTP GET or POST of the services, run as a timed routine on the services object: it sends
// through the engine's HTTP client, waits without holding up the frame, and calls back on the
// main thread in the frame the transfer ends. Every request has the connect and total time-outs
// of the deployment settings (VxSettings), so a stalled peer ends in onFail too.
//
//   VxUtils::sendPostRequest(url, form, HttpRequestCallBack(onSuccess, onFail));
//
// A request succeeds when the transport worked and the status is below 400: onSuccess gets the
// body. Otherwise onFail gets the error text (the transport's reason, or "HTTP <status>"); the
// body of an error answer is not passed on. Each request calls back at most once.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Scene/Routine.h"

namespace Vx {

/// The two outcomes of a request; either handler may be empty (that outcome calls nothing).
struct HttpRequestCallBack {
    std::function<void(const std::string&)> onSuccess;
    std::function<void(const std::string&)> onFail;

    HttpRequestCallBack() = default;
    HttpRequestCallBack(std::function<void(const std::string&)> onSuccess, std::function<void(const std::string&)> onFail)
        : onSuccess(std::move(onSuccess)), onFail(std::move(onFail)) {}
};

/// The text fields of a POST, in order; sent URL-encoded from their UTF-8 bytes.
struct VxHttpForm {
    std::vector<std::pair<std::string, std::string>> fields;
    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
};

class VxHttpRequest {
public:
    /// Logs "GetRequest #url=" + url, sends the GET and waits for it; then logs
    /// "GetRequest success result:" + body and calls onSuccess, or logs "GetRequest #url=" + url +
    /// " #erro:" + error and calls onFail. Run it only through VxUtils::sendGetRequest.
    static Platform::Routine GetRequest(std::string url, std::optional<HttpRequestCallBack> callBack);
    /// The same for a POST of `form`, with no start line and the texts "PostRequest success
    /// result:" and "PostRequest #url=". Run it only through VxUtils::sendPostRequest.
    static Platform::Routine PostRequest(std::string url, VxHttpForm form, std::optional<HttpRequestCallBack> callBack);
};

}  // namespace Vx
