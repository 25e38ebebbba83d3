#include "vxAdCompent/Scripts/Tools/VxHttpRequest.h"

#include <exception>
#include <memory>

#include "Platform/Core/Engine.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

std::shared_ptr<Platform::WebRequest> Send(Platform::HttpMethod method, const std::string& url, std::string body) {
    Platform::WebRequestDef def{.method = method,
                                .url = url,
                                .body = std::move(body),
                                .connectTimeoutSeconds = VxSettings::httpConnectTimeoutSeconds(),
                                .timeoutSeconds = VxSettings::httpTimeoutSeconds()};
    return Platform::Engine::Current()->Http().Send(def);
}

void Call(const std::function<void(const std::string&)>& handler, const std::string& text, const char* name,
          const std::string& url) {
    if (!handler) return;
    try {
        handler(text);
    } catch (const std::exception& e) {
        VxUtils::showLog(std::string(name) + " 回调异常 #url=" + url + " #msg=" + e.what(), VxLogType::Error);
    } catch (...) {
        VxUtils::showLog(std::string(name) + " 回调异常 #url=" + url, VxLogType::Error);
    }
}

// The wait for a transfer's end. The condition holds a plain pointer and the routine's frame owns
// the request while it waits: GCC 12 releases what a co_await operand's lambda owns one time too
// many, so a condition holding the shared handle freed the request before it was read.
Platform::WaitUntil Finished(const Platform::WebRequest* request) {
    return Platform::WaitUntil([request] { return request->isDone(); });
}

// The outcome's log line, then the callback of that outcome.
void Finish(const char* name, const std::string& url, const Platform::WebRequest& request,
            const std::optional<HttpRequestCallBack>& callBack) {
    if (request.error().empty()) {
        VxUtils::showLog(std::string(name) + " success result:" + request.text());
        if (callBack) Call(callBack->onSuccess, request.text(), name, url);
    } else {
        VxUtils::showLog(std::string(name) + " #url=" + url + " #erro:" + request.error());
        if (callBack) Call(callBack->onFail, request.error(), name, url);
    }
}

// Starts `routine` on the services object; without one (the services not started) the request
// is not sent: logged, and onFail gets the reason at once.
void StartOnServices(Platform::Routine routine, const char* name, const std::string& url,
                     const std::optional<HttpRequestCallBack>& callBack) {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine || !VxUtils::instance) {
        const std::string reason = "服务组件未启动，请求未发送";
        VxUtils::showLog(std::string(name) + " #url=" + url + " #erro:" + reason, VxLogType::Error);
        if (callBack) Call(callBack->onFail, reason, name, url);
        return;
    }
    engine->Routines().Start(VxUtils::instance->shared_from_this(), std::move(routine));
}

}  // namespace

Platform::Routine VxHttpRequest::GetRequest(std::string url, std::optional<HttpRequestCallBack> callBack) {
    VxUtils::showLog("GetRequest #url=" + url);
    std::shared_ptr<Platform::WebRequest> request = Send(Platform::HttpMethod::Get, url, "");
    co_await Finished(request.get());
    Finish("GetRequest", url, *request, callBack);
}

Platform::Routine VxHttpRequest::PostRequest(std::string url, VxHttpForm form, std::optional<HttpRequestCallBack> callBack) {
    std::shared_ptr<Platform::WebRequest> request =
        Send(Platform::HttpMethod::Post, url, Platform::HttpClient::EncodeForm(form.fields));
    co_await Finished(request.get());
    Finish("PostRequest", url, *request, callBack);
}

void VxUtils::sendGetRequest(const std::string& url, std::optional<HttpRequestCallBack> callBack) {
    StartOnServices(VxHttpRequest::GetRequest(url, callBack), "GetRequest", url, callBack);
}

void VxUtils::sendPostRequest(const std::string& url, const VxHttpForm& form, std::optional<HttpRequestCallBack> callBack) {
    StartOnServices(VxHttpRequest::PostRequest(url, form, callBack), "PostRequest", url, callBack);
}

}  // namespace Vx
