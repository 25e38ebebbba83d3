// The ad records and the editor/other agent on the engine's frames: the request record's text and
// JSON forms, the per-location switches of "ad_location_configs" (bad entries included), the
// banner and icon refresh timers, and the timed interstitial.

#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentDebug.h"
#include "vxAdCompent/Scripts/Entity/VxAdConfig.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"

#include "AdWorld.h"

using nlohmann::ordered_json;
using Vx::VxUtils;

namespace {

// The parameters are JSON values and not an int and two bools, so a test can pass texts or numbers
// of the wrong kind.
ordered_json Entry(ordered_json location, ordered_json banner, ordered_json interstitial) {
    return {{"location", location}, {"show_banner_ad", banner}, {"show_intersitial_ad", interstitial}};
}

// The cast to a reference throws if another agent is installed, so a wrong host setup fails the
// test at once. The manager and its agent must already exist.
Vx::VxAdAgentDebug& Agent() { return dynamic_cast<Vx::VxAdAgentDebug&>(*VxUtils::adManager->adAgent); }

TEST(AdParame, TextAndJsonForms) {
    ServicesWorld world;
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    Vx::VxAdParame banner(3, false);
    EXPECT_EQ(banner.ToString(), "adParame: #location=3  #parent= #left=-1 #top=-1 #right=-1 #bottom=-1 #scale=1");
    ordered_json expected = {{"location", 3},
                             {"isTimeRefresh", false},
                             {"parent", nullptr},
                             {"left", -1.0},
                             {"top", -1.0},
                             {"right", -1.0},
                             {"bottom", -1.0},
                             {"scale", 1.0},
                             {"winSizeWidth", static_cast<int>(screen.x)},
                             {"winSizeHeight", static_cast<int>(screen.y)},
                             {"language", "zh"}};
    // The dumped texts are compared because that also checks the order of the keys and the form of
    // the numbers: as JSON values -1 and -1.0 are equal, as texts they differ.
    EXPECT_EQ(banner.ToJson().dump(), expected.dump());

    // A placement names its container in the text and never sends it.
    auto container = Platform::GameObject::Create("IconHolder");
    Vx::VxAdParame icon(container, 10.f, 0.5f, -1.f, 20.f, 0.8f);
    icon.isTimeRefresh = true;
    EXPECT_EQ(icon.ToString(), "adParame: #location=0  #parent=IconHolder #left=10 #top=0.5 #right=-1 #bottom=20 #scale=0.8");
    ordered_json sent = icon.ToJson();
    EXPECT_TRUE(sent["parent"].is_null());
    EXPECT_EQ(sent["isTimeRefresh"], true);
    // The scale is a float, and 0.8f widened to a double would print as 0.800000011920929. The
    // host must get the short form.
    EXPECT_EQ(sent["scale"].dump(), "0.8");
    EXPECT_EQ(sent["top"].dump(), "0.5");
}

TEST(AdConfig, LocationEntriesAreReadFromTheirTextAndBadOnesAreSkippedWithALine) {
    ServicesTrace trace;
    // The item numbers in the log lines count from 0, so the entry for location 3, third in this
    // list, is reported as item 2. Of the seven entries only those for locations 1 and 2 are kept.
    ordered_json entries = ordered_json::array({
        Entry(1, true, false),
        Entry("2", "FALSE", "true"),                   // texts, any letter case
        Entry(3, "yes", true),                         // unreadable switch
        {{"location", 4}, {"show_banner_ad", false}},  // a missing member
        "location 5",                                  // not an object
        Entry(6.5, true, true),                        // not an integer
        Entry(1, false, true),                         // a later duplicate wins
    });
    std::map<int32_t, Vx::VxAdConfig> configs = Vx::VxAdConfig::ReadLocationConfigs(entries);
    // The size is asserted first because operator[] on a map adds a missing key, which would turn
    // a lost entry into a default record instead of a clear failure.
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[1].ToString(), "#location=1 #show_banner_ad=False #show_intersitial_ad=True");
    EXPECT_EQ(configs[2].ToString(), "#location=2 #show_banner_ad=False #show_intersitial_ad=True");
    // A location without an entry gets a record with both switches on, so leaving a location out
    // never turns its ads off.
    EXPECT_EQ(Vx::VxAdConfig::ForLocation(configs, 9).ToString(), "#location=-1 #show_banner_ad=True #show_intersitial_ad=True");
    std::vector<std::string> lines = trace.VxMessages();
    for (
        const char* expected : {
            R"(ad_location_configs 第2项格式错误（无法读取 show_banner_ad），已跳过 #entry={"location":3,"show_banner_ad":"yes","show_intersitial_ad":true})",
            "ad_location_configs 第3项格式错误（缺少 show_intersitial_ad），已跳过 "
            "#entry={\"location\":4,\"show_banner_ad\":false}",
            "ad_location_configs 第4项格式错误（不是JSON对象），已跳过 #entry=\"location 5\"",
            "ad_location_configs 第6项与前面的位置重复，以后面的为准 #location=1",
        })
        EXPECT_TRUE(trace.Logged(expected)) << expected;
    EXPECT_TRUE(trace.Logged(
        R"(ad_location_configs 第5项格式错误（无法读取 location），已跳过 #entry={"location":6.5,"show_banner_ad":true,"show_intersitial_ad":true})"));

    // A single object is refused even though it looks like an entry: only an array is read, and
    // the result is an empty map.
    EXPECT_TRUE(Vx::VxAdConfig::ReadLocationConfigs(ordered_json{{"location", 1}}).empty());
    EXPECT_TRUE(trace.Logged(R"(ad_location_configs 不是JSON数组，没有按位置的广告开关 #value={"location":1})"));
}

TEST(AdAgentDebug, ASwitchedOffBannerHidesTheBannerAndStopsItsRefresh) {
    AdWorld ads(ordered_json{{"banner_refresh_time", 30}, {"ad_location_configs", ordered_json::array({Entry(3, false, true)})}});
    ads.Manager().showBannerAd(5);  // no entry: shown, refreshing
    // A running timer has an id of 0 or more, and -1 stands for none, so 0 must not be taken for
    // "no timer".
    EXPECT_GE(Agent().refreshBannerTimer, 0);
    EXPECT_TRUE(VxUtils::adManager->adAgent);
    ads.Manager().showBannerAd(3);
    EXPECT_TRUE(
        ads.world.trace.Logged("当前位置服务器Banner的配置：#location=3 #show_banner_ad=False #show_intersitial_ad=True"));
    EXPECT_TRUE(ads.world.trace.Logged("当前位置不显示Banner！"));
    EXPECT_EQ(Agent().refreshBannerTimer, -1);
    ads.Manager().showIntersititialAd(3);
    EXPECT_EQ(ads.Decisions("banner"), (std::vector<std::string>{"shown VxAdAgentDebug", "refused location-off"}));
    EXPECT_EQ(ads.Decisions("interstitial"), std::vector<std::string>{"shown VxAdAgentDebug"});
    // Two periods of 30 s would have passed by now, so a refresh timer left over from location 5
    // would have written its line.
    ads.StepTo(61.0);
    EXPECT_EQ(ads.LogCount("定时30秒刷新Banner！"), 0);
}

// The first request would refresh at 30 s and the second, made at 10 s, at 40 s. Each request has
// to stop the running timer before it starts its own, or the banner would refresh twice per
// period.
TEST(AdAgentDebug, TwoBannerRequestsLeaveOneRefreshTimer) {
    AdWorld ads(ordered_json{{"banner_refresh_time", 30}});
    ads.Manager().showBannerAd(3);
    ads.StepTo(10.0);
    ads.Manager().showBannerAd(3);
    EXPECT_TRUE(ads.world.trace.Logged("服务器Banner 配置：#refreshBannerTime:30"));
    EXPECT_EQ(Vx::VxTimer::Count(), 1u);
    ads.StepTo(39.9);
    EXPECT_EQ(ads.LogCount("定时30秒刷新Banner！"), 0) << "the first request's timer is gone";
    ads.StepTo(40.05);
    EXPECT_EQ(ads.LogCount("定时30秒刷新Banner！"), 1);
    EXPECT_EQ(ads.LastDecision("banner"), "shown VxAdAgentDebug refresh");

    // A period of 0 shows the banner once and clears the running refresh.
    (*VxUtils::configJsonData)["banner_refresh_time"] = 0;
    ads.Manager().showBannerAd(3);
    EXPECT_EQ(Vx::VxTimer::Count(), 0u);
    EXPECT_EQ(Agent().refreshBannerTimer, -1);
}

TEST(AdAgentDebug, TheIconRefreshesEveryFourSecondsAtLeastAndFifteenWhenTooShort) {
    struct Case {
        ordered_json period;
        int seconds;
        bool tooShort;
    };
    // A period of 3 is replaced by 15 with a warning, an absent period becomes 15 without one, and
    // 4 is the smallest whole number of seconds that is kept.
    for (const Case& c : {Case{3, 15, true}, Case{nullptr, 15, false}, Case{4, 4, false}}) {
        ordered_json test = ordered_json::object();
        // A null period stands for a configuration without the key, not for a key holding null.
        if (!c.period.is_null()) test["native_icon_refresh_time"] = c.period;
        AdWorld ads(test);
        ads.Manager().showNativeIconAd(Vx::VxAdParame());
        // The second request must replace the first one's timer and not add to it; otherwise each
        // period would log two refreshes.
        ads.Manager().showNativeIconAd(Vx::VxAdParame());
        EXPECT_EQ(Vx::VxTimer::Count(), 1u) << c.period;
        std::string line = "定时" + std::to_string(c.seconds) + "秒刷新ICON！";
        EXPECT_EQ(ads.LogCount("悬浮ICON必须大于3秒，当前默认为15秒刷新") > 0, c.tooShort) << c.period;
        // For a period of 4 the icon has not refreshed at 3.9 s and has done so twice by 8.05 s,
        // at 4 and at 8. That also shows that the timer repeats.
        ads.StepTo(c.seconds - 0.1);
        EXPECT_EQ(ads.LogCount(line), 0) << c.period;
        ads.StepTo(2 * c.seconds + 0.05);
        EXPECT_EQ(ads.LogCount(line), 2) << c.period;
        ads.Manager().hideNativeIcon();
        EXPECT_EQ(Vx::VxTimer::Count(), 0u) << c.period;
        EXPECT_EQ(Agent().refreshIconTimer, -1);
    }
}

TEST(AdAgentDebug, TheTimedInterstitialMeetsTheManagersRules) {
    {
        // The empty array is enough to start the timed interstitial, since the agent asks only
        // whether the key is there. The block ends this world before the next one is built, as
        // both use the same static services.
        AdWorld ads(ordered_json{
            {"interval_time_show_cp", 90.5}, {"first_show_ad_time", 100}, {"ad_location_configs", ordered_json::array()}});
        // The checks stand 0.05 s on either side of 90.5, so a period cut to 90 or rounded to 91
        // would fail one of them.
        ads.StepTo(90.45);
        EXPECT_EQ(ads.LogCount("定时调用插屏广告！"), 0);
        ads.StepTo(90.55);
        EXPECT_EQ(ads.LogCount("定时调用插屏广告！"), 1);
        EXPECT_TRUE(ads.world.trace.Logged("展示插屏广告 #location=99999"));
        // The timer goes through the manager and gets no exemption: at 90.5 s the first-show delay
        // of 100 s still holds. The refusal does not stop the timer, and its second firing at 181
        // s is shown.
        EXPECT_EQ(ads.Decisions("interstitial"), std::vector<std::string>{"refused first-show"});
        ads.StepTo(181.05);
        EXPECT_EQ(ads.Decisions("interstitial"), (std::vector<std::string>{"refused first-show", "shown VxAdAgentDebug"}));
    }
    // Without "ad_location_configs" the editor agent sets up no timed interstitial.
    AdWorld none(ordered_json{{"interval_time_show_cp", 90}});
    none.StepTo(91.0);
    EXPECT_EQ(none.LogCount("定时调用插屏广告！"), 0);
    EXPECT_EQ(Vx::VxTimer::Count(), 0u);
}

}  // namespace
