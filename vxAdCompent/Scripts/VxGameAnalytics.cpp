/*
 * Sends log-in, level, custom and ad events to the analytics server, or to the Android host where
 * that is the route. A posted event gets the common parameters from getStaticParame and leaves
 * through connect as one form field. The log-in goes first: its answer supplies the user id and
 * configuration and starts the timer that uploads ad events, while failed attempts are retried
 * with growing delays. Ad events wait in the static eventAdList; one batch is away at a time, and
 * isProcessQueue and inFlightCount tie its answer to the records still queued.
 */
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

#include <algorithm>

#include "Platform/Core/Trace.h"
#include "vxAdCompent/Scripts/Entity/EventLevelInfo.h"
#include "vxAdCompent/Scripts/Entity/VxCommonConfig.h"
#include "vxAdCompent/Scripts/Enums/VxAdLocation.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

using Json = nlohmann::ordered_json;

// The spelling is part of the stored key: with another one, the count already saved on a device
// would no longer be found and would restart from 0.
constexpr const char* kLevelCountKey = "levelComplateCount";
// Seconds between two attempts to upload the queued ad events.
constexpr float kEventAdTaskSeconds = 10.f;
// After the first drop, one line in this many drops.
constexpr int64_t kDropLogEvery = 1000;

// "code" of an answer: a 32-bit integer given as a JSON integer or as decimal text.
std::optional<int32_t> AnswerCode(const Json& answer) {
    // Discarded JSON is not an object either, so callers may pass the result of a failed parse
    // straight in.
    if (!answer.is_object() || !answer.contains("code")) return std::nullopt;
    const Json& code = answer["code"];
    if (code.is_string()) return ParseInteger<int32_t>(code.get<std::string>());
    // Goes through text and ParseInteger because get<int32_t>() would silently narrow a number
    // that is too large.
    if (code.is_number_integer()) return ParseInteger<int32_t>(code.dump());
    return std::nullopt;
}

// A 64-bit user id given as a JSON integer or as decimal text.
std::optional<int64_t> UidValue(const Json& uid) {
    if (uid.is_string()) return ParseInteger<int64_t>(uid.get<std::string>());
    if (uid.is_number_integer()) return ParseInteger<int64_t>(uid.dump());
    return std::nullopt;
}

// What a code-0 log-in answer carries, once it has been checked whole.
struct LoginAnswer {
    int32_t code = 0;
    int64_t uid = 0;
    std::string uidText;
    std::optional<Json> appData;
};

// Reads a log-in answer; none, with `problem` set, when it cannot be applied.
std::optional<LoginAnswer> ReadLoginAnswer(const std::string& text, std::string& problem) {
    // The last argument turns parse exceptions off: bad text gives a discarded value, which the
    // next test catches.
    Json answer = Json::parse(text, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        problem = "不是JSON对象";
        return std::nullopt;
    }
    std::optional<int32_t> code = AnswerCode(answer);
    if (!code) {
        problem = "没有整数 code";
        return std::nullopt;
    }
    LoginAnswer read;
    read.code = *code;
    // A refusal is complete with its code alone, so data and app_data are checked only for code 0.
    if (*code != 0) return read;
    // Points into answer, so it is valid only while answer lives and gains no members; the later
    // lookup of "app_data" is guarded by contains and therefore inserts nothing.
    const Json* data = answer.contains("data") && answer["data"].is_object() ? &answer["data"] : nullptr;
    std::optional<int64_t> uid = data && data->contains("uid") ? UidValue((*data)["uid"]) : std::nullopt;
    if (!uid) {
        problem = "data.uid 不是整数";
        return std::nullopt;
    }
    read.uid = *uid;
    read.uidText = TextForm((*data)["uid"]);
    // app_data may be left out, but if it is there and is not an object the whole answer is
    // rejected, so a new uid is not stored beside a configuration that could not be read.
    if (answer.contains("app_data")) {
        if (!answer["app_data"].is_object()) {
            problem = "app_data 不是JSON对象";
            return std::nullopt;
        }
        read.appData = answer["app_data"];
    }
    return read;
}

void ApplyLoginAnswer(const LoginAnswer& answer, const std::string& text) {
    VxUtils::showLog("登录成功 >>result:" + text);
    VxUtils::showLog(" #uid=" + answer.uidText);
    // From here on getStaticParame sends this uid instead of -1.
    VXLocalStorage::setLongItem(VxConstant::ST_KEY_UID, answer.uid);
    // Without app_data the configuration already held stays in force.
    if (answer.appData) {
        VxUtils::configJsonData = *answer.appData;
        VxUtils::is_show_log_view = VxUtils::getConfigBooleanValue("is_show_log_view", false);
    }
    // The periodic upload begins here, so ad events recorded before a log-in is applied wait in
    // the queue.
    VxGameAnalytics::startEventAdTask();
}

// How a log-in attempt ended.
enum class LoginEnd { Applied, Refused, NetworkFailure };

LoginEnd ReadLoginEnd(bool ok, const std::string& text) {
    if (!ok) {
        VxUtils::showLog("登录失败!");
        return LoginEnd::NetworkFailure;
    }
    VxUtils::showLog("登录成功!");
    std::string problem;
    std::optional<LoginAnswer> answer = ReadLoginAnswer(text, problem);
    if (!answer) {
        VxUtils::showLog("登录返回" + problem + "，不更新uid和配置 #result=" + text, VxLogType::Warn);
        // An answer that arrived but cannot be read is treated like a lost connection, so it is
        // retried.
        return LoginEnd::NetworkFailure;
    }
    if (answer->code != 0) {
        VxUtils::showLog("登录返回错误码，不更新uid和配置 #code=" + std::to_string(answer->code));
        // A readable answer with another code is the server's decision, so it is not retried.
        return LoginEnd::Refused;
    }
    ApplyLoginAnswer(*answer, text);
    return LoginEnd::Applied;
}

// Declared ahead because the two functions lead to each other: PostLogin's answer goes to
// OnLoginDone, which posts again after a failure.
void PostLogin(const Json& data, bool first, const VxGameAnalytics::CallBack& callBackFunc);

}  // namespace

void VxGameAnalytics::OnLoginDone(bool ok, const std::string& text, const Json& data, bool first, const CallBack& callBackFunc) {
    const LoginEnd end = ReadLoginEnd(ok, text);
    if (end == LoginEnd::NetworkFailure) {
        // Counted before the delay is worked out, so the first failure asks for
        // LoginRetryDelay(1), which is 5 seconds.
        const int failures = ++VxGameAnalytics::loginFailures;
        const float delay = VxGameAnalytics::LoginRetryDelay(failures);
        VxUtils::showLog("登录失败，" + ShortestText(delay) + " 秒后重试 #failures=" + std::to_string(failures), VxLogType::Warn);
        if (Platform::Trace::IsOpen()) Platform::Trace::Emit("analytics.login.retry", {{"failures", failures}, {"delay", delay}});
        // The retry keeps a copy of the first request's parameters and sends them again; they are
        // not gathered anew.
        VxTimer::SetTimeout(delay, VxAction([data] {
                                // The switch is tested when the timer fires. Passing false and no
                                // callback makes the retry silent towards the original caller.
                                if (VxUtils::openAd) PostLogin(data, false, nullptr);
                            }));
    } else {
        // A refusal also clears the count, since it ends the run of failures just as a success
        // does.
        VxGameAnalytics::loginFailures = 0;
    }
    // The caller's callback and the closing of the privacy panel belong to the first attempt only;
    // they do not wait for a retry to succeed.
    if (!first) return;
    // ok tells whether the request got through, not whether the log-in was applied: a refused or
    // unreadable answer still arrives here as true.
    if (callBackFunc) callBackFunc(ok, text);
    VxUtils::showPrivacyPanel(false);
}

namespace {

void PostLogin(const Json& data, bool first, const VxGameAnalytics::CallBack& callBackFunc) {
    if (!first) VxUtils::showLog("登录重试 >>param:" + JsonText(data));
    // The closure owns copies of the parameters and the callback, because the answer can come
    // after this function has returned.
    VxGameAnalytics::connect(VxGameAnalytics::LOGIN_URL(), data, [data, first, callBackFunc](bool done, const std::string& text) {
        VxGameAnalytics::OnLoginDone(done, text, data, first, callBackFunc);
    });
}

// Posts a level report on editor/other hosts.
void PostLevel(int32_t level, const std::string& status) {
    Json data = EventLevelInfo(level, status).toJsonData();
    VxGameAnalytics::getStaticParame(data);
    VxGameAnalytics::connect(VxGameAnalytics::EVENT_LEVEL_URL(), data, [](bool ok, const std::string& result) {
        VxUtils::showLog((ok ? "上报关卡事件成功:" : "上报关卡事件失败:") + result);
    });
}

// The host call "eventLevel" on Android.
void HostLevel(int32_t level, const std::string& status, const std::string& gameName) {
    // The host call has two argument lists; the game name is added only when there is one.
    // PostLevel has no such field, so on other hosts the name appears only in the log.
    if (gameName.empty())
        AndroidJavaClassHelper::CallStatic("eventLevel", {level, status});
    else
        AndroidJavaClassHelper::CallStatic("eventLevel", {level, status, gameName});
}

// Log text of a level operation: "<name> #level=N" or "<name> 游戏名: G, 关卡数：N".
std::string LevelLine(const std::string& name, int32_t level, const std::string& gameName) {
    if (gameName.empty()) return name + " #level=" + std::to_string(level);
    return name + " 游戏名: " + gameName + ", 关卡数：" + std::to_string(level);
}

// The level end of GameWin and GameFail after their own first steps.
void LevelEnd(const char* name, const std::string& status, int32_t level, bool showAd, const std::string& gameName) {
    VxUtils::showLog(LevelLine(name, level, gameName));
    // Requested before the level is reported; whether the ad is shown or refused has no effect on
    // the report.
    if (showAd) VxGameAnalytics::showGameOverAd(status, level);
    if (PlatUtils::isAndroid()) {
        HostLevel(level, status, gameName);
        return;
    }
    if (VxGameAnalytics::checkSwitch()) PostLevel(level, status);
}

// Posts a custom event object (key, type 2, value, value type) with the common parameters.
void PostEvent(const std::string& name, const std::optional<Json>& value, int valueType) {
    Json data = Json::object();
    data["event_key"] = name;
    data["event_type"] = 2;
    // Left out altogether, not sent as null, when the event has no value. The callers pass value
    // type 0 for none, 1 for a number, 2 for a string and 3 for JSON text.
    if (value) data["event_value"] = *value;
    data["event_value_type"] = valueType;
    VxGameAnalytics::getStaticParame(data);
    VxGameAnalytics::connect(VxGameAnalytics::EVENT_URL(), data, [](bool ok, const std::string& result) {
        VxUtils::showLog((ok ? "上报自定义事件成功:" : "上报自定义事件失败:") + result);
    });
}

// The display text of a JSON value in a log line: scalars as their text, containers as a mark.
std::string DisplayText(const Json& value) {
    if (value.is_object()) return "[JSON object]";
    if (value.is_array()) return "[JSON array]";
    return TextForm(value);
}

void TraceBatch(const char* event, Json fields) {
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit(event, fields);
}

}  // namespace

void VxGameAnalytics::OnBatchDone(bool ok, const std::string& result, size_t sent) {
    // A delivered request is not enough: the answer must also hold code 0, otherwise the records
    // stay queued for the next round.
    std::optional<int32_t> code = ok ? AnswerCode(Json::parse(result, nullptr, false)) : std::nullopt;
    std::deque<EventAdInfo>& queue = eventAdList;
    // Records the cap dropped while the batch was away are no longer at the front.
    size_t removed = 0;
    if (code && *code == 0) {
        // Suppose the cap is 5 and 5 records were sent. If 2 new ones then push out the 2 oldest,
        // inFlightCount falls to 3 and the queue holds 3 sent and 2 new. Removing 3 from the front
        // leaves the 2 unsent records.
        removed = std::min(inFlightCount, queue.size());
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(removed));
        VxUtils::showLog("上报广告事件队列成功!");
    } else {
        VxUtils::showLog("上报广告事件队列失败！");
    }
    TraceBatch("analytics.batch.done", {{"ok", code && *code == 0}, {"records", sent}, {"removed", removed}});
    // Reset after success and failure alike; if isProcessQueue stayed true, no later batch would
    // be sent.
    inFlightCount = 0;
    isProcessQueue = false;
}

// The paths below are appended without a separator, so the configured address must end with a
// slash.
std::string VxGameAnalytics::MAIN_URL() { return VxSettings::analyticsUrl(); }
std::string VxGameAnalytics::LOGIN_URL() { return MAIN_URL() + "as/login/v2"; }
std::string VxGameAnalytics::EVENT_URL() { return MAIN_URL() + "ae/event"; }
std::string VxGameAnalytics::EVENT_LEVEL_URL() { return MAIN_URL() + "ae/glevel"; }
std::string VxGameAnalytics::EVENT_AD_URL() { return MAIN_URL() + "ae/ad"; }

void VxGameAnalytics::login(CallBack callBackFunc) {
    if (!VxUtils::openAd) return;
    VxUtils::showLog("调用登录接口");
    // In the editor the callback runs before login returns, with empty text; no uid is stored and
    // no upload timer is started.
    if (PlatUtils::isDebug()) {
        if (callBackFunc) callBackFunc(true, "");
        return;
    }
    Json data = Json::object();
    getStaticParame(data);
    getLuanchParame(data);
    getDeviceInfo(data, [data, callBackFunc](bool ok, const std::string& message) mutable {
        if (!ok) {
            VxUtils::showLog(message);
            VxUtils::showPrivacyPanel(false);
            return;
        }
        VxUtils::showLog("登录开始 >>param:" + JsonText(data));
        PostLogin(data, true, callBackFunc);
    });
}

float VxGameAnalytics::LoginRetryDelay(int failures) {
    constexpr float kFirst = 5.f, kLongest = 60.f;
    float delay = kFirst;
    // Failures 1 to 4 give 5, 10, 20 and 40 seconds; the fifth reaches 80 and is cut to 60. The
    // loop stops once the limit is reached, so a large failure count costs no more steps.
    for (int i = 1; i < failures && delay < kLongest; ++i) delay *= 2.f;
    return std::min(delay, kLongest);
}

void VxGameAnalytics::GameStart(int32_t level, const std::string& gameName) {
    if (!VxUtils::openAd) return;
    VxUtils::showLog(LevelLine("GameStart", level, gameName));
    if (!checkSwitch()) return;
    if (PlatUtils::isAndroid())
        HostLevel(level, LevelStatus::GameStart, gameName);
    else
        PostLevel(level, LevelStatus::GameStart);
}

void VxGameAnalytics::GameWin(int32_t level, bool showAd, const std::string& gameName) {
    // The finished-level count is kept whatever the mode.
    VXLocalStorage::setIntItem(kLevelCountKey, VXLocalStorage::getIntItem(kLevelCountKey, 0) + 1);
    if (!VxUtils::openAd) return;
    LevelEnd("GameWin", LevelStatus::GameWin, level, showAd, gameName);
}

void VxGameAnalytics::GameFail(int32_t level, bool showAd, const std::string& gameName) {
    if (!VxUtils::openAd) return;
    LevelEnd("GameFail", LevelStatus::GameFail, level, showAd, gameName);
}

void VxGameAnalytics::showGameOverAd(const std::string& levelStatus, int32_t level) {
    // Without the "showGameOverAd" setting the ad is on; the server has to send false to turn it
    // off.
    if (!VxUtils::openAd || !VxUtils::getConfigBooleanValue("showGameOverAd", true)) return;
    const int32_t interval = VxUtils::getConfigIntValue("auto_video_interval", -1);
    const std::string showType = VxUtils::getConfigStrValue("auto_video_show_type", "all");
    const std::string videoType = VxUtils::getConfigStrValue("auto_video_type", "reward_video");
    const bool statusFits = showType == "all" || (showType == "success" && levelStatus == LevelStatus::GameWin) ||
                            (showType == "fail" && levelStatus == LevelStatus::GameFail);
    // The test for at least 1 comes first, since an interval of 0 would make the remainder a
    // division by zero. With interval 3 and type "success", winning level 6 is due a video, while
    // losing level 6 or winning level 7 gets the plain interstitial.
    const bool videoDue = interval >= 1 && level % interval == 0 && statusFits;
    if (!VxUtils::adManager) return;
    if (videoDue && videoType == "reward_video") {
        VxUtils::showLog("结算显示激励视频广告！");
        // No callback is passed, so watching this video grants the player nothing.
        VxUtils::adManager->showReardVideoAd(std::nullopt);
    } else if (videoDue) {
        VxUtils::showLog("结算显示插屏视频广告！");
        VxUtils::adManager->showIntersitialVideoAd();
    } else {
        VxUtils::showLog("结算显示插屏广告！");
        VxUtils::adManager->showIntersititialAd(VxAdLocation::Over);
    }
}

void VxGameAnalytics::EventWithName(const std::string& name) {
    if (!VxUtils::openAd) return;
    VxUtils::showLog("上报自定义事件:" + name);
    if (!checkSwitch()) return;
    if (PlatUtils::isAndroid())
        AndroidJavaClassHelper::CallStatic("eventWithName", {name});
    else
        PostEvent(name, std::nullopt, 0);
}

void VxGameAnalytics::EventWithNameAndstringValue(const std::string& name, const std::string& value) {
    // checkSwitch covers the ads-off case too, so no separate test is needed. As it runs before
    // the log line, a blocked event is not logged by name.
    if (!checkSwitch()) return;
    VxUtils::showLog("上报带字符串参数自定义事件:#name=" + name + " #value=" + value);
    if (PlatUtils::isAndroid())
        AndroidJavaClassHelper::CallStatic("eventWithNameAndstringValue", {name, value});
    else
        PostEvent(name, Json(value), 2);
}

void VxGameAnalytics::EventWithNameAndIntValue(const std::string& name, float value) {
    if (!checkSwitch()) return;
    VxUtils::showLog("上报带数字参数自定义事件:#name=" + name + " #value=" + ShortestText(value));
    if (PlatUtils::isAndroid())
        AndroidJavaClassHelper::CallStatic("eventWithNameAndIntValue", {name, value});
    else
        PostEvent(name, Json(static_cast<double>(value)), 1);
}

void VxGameAnalytics::EventWithNameAndJsonValue(const std::string& name, const Json& value) {
    if (!checkSwitch()) return;
    VxUtils::showLog("上报带JSON对象参数自定义事件:#name=" + name + " #value=" + DisplayText(value));
    // Both routes carry the value as JSON text: {"a":1} reaches the server as a string inside
    // event_value, not as a nested object.
    if (PlatUtils::isAndroid())
        AndroidJavaClassHelper::CallStatic("eventWithNameAndJsonValue", {name, value.dump()});
    else
        PostEvent(name, Json(value.dump()), 3);
}

bool VxGameAnalytics::checkSwitch() {
    if (!VxUtils::openAd) return false;
    if (PlatUtils::isDebug()) {
        VxUtils::showLog("测试模式下，不进行服务器上报！");
        return false;
    }
    // Android passes without an app id here, because its events go through the host class and not
    // through connect.
    if (PlatUtils::isAndroid()) return true;
    // When a config is set, its otherConfig must be set as well; it is read without a test of its
    // own.
    if (VxUtils::config && !VxUtils::config->otherConfig->qm_app_id.empty()) return true;
    VxUtils::showLog("qm_app_id 未配置，不进行上报！");
    return false;
}

void VxGameAnalytics::getStaticParame(Json& data) {
    const std::string appId = VxUtils::config ? VxUtils::config->otherConfig->qm_app_id : "";
    std::string uuid = VXLocalStorage::getStringItem(VxConstant::ST_KEY_UUID, "");
    // Covers a device on which no id has been stored yet.
    if (uuid.empty()) uuid = VxUtils::agenerteUUID();
    data["app_id"] = appId;
    data["sdk_version"] = VxUtils::version;
    data["app_type"] = 3;
    data["country"] = "CN";
    data["uuid"] = uuid;
    // Reads -1 until a log-in answer has been applied on this device.
    data["uid"] = VXLocalStorage::getLongItem(VxConstant::ST_KEY_UID, -1);
    data["is_aes"] = false;
}

void VxGameAnalytics::getLuanchParame(Json& data) {
    const std::string stored = VXLocalStorage::getStringItem(VxConstant::ST_LUANCH_DATA, "");
    // Missing or unreadable launch data is no error for the log-in: the request then goes out
    // without "query".
    if (stored.empty()) {
        VxUtils::showLog("登录获取启动参数失败");
        return;
    }
    Json launch = Json::parse(stored, nullptr, false);
    if (launch.is_discarded() || !launch.is_object()) {
        VxUtils::showLog("登录获取启动参数query失败");
        return;
    }
    // Only these two members are passed on. If the launch data has neither, "query" is sent as an
    // empty object.
    Json query = Json::object();
    if (launch.contains("ua")) query["ua"] = launch["ua"];
    if (launch.contains("clickid")) query["clickid"] = launch["clickid"];
    data["query"] = query;
    VxUtils::showLog("登录获取启动参数:" + JsonText(query));
}

void VxGameAnalytics::getDeviceInfo(Json& data, CallBack callBack) {
    if (!VxUtils::vxTool) {
        if (callBack) callBack(false, "获取设备信息失败");
        return;
    }
    VxUtils::vxTool->getDeviceInfo(data, [callBack](bool ok, const std::string& message) {
        if (ok) VxUtils::showLog("获取设备信息完成！");
        // The tool's own failure message is replaced by a fixed text; only a success message
        // reaches the caller unchanged.
        if (callBack) callBack(ok, ok ? message : "获取设备信息失败");
    });
}

void VxGameAnalytics::connect(const std::string& url, const Json& data, std::optional<CallBack> callBack) {
    if (!VxUtils::openAd) {
        // The callback still runs, within this call, so a caller that waits for an answer to clear
        // its state is not left hanging.
        if (callBack && *callBack) (*callBack)(false, "");
        return;
    }
    const std::string text = data.dump();
    VxUtils::showLog(url + "?data=" + text);
    VxHttpForm form;
    form.AddField("data", text);
    std::optional<HttpRequestCallBack> handlers;
    // Two things can be absent: the optional itself and the function inside it. In both cases
    // handlers stays empty and the request is sent without anyone listening.
    if (callBack && *callBack) {
        CallBack done = *callBack;
        handlers = HttpRequestCallBack([done](const std::string& body) { done(true, body); },
                                       [done](const std::string& error) { done(false, error); });
    }
    VxUtils::sendPostRequest(url, form, handlers);
}

void VxGameAnalytics::EventAd(QmAdType adType, QmAdStatus adStatus) {
    if (!VxUtils::openAd || !checkSwitch()) return;
    Queue(EventAdInfo{.adType = adType, .adStatus = adStatus, .time = VxUtils::ConvertDateTimeToLong()});
}

void VxGameAnalytics::EventAdWithObj(QmAdType adType, QmAdStatus adStatus, const AdEventParameter& adEventParameter) {
    if (!VxUtils::openAd || !checkSwitch()) return;
    Queue(EventAdInfo{
        .adType = adType, .adStatus = adStatus, .adEventParameter = adEventParameter, .time = VxUtils::ConvertDateTimeToLong()});
}

void VxGameAnalytics::Queue(EventAdInfo record) {
    // At least 1: with a cap of 0 the loop below would never end and would pop from an empty
    // queue, and a negative setting would turn into a huge unsigned number.
    const size_t cap = static_cast<size_t>(std::max<int64_t>(1, VxSettings::adEventQueueCap()));
    while (eventAdList.size() >= cap) {
        eventAdList.pop_front();
        // A batch is taken from the front, so while one is away the oldest record belongs to it;
        // the count must shrink with it or OnBatchDone would remove unsent records.
        if (inFlightCount > 0) --inFlightCount;
        ++droppedCount;
        // Logs drops 1, 1000, 2000 and so on, which keeps a long outage from flooding the log.
        if (droppedCount == 1 || droppedCount % kDropLogEvery == 0) {
            VxUtils::showLog("广告事件队列已满（上限 " + std::to_string(cap) +
                                 " 条），丢弃最早的记录 #dropped=" + std::to_string(droppedCount),
                             VxLogType::Warn);
        }
    }
    // Traced before the push, because the next line moves the record away.
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit("analytics.ad_event", {{"record", record.toJsonData()}});
    eventAdList.push_back(std::move(record));
}

// A tick that finds a batch still away returns at once, so a slow answer does not lead to
// overlapping uploads.
void VxGameAnalytics::startEventAdTask() {
    VxTimer::SetInterval(
        kEventAdTaskSeconds, [] { processEventAdQueue(); }, -1);
}

void VxGameAnalytics::processEventAdQueue() {
    if (!VxUtils::openAd || isProcessQueue || eventAdList.empty()) return;
    // This flag and inFlightCount are set before connect, since OnBatchDone clears them and an
    // answer may come within that call.
    isProcessQueue = true;
    const size_t n = eventAdList.size();
    inFlightCount = n;
    Json records = Json::array();
    // Records are copied into the batch and stay in the queue until the server confirms them, so a
    // failed upload loses none.
    for (size_t i = 0; i < n; ++i) records.push_back(eventAdList[i].toJsonData());
    Json batch = Json::object();
    getStaticParame(batch);
    // The array is sent as text inside the batch object, so it is encoded a second time when
    // connect dumps the whole.
    batch["ad_data"] = records.dump();
    TraceBatch("analytics.batch", {{"records", n}});
    connect(EVENT_AD_URL(), batch, [n](bool ok, const std::string& result) { OnBatchDone(ok, result, n); });
}

// Clears the shared counters and the queue but stops no timer or request. A batch answer that
// arrives afterwards finds inFlightCount at 0 and removes nothing.
void VxGameAnalytics::ResetForTests() {
    eventAdList.clear();
    isProcessQueue = false;
    inFlightCount = 0;
    droppedCount = 0;
    loginFailures = 0;
}

}  // namespace Vx
