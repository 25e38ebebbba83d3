// The ad manager's rules in their order, on the engine's frames: master switch, readiness, the
// first-show delay, the interstitial spacing and its clock, the delayed interstitial in scaled
// time, the rewarded video's pending callback and its result, the banner lift, and the trace
// of every decision.

#include <gtest/gtest.h>

#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"

#include "AdWorld.h"

using nlohmann::ordered_json;
using Vx::VxUtils;

namespace {

// The text of a decision to show, made of the outcome and the agent's class name, as AdWorld gives
// it back.
constexpr const char* kDebug = "shown VxAdAgentDebug";

// A rewarded-video callback that records what it was answered.
struct VideoProbe {
    // Answers are kept in a list and not in a flag, so a callback run twice can be told from one
    // run once.
    std::vector<std::string> answers;
    // Both actions hold this probe's address, so it must stay in place and outlive the pending
    // callback.
    Vx::RewardVideoCallBack Callback() {
        return {[this] { answers.push_back("success"); }, [this](const std::string& why) { answers.push_back("fail " + why); }};
    }
};

TEST(AdManager, FirstShowDelayCountsWholeSecondsSinceTheStartAndRefusedRequestsAreNotRetried) {
    {
        // At 29.9 s the elapsed time is cut to 29, which is below 30, so the banner is refused. At
        // 30.0 it is exactly 30, and equal is enough to pass.
        AdWorld ads(ordered_json{{"first_show_ad_time", 30}});
        ads.StepTo(29.9);
        ads.Manager().showBannerAd(3);
        EXPECT_TRUE(ads.world.trace.Logged("验证当前广告显示时间：#showAdTime=30 #interval=29"));
        EXPECT_EQ(ads.Decisions("banner"), std::vector<std::string>{"refused first-show"});
        ads.StepTo(30.0);
        EXPECT_EQ(ads.Decisions("banner").size(), 1u) << "a refused banner is dropped, not retried";
        ads.Manager().showBannerAd(3);
        EXPECT_TRUE(ads.world.trace.Logged("验证当前广告显示时间：#showAdTime=30 #interval=30"));
        EXPECT_EQ(ads.LastDecision("banner"), kDebug);
    }

    // The delay holds for interstitial videos and template ads, not for rewarded videos.
    AdWorld early(ordered_json{{"first_show_ad_time", 30}});
    early.Manager().showIntersitialVideoAd();
    early.Manager().showCustomAd(Vx::VxAdParame(4, false));
    VideoProbe probe;
    early.Manager().showReardVideoAd(probe.Callback());
    EXPECT_EQ(early.LastDecision("interstitial_video"), "refused first-show");
    EXPECT_EQ(early.LastDecision("custom"), "refused first-show");
    EXPECT_EQ(early.LastDecision("reward_video"), kDebug);
    // The editor agent finishes the video inside the request, so the answer is there without
    // stepping a frame.
    EXPECT_EQ(probe.answers, std::vector<std::string>{"success"});
}

TEST(AdManager, FirstShowDelayOfZeroAbsentOrNegativeIsNoDelay) {
    // The null stands for a missing key. The negative number is treated as 0, and the text "0" is
    // read as a number, so all four log the same delay.
    for (ordered_json value : {ordered_json(0), ordered_json(nullptr), ordered_json(-5), ordered_json("0")}) {
        ordered_json test = ordered_json::object();
        if (!value.is_null()) test["first_show_ad_time"] = value;
        AdWorld ads(test);
        ads.Manager().showBannerAd(3);
        EXPECT_EQ(ads.LastDecision("banner"), kDebug) << value;
        EXPECT_TRUE(ads.world.trace.Logged("验证当前广告显示时间：#showAdTime=0 #interval=0")) << value;
    }
}

// At 0 s the first passes, at 59 s one is refused, at 60 s one passes and the next, 0 s later, is
// refused. Had the refusal at 59 s set the clock, the request at 60 s would see only 1 s and fail
// too.
TEST(AdManager, InterstitialSpacingCountsFromTheLastOneThatPassed) {
    AdWorld ads(ordered_json{{"interstitial_show_interval_time", 60}});
    ads.Manager().showIntersititialAd(3);  // the clock starts at 0: the first one passes
    ads.StepTo(59.0);
    ads.Manager().showIntersititialAd(3);
    EXPECT_TRUE(ads.world.trace.Logged("验证当前插屏广告显示时间：#showAdTime=60 #interval=59"));
    ads.StepTo(60.0);
    ads.Manager().showIntersititialAd(3);  // 60 s after the first: the refused one moved nothing
    ads.Manager().showIntersititialAd(3);
    EXPECT_EQ(ads.Decisions("interstitial"), (std::vector<std::string>{kDebug, "refused spacing", kDebug, "refused spacing"}));

    // Interstitial videos and rewarded videos ignore the spacing.
    ads.Manager().showIntersitialVideoAd();
    ads.Manager().showIntersitialVideoAd();
    // A rewarded video may be asked for without a callback; it is still shown and traced, with
    // nobody to answer.
    ads.Manager().showReardVideoAd(std::nullopt);
    ads.Manager().showReardVideoAd(std::nullopt);
    EXPECT_EQ(ads.Decisions("interstitial_video"), (std::vector<std::string>{kDebug, kDebug}));
    EXPECT_EQ(ads.Decisions("reward_video"), (std::vector<std::string>{kDebug, kDebug}));
}

// In both cases the first request passes the spacing rule at 0 s, and something later holds it up.
// The request at 30 s is still refused, because 30 is below 60: passing the rule sets the clock,
// whether or not an ad appears.
TEST(AdManager, TheSpacingClockIsSetWhenTheRulePassesEvenIfTheInterstitialIsDelayedOrItsLocationIsOff) {
    struct Case {
        const char* name;
        ordered_json extra;
        int location;
        std::string firstDecision;
    };
    const Case cases[] = {
        {"delayed", {{"interstitial_delay_show_time", 5}}, 3, "delayed 5"},
        {"location off",
         {{"ad_location_configs",
           ordered_json::array({{{"location", 8}, {"show_banner_ad", true}, {"show_intersitial_ad", false}}})}},
         8,
         "refused location-off"},
    };
    for (const Case& c : cases) {
        ordered_json test = c.extra;
        test["interstitial_show_interval_time"] = 60;
        AdWorld ads(test);
        ads.Manager().showIntersititialAd(c.location);
        EXPECT_EQ(ads.LastDecision("interstitial"), c.firstDecision) << c.name;
        ads.StepTo(30.0);
        // Uses location 3, which is switched on in both cases, so the location rule cannot be the
        // reason for this refusal.
        ads.Manager().showIntersititialAd(3);
        EXPECT_EQ(ads.LastDecision("interstitial"), "refused spacing") << c.name;
    }
}

TEST(AdManager, TheDelayedInterstitialReachesTheAgentAfterItsSecondsOfScaledTime) {
    AdWorld ads(ordered_json{{"interstitial_delay_show_time", 2}});
    ads.world.engine->Time().SetTimeScale(0.5f);  // 2 s of game time are 4 s of frames
    ads.Manager().showIntersititialAd(3);
    EXPECT_TRUE(ads.world.trace.Logged("延迟：2秒，展示插屏广告 #location=3"));
    EXPECT_EQ(ads.Decisions("interstitial"), std::vector<std::string>{"delayed 2"});
    // At half speed 3.9 s of frames are 1.95 s of game time, just short of the 2 s delay; 4.05 s
    // are 2.025 s, just past it.
    ads.StepTo(3.9);
    EXPECT_EQ(ads.Decisions("interstitial").size(), 1u);
    ads.StepTo(4.05);
    // A location without an entry uses the default record, whose location is -1.
    EXPECT_TRUE(ads.world.trace.Logged("当前位置服务器插屏的配置：#location=-1 #show_banner_ad=True #show_intersitial_ad=True"));
    EXPECT_EQ(ads.Decisions("interstitial"), (std::vector<std::string>{"delayed 2", kDebug}));
}

TEST(AdManager, RequestsStopAtTheSwitchOrBeforeTheServicesAreReady) {
    {
        // Ads-off mode: nothing is asked of an agent (there is none) and a rewarded video pays at once.
        ServicesWorld off({.openAd = false});
        off.Launch();
        ASSERT_TRUE(VxUtils::adManager);
        EXPECT_FALSE(VxUtils::adManager->adAgent);
        VideoProbe paid;
        VxUtils::adManager->showBannerAd(3);
        VxUtils::adManager->showIntersititialAd(3);
        VxUtils::adManager->showNativeIconAd(Vx::VxAdParame());
        // With ads off the player still gets the reward: the request is traced as refused, but the
        // callback answers success.
        VxUtils::adManager->showReardVideoAd(paid.Callback());
        VxUtils::adManager->showReardVideoAd(std::nullopt);
        EXPECT_EQ(paid.answers, std::vector<std::string>{"success"});
        // The master switch comes before the line that logs the request, so nothing is logged
        // here. Below, where the services are not ready, the same line does appear, which fixes
        // the order of the two rules.
        EXPECT_FALSE(off.trace.Logged("展示Banner广告 #location=3"));
        auto offEvents = off.trace.Named("ad.refused");
        // The five requests are one banner, one interstitial, one icon and two videos, each
        // refused exactly once.
        EXPECT_EQ(offEvents.size(), off.trace.Named("ad.request").size());
        ASSERT_EQ(offEvents.size(), 5u);
        for (const auto& e : offEvents) EXPECT_EQ(e["rule"], "switch") << e;
    }

    // An invalid configuration: the manager and its agent exist, nothing is ever ready.
    ServicesWorld invalid({.noConfigFile = true});
    invalid.Launch();
    ASSERT_TRUE(VxUtils::adManager && VxUtils::adManager->adAgent);
    VideoProbe refused;
    VxUtils::adManager->showBannerAd(3);
    VxUtils::adManager->showReardVideoAd(refused.Callback());
    VxUtils::adManager->showReardVideoAd(std::nullopt);
    // Only one of the two video requests brought a callback, so there is one answer. A failure of
    // readiness is answered at once and leaves nothing pending.
    EXPECT_EQ(refused.answers, std::vector<std::string>{"fail 激励视频加载失败！"});
    EXPECT_FALSE(VxUtils::adManager->rewardVideoCallBackObj);
    EXPECT_TRUE(invalid.trace.Logged("展示Banner广告 #location=3"));
    EXPECT_TRUE(invalid.trace.Logged("组件未初始化成功！"));
    auto refusedEvents = invalid.trace.Named("ad.refused");
    // Asserted before the loop, which would pass without checking anything on an empty list. The
    // three are the banner and both videos.
    ASSERT_EQ(refusedEvents.size(), 3u);
    for (const auto& e : refusedEvents) EXPECT_EQ(e["rule"], "ready") << e;
    // In the editor the icon needs neither readiness nor a refresh period.
    VxUtils::adManager->showNativeIconAd(Vx::VxAdParame());
    EXPECT_EQ(invalid.trace.Named("ad.shown").back()["kind"], "native_icon");
}

// The host is neither the editor nor Android, so the icon rule applies: without a period in the
// configuration the icon counts as switched off, and with one it is shown.
TEST(AdManager, OutsideTheEditorTheIconNeedsItsRefreshPeriod) {
    {
        AdWorld ads(ordered_json::object(), Vx::VxHost::Other);
        ads.Manager().showNativeIconAd(Vx::VxAdParame());
        EXPECT_TRUE(ads.world.trace.Logged("服务器未开启原生悬浮ICON"));
        EXPECT_EQ(ads.LastDecision("native_icon"), "refused icon-off");
    }

    AdWorld on(ordered_json{{"native_icon_refresh_time", 20}}, Vx::VxHost::Other);
    on.Manager().showNativeIconAd(Vx::VxAdParame());
    EXPECT_EQ(on.LastDecision("native_icon"), kDebug);
}

TEST(AdManager, TheRewardedVideoResultResolvesThePendingCallbackOnce) {
    struct Case {
        const char* result;
        std::string answer;
        const char* logged;
    };
    // The code may be an integer or a text holding one. 1 is success and another integer fails
    // with the message; a missing message reads as empty. When no integer code can be read, as
    // with 1.5, an array or plain text, the whole result text becomes the reason.
    const Case cases[] = {
        {R"({"code":1,"msg":"ok"})", "success", "rewardVideoAdCallBack #code=1 #msg=ok"},
        {R"({"code":"1"})", "success", "rewardVideoAdCallBack #code=1 #msg="},
        {R"({"code":0,"msg":"closed"})", "fail closed", "执行激励视频广告失败回调：closed"},
        {R"({"code":-3,"msg":"no fill"})", "fail no fill", "rewardVideoAdCallBack #code=-3 #msg=no fill"},
        // Text that is not a result fails the video with the text itself.
        {"video closed", "fail video closed",
         "rewardVideoAdCallBack 结果格式错误（需要整数code），按失败处理 #result=video closed"},
        {R"({"msg":"ok"})", R"(fail {"msg":"ok"})", nullptr},
        {R"({"code":1.5,"msg":"ok"})", R"(fail {"code":1.5,"msg":"ok"})", nullptr},
        {R"([1])", "fail [1]", nullptr},
        {"", "fail ", nullptr},
    };
    AdWorld ads(ordered_json::object());
    for (const Case& c : cases) {
        VideoProbe probe;
        // Put in place directly, because the editor agent would answer a real request at once and
        // leave nothing pending for the result under test.
        ads.Manager().rewardVideoCallBackObj = probe.Callback();
        ads.Manager().rewardVideoAdCallBack(c.result);
        EXPECT_EQ(probe.answers, std::vector<std::string>{c.answer}) << c.result;
        EXPECT_FALSE(ads.Manager().rewardVideoCallBackObj) << c.result;
        if (c.logged) {
            EXPECT_TRUE(ads.world.trace.Logged(c.logged)) << c.result;
        }
        // A second result finds nothing pending and is only logged.
        ads.Manager().rewardVideoAdCallBack(c.result);
        EXPECT_EQ(probe.answers.size(), 1u) << c.result;
    }
    // One ignored line per case, nine in all, so the first result of a case was never taken for a
    // stray one.
    EXPECT_EQ(ads.LogCount("没有等待结果的激励视频，忽略此结果"), static_cast<int>(std::size(cases)));

    // A callback missing the action of its outcome runs nothing; a later request replaces an
    // earlier pending one, whose caller is never answered.
    ads.Manager().rewardVideoCallBackObj = Vx::RewardVideoCallBack{};
    ads.Manager().rewardVideoAdCallBack(R"({"code":1,"msg":"ok"})");
    VideoProbe first, second;
    ads.Manager().rewardVideoCallBackObj = first.Callback();
    ads.Manager().rewardVideoCallBackObj = second.Callback();
    ads.Manager().rewardVideoAdCallBack(R"({"code":1,"msg":"ok"})");
    EXPECT_TRUE(first.answers.empty());
    EXPECT_EQ(second.answers, std::vector<std::string>{"success"});

    // An action that asks for another video finds it pending afterwards.
    ads.Manager().rewardVideoCallBackObj =
        Vx::RewardVideoCallBack{[&] { ads.Manager().rewardVideoCallBackObj = first.Callback(); }, {}};
    ads.Manager().rewardVideoAdCallBack(R"({"code":1,"msg":"ok"})");
    EXPECT_TRUE(ads.Manager().rewardVideoCallBackObj);
}

TEST(AdManager, TheHostMessageCarriesAnyResultTextToTheManager) {
    AdWorld ads(ordered_json::object());
    VideoProbe probe;
    ads.Manager().rewardVideoCallBackObj = probe.Callback();
    // Delivered by hand in place of a host. The text is no JSON, so it has to arrive unchanged and
    // become the reason of the failure.
    Vx::VxHostMessages::Deliver(Platform::HostMessage{"VxUtils", "rewardVideoAdCallBack", "timeout"});
    EXPECT_TRUE(ads.world.trace.Logged("rewardVideoAdCallBack result：timeout"));
    EXPECT_EQ(probe.answers, std::vector<std::string>{"fail timeout"});

    // In the editor the video completes inside the request: nothing stays pending that a later
    // result could pay a second time.
    VideoProbe editor;
    ads.Manager().showReardVideoAd(editor.Callback());
    // This result finds nothing pending, so the count of answers must stay at one.
    Vx::VxHostMessages::Deliver(Platform::HostMessage{"VxUtils", "rewardVideoAdCallBack", R"({"code":1,"msg":"ok"})"});
    EXPECT_EQ(editor.answers, std::vector<std::string>{"success"});

    // A video asked for without a callback leaves the pending one to its result.
    VideoProbe waiting;
    ads.Manager().rewardVideoCallBackObj = waiting.Callback();
    // The editor agent completes this video as a success. If the manager took that for the waiting
    // callback, the first caller would be paid for a video that later reports failure.
    ads.Manager().showReardVideoAd(std::nullopt);
    EXPECT_TRUE(waiting.answers.empty());
    Vx::VxHostMessages::Deliver(Platform::HostMessage{"VxUtils", "rewardVideoAdCallBack", R"({"code":0,"msg":"closed"})"});
    EXPECT_EQ(waiting.answers, std::vector<std::string>{"fail closed"});
}

TEST(AdManager, TheBannerButtonIsLiftedAboveTheBanner) {
    struct Case {
        Vx::VxHost host;
        float firstLift, secondLift;
    };
    // Outside the editor the lift is the banner height plus 10, and the sum is stored as the new
    // height: 315 gives 325, and the next lift gives 335. A button at 100 thus goes to 425 and
    // then to 760. In the editor each lift is 170, giving 270 and 440.
    for (Case c : {Case{Vx::VxHost::Other, 325.f, 335.f}, Case{Vx::VxHost::Editor, 170.f, 170.f}}) {
        AdWorld ads(ordered_json::object(), c.host);
        auto button = Platform::GameObject::Create("BtnGet");
        // The x and z values are not zero, so a lift that overwrote the whole position instead of
        // raising y would be noticed.
        button->transform().SetLocalPosition({4.f, 100.f, 2.f});
        ads.Manager().ShowMoveBtnBanner(3, button);
        EXPECT_FLOAT_EQ(button->transform().localPosition().y, 100.f + c.firstLift);
        // Lifts add up: a second call raises the button from where it is now, not from where it
        // started.
        ads.Manager().ShowMoveBtnBanner(3, button);
        EXPECT_FLOAT_EQ(button->transform().localPosition().y, 100.f + c.firstLift + c.secondLift);
        EXPECT_FLOAT_EQ(button->transform().localPosition().x, 4.f);
        EXPECT_FLOAT_EQ(button->transform().localPosition().z, 2.f);
        EXPECT_EQ(ads.LogCount("Banner按钮被直接移动上去了"), 2);
        EXPECT_EQ(ads.Decisions("banner").size(), 2u) << "each lift also asks for the banner";
    }

    // A shown banner reports its height; the button follows it only when a lift is due.
    AdWorld ads(ordered_json::object(), Vx::VxHost::Other);
    auto button = Platform::GameObject::Create("BtnGet");
    // Set directly, without asking for a banner, so the listener can be tried with and without a
    // lift due.
    ads.Manager().moveButton = button;
    // A native banner counts as a banner here. No lift is due, so the height of 200 is kept and
    // the button stays at 0.
    ads.Manager().adShowListener(Vx::QmAdType::NATIVE_BANNER, Vx::QmAdStatus::SHOW_SUCCESS, ordered_json{{"height", 200}});
    EXPECT_TRUE(ads.world.trace.Logged("AdManager adShowListener #type=5 #status=3"));
    EXPECT_FLOAT_EQ(ads.Manager().bannerHeight, 200.f);
    EXPECT_FLOAT_EQ(button->transform().localPosition().y, 0.f);
    ads.Manager().isMoveBtnBanner = true;
    // Without data the height falls back to 315 and does not keep the 200 reported before. The
    // lift uses it once and then clears the flag, so the next shown banner does not move the
    // button again.
    ads.Manager().adShowListener(Vx::QmAdType::BANNER, Vx::QmAdStatus::SHOW_SUCCESS, std::nullopt);
    EXPECT_FLOAT_EQ(button->transform().localPosition().y, 325.f) << "no height: 315, lifted by 325";
    EXPECT_FALSE(ads.Manager().isMoveBtnBanner);
    // Neither an interstitial nor a click on a banner may change the height. It stays at 325, the
    // value the lift stored, and does not become 50.
    ads.Manager().adShowListener(Vx::QmAdType::INTERSTITIAL, Vx::QmAdStatus::SHOW_SUCCESS, ordered_json{{"height", 50}});
    ads.Manager().adShowListener(Vx::QmAdType::BANNER, Vx::QmAdStatus::CLICK, ordered_json{{"height", 50}});
    EXPECT_FLOAT_EQ(ads.Manager().bannerHeight, 325.f);
    // A height that is not a number falls back to 315. No lift is due any more, so the 10 is not
    // added this time.
    ads.Manager().adShowListener(Vx::QmAdType::BANNER, Vx::QmAdStatus::SHOW_SUCCESS, ordered_json{{"height", "tall"}});
    EXPECT_FLOAT_EQ(ads.Manager().bannerHeight, 315.f);
}

TEST(AdManager, EveryRequestIsTracedWithOneDecision) {
    // The settings let one run meet four outcomes: refused by the first-show delay, refused by
    // location, delayed, and shown after the delay.
    AdWorld ads(
        ordered_json{{"first_show_ad_time", 10},
                     {"interstitial_delay_show_time", 1},
                     {"ad_location_configs",
                      ordered_json::array({{{"location", 6}, {"show_banner_ad", false}, {"show_intersitial_ad", true}}})}});
    ads.Manager().showBannerAd(3);  // first-show
    ads.StepTo(10.0);
    ads.Manager().showBannerAd(6);         // location-off
    ads.Manager().showIntersititialAd(6);  // delayed, then shown
    ads.Manager().showIntersititialAd(3);  // spacing is off (absent): delayed too
    ads.Manager().hideBannerAd();          // hides are no requests
    // Both interstitials were asked for at 10 s with a delay of 1 s, so they are due at 11 s, just
    // before this point.
    ads.StepTo(11.1);
    std::vector<std::string> seen;
    // Keeps only the ad events and turns each into one line. The rule, the seconds and the agent
    // are added only where the event has them, so the lines also show which event carries which
    // field.
    for (const TraceEvent& e : ads.world.trace.Events()) {
        std::string name = e.value("event", "");
        if (name.rfind("ad.", 0) != 0) continue;
        std::string line = name + " " + e["kind"].get<std::string>() + " " + e["location"].dump();
        if (e.contains("rule")) line += " " + e["rule"].get<std::string>();
        if (e.contains("seconds")) line += " " + AdWorld::Number(e["seconds"]);
        if (e.contains("agent")) line += " " + e["agent"].get<std::string>();
        seen.push_back(line);
    }
    // The delayed interstitials appear after both requests, in the order they were asked for and
    // with their own locations, so a later request does not replace one that is waiting. The hide
    // leaves no line.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "ad.request banner 3",
                        "ad.refused banner 3 first-show",
                        "ad.request banner 6",
                        "ad.refused banner 6 location-off",
                        "ad.request interstitial 6",
                        "ad.delayed interstitial 6 1",
                        "ad.request interstitial 3",
                        "ad.delayed interstitial 3 1",
                        "ad.shown interstitial 6 VxAdAgentDebug",
                        "ad.shown interstitial 3 VxAdAgentDebug",
                    }));
}

}  // namespace
