// The host bridge against a real JVM running the Java stand-in of the host: the host-call
// catalogue with its exact arguments and types, host messages from Java threads, failing host
// calls, and the facade's forwarding operations.

#include <algorithm>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Host/DeviceInfo.h"
#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/RectTransform.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Panels/PrivacyPanel.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/Tools/VxToolDebug.h"
#include "vxAdCompent/Scripts/Tools/VxToolNativeAndroid.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "JavaStandIn.h"
#include "ServicesWorld.h"

using nlohmann::json;
using Vx::VxUtils;

namespace {

/// The services launched on a host; on Android against the stand-in, whose "getLocalConfig"
/// answers `config`, with host messages delivered in the frames.
class HostWorld {
public:
    explicit HostWorld(Vx::VxHost host, const json& config = DefaultConfig()) : world({.host = host}) {
        if (host == Vx::VxHost::Android) {
            WriteFileBytes(configFile.File("local_config.json"), config.dump());
            standIn.emplace();
            standIn->Reset();
            standIn->SetProperty("zolvex.host.config", configFile.File("local_config.json"));
        }
        Vx::AndroidJavaClassHelper::SetInstance(nullptr);
        Vx::VxHostMessages::Install(*world.engine);
        if (host == Vx::VxHost::Other)
            world.LaunchAndWaitForInit();
        else
            world.Launch();
    }

    // The base set that tests change before passing it in. The value 0 for vx_game_real_name lets
    // the real-name dialog show, while -1 turns it off.
    static json DefaultConfig() {
        return json{{"app_id", "android_test"},
                    {"version", "1.0.0"},
                    {"channel", "test"},
                    {"vx_game_real_name", 0},
                    {"show_good_review_interval", 3}};
    }
    /// The last "vx.log" message.
    std::string LastLog() const { return world.trace.VxMessages().back(); }

    TempDir configFile;
    /// The stand-in's controls, on Android.
    std::optional<StandInControl> standIn;
    // Built in the initializer list, ahead of the constructor's body, so the engine exists when
    // the host messages are installed on it.
    ServicesWorld world;
};

// Runs before each Android test. A fatal failure in SetUp makes the framework skip the test's
// body, so no test goes on to make host calls without a JVM or a connected message queue.
class AndroidHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartStandInJvm());
        std::string error;
        ASSERT_TRUE(Platform::HostMessageQueue::ConnectJava(error)) << error;
    }
};

template <class... T>
json Args(T... values) {
    return json::array({json(values)...});
}

// Adds the comparison as 0 or 1 for each entry. The count covers the whole life of the capture, so
// a test that makes several failing calls compares running totals, not the errors of the latest
// step.
size_t JniCallErrors(const Platform::LogCapture& log) {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.message == "JNI Call Error" && e.level == Platform::LogLevel::Error;
    return n;
}

TEST_F(AndroidHostTest, TheLaunchReadsTheConfigurationFromTheHostAndIsReadyAtOnce) {
    HostWorld host(Vx::VxHost::Android);
    // Read without a Reset after the launch, so the list holds what the launch itself called and
    // nothing may have come with it.
    json calls = host.standIn->Calls();
    ASSERT_EQ(calls.size(), 1u) << calls;
    EXPECT_EQ(calls[0]["method"], "getLocalConfig");
    EXPECT_EQ(calls[0]["args"], json::array());
    EXPECT_TRUE(VxUtils::commonIsInit) << "the Android tool raises the server-init event inside the launch";
    EXPECT_EQ(Vx::PlatUtils::native_channel, "test");
    // The fallback of -1 differs from the configured 3, so a key that was not read would show.
    EXPECT_EQ(VxUtils::getConfigIntValue("show_good_review_interval", -1), 3);
    // The trace has the call too (beside the test's own calls of the stand-in's controls).
    auto traced = host.world.trace.Named("host.call");
    EXPECT_EQ(std::count_if(traced.begin(), traced.end(), [](const auto& e) { return e["method"] == "getLocalConfig"; }), 1);
}

TEST_F(AndroidHostTest, EveryCatalogueCallArrivesWithItsArgumentsAndTypes) {
    HostWorld host(Vx::VxHost::Android);
    // Drops the getLocalConfig call recorded during the launch. Without this each recorded call
    // would sit one place after its row in the table.
    host.standIn->Reset();
    host.standIn->SetVideoResult("none");  // after Reset, which restores the start outcome
    Platform::LogCapture log;
    Vx::VxTool& tool = *VxUtils::vxTool;
    Vx::VxToolNativeAndroid android;
    using Helper = Vx::AndroidJavaClassHelper;
    // The types are compared apart from the values because JSON alone can't tell them apart: 250
    // looks the same whether it came as an int or a long.
    struct Case {
        std::function<void()> call;
        const char* method;
        json args;
        json types;
    };
    const std::string parame = R"({"location":3,"isRefresh":false})";
    // Rows run in this order and are matched by index. The host's argument order can differ from
    // the caller's: ReportLevel("complete", 7) arrives as (7, "complete"). An empty last argument
    // is left out, so GameFail(8, false, "") arrives with two arguments, while GameStart(3,
    // "racer") arrives with three. The float 2.5 has an exact binary form, so it equals the double
    // it is compared with.
    const Case cases[] = {
        {[&] { tool.jumpMoreGame(); }, "showNativeMoreGame", json::array(), json::array()},
        {[&] { tool.jumpPravicy(); }, "showPrivacyAgreement", json::array(), json::array()},
        {[] { VxUtils::exitGame(); }, "gameExit", json::array(), json::array()},
        {[] { VxUtils::showVxRealNameAuthPanel(); }, "showRealNameAuthPanel", Args(""), Args("text")},
        {[] { VxUtils::Vibrate(250); }, "vibrateToTime", Args(250), Args("int")},
        {[] { VxUtils::GoToAppShopGoodReview(); }, "jumpToHp", json::array(), json::array()},
        {[&] { android.ReportLevel("complete", 7); }, "eventLevel", Args(7, "complete"), Args("int", "text")},
        {[] { Vx::VxGameAnalytics::GameFail(8, false, ""); }, "eventLevel", Args(8, "fail"), Args("int", "text")},
        {[] { Vx::VxGameAnalytics::GameStart(3, "racer"); }, "eventLevel", Args(3, "start", "racer"),
         Args("int", "text", "text")},
        {[] { Vx::VxGameAnalytics::EventWithName("garage_open"); }, "eventWithName", Args("garage_open"), Args("text")},
        {[] { Vx::VxGameAnalytics::EventWithNameAndstringValue("car", "跑车"); }, "eventWithNameAndstringValue",
         Args("car", "跑车"), Args("text", "text")},
        {[] { Vx::VxGameAnalytics::EventWithNameAndIntValue("coins", 2.5f); }, "eventWithNameAndIntValue", Args("coins", 2.5),
         Args("text", "float")},
        {[] {
             // The object crosses to Java as its compact JSON text, which is why the expected type
             // is text and the expected value a string.
             Vx::VxGameAnalytics::EventWithNameAndJsonValue("race", nlohmann::ordered_json{{"rank", 1}});
         },
         "eventWithNameAndJsonValue", Args("race", R"({"rank":1})"), Args("text", "text")},
        {[&] { Helper::CallStatic("showBanner", {parame}); }, "showBanner", Args(parame), Args("text")},
        {[] { Helper::CallStatic("hideBanner", {std::string()}); }, "hideBanner", Args(""), Args("text")},
        {[] { Helper::CallStatic("showInterstitial"); }, "showInterstitial", json::array(), json::array()},
        {[] { Helper::CallStatic("showVideo"); }, "showVideo", json::array(), json::array()},
        {[&] { Helper::CallStatic("showNativeIcon", {parame}); }, "showNativeIcon", Args(parame), Args("text")},
        {[] { Helper::CallStatic("hideNativeIcon"); }, "hideNativeIcon", json::array(), json::array()},
        {[] { Helper::CallStatic("showFullScreenVideo"); }, "showFullScreenVideo", json::array(), json::array()},
    };
    for (const Case& c : cases) c.call();
    json calls = host.standIn->Calls();
    // Fatal, because the loop below indexes the recorded calls by row; a missing call would
    // otherwise make it read past the end.
    ASSERT_EQ(calls.size(), std::size(cases)) << calls.dump(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(calls[i]["method"], cases[i].method) << i;
        EXPECT_EQ(calls[i]["args"], cases[i].args) << cases[i].method;
        EXPECT_EQ(calls[i]["types"], cases[i].types) << cases[i].method;
    }
    EXPECT_EQ(JniCallErrors(log), 0u);
    // These lines belong to the first seven rows. They are looked up anywhere in the trace, so
    // their order is not checked here.
    for (const char* line : {"点击了更多游戏挂件", "点击了隐私协议挂件", "调用退出游戏功能", "调用原生实名制认证弹窗",
                             "震动:250毫秒", "展示好评弹窗", "关卡上报：#levelStatus=complete #level=7"})
        EXPECT_TRUE(host.world.trace.Logged(line)) << line;
}

TEST_F(AndroidHostTest, AHostMessageFromAJavaThreadReachesItsOperationOnTheNextFrame) {
    HostWorld host(Vx::VxHost::Android);
    const std::string show = R"({"launch_from":"homepage","location":"sidebar_card","scene":"021036"})";
    // The test counts on the message being queued when this returns, since just one frame is
    // stepped before the result is checked.
    ASSERT_TRUE(host.standIn->SendMessageFromThread("VxUtils", "onShowCallBack", show));
    EXPECT_FALSE(VxUtils::onShowDate) << "delivered between frames, never on the host's thread";
    host.world.Step();
    ASSERT_TRUE(VxUtils::onShowDate);
    // The scene stays text all the way through; read as a number it would lose its leading zero.
    EXPECT_EQ((*VxUtils::onShowDate)["scene"], "021036");
    EXPECT_TRUE(host.world.trace.Logged("onShowCallBack result：" + show));
    auto messages = host.world.trace.Named("host.message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["name"], "onShowCallBack");
    EXPECT_EQ(messages[0]["text"], show);

    // The stand-in answers a rewarded video with its result from a thread of its own, as the
    // host does once the video has played; it arrives some frames later.
    host.standIn->SetVideoResult("success");
    Vx::AndroidJavaClassHelper::CallStatic("showVideo");
    // Still only the first message: the call returns without waiting for the video's result, and
    // no frame has run since.
    EXPECT_EQ(host.world.trace.Named("host.message").size(), 1u);
    ASSERT_TRUE(StepUntil(host.world, [&] { return host.world.trace.Named("host.message").size() == 2u; }));
    // The earlier list is a copy taken before the video's result came, so it has to be fetched
    // again.
    messages = host.world.trace.Named("host.message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1]["name"], "rewardVideoAdCallBack");
    // The message text is itself a JSON document held in a string, so it needs a second parse
    // before its code can be read.
    EXPECT_EQ(json::parse(messages[1]["text"].get<std::string>())["code"], 1);
}

TEST_F(AndroidHostTest, BadHostMessagesAreLoggedAndIgnored) {
    HostWorld host(Vx::VxHost::Android);
    struct Case {
        const char* object;
        const char* operation;
        const char* text;
        const char* logged;
    };
    // The rows cover text that is not JSON, including empty text, then an operation that does not
    // exist, including an empty name, and last a receiver that does not exist. The later rows
    // carry the valid text {} so that only the name or the receiver can be the reason for ignoring
    // them.
    const Case cases[] = {
        {"VxUtils", "onShowCallBack", "launch_from=homepage",
         "原生消息内容不是JSON，已忽略 #name=onShowCallBack #text=launch_from=homepage"},
        {"VxUtils", "onShowCallBack", "", "原生消息内容不是JSON，已忽略 #name=onShowCallBack #text="},
        {"VxUtils", "showBannerAd", "{}", "原生消息没有对应的方法，已忽略 #name=showBannerAd"},
        {"VxUtils", "", "{}", "原生消息没有对应的方法，已忽略 #name="},
        {"VxUtilsPar_Instance", "onShowCallBack", "{}",
         "原生消息的接收对象不存在，已忽略 #object=VxUtilsPar_Instance #name=onShowCallBack"},
    };
    // The whole batch is queued before the single frame below, so one bad message must not stop
    // those behind it from being handled.
    for (const Case& c : cases) ASSERT_TRUE(host.standIn->SendMessageFromThread(c.object, c.operation, c.text));
    host.world.Step();
    for (const Case& c : cases) EXPECT_TRUE(host.world.trace.Logged(c.logged)) << c.logged;
    EXPECT_FALSE(VxUtils::onShowDate);
    // An ignored message is still traced as received, so the five rows give five entries.
    EXPECT_EQ(host.world.trace.Named("host.message").size(), std::size(cases));
    // Later messages still arrive.
    ASSERT_TRUE(host.standIn->SendMessageFromThread("VxUtils", "onShowCallBack", R"({"scene":"1"})"));
    host.world.Step();
    EXPECT_TRUE(VxUtils::onShowDate);
}

// Error totals run through the whole test: 1 after a throwing method, 2 after a missing one, 5
// after three failing calls with results, 6 after a class without the host's methods, and still 6
// once a working call has been made.
TEST_F(AndroidHostTest, AMissingOrThrowingHostMethodGivesJniCallErrorAndTheGameGoesOn) {
    HostWorld host(Vx::VxHost::Android);
    using Helper = Vx::AndroidJavaClassHelper;
    Platform::LogCapture log;

    host.standIn->FailWith("jumpToHp", "store closed");
    VxUtils::GoToAppShopGoodReview();
    EXPECT_EQ(JniCallErrors(log), 1u);
    auto calls = host.world.trace.Named("host.call");
    ASSERT_FALSE(calls.empty());
    // The lookup falls back to empty text, so a traced call without an error fails this check
    // instead of throwing. The Java exception's own message has to be part of the traced error.
    EXPECT_NE(calls.back().value("error", "").find("store closed"), std::string::npos) << calls.back();

    Helper::CallStatic("noSuchHostMethod", {std::string("x")});
    EXPECT_EQ(JniCallErrors(log), 2u);
    // Calls with a result answer the type's default: none for text, 0 for numbers.
    EXPECT_EQ(Helper::CallStatic<std::optional<std::string>>("noSuchHostMethod"), std::nullopt);
    // A wrong result type or a wrong argument type fails like a missing method does, even though a
    // method of that name exists. With the text call above, these take the total from 2 to 5.
    EXPECT_EQ(Helper::CallStatic<int32_t>("getLocalConfig"), 0) << "getLocalConfig answers text, not an int";
    EXPECT_EQ(Helper::CallStatic<int64_t>("vibrateToTime", {int64_t{200}}), 0) << "vibrateToTime takes an int";
    EXPECT_EQ(JniCallErrors(log), 5u);
    for (const auto& e : log.Entries())
        if (e.level == Platform::LogLevel::Error) {
            EXPECT_EQ(e.message, "JNI Call Error") << "nothing else on the console";
        }

    // A handle to a class without the host's methods, as when the host class is missing: the
    // tool logs its line, the call fails, the operation returns.
    std::string error;
    // This class exists in the JVM, so the handle itself is valid and it is the method call that
    // fails.
    Helper::SetInstance(Platform::JavaClass::Find(Platform::HostMessageQueue::kJavaClass, error));
    VxUtils::vxTool->jumpMoreGame();
    EXPECT_EQ(JniCallErrors(log), 6u);
    EXPECT_EQ(host.LastLog(), "点击了更多游戏挂件");
    // Without this the helper would go on using the wrong class, and the call below would fail
    // too.
    Helper::SetInstance(nullptr);

    host.world.Step(10);
    VxUtils::vxTool->jumpPravicy();
    EXPECT_EQ(JniCallErrors(log), 6u) << "the next call makes a fresh handle and works";
    EXPECT_EQ(host.standIn->Calls().back()["method"], "showPrivacyAgreement");
}

TEST_F(AndroidHostTest, AFailingGetLocalConfigLeavesTheServicesInvalid) {
    // HostWorld launches in its constructor, which is too early for this test: the failure has to
    // be set before the launch. The parts are therefore put together by hand.
    StandInControl standIn;
    standIn.Reset();
    standIn.FailWith("getLocalConfig", "no config");
    Platform::LogCapture log;
    ServicesWorld world({.host = Vx::VxHost::Android});
    Vx::AndroidJavaClassHelper::SetInstance(nullptr);
    world.Launch();
    EXPECT_EQ(JniCallErrors(log), 1u);
    EXPECT_FALSE(VxUtils::commonIsInit);
    EXPECT_TRUE(VxUtils::vxTool) << "the tool is made in every start outcome";
    standIn.Reset();
}

TEST_F(AndroidHostTest, TheRealNameDialogFollowsTheServerSwitch) {
    json config = HostWorld::DefaultConfig();
    config["vx_game_real_name"] = -1;
    HostWorld host(Vx::VxHost::Android, config);
    // Removes the launch's getLocalConfig call, so an empty list below means that the dialog call
    // was not made.
    host.standIn->Reset();
    VxUtils::showVxRealNameAuthPanel();
    EXPECT_TRUE(host.standIn->Calls().empty());
    EXPECT_EQ(host.LastLog(), "服务器配置不显示实名弹窗！");
}

TEST_F(AndroidHostTest, TheReviewPromptComesOnceAfterTheIntervalOfWonLevels) {
    HostWorld host(Vx::VxHost::Android);  // show_good_review_interval 3
    std::vector<bool> answers;
    // With an interval of 3 the counts 0, 1 and 2 answer false, 3 answers true and 4 answers false
    // again. Each count is asked once because the answer has a lasting effect: by the end the item
    // can_show_good_review is stored.
    for (int won = 0; won <= 4; ++won) {
        Vx::VXLocalStorage::setIntItem("levelComplateCount", won);
        answers.push_back(VxUtils::isShowGoodReview());
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(Vx::VXLocalStorage::getStringItem("can_show_good_review", ""), "show_good_review");
}

// With ads off, vibration goes to Android's own vibrator service in two steps, getSystemService
// and then vibrate, instead of the host's vibrateToTime. The world is built directly because
// HostWorld has no way to pass openAd.
TEST_F(AndroidHostTest, InAdsOffModeTheVibratorOfTheCurrentActivityVibrates) {
    StandInControl standIn;
    standIn.Reset();
    ServicesWorld world({.host = Vx::VxHost::Android, .openAd = false});
    world.Launch();
    standIn.Reset();
    Platform::LogCapture log;
    // The value 8589934592 does not fit in 32 bits; cut down to an int it would become 0. It shows
    // that the duration stays a long up to the Java call.
    VxUtils::Vibrate(int64_t{1} << 33);
    json calls = standIn.Calls();
    ASSERT_EQ(calls.size(), 2u) << calls;
    EXPECT_EQ(calls[0]["method"], "getSystemService");
    EXPECT_EQ(calls[0]["args"], Args("vibrator"));
    EXPECT_EQ(calls[1]["method"], "vibrate");
    EXPECT_EQ(calls[1]["args"], Args(int64_t{1} << 33));
    EXPECT_EQ(calls[1]["types"], Args("long"));
    EXPECT_EQ(JniCallErrors(log), 0u);

    // The lookup of the service still works here and only the second step throws, which gives one
    // error, not two.
    standIn.FailWith("vibrate", "no motor");
    VxUtils::Vibrate(100);
    EXPECT_EQ(JniCallErrors(log), 1u);
}

// ---- Editor and other hosts: no JVM involved ----

TEST(HostToolTest, TheEditorToolStandsInForTheHost) {
    HostWorld editor(Vx::VxHost::Editor);
    EXPECT_TRUE(VxUtils::commonIsInit) << "the editor's log-in completes inside the launch";
    EXPECT_TRUE(editor.world.trace.Logged("测试模式拉取配置成功"));
    bool answered = false;
    nlohmann::ordered_json data = {{"k", 1}};
    // The callback sets a local flag that is read without stepping a frame, so the editor has to
    // answer before this call returns. The data passed in must also come back unchanged.
    VxUtils::vxTool->getDeviceInfo(
        data, [&](bool ok, const std::string& message) { answered = ok && message == "微信获取设备信息完成"; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(data.dump(), R"({"k":1})");
    bool sidebar = false;
    VxUtils::vxTool->checkCanSidebar([&](bool can) { sidebar = can; });
    EXPECT_TRUE(sidebar);
    VxUtils::showVxRealNameAuthPanel();
    EXPECT_EQ(editor.LastLog(), "当前平台不显示实名弹窗！");
    Vx::VXLocalStorage::setIntItem("levelComplateCount", 10);
    EXPECT_FALSE(VxUtils::isShowGoodReview()) << "only on Android";
    // Checked before and after exitGame, so the quit request can only come from that call.
    EXPECT_FALSE(editor.world.engine->QuitRequested());
    VxUtils::exitGame();
    EXPECT_EQ(editor.LastLog(), "调用退出游戏功能");
    EXPECT_TRUE(editor.world.engine->QuitRequested()) << "a desktop has no host to close it: the run ends";
    EXPECT_TRUE(editor.world.trace.Named("host.call").empty());
}

TEST(HostToolTest, AFailedLogInOnAnotherHostStillRaisesTheServerInitEvent) {
    HostWorld other(Vx::VxHost::Other);
    EXPECT_TRUE(VxUtils::commonIsInit);
    int failed = other.world.trace.IndexOf("测试模式拉取配置失败");
    int ready = other.world.trace.IndexOf("组件初始化成功！");
    // Fatal and first, because a negative index for a line that was never logged would satisfy the
    // comparison below.
    ASSERT_GE(failed, 0);
    EXPECT_LT(failed, ready);
}

TEST(HostToolTest, SystemMemoryIsReportedInGigabytesToTwoDecimals) {
    struct Case {
        int megabytes;
        float gigabytes;
    };
    // Megabytes are divided by 1024 and rounded to two decimals: 3774 / 1024 is 3.6855, reported
    // as 3.69, and 1536 / 1024 is exactly 1.5. Zero passes through as zero.
    for (Case c : {Case{3774, 3.69f}, Case{8192, 8.f}, Case{1536, 1.5f}, Case{0, 0.f}}) {
        Platform::DeviceInfo::SetSystemMemoryMegabytes(c.megabytes);
        EXPECT_FLOAT_EQ(VxUtils::GetSystemTotalMemorySize(), c.gigabytes) << c.megabytes;
    }
    // Takes the fixed value away, so the machine's own figure is read and the last case's 0 is not
    // left behind for later tests.
    Platform::DeviceInfo::SetSystemMemoryMegabytes(std::nullopt);
    EXPECT_GT(VxUtils::GetSystemTotalMemorySize(), 0.f) << "this machine reports its memory";
}

}  // namespace

TEST_F(AndroidHostTest, ThePrivacyWidgetOnAndroidOpensTheHostsPrivacyPageAndNoPanel) {
    HostWorld host(Vx::VxHost::Android);
    Platform::RegisterBuiltinComponents();
    auto widget = Platform::GameObject::Create("PrivacyWidget");
    widget->AddComponent<Platform::RectTransform>();
    widget->AddComponent<Platform::Button>();
    widget->AddComponent<Vx::PrivacyWidget>();
    host.world.Step();
    EXPECT_TRUE(host.world.engine->Events().Click(*widget));
    // Looks at the latest call only, since the launch's getLocalConfig is still on the list.
    EXPECT_EQ(host.standIn->Calls().back()["method"], "showPrivacyAgreement");
    EXPECT_EQ(VxUtils::privacyPanel.Get(), nullptr);
}
