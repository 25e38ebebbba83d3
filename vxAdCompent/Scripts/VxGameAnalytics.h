#pragma once
// The analytics client: a log-in at start, the start and end of every level, custom named
// events and queued ad events, reported to the analytics service over HTTP on editor/other
// hosts or to the host application through the host bridge on Android; in the editor nothing is
// sent. It also makes the level-end ad decision. Every operation is static and runs on the main
// thread; requests complete in later frames.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "vxAdCompent/Scripts/Enums/QmAdStatus.h"
#include "vxAdCompent/Scripts/Enums/QmAdType.h"

namespace Vx {

/// The level status texts.
struct LevelStatus {
    static inline const std::string GameStart = "start";
    static inline const std::string GameWin = "complete";
    static inline const std::string GameFail = "fail";
    static inline const std::string GameSkip = "skip";
};

/// Details of an ad event; -999 is "no code".
struct AdEventParameter {
    int32_t code = -999;
    std::string msg;
    std::string tag;
    std::string adId;

    explicit AdEventParameter(std::string adId) : adId(std::move(adId)) {}
    AdEventParameter(std::string adId, int32_t code, std::string msg) : code(code), msg(std::move(msg)), adId(std::move(adId)) {}
    AdEventParameter(std::string adId, int32_t code, std::string msg, std::string tag)
        : code(code), msg(std::move(msg)), tag(std::move(tag)), adId(std::move(adId)) {}
};

class VxGameAnalytics {
public:
    using Json = nlohmann::ordered_json;
    /// Outcome of a request: (ok, response body or error text).
    using CallBack = std::function<void(bool ok, const std::string& result)>;

    static void login(CallBack callBackFunc);
    static void GameStart(int32_t level, const std::string& gameName);
    static void GameWin(int32_t level, bool showAd, const std::string& gameName);
    static void GameFail(int32_t level, bool showAd, const std::string& gameName);
    static void showGameOverAd(const std::string& levelStatus, int32_t level);

    static void EventWithName(const std::string& name);
    static void EventWithNameAndstringValue(const std::string& name, const std::string& value);
    static void EventWithNameAndIntValue(const std::string& name, float value);
    static void EventWithNameAndJsonValue(const std::string& name, const Json& value);

    /// May reports be sent now.
    static bool checkSwitch();
    /// Appends the common parameters.
    static void getStaticParame(Json& data);
    /// Appends the launch parameters.
    static void getLuanchParame(Json& data);
    /// Asks the host tool to add device fields.
    static void getDeviceInfo(Json& data, CallBack callBack);
    /// Posts one request as the form field "data".
    static void connect(const std::string& url, const Json& data, std::optional<CallBack> callBack);

    // ---- The ad event queue ----

    static void EventAd(QmAdType adType, QmAdStatus adStatus);
    static void EventAdWithObj(QmAdType adType, QmAdStatus adStatus, const AdEventParameter& adEventParameter);
    static void startEventAdTask();
    static void processEventAdQueue();

    /// Puts every class-wide value back to its start (a fresh process).
    static void ResetForTests();
};

}  // namespace Vx
