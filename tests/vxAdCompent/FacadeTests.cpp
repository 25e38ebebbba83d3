/*
 * Launches the services in a prepared world and checks what the facade's static state, getters and
 * callbacks do afterwards. A test sets up ServicesWorld with its options, calls Launch, then looks
 * at the VxUtils statics, at the messages in the world's trace or at the captured console. Order
 * matters throughout: a handler counts only if it is registered after the launch, it runs at once
 * when the configuration is ready and otherwise waits for it, and getters answer from the
 * configuration only after a successful start. The cases also cover ads switched off, a missing or
 * second holder, and unusable configuration text.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "vxAdCompent/Scripts/AdAgents/VxAdAgentDebug.h"
#include "vxAdCompent/Scripts/Entity/VxCommonConfig.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/VxToolDebug.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

using Vx::VxUtils;

namespace {

// A configuration resource with the given "test" object.
std::string ConfigWith(const std::string& test) { return R"({"other":{"qm_app_id":"qm_1"},"test":)" + test + "}"; }

// Leaves the editor/other tool's log-in open until Complete is called (an editor/other host
// waiting for the analytics service).
struct PendingLogin {
    // The static hook keeps a pointer to this object, so the object must not be copied or moved
    // and has to exist before the launch that asks for the log-in.
    PendingLogin() {
        Vx::VxToolDebug::analyticsLogin = [this](Vx::VxToolDebug::LoginCompletion completion) { m_Completion = completion; };
    }
    // Without this a later launch would call into a destroyed object.
    ~PendingLogin() { Vx::VxToolDebug::analyticsLogin = nullptr; }
    // Valid only once a launch has asked for the log-in, since that is what fills m_Completion.
    void Complete(bool ok) { m_Completion(ok); }

private:
    Vx::VxToolDebug::LoginCompletion m_Completion;
};

}  // namespace

TEST(Facade, InTheEditorTheServerInitEventIsRaisedInsideTheLaunch) {
    ServicesWorld world;
    world.Launch();
    // No Step has been run, so the whole start, configuration included, must have finished inside
    // Launch.
    EXPECT_TRUE(VxUtils::commonIsInit);
    bool ran = false;
    VxUtils::registerServerInitEvent([&] { ran = true; });
    EXPECT_TRUE(ran) << "a handler registered after the launch runs inside registerServerInitEvent";
    EXPECT_TRUE(VxUtils::checkCommonIsInit());

    // The holder was kept under its new name; the facade's object is its active child.
    Platform::GameObject* holder = Platform::GameObject::Find("VxUtilsPar_Instance");
    // ASSERT rather than EXPECT, as the holder is dereferenced below.
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Platform::GameObject::Find("VxUtilsPar"), nullptr);
    ASSERT_TRUE(VxUtils::instance);
    EXPECT_EQ(&VxUtils::instance->gameObject(), &holder->transform().Find("VxUtils")->gameObject());
    EXPECT_TRUE(VxUtils::instance->gameObject().activeInHierarchy());
    ASSERT_TRUE(VxUtils::config && VxUtils::config->debugConfig);
    EXPECT_EQ(VxUtils::config->otherConfig->qm_app_id, "qm_zolvex_20250601");
    EXPECT_NE(VxUtils::adManager, nullptr);
    EXPECT_NE(dynamic_cast<Vx::VxToolDebug*>(VxUtils::vxTool.get()), nullptr);
    // A value in seconds would be about 1.7 billion, a thousand times too small to pass.
    EXPECT_GT(VxUtils::luanch_time, 1'700'000'000'000LL) << "milliseconds since 1970";

    // The start, in the order the services tell it.
    std::vector<std::string> story = {"Vx广告组件， 版本：2.2.6 init", "当前平台为：编辑器", "测试模式拉取配置成功",
                                      "组件初始化成功！", "组件配置初始化完成，执行广告配置初始化！"};
    // Starts below 0 so that a first line at index 0 passes. Each later line must stand strictly
    // after the one before it; other messages may lie between them.
    int last = -1;
    for (const std::string& line : story) {
        int at = world.trace.IndexOf(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    // rfind with position 0 tests only the beginning of the text; the rest of the logged
    // configuration is free to change.
    EXPECT_EQ(world.trace.VxMessages()[1].rfind("本地配置文件：{\"ad_location_configs\"", 0), 0u);

    // Scene changes leave the services in place.
    world.engine->Scene().Clear();
    // A frame is run before the check, so a removal that is put off to the end of the frame would
    // show too.
    world.Step();
    EXPECT_TRUE(VxUtils::instance);
}

TEST(Facade, TheAdConfigurationHandlerRunsBeforeTheGamesHandlers) {
    // Declared before the world, so the hook is in place for the launch and is removed only after
    // the world is gone.
    PendingLogin login;
    ServicesWorld world({.host = Vx::VxHost::Other});
    world.Launch();
    EXPECT_FALSE(VxUtils::commonIsInit) << "waiting for the log-in";
    std::vector<std::string> order;
    // The agent's switches, read by the ad configuration handler.
    auto adLocations = [] {
        // The number of ad locations in the agent serves as evidence: it can be 4 inside the first
        // game handler only if the ad configuration handler has already run.
        auto* agent = dynamic_cast<Vx::VxAdAgentDebug*>(VxUtils::adManager->adAgent.get());
        return agent ? std::to_string(agent->adConfigs.size()) : std::string("no agent");
    };
    VxUtils::registerServerInitEvent([&] {
        order.push_back("game 1 after " + adLocations() + " ad locations");
        // By now the services count as initialized, so a handler registered from inside a handler
        // runs within the call and is not appended to the queue. That is why "nested" comes before
        // "game 1 done".
        VxUtils::registerServerInitEvent([&] { order.push_back("nested"); });
        order.push_back("game 1 done");
    });
    // The exception must neither keep the third handler from running nor escape through Complete.
    VxUtils::registerServerInitEvent([&] { throw std::runtime_error("broken handler"); });
    VxUtils::registerServerInitEvent([&] { order.push_back("game 3"); });
    EXPECT_TRUE(order.empty());

    // Even a refused log-in ends the waiting, and the queued handlers run inside this call.
    login.Complete(false);
    EXPECT_TRUE(world.trace.Logged("测试模式拉取配置失败")) << "a failed log-in still raises the event";
    EXPECT_EQ(order, (std::vector<std::string>{"game 1 after 4 ad locations", "nested", "game 1 done", "game 3"}));
    // The queue is emptied once it has been run, so no handler is left to be called a second time.
    EXPECT_TRUE(VxUtils::serverInitEvents.empty());
}

TEST(Facade, AHandlerRegisteredBeforeTheLaunchIsDropped) {
    ServicesWorld world;
    bool ran = false;
    // Before the launch nothing is queued: the call logs its refusal and forgets the handler, so
    // the launch that follows has nothing to run. Code that needs the event has to register after
    // the launch.
    VxUtils::registerServerInitEvent([&] { ran = true; });
    EXPECT_TRUE(world.trace.Logged("组件未完成基础初始化，不执行回调监听"));
    world.Launch();
    EXPECT_FALSE(ran);
}

TEST(Facade, AdsOffModeRaisesNoEventAndEveryGetterAnswersItsDefault) {
    ServicesWorld world({.openAd = false});
    // Has to exist before Launch to catch the line written during it.
    Platform::LogCapture console;
    world.Launch();
    EXPECT_TRUE(console.Contains("广告已关闭，启动关闭广告模式"));
    ASSERT_TRUE(VxUtils::instance);
    // The object is left inactive, which is why the start message checked below is missing
    // although the manager and the tool have been made.
    EXPECT_FALSE(VxUtils::instance->gameObject().activeSelf()) << "the facade never starts";
    EXPECT_NE(VxUtils::adManager, nullptr);
    EXPECT_NE(VxUtils::vxTool, nullptr);
    EXPECT_FALSE(world.trace.Logged("Vx广告组件， 版本：2.2.6 init"));

    bool ran = false;
    VxUtils::registerServerInitEvent([&] { ran = true; });
    // Ten frames give a late start the chance to raise the event; none may come.
    world.Step(10);
    EXPECT_FALSE(ran);

    // Taken before the getters are called, so that an equal count afterwards proves they were
    // silent.
    size_t lines = world.trace.VxMessages().size();
    EXPECT_EQ(VxUtils::getConfigStrValue("isInterstitial_MainUIPanel", "d"), "d");
    EXPECT_EQ(VxUtils::getConfigIntValue("banner_refresh_time", -1), -1);
    EXPECT_EQ(VxUtils::getConfigFloatValue("first_show_ad_time", 2.5f), 2.5f);
    EXPECT_TRUE(VxUtils::getConfigBooleanValue("is_sidebar", true));
    // This getter takes no default, so its answer without a configuration is JSON null.
    EXPECT_TRUE(VxUtils::getConfigJsonArryValue("ad_location_configs").is_null());
    EXPECT_EQ(world.trace.VxMessages().size(), lines) << "getters log nothing in ads-off mode";
    EXPECT_FALSE(VxUtils::checkCommonIsInit());
}

TEST(Facade, ASecondHolderIsDestroyedAndTheLiveFacadeStays) {
    ServicesWorld world;
    world.Launch();
    // The raw pointer is kept to compare identity later: the same component must remain, not an
    // equal replacement.
    VxUtils* live = VxUtils::instance.Get();
    // The first holder was renamed at its launch, so the original name can now belong only to the
    // new one. Finding nothing under that name after the step shows that the second was destroyed.
    world.AddHolder();
    world.Launch();
    world.Step();
    EXPECT_EQ(Platform::GameObject::Find("VxUtilsPar"), nullptr);
    EXPECT_NE(Platform::GameObject::Find("VxUtilsPar_Instance"), nullptr);
    EXPECT_EQ(VxUtils::instance.Get(), live);
    std::vector<std::string> lines = world.trace.VxMessages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Vx广告组件， 版本：2.2.6 init"), 1) << "one start";
}

TEST(Facade, WithoutTheHolderTheLaunchLogsAndLeavesTheServicesDown) {
    ServicesWorld world({.holder = false});
    world.Launch();
    EXPECT_FALSE(VxUtils::instance);
    EXPECT_TRUE(world.trace.Logged("场景中没有VxUtilsPar对象，组件不执行初始化！"));
}

// Bad configuration: no configuration, the services stay Invalid, the problem is named.
TEST(Facade, AConfigurationThatCannotBeUsedLeavesTheServicesInvalid) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no file at all
        // Null where no console message is expected, as in the row without "test".
        const char* consoleFragment;
    };
    for (const Case& c : {
             Case{"not JSON", std::string("{\"other\": {\"qm_app_id\": \"a\"}, \"test\": {"), "不是JSON文本"},
             Case{"an array", std::string("[1, 2]"), "不是JSON对象"},
             Case{"test not an object", ConfigWith("[{\"banner_refresh_time\": 30}]"), "test 不是JSON对象"},
             Case{"test a string", ConfigWith("\"banner_refresh_time=30\""), "test 不是JSON对象"},
             Case{"no other", std::string(R"({"test":{"a":1}})"), "qm_app_id 未配置！组件不执行初始化！"},
             Case{"no qm_app_id", std::string(R"({"other":{},"test":{"a":1}})"), "qm_app_id 未配置！组件不执行初始化！"},
             Case{"no test", std::string(R"({"other":{"qm_app_id":"a"}})"), nullptr},
             Case{"no file", std::nullopt, "找不到配置资源 VxConfig/configs"},
         }) {
        SCOPED_TRACE(c.what);
        // An empty optional means no file at all, which is a different case from a file with
        // unusable text.
        ServicesWorld world({.config = c.text, .noConfigFile = !c.text});
        Platform::LogCapture console;
        world.Launch();
        EXPECT_FALSE(VxUtils::commonIsInit);
        EXPECT_TRUE(VxUtils::instance);
        EXPECT_NE(VxUtils::adManager, nullptr);
        EXPECT_NE(VxUtils::vxTool, nullptr) << "made, never started";
        // The left side guards against a configuration that was never set. Some rows do carry "a":
        // 1 under "test", so this also shows that a refused text is not kept in part.
        EXPECT_FALSE(VxUtils::configJsonData && VxUtils::configJsonData->contains("a"));
        EXPECT_TRUE(world.trace.Logged("本地配置验证失败，请先检查本地配置！"));
        if (c.consoleFragment) {
            EXPECT_TRUE(console.Contains({c.consoleFragment})) << c.consoleFragment;
        }
        bool ran = false;
        // The facade exists but never became initialized, so the handler waits through the steps
        // and is not run.
        VxUtils::registerServerInitEvent([&] { ran = true; });
        world.Step(5);
        EXPECT_FALSE(ran);
        // Even where the refused text holds "a": 1, the getter gives the default and not 1.
        EXPECT_EQ(VxUtils::getConfigIntValue("a", -1), -1);
    }
}

// The getters' text-form rules, one configuration, a row per read.
TEST(Facade, GettersReadTheTextFormOfEachValue) {
    ServicesWorld world({.config = ConfigWith(R"({
        "json_true": true, "text_true": "true", "text_30": "30", "int_30": 30, "real_30": 30.0,
        "half": 0.5, "text_half": "0.5", "TRUE": "TRUE", "text_false": "false", "spaced": " False ",
        "abc": "abc", "big": 3000000000, "list": [1, 2], "null": null, "obj": {"a": 1}})")});
    world.Launch();
    // Without a finished start each getter would answer its default, and the rows below would fail
    // for a misleading reason.
    ASSERT_TRUE(VxUtils::commonIsInit);

    struct StrCase {
        const char* key;
        const char* expected;
    };
    // The value is turned into text first: a JSON true becomes "True" with a capital, 30.0 becomes
    // "30". A null that is present gives empty text and not the default, which is kept for an
    // absent key.
    for (StrCase c : {StrCase{"json_true", "True"}, StrCase{"text_true", "true"}, StrCase{"int_30", "30"},
                      StrCase{"real_30", "30"}, StrCase{"half", "0.5"}, StrCase{"null", ""}, StrCase{"absent", "dflt"}}) {
        EXPECT_EQ(VxUtils::getConfigStrValue(c.key, "dflt"), c.expected) << c.key;
    }
    EXPECT_NE(VxUtils::getConfigStrValue("json_true", ""), "true") << "a JSON boolean does not enable a \"true\" switch";

    struct IntCase {
        const char* key;
        int expected;
    };
    // 30.0 passes because its text form is "30"; 0.5 is not whole, and 3000000000 is above the int
    // maximum of 2147483647, so both fall back to -1 without being rounded or wrapped.
    for (IntCase c : {IntCase{"text_30", 30}, IntCase{"int_30", 30}, IntCase{"real_30", 30}, IntCase{"half", -1},
                      IntCase{"abc", -1}, IntCase{"big", -1}, IntCase{"json_true", -1}, IntCase{"absent", -1}}) {
        EXPECT_EQ(VxUtils::getConfigIntValue(c.key, -1), c.expected) << c.key;
    }

    struct FloatCase {
        const char* key;
        float expected;
    };
    // The values 0.5, 30 and 2 are exact in a float, so comparing with == is sound here.
    for (FloatCase c : {FloatCase{"text_half", 0.5f}, FloatCase{"half", 0.5f}, FloatCase{"text_30", 30.f}, FloatCase{"abc", 2.f},
                        FloatCase{"absent", 2.f}}) {
        EXPECT_EQ(VxUtils::getConfigFloatValue(c.key, 2.f), c.expected) << c.key;
    }

    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // Case and surrounding spaces are ignored, so " False " reads as false. The number 30 is no
    // boolean; it appears with both defaults to show that the default comes back, not a fixed
    // answer.
    for (BoolCase c : {BoolCase{"TRUE", false, true}, BoolCase{"text_false", true, false}, BoolCase{"spaced", true, false},
                       BoolCase{"json_true", false, true}, BoolCase{"int_30", true, true}, BoolCase{"int_30", false, false},
                       BoolCase{"absent", true, true}}) {
        EXPECT_EQ(VxUtils::getConfigBooleanValue(c.key, c.defaultValue), c.expected) << c.key;
    }

    EXPECT_EQ(VxUtils::getConfigJsonArryValue("list"), Vx::Json::parse("[1,2]"));
    // Despite its name the getter hands back an object as readily as an array.
    EXPECT_EQ(VxUtils::getConfigJsonArryValue("obj")["a"], 1);
    // A null value and an absent key look the same to the caller.
    EXPECT_TRUE(VxUtils::getConfigJsonArryValue("null").is_null());
    EXPECT_TRUE(VxUtils::getConfigJsonArryValue("absent").is_null());
}

TEST(Facade, GettersLogWhatTheyRead) {
    ServicesWorld world({.config = ConfigWith(R"({"json_true": true, "text_30": "30", "abc": "abc", "list": [1]})")});
    world.Launch();
    struct Case {
        std::function<void()> read;
        const char* line;
    };
    // The string getter names its default when the key is absent, while the other getters only say
    // that the key is missing. A value of the wrong form is logged with key, raw value and the
    // default returned.
    for (const Case& c : {
             Case{[] { VxUtils::getConfigStrValue("json_true", ""); }, "服务器包含字段: json_true，返回值: True"},
             Case{[] { VxUtils::getConfigStrValue("absent", "d"); }, "服务器不包含字段: absent，返回本地默认值: d"},
             Case{[] { VxUtils::getConfigIntValue("text_30", -1); }, "服务器包含字段: text_30，返回值: 30"},
             Case{[] { VxUtils::getConfigIntValue("absent", -1); }, "配置中没有absent参数！"},
             Case{[] { VxUtils::getConfigFloatValue("absent", 0.f); }, "配置中没有absent参数！"},
             Case{[] { VxUtils::getConfigBooleanValue("json_true", false); }, "服务器包含字段: json_true，返回值: True"},
             Case{[] { VxUtils::getConfigBooleanValue("absent", false); }, "配置中没有absent参数！"},
             Case{[] { VxUtils::getConfigJsonArryValue("list"); }, "服务器包含字段: list，返回值: [1]"},
             Case{[] { VxUtils::getConfigJsonArryValue("absent"); }, "配置中没有absent参数！"},
             Case{[] { VxUtils::getConfigIntValue("abc", -1); }, "配置字段格式错误：#key=abc #value=abc，返回本地默认值: -1"},
             Case{[] { VxUtils::getConfigBooleanValue("text_30", true); },
                  "配置字段格式错误：#key=text_30 #value=30，返回本地默认值: True"},
         }) {
        c.read();
        // Only the newest message is compared, so a getter must not log anything after its own
        // result line.
        EXPECT_EQ(world.trace.VxMessages().back(), c.line);
    }
}

TEST(Facade, QuickGameConnectAnswersOnceByTheCode) {
    ServicesWorld world;
    world.Launch();
    struct Case {
        const char* result;
        bool ok;
    };
    // The code counts as success as the number 0 or as the text "0"; another code, a missing one
    // or text that is not JSON gives a failure.
    for (Case c : {Case{R"({"code":0})", true}, Case{R"({"code":"0"})", true}, Case{R"({"code":1})", false},
                   Case{"not json", false}, Case{R"({"msg":"x"})", false}}) {
        // Empty until the callback runs, so a missing answer can be told from a negative one.
        std::optional<std::pair<bool, std::string>> answer;
        VxUtils::connectEvent = [&](bool ok, const std::string& result) { answer.emplace(ok, result); };
        VxUtils::instance->kyxConnectCall(c.result);
        ASSERT_TRUE(answer) << c.result;
        EXPECT_EQ(answer->first, c.ok) << c.result;
        EXPECT_EQ(answer->second, c.result);
        // The callback is dropped after one answer, which is why each row sets it again.
        EXPECT_FALSE(VxUtils::connectEvent);
    }
    VxUtils::instance->kyxConnectCall(R"({"code":0})");  // no callback set: nothing happens
    EXPECT_EQ(VxUtils::kyxSystemInfo(), "");
}
