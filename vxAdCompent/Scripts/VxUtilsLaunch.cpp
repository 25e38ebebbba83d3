// The launch: the holder, the facade's start, the configuration sources and the host tool.

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "vxAdCompent/Scripts/Entity/VxCommonConfig.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/LogView/LogView.h"
#include "vxAdCompent/Scripts/NativeAd/NativeAdViews.h"
#include "vxAdCompent/Scripts/ProjectStart.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxClock.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"
#include "vxAdCompent/Scripts/Tools/VxToolDebug.h"
#include "vxAdCompent/Scripts/Tools/VxToolNativeAndroid.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr const char* kHolderName = "VxUtilsPar";
constexpr const char* kKeptHolderName = "VxUtilsPar_Instance";
constexpr const char* kFacadeName = VxHostMessages::kFacadeObject;

// The application's text resource "VxConfig/configs": a file of the asset folder, read in any
// resource mode (it is built into the application, not part of the game's resource package).
constexpr const char* kConfigResource = "Assets/VxConfig/configs.json";

void ConfigError(const std::string& message) { Platform::Log::Error(message, Platform::LogSource::Services); }

// path is filled before the read, so the caller's error line can name a location even when no
// engine is running.
std::optional<std::string> ReadConfigResource(std::string& path) {
    Platform::Engine* engine = Platform::Engine::Current();
    std::string text, error;
    path = kConfigResource;
    if (!engine || !engine->Resource().ReadApplicationFile(kConfigResource, text, path, error)) return std::nullopt;
    return text;
}

// Parses configuration text; none, with a line naming `source`, unless it is a JSON object.
std::optional<Json> ParseConfigObject(const std::string& text, const std::string& source) {
    // Passing false turns off exceptions, so broken text such as {"a": comes back as a discarded
    // value and meets the first test; valid text such as [1] passes it and stops at the second.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        ConfigError(source + " 不是JSON文本，组件不执行初始化！");
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        ConfigError(source + " 不是JSON对象，组件不执行初始化！");
        return std::nullopt;
    }
    return parsed;
}

// Returns the "test" object, not the whole file. When init is the caller, the whole file sits in
// configJsonData only until the return value is assigned over it, and a refusal at a check makes
// that value none. VxUtils::config must exist on entry, since qm_app_id is written into it;
// loadConfig sees to that.
std::optional<Json> LoadResourceConfig() {
    std::string path;
    std::optional<std::string> text = ReadConfigResource(path);
    if (!text) {
        ConfigError("找不到配置资源 VxConfig/configs（" + path + "），组件不执行初始化！");
        return std::nullopt;
    }
    std::optional<Json> parsed = ParseConfigObject(*text, "配置资源 VxConfig/configs（" + path + "）");
    if (!parsed) return std::nullopt;
    VxUtils::configJsonData = parsed;
    const Json* other = parsed->contains("other") ? &(*parsed)["other"] : nullptr;
    // contains comes before the lookup because other points to a const value, and the const [] of
    // nlohmann's json must not be given a missing key.
    if (!other || !other->is_object() || !other->contains("qm_app_id")) {
        ConfigError("qm_app_id 未配置！组件不执行初始化！");
        return std::nullopt;
    }
    VxUtils::config->otherConfig->qm_app_id = TextForm((*other)["qm_app_id"]);
    if (!parsed->contains("test")) return std::nullopt;
    const Json& test = (*parsed)["test"];
    if (!test.is_object()) {
        ConfigError("配置资源 VxConfig/configs（" + path + "）的 test 不是JSON对象，组件不执行初始化！");
        return std::nullopt;
    }
    return test;
}

// The host tool of the running host, not yet started.
std::shared_ptr<VxTool> MakeHostTool() {
    if (PlatUtils::isAndroid()) return std::make_shared<VxToolNativeAndroid>();
    return std::make_shared<VxToolDebug>();
}

// The host's "getLocalConfig" answer, when it is a JSON object; it also becomes configJsonData.
std::optional<Json> LoadAndroidConfig() {
    std::optional<std::string> text = AndroidJavaClassHelper::CallStatic<std::optional<std::string>>("getLocalConfig");
    VxUtils::showLog("获取到原生端服务器配置:" + text.value_or(""));
    if (text && !text->empty()) {
        if (std::optional<Json> parsed = ParseConfigObject(*text, "原生端配置 getLocalConfig")) VxUtils::configJsonData = parsed;
    }
    // An empty or rejected answer leaves configJsonData untouched, so a value set earlier, if
    // there is one, is what the caller gets.
    return VxUtils::configJsonData;
}

}  // namespace

std::optional<Json> VxUtils::loadConfig() {
    if (!config) config = std::make_shared<VxCommonConfig>();
    return PlatUtils::isAndroid() ? LoadAndroidConfig() : LoadResourceConfig();
}

// Nothing is kept until the holder, its child and the child's VxUtils component have been found.
// With ads on, activating the child hands over to init; with ads off, the few objects needed are
// set up here.
void VxUtils::LaunchAdCompent() {
    const bool live = static_cast<bool>(instance);
    Platform::GameObject* holder = Platform::GameObject::Find(kHolderName);
    if (!holder) {
        if (!live) showLog(std::string("场景中没有") + kHolderName + "对象，组件不执行初始化！", VxLogType::Error);
        return;
    }
    if (live) {
        // A later scene brought its own holder: the live facade stays, the copy goes.
        Platform::GameObject::Destroy(holder);
        return;
    }
    Platform::Transform* child = holder->transform().Find(kFacadeName);
    VxUtils* facade = child ? child->gameObject().GetComponent<VxUtils>() : nullptr;
    if (!facade) {
        showLog(std::string(kHolderName) + "对象没有带VxUtils组件的子对象" + kFacadeName + "，组件不执行初始化！",
                VxLogType::Error);
        return;
    }
    Platform::GameObject::DontDestroyOnLoad(holder);
    // The new name hides the kept holder from later Find calls for kHolderName. A match while the
    // facade is live is therefore the new scene's copy; under the old name the kept holder itself
    // could be found and destroyed.
    holder->SetName(kKeptHolderName);
    if (openAd) {
        child->gameObject().SetActive(true);  // runs init, inside this call
        return;
    }
    // init does not run on this path: no configuration is loaded and the tool is created but not
    // started here, so the facade's openAd tests decide which operations still act.
    instance = facade->SelfRef<VxUtils>();
    adManager = std::make_shared<VxAdManager>();
    Platform::Log::Info("广告已关闭，启动关闭广告模式", Platform::LogSource::Services);
    vxTool = MakeHostTool();
    Platform::GameObject::DontDestroyOnLoad(&facade->gameObject());
}

void VxUtils::init() {
    luanch_time = VxClock::NowMilliseconds();
    if (instance) return;
    showLog("Vx广告组件， 版本：" + version + " init");
    instance = SelfRef<VxUtils>();
    // A fresh config goes in before loadConfig, whose resource loader writes qm_app_id into it;
    // init_local_config then works on that same object.
    config = std::make_shared<VxCommonConfig>();
    configJsonData = loadConfig();
    const bool valid = configJsonData && config->init_local_config(configJsonData);
    if (valid) showLog("本地配置文件：" + JsonText(*configJsonData));
    // Manager and tool are created even after a failed check; what a bad configuration skips is
    // the event registration and the tool's init.
    adManager = std::make_shared<VxAdManager>();
    if (!valid) showLog("本地配置验证失败，请先检查本地配置！", VxLogType::Error);
    showLog(PlatUtils::isAndroid() ? "当前平台为：Android" : "当前平台为：编辑器");
    vxTool = MakeHostTool();
    if (valid) {
        // Registered before vxTool->init so that an event raised during that call already finds
        // its handler. adManager is tested when the event fires, not at registration.
        registerServerInitEvent([] {
            showLog("组件配置初始化完成，执行广告配置初始化！");
            if (adManager) adManager->initAdConfig();
        });
        vxTool->init(*configJsonData);
    }
    Platform::GameObject::DontDestroyOnLoad(&gameObject());
}

void VxUtils::RegisterComponents() {
    Platform::ComponentRegistry::Register<VxUtils>("VxUtils");
    Platform::ComponentRegistry::Register<ProjectStart>("ProjectStart");
    RegisterNativeAdComponents();
    Platform::ComponentRegistry::Register<LogView>("LogView");
}

}  // namespace Vx
