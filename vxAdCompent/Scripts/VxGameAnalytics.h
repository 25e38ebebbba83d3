#pragma once
// The analytics client: a log-in at start, the start and end of every level, custom named
// events and queued ad events, reported to the analytics service over HTTP on editor/other
// hosts or to the host application through the host bridge on Android; in the editor nothing is
// sent. It also makes the level-end ad decision. Every operation is static and runs on the main
// thread; requests complete in later frames.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "vxAdCompent/Scripts/Entity/AdEventParameter.h"
#include "vxAdCompent/Scripts/Entity/EventAdInfo.h"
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

class VxGameAnalytics {
public:
    using Json = nlohmann::ordered_json;
    /// Outcome of a request: (ok, response body or error text).
    using CallBack = std::function<void(bool ok, const std::string& result)>;

    /// The service's base URL (VxSettings::analyticsUrl, ending with "/") and its endpoints.
    static std::string MAIN_URL();
    static std::string LOGIN_URL();
    static std::string EVENT_URL();
    static std::string EVENT_LEVEL_URL();
    static std::string EVENT_AD_URL();

    /// The log-in (editor: success at once, no request). A code-0 answer is applied whole or not
    /// at all: it must be a JSON object with an integer "code" (a number or decimal text), a
    /// numeric data.uid and, when present, an object "app_data"; any other answer is logged and
    /// changes neither the stored uid nor the configuration. The first attempt's end gives the
    /// callback the transport outcome and asks for the privacy panel. An attempt that fails on
    /// the network (no answer, an HTTP error, an answer that does not read) is posted again after
    /// LoginRetryDelay on the timers, with one log line naming the delay, until one reads; the
    /// callback and the panel are not repeated. A non-zero code is the service's own refusal and
    /// is not retried.
    static void login(CallBack callBackFunc);
    /// One log-in attempt's answer as it arrives (`ok`: the transport worked), for the request
    /// `request`: applied as login() says; a network failure posts `request` again later. The
    /// first attempt (`first`) then gives `callBackFunc` the outcome and asks for the privacy panel.
    static void OnLoginDone(bool ok, const std::string& text, const Json& request, bool first, const CallBack& callBackFunc);
    /// Seconds before the next log-in after `failures` failed attempts in a row (1 or more):
    /// 5, 10, 20, 40, then 60 from the fifth on.
    static float LoginRetryDelay(int failures);
    /// Log-in attempts that failed on the network in a row; 0 once one reads.
    static inline int loginFailures = 0;
    /// Level start: the host call "eventLevel" on Android, a post to "ae/glevel" elsewhere when
    /// checkSwitch allows.
    static void GameStart(int32_t level, const std::string& gameName);
    /// Level complete: adds 1 to "levelComplateCount" in every mode, then the level-end ad
    /// decision when `showAd`, then the report as GameStart.
    static void GameWin(int32_t level, bool showAd, const std::string& gameName);
    /// Level failed: GameWin without the count.
    static void GameFail(int32_t level, bool showAd, const std::string& gameName);
    /// The level-end ad: a video at the levels "auto_video_interval" divides (for the statuses
    /// "auto_video_show_type" allows), else an interstitial at the level-end location.
    static void showGameOverAd(const std::string& levelStatus, int32_t level);

    /// Custom events, plain or with a string, number or JSON value (sent as its text).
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
    //
    // Records wait in eventAdList, oldest first; every 10 s of game time after a successful
    // log-in the whole queue leaves as one batch, and only a code-0 answer removes it. At most
    // VxSettings::adEventQueueCap() records are kept: a record queued into a full queue drops the
    // oldest (logged on the first drop and every 1000th after).

    /// The queued records, oldest first.
    static inline std::deque<EventAdInfo> eventAdList;
    /// True while a batch is in flight.
    static inline bool isProcessQueue = false;
    /// How many records at the front of eventAdList belong to the batch in flight.
    static inline size_t inFlightCount = 0;
    /// Records dropped by the cap since the start.
    static inline int64_t droppedCount = 0;

    /// Queues a record stamped now, when checkSwitch allows; otherwise it is dropped.
    static void EventAd(QmAdType adType, QmAdStatus adStatus);
    static void EventAdWithObj(QmAdType adType, QmAdStatus adStatus, const AdEventParameter& adEventParameter);
    /// Registers the 10-second flush with the timers (endless).
    static void startEventAdTask();
    /// Sends the whole queue as one batch unless one is in flight or the queue is empty.
    static void processEventAdQueue();
    /// The answer to the batch in flight of `sent` records: a code-0 answer removes the batch's
    /// records still at the front; any other answer, or a failed transport, keeps them for the
    /// next batch. Either way no batch is in flight afterwards.
    static void OnBatchDone(bool ok, const std::string& result, size_t sent);
    /// Appends `record`, dropping the oldest while the queue is at its cap; traced as
    /// "analytics.ad_event" (record).
    static void Queue(EventAdInfo record);

    /// Puts every class-wide value back to its start (a fresh process).
    static void ResetForTests();
};

}  // namespace Vx
