// The analytics client against a local HTTP server standing in for the analytics service: the
// request objects, the log-in and its bad answers, the level-end ad decision and the ad event
// queue.

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "AdWorld.h"
#include "LocalHttpServer.h"
#include "ServicesWorld.h"

using nlohmann::ordered_json;
using Vx::AdEventParameter;
using Vx::QmAdStatus;
using Vx::QmAdType;
using Vx::VxGameAnalytics;
using Vx::VxUtils;

namespace {

// Tests compare this list as a whole with a request's keys, so the order counts as much as the
// names. A request's own fields come before these, and the log-in's "query" after them.
const std::vector<std::string> kCommonKeys = {"app_id", "sdk_version", "app_type", "country", "uuid", "uid", "is_aes"};
// A first_show_ad_time of 0 keeps the first-show rule from refusing ads. There is no "from" key
// here, which lets a test see whether a log-in answer replaced this configuration.
const ordered_json kTestConfig = {{"first_show_ad_time", 0}, {"k", 1}};

// An ordered_json iterates in insertion order, so comparing the result checks the order in which
// the fields were written. A plain nlohmann::json would give them sorted by name and hide a change
// of order.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Takes `a` by value, so a shared list such as kCommonKeys stays as it was when it is the first
// argument.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One request the service received: its path and its "data" object.
struct Received {
    std::string path;
    // Parsed with exceptions off: a body that is not JSON is stored as a discarded value instead
    // of throwing inside the server's handler.
    ordered_json data;
};

// The services on an "other" host against a local stand-in of the analytics service that records
// every request and answers each path with the text the test sets (the log-in: code 0, uid 123).
// holdAds keeps each ad batch unanswered until ReleaseAds().
class AnalyticsWorld {
public:
    // The launch's outcome goes into `launched` rather than being asserted, because a gtest ASSERT
    // returns from its function and cannot be used in a constructor. Each test checks it first.
    explicit AnalyticsWorld(std::string loginAnswer = R"({"code":0,"msg":"ok","data":{"uid":123}})", int loginStatus = 200,
                            std::optional<std::string> settings = std::nullopt) {
        // The maps are filled before the server starts, so no handler can run yet and no lock is
        // needed here.
        answers["/as/login/v2"] = std::move(loginAnswer);
        answers["/ae/glevel"] = answers["/ae/event"] = answers["/ae/ad"] = R"({"code":0,"msg":"ok"})";
        // The log-in path alone gets an entry; the handler answers the other paths with 200.
        statuses["/as/login/v2"] = loginStatus;
        for (const char* path : {"/as/login/v2", "/ae/glevel", "/ae/event", "/ae/ad"}) {
            // `path` is captured by value as a pointer to a string literal, so it stays valid
            // after the loop. `this` ties the handlers to this object's address.
            server.http.Post(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                // A unique_lock, since the wait below must give up the mutex while it sleeps;
                // otherwise a held ad batch would block At(), ReleaseAds() and the other handlers.
                std::unique_lock lock(m_Mutex);
                // Stored before any waiting, so a test can see through At() that a held batch has
                // arrived while its answer is still outstanding.
                m_Received.push_back({path, ordered_json::parse(req.get_param_value("data"), nullptr, false)});
                if (std::string(path) == "/ae/ad") m_Wake.wait(lock, [this] { return !holdAds; });
                // Status and text are read after the wait, under the same lock, so a held batch
                // gets the answer set at the time of its release.
                res.status = statuses.count(path) ? statuses[path] : 200;
                res.set_content(answers[path], "application/json");
            });
        }
        // The server must listen before the world is made: its definition takes the server's
        // address, and the launch below already logs in.
        server.Start();
        world.emplace(ServicesWorldDef{.config = ConfigWithTest(kTestConfig),
                                       .settings = settings,
                                       .host = Vx::VxHost::Other,
                                       .analyticsUrl = server.Url("/")});
        launched = world->LaunchAndWaitForInit();
    }
    ~AnalyticsWorld() {
        // A handler still waiting on a held batch would not return by itself, so it is released
        // before the server is stopped.
        ReleaseAds();
        // The services go first, so that they send nothing more to a server that is shutting down.
        world.reset();
        server.Stop();  // the handlers use the members below the server
    }

    /// Every request received at `path`, in order.
    std::vector<Received> At(const std::string& path) {
        // Returns copies made under the lock; the handlers may append to m_Received while the test
        // reads the result.
        std::lock_guard lock(m_Mutex);
        std::vector<Received> out;
        for (const Received& r : m_Received) {
            if (r.path == path) out.push_back(r);
        }
        return out;
    }
    /// Frames until `count` requests have reached `path` and their answers are back. Waits on the
    /// network step frames of a millisecond: game time stands all but still while the wall clock
    /// runs, so no timer of the services fires because an answer was slow.
    bool WaitFor(const std::string& path, size_t count) {
        // The count is a minimum, so a test that needs an exact number checks At() afterwards. Not
        // for a held batch: Settle() would wait for an answer that cannot come before
        // ReleaseAds().
        return world->StepUntil([&] { return At(path).size() >= count; }, kWaitingFrame) && Settle();
    }
    /// A few frames, then frames of a millisecond until the ad batch in flight has its answer.
    bool Settle() {
        // Thirty default frames are half a second of game time. They let answers to level and
        // event requests in, which the flag below does not cover, and they count towards the
        // services' timers.
        world->Step(30);
        return world->StepUntil([] { return !VxGameAnalytics::isProcessQueue; }, kWaitingFrame);
    }
    /// The frame time of waits on the network.
    static constexpr float kWaitingFrame = 0.001f;
    /// Runs `seconds` of game time in frames of 0.25 s.
    void Run(float seconds) {
        // 0.25 is exact in binary, so the sum does not drift: Run(10.f) is exactly 40 frames. A
        // length that is no multiple of 0.25 is rounded up to the next frame.
        for (float t = 0; t < seconds; t += 0.25f) {
            world->Step(1, 0.25f);
            // Game time runs far ahead of the wall clock here; the pause gives the server's
            // handlers and the transfers some real time in each frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Text and status change under one lock, so no request is answered with the new text and the
    // old status. A request already recorded keeps the answer it was given.
    void SetLoginAnswer(const std::string& text, int status) {
        std::lock_guard lock(m_Mutex);
        answers["/as/login/v2"] = text;
        statuses["/as/login/v2"] = status;
    }
    void SetAdAnswer(const std::string& text) {
        std::lock_guard lock(m_Mutex);
        answers["/ae/ad"] = text;
    }
    void HoldAds() {
        std::lock_guard lock(m_Mutex);
        holdAds = true;
    }
    // May be called when nothing is held, as the destructor does. The flag changes under the
    // mutex, so a handler about to wait cannot miss the wake-up.
    void ReleaseAds() {
        std::lock_guard lock(m_Mutex);
        holdAds = false;
        m_Wake.notify_all();
    }
    /// The records of one batch, from its "ad_data" text.
    static ordered_json Records(const Received& batch) {
        // The batch is JSON inside JSON: "ad_data" is a string that has to be parsed a second
        // time. Without that field the text "null" gives a JSON null, whose size is 0.
        return ordered_json::parse(batch.data.value("ad_data", std::string("null")), nullptr, false);
    }

    LocalHttpServer server;
    // Optional so that it can be made after the server has started and destroyed before the server
    // stops.
    std::optional<ServicesWorld> world;
    bool launched = false;

private:
    // m_Mutex guards the two maps, holdAds and m_Received: the handlers use them while the test's
    // thread changes or reads them.
    std::map<std::string, std::string> answers;
    std::map<std::string, int> statuses;
    bool holdAds = false;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<Received> m_Received;
};

TEST(Analytics, EveryRequestHoldsItsFieldsThenTheCommonParametersInOrder) {
    AnalyticsWorld service;
    ASSERT_TRUE(service.launched);
    VxGameAnalytics::GameStart(7, "");
    VxGameAnalytics::GameWin(7, false, "");
    VxGameAnalytics::GameFail(8, false, "");
    VxGameAnalytics::EventWithName("tap");
    VxGameAnalytics::EventWithNameAndstringValue("s", "v");
    // The value may have a fraction despite the method's name: 2.5 arrives as 2.5, with value type
    // 1.
    VxGameAnalytics::EventWithNameAndIntValue("n", 2.5f);
    VxGameAnalytics::EventWithNameAndJsonValue("j", ordered_json{{"a", 1}});
    // Both waits must succeed before the requests are indexed below: four events and three level
    // reports were sent above.
    ASSERT_TRUE(service.WaitFor("/ae/event", 4));
    ASSERT_TRUE(service.WaitFor("/ae/glevel", 3));

    std::vector<Received> login = service.At("/as/login/v2");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(Keys(login[0].data), kCommonKeys) << "no launch data is stored, so no query";
    EXPECT_EQ(login[0].data["app_id"], "qm_test");
    EXPECT_EQ(login[0].data["sdk_version"], "2.2.6");
    EXPECT_EQ(login[0].data["app_type"], 3);
    EXPECT_EQ(login[0].data["country"], "CN");
    EXPECT_EQ(login[0].data["uid"], -1) << "before the log-in";
    EXPECT_EQ(login[0].data["is_aes"], false);

    std::vector<Received> levels = service.At("/ae/glevel");
    ASSERT_EQ(levels.size(), 3u);
    // Arrival order is not fixed, but the three statuses differ, so sorting by status puts start,
    // win and fail in the order of `expected`.
    std::sort(levels.begin(), levels.end(),
              [](const Received& a, const Received& b) { return a.data["status"] < b.data["status"]; });
    const std::vector<std::string> levelKeys = Concat({"level_id", "status", "time"}, kCommonKeys);
    // Pairs of level_id and status: GameStart(7) gives 1, GameWin(7) gives 2 and GameFail(8) gives
    // 3.
    const int expected[3][2] = {{7, 1}, {7, 2}, {8, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Keys(levels[i].data), levelKeys);
        EXPECT_EQ(levels[i].data["level_id"], expected[i][0]);
        EXPECT_EQ(levels[i].data["status"], expected[i][1]);
        EXPECT_EQ(levels[i].data["time"], 0);
        EXPECT_EQ(levels[i].data["uid"], 123) << "the log-in's uid";
    }

    // Requests sent in one frame may arrive in any order.
    std::map<std::string, ordered_json> events;
    // Keyed by event name, so a repeated or missing name would collapse entries and show in the
    // size check that follows.
    for (const Received& r : service.At("/ae/event")) events[r.data.value("event_key", "")] = r.data;
    ASSERT_EQ(events.size(), 4u);
    // An event without a value leaves "event_value" out altogether and marks that with value type
    // 0.
    EXPECT_EQ(Keys(events["tap"]), Concat({"event_key", "event_type", "event_value_type"}, kCommonKeys));
    const std::vector<std::string> valueKeys =
        Concat({"event_key", "event_type", "event_value", "event_value_type"}, kCommonKeys);
    for (const char* key : {"s", "n", "j"}) EXPECT_EQ(Keys(events[key]), valueKeys) << key;
    EXPECT_EQ(events["tap"]["event_type"], 2);
    EXPECT_EQ(events["tap"]["event_value_type"], 0);
    EXPECT_EQ(events["s"]["event_value"], "v");
    EXPECT_EQ(events["s"]["event_value_type"], 2);
    EXPECT_EQ(events["n"]["event_value"], 2.5);
    EXPECT_EQ(events["n"]["event_value_type"], 1);
    EXPECT_EQ(events["j"]["event_value"], R"({"a":1})") << "the JSON travels as text";
    EXPECT_EQ(events["j"]["event_value_type"], 3);
    EXPECT_TRUE(service.world->trace.Logged("上报带JSON对象参数自定义事件:#name=j #value=[JSON object]"));
    EXPECT_TRUE(service.world->trace.Logged("上报带数字参数自定义事件:#name=n #value=2.5"));

    // Without a stored uuid every request makes its own.
    std::set<std::string> uuids;
    for (const char* path : {"/as/login/v2", "/ae/glevel", "/ae/event"}) {
        for (const Received& r : service.At(path)) {
            std::string uuid = r.data.value("uuid", "");
            EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{32}"))) << uuid;
            uuids.insert(uuid);
        }
    }
    // One log-in, three level reports and four events make eight requests; a uuid used twice would
    // make the set smaller.
    EXPECT_EQ(uuids.size(), 8u);
}

// Calls the two functions that fill the log-in's data directly, without a server or a launch, on
// values put into storage first.
TEST(Analytics, AStoredUuidAndTheLaunchQueryGoIntoTheLogIn) {
    ServicesWorld first({.host = Vx::VxHost::Other});
    Vx::VXLocalStorage::setStringItem(Vx::VxConstant::ST_KEY_UUID, "0123456789abcdef0123456789abcdef");
    Vx::VXLocalStorage::setStringItem(Vx::VxConstant::ST_LUANCH_DATA, R"({"ua":"u1","other":5,"clickid":"c9"})");
    // The order of the two calls fixes the order of the keys: the common parameters first, then
    // "query".
    ordered_json data = ordered_json::object();
    VxGameAnalytics::getStaticParame(data);
    VxGameAnalytics::getLuanchParame(data);
    EXPECT_EQ(Keys(data), Concat(kCommonKeys, {"query"}));
    EXPECT_EQ(data["uuid"], "0123456789abcdef0123456789abcdef");
    // "other" is left out, while "ua" and "clickid" keep their stored order; comparing the dumped
    // text checks both.
    EXPECT_EQ(data["query"].dump(), R"({"ua":"u1","clickid":"c9"})");
    EXPECT_TRUE(first.trace.Logged(R"(登录获取启动参数:{"ua":"u1","clickid":"c9"})"));

    // Stored text that does not parse leaves the object without "query" and logs one line instead
    // of failing the log-in's data.
    Vx::VXLocalStorage::setStringItem(Vx::VxConstant::ST_LUANCH_DATA, "not json");
    ordered_json bad = ordered_json::object();
    VxGameAnalytics::getLuanchParame(bad);
    EXPECT_FALSE(bad.contains("query"));
    EXPECT_TRUE(first.trace.Logged("登录获取启动参数query失败"));
}

// What a log-in answer leaves behind: the stored uid, the configuration, the on-screen console
// switch and the flush task.
struct LoginCase {
    const char* name;
    // The answer's body, sent with the HTTP status below it.
    std::string answer;
    int status;
    bool applied;
    // -1 stands for no stored uid: it is the default the test passes when it reads the key.
    int64_t uid;
    // A log line expected word for word, or nullptr. With status 200 and an answer that was not
    // applied, nullptr makes the test count the warnings by their wording instead.
    const char* line;
};

TEST(Analytics, TheLogInAppliesAGoodAnswerWholeAndChangesNothingForAnyOther) {
    // A fragment to splice into an answer. Two of its values show whether it was applied: "from"
    // becomes "service" and the console switch turns on.
    const std::string appData = R"("app_data":{"is_show_log_view":true,"first_show_ad_time":0,"from":"service"})";
    // An integer may come as a number or as decimal text, but 0.5 is not cut down to 0. A bad uid
    // or missing data also blocks a well-formed app_data, so an answer applies whole or not at
    // all.
    const LoginCase cases[] = {
        {"code and uid as numbers", R"({"code":0,"data":{"uid":123},)" + appData + "}", 200, true, 123, " #uid=123"},
        {"code and uid as decimal text", R"({"code":"0","data":{"uid":"77"},)" + appData + "}", 200, true, 77, " #uid=77"},
        {"not JSON", "<html>", 200, false, -1, "登录返回不是JSON对象，不更新uid和配置 #result=<html>"},
        {"no code", R"({"msg":"ok","data":{"uid":5}})", 200, false, -1, nullptr},
        {"code not an integer", R"({"code":0.5,"data":{"uid":5}})", 200, false, -1, nullptr},
        {"code as other text", R"({"code":"zero","data":{"uid":5}})", 200, false, -1, nullptr},
        {"non-numeric uid", R"({"code":0,"data":{"uid":"abc"},)" + appData + "}", 200, false, -1, nullptr},
        {"no data", R"({"code":0,)" + appData + "}", 200, false, -1, nullptr},
        {"app_data not an object", R"({"code":0,"data":{"uid":5},"app_data":[1]})", 200, false, -1, nullptr},
        {"non-zero code", R"({"code":1,"data":{"uid":5},)" + appData + "}", 200, false, -1,
         "登录返回错误码，不更新uid和配置 #code=1"},
        {"transport failure", R"({"code":0,"data":{"uid":5}})", 500, false, -1, "登录失败!"},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case: the uid of 77 stored by one case must not be there when the
        // next expects -1.
        AnalyticsWorld service(c.answer, c.status);
        ASSERT_TRUE(service.launched) << "the log-in's end raises the server-init event whatever the answer";
        const ServicesTrace& trace = service.world->trace;
        EXPECT_EQ(Vx::VXLocalStorage::getLongItem(Vx::VxConstant::ST_KEY_UID, -1), c.uid);
        EXPECT_EQ(VxUtils::getConfigStrValue("from", "local"), c.applied ? "service" : "local");
        EXPECT_EQ(VxUtils::is_show_log_view, c.applied);
        // A probe for the flush task: the ten seconds that follow are enough for one flush, so
        // this record reaches the server exactly when the task was started.
        VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::CLICK);
        service.Run(10.f);
        service.Settle();
        EXPECT_EQ(service.At("/ae/ad").size(), c.applied ? 1u : 0u) << "the flush task starts only after a good answer";
        // "<html>" with status 200 counts as a success here although nothing of it is applied;
        // only the 500 does not.
        EXPECT_EQ(trace.Logged("测试模式拉取配置成功"), c.status == 200) << "the callback has the transport outcome";
        // Asking for the panel leaves one of two traces, this warning or a line with the prefix
        // searched for below, and either one will do.
        bool panelAskedFor = trace.Logged("warn:用户协议挂件组件不显示！");  // the configuration decides whether it shows
        for (const std::string& m : trace.VxMessages()) panelAskedFor |= m.rfind("[showPrivacyPanel] #privacyIsOk=", 0) == 0;
        EXPECT_TRUE(panelAskedFor) << "the log-in's end asks for the privacy panel";
        if (c.line) {
            EXPECT_TRUE(trace.Logged(c.line)) << c.line;
        }
        // Leaves the cases whose answer arrived but was refused for its form. The others name
        // their own line.
        if (!c.applied && c.status == 200 && !c.line) {
            // Counts by the start of the message and a phrase within it, since the part between
            // them differs with the fault found.
            auto warnings = [&] {
                size_t n = 0;
                for (const TraceEvent& e : trace.Named("vx.log")) {
                    std::string m = e.value("message", "");
                    n += m.rfind("登录返回", 0) == 0 && m.find("不更新uid和配置") != std::string::npos;
                }
                return n;
            };
            // Such an answer is retried: frames of a millisecond let the latest attempt's answer in.
            const size_t attempts = service.At("/as/login/v2").size();
            service.world->StepUntil([&] { return warnings() >= attempts; }, 0.001f);
            EXPECT_EQ(warnings(), attempts) << "one line names what was wrong in each attempt's answer";
        }
    }
}

// The delay is 5 s times two for each failure after the first, capped at 60: the fourth gives 40,
// and the fifth would give 80 but gives 60. A million failures checks that the doubling does not
// overflow.
TEST(Analytics, TheLogInRetryDelayDoublesFromFiveSecondsUpToAMinute) {
    const std::pair<int, float> cases[] = {{1, 5.f}, {2, 10.f}, {3, 20.f}, {4, 40.f}, {5, 60.f}, {6, 60.f}, {1000000, 60.f}};
    for (const auto& [failures, delay] : cases) EXPECT_EQ(VxGameAnalytics::LoginRetryDelay(failures), delay) << failures;
}

// The log-in meets an HTTP error, then an answer that does not read, then a good answer: each
// failure is retried after its delay, the first attempt's end alone reaches the callback and the
// privacy panel, and the good answer starts the flush task once.
TEST(Analytics, ALogInThatFailsOnTheNetworkIsRetriedUntilOneReadsAndFollowedOnce) {
    const std::string good = R"({"code":0,"data":{"uid":123},"app_data":{"first_show_ad_time":0,"from":"service"}})";
    // The body is good from the start and only the status is 500, so the first failure comes from
    // the HTTP status alone.
    AnalyticsWorld service(good, 500);
    ASSERT_TRUE(service.launched) << "the first attempt's end raises the server-init event";
    const ServicesTrace& trace = service.world->trace;
    auto logins = [&] { return service.At("/as/login/v2").size(); };
    // Queued before any log-in has succeeded. It has to survive three failures and then leave
    // exactly once.
    VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::CLICK);

    // Frames of a millisecond of game time until the answer to the latest attempt is in.
    auto awaitFailures = [&](int n) {
        // loginFailures grows by one with each failed attempt and returns to 0 with a good answer,
        // so waiting for 0 below means waiting for success.
        return service.world->StepUntil([n] { return VxGameAnalytics::loginFailures == n; }, 0.001f);
    };

    // Attempts posted by a retry's timer: one line each, written as the request leaves. The
    // service sees it a little later, after the transfer has moved on in some frames.
    auto retries = [&] {
        int n = 0;
        // Matches the line's beginning, which keeps the "retry in N seconds" lines out, as those
        // start differently.
        for (const std::string& m : trace.VxMessages()) n += m.rfind("登录重试", 0) == 0;
        return n;
    };
    auto awaitLogins = [&](size_t n) { return service.world->StepUntil([&] { return logins() == n; }, 0.001f); };

    // From a failure's frame, game time in frames of a quarter second to a quarter second before its
    // delay ends, then in frames of a millisecond until the retry goes: a retried attempt's
    // answer, which comes in wall-clock time, then always lands in frames of a millisecond, so
    // the next delay starts within milliseconds of game time of the answer, however long it took.
    auto now = [&] { return service.world->engine->Time().RealTime(); };
    // For a delay of 5 s this runs 19 frames of 0.25 s, up to 4.75 s, and then steps by
    // milliseconds. The ASSERT inside leaves this lambda and not the test, so the steps after a
    // failed call still run.
    auto awaitRetry = [&](int n, float delay, double failedAt) {
        service.Run(delay - 0.25f);
        EXPECT_EQ(retries(), n - 1) << "retry " << n << " before its delay";
        ASSERT_TRUE(service.world->StepUntil([&] { return retries() == n; }, 0.001f)) << "retry " << n;
        EXPECT_NEAR(now() - failedAt, delay, 0.05) << "retry " << n;
    };

    ASSERT_TRUE(awaitFailures(1));
    // now() is evaluated before the call begins, so it is the time of the frame in which the
    // failure was noticed.
    awaitRetry(1, 5.f, now());  // the first delay is 5 s
    // The handler records a request and picks its answer under one lock, so once the second log-in
    // is visible it has its 500. The text set next is therefore for the third attempt, and the
    // same holds one step later.
    ASSERT_TRUE(awaitLogins(2));
    service.SetLoginAnswer("<html>", 200);
    ASSERT_TRUE(awaitFailures(2));
    awaitRetry(2, 10.f, now());  // the second delay is 10 s
    ASSERT_TRUE(awaitLogins(3));
    service.SetLoginAnswer(good, 200);
    ASSERT_TRUE(awaitFailures(3)) << "an answer that does not read is retried";
    awaitRetry(3, 20.f, now());  // the third delay is 20 s
    ASSERT_TRUE(awaitLogins(4));
    // The fourth attempt got the good answer, which sets the failure count back to 0.
    ASSERT_TRUE(awaitFailures(0));
    service.Settle();
    EXPECT_EQ(Vx::VXLocalStorage::getLongItem(Vx::VxConstant::ST_KEY_UID, -1), 123);
    EXPECT_EQ(VxUtils::getConfigStrValue("from", "local"), "service");
    for (const char* line :
         {"登录失败，5 秒后重试 #failures=1", "登录失败，10 秒后重试 #failures=2", "登录失败，20 秒后重试 #failures=3"})
        EXPECT_TRUE(trace.Logged(line)) << line;

    // After three failures the next delay would be 40 s, so 60 s would show a retry that was still
    // scheduled. They also give the flush task several chances to send the record twice.
    service.Run(60.f);
    service.Settle();
    EXPECT_EQ(logins(), 4u) << "no attempt after the one that read";
    ASSERT_EQ(service.At("/ae/ad").size(), 1u) << "the record queued before the log-in leaves once";
    EXPECT_EQ(AnalyticsWorld::Records(service.At("/ae/ad")[0]).size(), 1u);
    EXPECT_TRUE(VxGameAnalytics::eventAdList.empty());
    // Counted over the whole run, since each of these must happen a set number of times and not
    // merely appear.
    int failedEnds = 0, goodEnds = 0, panels = 0;
    for (const TraceEvent& e : trace.Named("vx.log")) {
        std::string m = e.value("message", "");
        failedEnds += m == "测试模式拉取配置失败";
        goodEnds += m == "测试模式拉取配置成功";
    }
    for (const std::string& m : trace.VxMessages())
        panels += m.rfind("[showPrivacyPanel] #privacyIsOk=", 0) == 0 || m == "warn:用户协议挂件组件不显示！";
    EXPECT_EQ(failedEnds, 1) << "the callback has the first attempt's outcome only";
    EXPECT_EQ(goodEnds, 0);
    EXPECT_EQ(panels, 1) << "the privacy panel is asked for once";
}

// One level end: the "test" configuration, the status and level given to showGameOverAd, and the
// ad it should lead to.
struct EndAdCase {
    ordered_json config;
    const char* status;
    int level;
    const char* expected;  // the ad kind asked for, or "none"
};

TEST(Analytics, TheLevelEndAdDecision) {
    using J = ordered_json;
    // A video needs an interval above 0, a level that is a multiple of it and a fitting status.
    // With interval 3, level 3 gives a video and level 4 an interstitial; level 0 counts as a
    // multiple of 2. "success" fits "complete", a missing show type fits both statuses and an
    // unknown one fits neither.
    const EndAdCase cases[] = {
        {J::object(), "complete", 3, "interstitial"},
        {{{"auto_video_interval", 3}}, "complete", 3, "reward_video"},
        {{{"auto_video_interval", 3}}, "complete", 4, "interstitial"},
        {{{"auto_video_interval", 3}}, "fail", 9, "reward_video"},
        {{{"auto_video_interval", 3}, {"auto_video_show_type", "fail"}}, "complete", 3, "interstitial"},
        {{{"auto_video_interval", 3}, {"auto_video_show_type", "fail"}}, "fail", 6, "reward_video"},
        {{{"auto_video_interval", 2}, {"auto_video_show_type", "success"}}, "complete", 0, "reward_video"},
        {{{"auto_video_interval", 2}, {"auto_video_show_type", "success"}}, "fail", 2, "interstitial"},
        {{{"auto_video_interval", 2}, {"auto_video_show_type", "sometimes"}}, "complete", 2, "interstitial"},
        {{{"auto_video_interval", 0}}, "complete", 0, "interstitial"},
        {{{"auto_video_interval", 1}, {"auto_video_type", "full_video"}}, "complete", 5, "interstitial_video"},
        {{{"showGameOverAd", false}, {"auto_video_interval", 1}}, "complete", 1, "none"},
    };
    const std::map<std::string, std::string> lines = {{"reward_video", "结算显示激励视频广告！"},
                                                      {"interstitial_video", "结算显示插屏视频广告！"},
                                                      {"interstitial", "结算显示插屏广告！"}};
    for (const EndAdCase& c : cases) {
        SCOPED_TRACE(c.config.dump() + " " + c.status + " level " + std::to_string(c.level));
        // A new world for each case, so the trace holds the requests of this decision alone.
        AdWorld ads(c.config);
        VxGameAnalytics::showGameOverAd(c.status, c.level);
        std::vector<TraceEvent> requests = ads.world.trace.Named("ad.request");
        // Handled before the lookup in `lines`, which has no entry for "none" and would throw.
        if (std::string(c.expected) == "none") {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]["kind"], c.expected);
        if (std::string(c.expected) == "interstitial") {
            EXPECT_EQ(requests[0]["location"], 6) << "the level-end location";
        }
        EXPECT_TRUE(ads.world.trace.Logged(lines.at(c.expected)));
    }
}

// Level 5 with an interval of 5 makes the level-end ad a rewarded video. The stored win count goes
// from 2 to 3, though no report leaves in the editor.
TEST(Analytics, InTheEditorAWinCountsAndShowsTheLevelEndAdButSendsNothing) {
    AdWorld ads(ordered_json{{"auto_video_interval", 5}});
    Vx::VXLocalStorage::setIntItem("levelComplateCount", 2);
    VxGameAnalytics::GameWin(5, true, "");
    EXPECT_EQ(Vx::VXLocalStorage::getIntItem("levelComplateCount", 0), 3);
    EXPECT_EQ(ads.world.trace.Named("ad.request").at(0)["kind"], "reward_video");
    EXPECT_TRUE(ads.world.trace.Logged("GameWin #level=5"));
    EXPECT_TRUE(ads.world.trace.Logged("测试模式下，不进行服务器上报！"));
    VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::CLICK);
    // In the editor the record is not even queued, so nothing is left over to be sent later.
    EXPECT_TRUE(VxGameAnalytics::eventAdList.empty());
    // A few frames give a request the chance to leave before the trace is checked for none.
    ads.world.Step(10);
    EXPECT_TRUE(ads.world.trace.Named("http.request").empty());
}

TEST(AdEventQueue, RecordsAndTheirDetailsTurnIntoJsonInOrder) {
    // Without an adEventParameter both "ad_id" and "ad_info" are left out.
    Vx::EventAdInfo bare{.adType = QmAdType::REWARD_VIDEO, .adStatus = QmAdStatus::REWARD_SUCCESS, .time = 42};
    EXPECT_EQ(bare.toJsonData().dump(), R"({"ad_type":3,"ad_status":6,"time":42})");
    Vx::EventAdInfo plain{
        .adType = QmAdType::BANNER, .adStatus = QmAdStatus::SHOW_SUCCESS, .adEventParameter = AdEventParameter("u1"), .time = 7};
    EXPECT_EQ(plain.toJsonData().dump(), R"({"ad_type":1,"ad_status":3,"ad_id":"u1","ad_info":{"adId":"u1"},"time":7})")
        << "code -999 and empty texts stay out";
    // Code 3 and the two texts are written because they differ from the defaults. "adId" stays in
    // ad_info even when it is empty.
    Vx::EventAdInfo full{.adType = QmAdType::INTERSTITIAL,
                         .adStatus = QmAdStatus::SHOW_FAIL,
                         .adEventParameter = AdEventParameter("", 3, "no fill", "t"),
                         .time = 8};
    EXPECT_EQ(full.toJsonData().dump(),
              R"({"ad_type":2,"ad_status":4,"ad_info":{"adId":"","code":3,"msg":"no fill","tag":"t"},"time":8})")
        << "an empty ad id leaves out ad_id, not ad_info";
}

// Three batches: three records refused with code 1, the same three and a new one answered with
// text that is not JSON, then all four accepted.
TEST(AdEventQueue, ACodeZeroRemovesTheBatchAnythingElseSendsItAgainWithTheNewerRecords) {
    AnalyticsWorld service;
    ASSERT_TRUE(service.launched);
    service.SetAdAnswer(R"({"code":1})");
    for (int i = 0; i < 3; ++i)
        VxGameAnalytics::EventAdWithObj(QmAdType::BANNER, QmAdStatus::CLICK, AdEventParameter("u" + std::to_string(i)));
    service.Run(10.f);
    // WaitFor also waits for the answer, so the queue's size is read after the batch has been
    // dealt with.
    ASSERT_TRUE(service.WaitFor("/ae/ad", 1));
    EXPECT_EQ(VxGameAnalytics::eventAdList.size(), 3u) << "code 1 keeps the batch";
    EXPECT_TRUE(service.world->trace.Logged("上报广告事件队列失败！"));

    service.SetAdAnswer("not json");
    VxGameAnalytics::EventAd(QmAdType::REWARD_VIDEO, QmAdStatus::REWARD_FAIL);
    service.Run(10.f);
    ASSERT_TRUE(service.WaitFor("/ae/ad", 2));
    EXPECT_EQ(VxGameAnalytics::eventAdList.size(), 4u) << "an answer that is not JSON keeps it too";

    // A code of "0" as text counts as success, as it does in the log-in's answer.
    service.SetAdAnswer(R"({"code":"0"})");
    service.Run(10.f);
    ASSERT_TRUE(service.WaitFor("/ae/ad", 3));
    EXPECT_TRUE(VxGameAnalytics::eventAdList.empty());
    EXPECT_TRUE(service.world->trace.Logged("上报广告事件队列成功!"));
    // Twice the time in which each batch above went out, so a flush of the empty queue would show
    // up as a fourth request.
    service.Run(20.f);
    service.Settle();
    std::vector<Received> batches = service.At("/ae/ad");
    ASSERT_EQ(batches.size(), 3u) << "an empty queue sends nothing";
    EXPECT_EQ(Keys(batches[0].data), Concat(kCommonKeys, {"ad_data"}));
    EXPECT_TRUE(batches[0].data["ad_data"].is_string()) << "the array travels as text";
    ordered_json first = AnalyticsWorld::Records(batches[0]), last = AnalyticsWorld::Records(batches[2]);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(last.size(), 4u);
    // Whole records are compared, time included, so sending a batch again must not stamp its
    // records anew.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(last[i], first[i]) << "the same records, oldest first";
    EXPECT_EQ(first[0]["ad_id"], "u0");
    EXPECT_EQ(last[3]["ad_type"], 3);
    EXPECT_EQ(last[3]["ad_status"], 7);
}

TEST(AdEventQueue, ARecordQueuedWhileABatchIsAwayStaysForTheNextOne) {
    AnalyticsWorld service;
    ASSERT_TRUE(service.launched);
    // Set before the flush is due, so the first batch is already held when it arrives.
    service.HoldAds();
    VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::SHOW_SUCCESS);
    VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::CLICK);
    service.Run(10.f);
    // Not WaitFor, whose Settle() would wait for the answer being held back. The request is
    // visible because the handler records it before it waits.
    ASSERT_TRUE(service.world->StepUntil([&] { return service.At("/ae/ad").size() == 1; }, AnalyticsWorld::kWaitingFrame));
    EXPECT_TRUE(VxGameAnalytics::isProcessQueue);
    VxGameAnalytics::EventAd(QmAdType::INTERSTITIAL, QmAdStatus::SHOW_SUCCESS);
    // Long enough for another flush, which must find the first batch still away and send nothing.
    service.Run(10.f);
    EXPECT_EQ(service.At("/ae/ad").size(), 1u) << "one batch in flight at a time";
    service.ReleaseAds();
    ASSERT_TRUE(service.Settle());
    // The answer removes the two records that were sent and not the whole queue, so the
    // interstitial queued meanwhile remains.
    ASSERT_EQ(VxGameAnalytics::eventAdList.size(), 1u);
    EXPECT_EQ(VxGameAnalytics::eventAdList[0].adType, QmAdType::INTERSTITIAL);
    service.Run(10.f);
    ASSERT_TRUE(service.WaitFor("/ae/ad", 2));
    EXPECT_EQ(AnalyticsWorld::Records(service.At("/ae/ad")[1]).size(), 1u);
    EXPECT_TRUE(VxGameAnalytics::eventAdList.empty());
}

// The answer's code of 1 ends the launch normally but starts no flush task. After 25 s the record
// is still queued, not lost.
TEST(AdEventQueue, WithoutASuccessfulLogInNothingIsSent) {
    AnalyticsWorld service(R"({"code":1})");
    ASSERT_TRUE(service.launched);
    VxGameAnalytics::EventAd(QmAdType::BANNER, QmAdStatus::SHOW_SUCCESS);
    service.Run(25.f);
    service.Settle();
    EXPECT_TRUE(service.At("/ae/ad").empty());
    EXPECT_EQ(VxGameAnalytics::eventAdList.size(), 1u);
}

TEST(AdEventQueue, AFullQueueDropsTheOldestAndSaysSoOnTheFirstDropAndEveryThousandth) {
    // The stored settings limit the queue to 3 records.
    AnalyticsWorld service(R"({"code":0,"data":{"uid":1}})", 200, R"({"ad_event_queue_cap":3})");
    ASSERT_TRUE(service.launched);
    // Records "0" to "1004" go into a queue of 3, so 1002 are dropped and "1002", "1003" and
    // "1004" stay. Of those drops only the 1st and the 1000th write a line.
    for (int i = 0; i < 1005; ++i)
        VxGameAnalytics::EventAdWithObj(QmAdType::BANNER, QmAdStatus::CLICK, AdEventParameter(std::to_string(i)));
    ASSERT_EQ(VxGameAnalytics::eventAdList.size(), 3u);
    EXPECT_EQ(VxGameAnalytics::eventAdList[0].adEventParameter->adId, "1002");
    std::vector<std::string> drops;
    for (const TraceEvent& e : service.world->trace.Named("vx.log")) {
        std::string m = e.value("message", "");
        if (m.find("广告事件队列已满") != std::string::npos) {
            EXPECT_EQ(e["type"], "Warn");
            drops.push_back(m);
        }
    }
    EXPECT_EQ(drops, (std::vector<std::string>{"广告事件队列已满（上限 3 条），丢弃最早的记录 #dropped=1",
                                               "广告事件队列已满（上限 3 条），丢弃最早的记录 #dropped=1000"}));

    // Records dropped while their batch is away are not counted again when it succeeds.
    service.HoldAds();
    // The batch away holds "1002" to "1004". The two new records then push out "1002" and "1003",
    // so one sent record is left in the queue when the answer comes. Removing three records for
    // the batch of three would lose "new1" and "new2" as well.
    service.Run(10.f);
    ASSERT_TRUE(service.world->StepUntil([&] { return service.At("/ae/ad").size() == 1; }, AnalyticsWorld::kWaitingFrame));
    VxGameAnalytics::EventAdWithObj(QmAdType::BANNER, QmAdStatus::CLICK, AdEventParameter("new1"));
    VxGameAnalytics::EventAdWithObj(QmAdType::BANNER, QmAdStatus::CLICK, AdEventParameter("new2"));
    service.ReleaseAds();
    ASSERT_TRUE(service.Settle());
    ASSERT_EQ(VxGameAnalytics::eventAdList.size(), 2u);
    EXPECT_EQ(VxGameAnalytics::eventAdList[0].adEventParameter->adId, "new1");
    EXPECT_EQ(VxGameAnalytics::eventAdList[1].adEventParameter->adId, "new2");
}

TEST(AdEventQueue, OnAnOtherHostTheAdDecisionsFeedTheQueue) {
    AnalyticsWorld service;
    ASSERT_TRUE(service.launched);
    // Starts from an empty queue, so that the records below come from the three calls that follow.
    VxGameAnalytics::eventAdList.clear();
    VxUtils::adManager->showBannerAd(3);
    // A rewarded video shown without a callback still gives two records, the show and then the
    // reward.
    VxUtils::adManager->showReardVideoAd(std::nullopt);
    // Replaces the configuration in place: with 100000 the first-show rule refuses the
    // interstitial, which is recorded as a failed show with the rule's name as its "msg".
    VxUtils::configJsonData = ordered_json{{"first_show_ad_time", 100000}};
    VxUtils::adManager->showIntersititialAd(6);
    std::vector<std::string> records;
    // Each record becomes its ad_info, then type/status; the time is left out because it is not
    // fixed. No frame runs after the calls, so no flush can take records away first.
    for (const Vx::EventAdInfo& e : VxGameAnalytics::eventAdList)
        records.push_back(e.toJsonData()["ad_info"].dump() + " " + std::to_string(int(e.adType)) + "/" +
                          std::to_string(int(e.adStatus)));
    EXPECT_EQ(records, (std::vector<std::string>{
                           R"({"adId":"banner","tag":"location=3"} 1/3)",
                           R"({"adId":"reward_video"} 3/3)",
                           R"({"adId":"reward_video"} 3/6)",
                           R"({"adId":"interstitial","msg":"first-show","tag":"location=6"} 2/4)",
                       }));
}

}  // namespace
