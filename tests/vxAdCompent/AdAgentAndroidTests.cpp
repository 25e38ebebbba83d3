// The Android ad agent against a real JVM running the Java stand-in of the host: the host calls
// with the request record's JSON, the banner refresh's "isTimeRefresh", the rewarded video's
// result as a host message some frames later (success and failure), and failing host calls.

#include <algorithm>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Host/HostMessageQueue.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentNativeAndroid.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "JavaStandIn.h"
#include "ServicesWorld.h"

using nlohmann::json;
using Vx::VxUtils;

namespace {

/// The services launched on Android against the stand-in, whose "getLocalConfig" answers the
/// Android record and `test`; host messages are delivered in the frames.
class AndroidAds {
public:
    explicit AndroidAds(json test) : world({.host = Vx::VxHost::Android}) {
        test["app_id"] = "android_test";
        test["version"] = "1.0.0";
        test["channel"] = "test";
        WriteFileBytes(configFile.File("local_config.json"), test.dump());
        standIn.Reset();
        standIn.SetProperty("zolvex.host.config", configFile.File("local_config.json"));
        Vx::AndroidJavaClassHelper::SetInstance(nullptr);
        Vx::VxHostMessages::Install(*world.engine);
        world.Launch();
        standIn.Reset();  // forget getLocalConfig
    }

    // Needs a finished launch, since the pointer is followed without a check.
    Vx::VxAdManager& Manager() { return *VxUtils::adManager; }
    /// The recorded calls of `method`, their first argument parsed as JSON when there is one.
    std::vector<json> CallsOf(const std::string& method) {
        // A call without arguments gives a JSON null, and a first argument that is not JSON gives
        // a discarded value instead of an exception. The calls keep the order in which they were
        // recorded.
        std::vector<json> out;
        for (const json& call : standIn.Calls()) {
            if (call["method"] != method) continue;
            json args = call["args"];
            out.push_back(args.empty() ? json() : json::parse(args[0].get<std::string>(), nullptr, false));
        }
        return out;
    }
    // Steps to an absolute engine time, not by a duration. The margin of 0.1 ms keeps rounding in
    // the summed frame times from costing one frame too many.
    void StepTo(double seconds) {
        while (world.engine->Time().RealTime() < seconds - 1e-4) world.Step();
    }

    TempDir configFile;
    StandInControl standIn;
    ServicesWorld world;
};

class AdAgentAndroid : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no test makes host calls
        // without a JVM. The queue is connected as well, because the video result comes back
        // through it as a message.
        ASSERT_TRUE(StartStandInJvm());
        std::string error;
        ASSERT_TRUE(Platform::HostMessageQueue::ConnectJava(error)) << error;
    }
};

TEST_F(AdAgentAndroid, RequestsBecomeHostCallsWithTheRecordsJson) {
    Platform::LogCapture console;
    // Location 6 is switched off for both kinds of ad, and location 3 has no entry, which leaves
    // it on. The console capture stands before this line because the switches are written during
    // the launch.
    AndroidAds ads(
        {{"banner_refresh_time", 30},
         {"native_icon_refresh_time", 3},
         {"interval_time_show_cp", 90.5},
         {"ad_location_configs", json::array({{{"location", 6}, {"show_banner_ad", false}, {"show_intersitial_ad", false}}})}});
    ASSERT_TRUE(dynamic_cast<Vx::VxAdAgentNativeAndroid*>(VxUtils::adManager->adAgent.get()));
    bool consoleLine = false;
    // Finding the text at position 0 makes this a prefix test, so the rest of the printed array
    // may vary.
    for (const auto& e : console.Entries()) consoleLine |= e.message.rfind("ad_location_configs:[{\"location\":6", 0) == 0;
    EXPECT_TRUE(consoleLine) << "the Android agent writes the switches to the engine console";
    EXPECT_EQ(Vx::VxTimer::Count(), 0u) << "90.5 is not an integer for the Android agent: no timed interstitial";

    ads.Manager().showBannerAd(3);
    std::vector<json> banners = ads.CallsOf("showBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["location"], 3);
    EXPECT_EQ(banners[0]["isTimeRefresh"], false);
    EXPECT_TRUE(banners[0]["parent"].is_null());
    EXPECT_EQ(banners[0]["left"], -1);
    EXPECT_EQ(banners[0]["scale"], 1);
    EXPECT_EQ(banners[0]["language"], "zh");
    EXPECT_TRUE(ads.world.trace.Logged("服务器Banner 配置：#refreshBannerTime30"));
    // The refresh period is 30 s and the banner was requested at the start, so just after 30 s
    // exactly one repeat is due.
    ads.StepTo(30.05);
    banners = ads.CallsOf("showBanner");
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[1]["isTimeRefresh"], true) << "a refresh says so";

    ads.Manager().showBannerAd(6);  // switched off: hidden, refresh stopped
    EXPECT_EQ(ads.CallsOf("hideBanner").size(), 1u);
    // The switched-off location must stop the request before it reaches the host; the same request
    // for location 3 then goes through.
    ads.Manager().showIntersititialAd(6);
    EXPECT_TRUE(ads.CallsOf("showInterstitial").empty());
    ads.Manager().showIntersititialAd(3);
    EXPECT_EQ(ads.CallsOf("showInterstitial").size(), 1u);
    ads.Manager().showIntersitialVideoAd();
    EXPECT_EQ(ads.CallsOf("showFullScreenVideo").size(), 1u);

    auto holder = Platform::GameObject::Create("IconHolder");
    Vx::VxAdParame icon(holder, 5.f, 6.f, -1.f, -1.f);
    // A width set by the caller is replaced by the current screen's when the record is sent, so
    // this 1 must not reach the host.
    icon.winSizeWidth = 1;
    ads.Manager().showNativeIconAd(icon);
    std::vector<json> icons = ads.CallsOf("showNativeIcon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(icons[0]["parent"].is_null());
    EXPECT_EQ(icons[0]["left"], 5);
    EXPECT_EQ(icons[0]["winSizeWidth"], static_cast<int>(Platform::Engine::ScreenSize().x)) << "the current screen size";
    EXPECT_TRUE(ads.world.trace.Logged("服务器原生悬浮ICON 配置：#native_icon_refresh_time=3"));
    // The time is counted from now, because the banner part has already used about 30 s of this
    // world's clock.
    ads.StepTo(ads.world.engine->Time().RealTime() + 15.05);
    EXPECT_EQ(ads.CallsOf("showNativeIcon").size(), 2u) << "3 is too short: every 15 s";
    ads.Manager().hideNativeIcon();
    ads.Manager().hideBannerAd();
    EXPECT_EQ(ads.CallsOf("hideNativeIcon").size(), 1u);
    EXPECT_EQ(Vx::VxTimer::Count(), 0u);
    // Covers both hides: the one caused by the switched-off location and the one asked for
    // directly.
    for (const json& call : ads.standIn.Calls())
        if (call["method"] == "hideBanner") {
            EXPECT_EQ(call["args"], json::array({""}));
        }
}

TEST_F(AdAgentAndroid, TheRewardedVideoIsAnsweredByAHostMessageSomeFramesLater) {
    struct Case {
        const char* outcome;
        std::string answer;
    };
    for (const Case& c : {Case{"success", "success"}, Case{"fail", "fail reward video failed"}}) {
        AndroidAds ads(json::object());
        ads.standIn.SetVideoResult(c.outcome);
        std::vector<std::string> answers;
        ads.Manager().showReardVideoAd(Vx::RewardVideoCallBack{
            [&] { answers.push_back("success"); }, [&](const std::string& why) { answers.push_back("fail " + why); }});
        EXPECT_EQ(ads.CallsOf("showVideo").size(), 1u);
        EXPECT_TRUE(answers.empty()) << "the host answers later, never inside the call";
        // The callback has to stay pending between the host call and the message, because the
        // message carries only a result and the manager must still know whom to answer.
        EXPECT_TRUE(ads.Manager().rewardVideoCallBackObj);
        ASSERT_TRUE(StepUntil(ads.world, [&] { return !answers.empty(); })) << c.outcome;
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        EXPECT_FALSE(ads.Manager().rewardVideoCallBackObj);
        EXPECT_EQ(ads.world.trace.Named("host.message").back()["name"], "rewardVideoAdCallBack");
    }
}

TEST_F(AdAgentAndroid, AFailingHostCallIsLoggedAndAFailedVideoCallIsAnsweredAtOnce) {
    AndroidAds ads(json::object());
    // With this failure no host message will ever come, so the manager has to answer the caller
    // itself and clear the pending callback; otherwise the caller would wait forever.
    ads.standIn.FailWith("showVideo", "no video");
    ads.standIn.FailWith("showInterstitial", "no fill");
    std::vector<std::string> answers;
    ads.Manager().showReardVideoAd(Vx::RewardVideoCallBack{[&] { answers.push_back("success"); },
                                                           [&](const std::string& why) { answers.push_back("fail " + why); }});
    EXPECT_EQ(answers, std::vector<std::string>{"fail 激励视频加载失败！"});
    EXPECT_FALSE(ads.Manager().rewardVideoCallBackObj);
    ads.Manager().showIntersititialAd(3);
    std::vector<std::string> lines = ads.world.trace.VxMessages();
    // Compares only the start of the line, up to the message field, since the text after it comes
    // from the thrown Java exception.
    auto failed = [&](const std::string& method) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& m) {
            return m.rfind("erro 原生广告接口调用失败 #method=" + method + " #msg=", 0) == 0;
        });
    };
    EXPECT_TRUE(failed("showVideo"));
    EXPECT_TRUE(failed("showInterstitial"));
    // A request whose host call failed must not be traced as shown.
    EXPECT_EQ(ads.world.trace.Named("ad.shown").size(), 0u);

    // Without the host class every call is logged and the agent goes on.
    Vx::VxAdAgentNativeAndroid::androidJavaClass.reset();
    ads.Manager().showBannerAd(3);
    EXPECT_TRUE(ads.world.trace.Logged("erro 原生广告接口调用失败 #method=showBanner #msg=JNI类没有找到"));
}

}  // namespace
