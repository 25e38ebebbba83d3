#pragma once
// The services facade: the class-wide state and operations of the publisher services layer.
//
// Start. The scene carries a holder object "VxUtilsPar" whose child "VxUtils", authored
// inactive, carries this component. LaunchAdCompent activates the child, so init runs inside the
// launch: it loads the configuration (the Android host's "getLocalConfig" answer, or the "test"
// object of the resource "VxConfig/configs" elsewhere), validates the host's record, makes the ad
// manager and the host tool, and starts the tool, which raises the server-init event (at once on
// Android and in the editor). Handlers registered before the event wait for it in order, the ad
// configuration handler first; handlers registered after it run at once.
//
// States: Down (no instance) → Ads-off (openAd false: no event ever, getters answer defaults),
// or Starting → Invalid (no configuration or a rejected record: never ready) or Waiting (tool
// starting) → Ready (commonIsInit).
//
// Configuration getters read the configuration at each call (nothing is cached) and fall back
// to the caller's default, each with its log line. A value outside its getter's form gives the
// default with an error line naming key and value.
//
// Logging. Every services line goes through showLog: to the trace as "vx.log" (type, message)
// always; to the engine console as "[VxCommon]:" + message when show_log_to_console is on (an
// error entry for Warn and Error); to the on-screen console when isLogViewOn(), after
// the lines held back in logArray; and, while the services are not yet initialised and the
// on-screen console is off, into logArray.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Scene/Component.h"
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"
#include "vxAdCompent/Scripts/Enums/VxLogType.h"
#include "vxAdCompent/Scripts/Tools/VxHttpRequest.h"

namespace Vx {

using Json = nlohmann::ordered_json;
class VxAdManager;
class VxCommonConfig;
class VxTool;
class NativeBannerAd;
class NativeIconAd;
class NativeIntersititialAd;

class VxUtils : public Platform::Component {
public:
    // ---- Facade state ----

    /// Version of the services layer, printed at start.
    static inline const std::string version = "2.2.6";
    /// Master switch; false selects ads-off mode.
    static inline bool openAd = true;
    /// The one live facade; a later copy does nothing.
    static inline Platform::Ref<VxUtils> instance;
    static inline std::shared_ptr<VxAdManager> adManager;
    /// The host tool.
    static inline std::shared_ptr<VxTool> vxTool;
    /// The local configuration records.
    static inline std::shared_ptr<VxCommonConfig> config;
    /// The configuration every getter reads; none before it is loaded or when it is missing.
    static inline std::optional<Json> configJsonData;
    /// True once the server-init event has been raised.
    static inline bool commonIsInit = false;
    /// Start time of the facade, milliseconds since 1970-01-01 00:00 UTC.
    static inline int64_t luanch_time = 0;
    /// Handlers waiting for the server-init event, in registration order.
    static inline std::vector<std::function<void()>> serverInitEvents;
    /// Last show data delivered by the host (a JSON object), or none.
    static inline std::optional<Json> onShowDate;
    /// Quick-game connect callback; nothing in this system sets it.
    static inline std::function<void(bool ok, const std::string& result)> connectEvent;

    // ---- Start and the server-init event ----

    /// Brings the services layer up (see the top of this file). A holder found while a facade
    /// lives (a later scene's copy) is destroyed. A missing holder or child is logged.
    static void LaunchAdCompent();
    /// Runs `action` when the server-init event is raised, at once (inside this call) if it was.
    /// Dropped in ads-off mode, and with a log line before the host tool exists.
    static void registerServerInitEvent(std::function<void()> action);
    /// Raises the server-init event: commonIsInit, then every waiting handler in order.
    void emitServerInit();
    /// commonIsInit; when false it first logs "组件未初始化成功！".
    static bool checkCommonIsInit();

    /// The facade's start: runs when its object is first activated.
    void Awake() override { init(); }
    void init();
    /// The configuration of the running host, or none (missing, not JSON, not an object).
    static std::optional<Json> loadConfig();

    // ---- Configuration getters ----

    /// True when a configuration exists and has `key`.
    static bool checkConfigHashKey(const std::string& key);
    /// The value's text form ("True"/"False" for booleans), or `defaultValue`.
    static std::string getConfigStrValue(const std::string& key, const std::string& defaultValue);
    /// The value's text form as a decimal 32-bit integer ("30" and 30 read 30), or `defaultValue`.
    static int32_t getConfigIntValue(const std::string& key, int32_t defaultValue);
    /// The value's text form as a number with '.', or `defaultValue`.
    static float getConfigFloatValue(const std::string& key, float defaultValue);
    /// The value's text form as "true"/"false" in any case, or `defaultValue`.
    static bool getConfigBooleanValue(const std::string& key, bool defaultValue);
    /// The value itself (null stays null), or an empty JSON value (null), never none.
    static Json getConfigJsonArryValue(const std::string& key);

    // ---- Native ad views: defined in vxAdCompent/Scripts/NativeAd/VxUtilsNativeAd.cpp ----
    //
    // The views are made from templates named on the facade component in the holder's template,
    // read as files built into the application; they hang under the main canvas, the scene
    // object "Canvas". Without that canvas a view is neither made nor placed (logged).

    /// Template asset names of the native banner, interstitial and icon views and the
    /// more-games widget (empty: that template is missing).
    std::string nativeBannerPrefab;
    std::string nativeIntersitialPrefab;
    std::string nativeIconPrefab;
    std::string moreGameWidgetPrefab;
    /// The current native views of this facade, one of each kind.
    Platform::Ref<Platform::GameObject> nativeBannerView;
    Platform::Ref<Platform::GameObject> nativeIntersitialView;
    Platform::Ref<Platform::GameObject> nativeIconView;
    /// The current more-games widget.
    static inline Platform::Ref<Platform::GameObject> moreGameWidget;

    /// Reads the template names "nativeBannerPrefab", "nativeIntersitialPrefab",
    /// "nativeIconPrefab" and "moreGameWidgetPrefab", and "logViewPrefab".
    bool Deserialize(const Json& properties, Platform::PrefabContext& context, std::string& error) override;

    /// A fresh native banner view under the main canvas (the previous one destroyed), or none
    /// without its template.
    NativeBannerAd* createNativeBanner();
    /// A fresh native interstitial view under the main canvas, or none without its template.
    NativeIntersititialAd* createNativeIntersitial();
    /// A fresh native icon view placed by `parame`, or none without its template.
    NativeIconAd* createNativeIcon(VxAdParame& parame);
    void destroyBanner();
    void destroyNativeIcon();
    /// Puts `obj` under `parame.parent` (the main canvas when none, which the record then keeps)
    /// at the distances and scale the record gives.
    static void setNodeTransform(Platform::GameObject& obj, VxAdParame& parame);
    static bool isShowMoreGamesWidget();
    static void showMoreGamesWidget(VxAdParame* parame);
    static void hideMoreGamesWidget();
    /// No host served here shows a loading-page interstitial: logs and runs the action at once.
    static void showLoadPageWechatInterstitialAd(const std::string& id, std::function<void()> closeAdOrLoadFailAction);

    // ---- Privacy consent: defined in vxAdCompent/Scripts/Panels/VxUtilsPrivacy.cpp ----
    //
    // Consent is the integer "st_key_privacy_panel" of VXLocalStorage: 1 once the player
    // accepted, absent (-1) before; above 0 counts as given. The panel and the widget are made
    // from the templates named on the facade component ("privacyPanelPrefab",
    // "privacyWidgetPrefab"); the panel hangs under the main canvas "Canvas".

    /// Template asset names of the consent panel and the widget (empty: that template is missing).
    std::string privacyPanelPrefab;
    std::string privacyWidgetPrefab;
    /// The panel shown, if any.
    static inline Platform::Ref<Platform::GameObject> privacyPanel;
    /// The widget shown, if any.
    static inline Platform::Ref<Platform::GameObject> privacyWidget;
    /// Handlers waiting for the panel to close, in registration order.
    static inline std::vector<std::function<void()>> privacyPanelCloseEvents;

    /// Reads "privacyPanelPrefab" and "privacyWidgetPrefab" (part of Deserialize).
    bool DeserializePrivacy(const Json& properties, std::string& error);
    /// Whether the consent panel is used: never in ads-off mode, else the configuration's
    /// "is_privacy_panel" (default true in the editor only); false is logged.
    static bool isShowPrivacyPanel();
    /// Opens a fresh panel (replacing one shown) on the main view, or straight on the policy
    /// when `isPrivacyWidgetClick`; with consent given and not from the widget, emits the close
    /// event instead. Nothing when the panel is not used; a missing template or canvas is logged.
    static void showPrivacyPanel(bool isPrivacyWidgetClick);
    /// Runs `action` once consent is settled: kept until the panel's acceptance while consent
    /// is not given and the panel is used, otherwise at once.
    static void registerPrivacyPanelCloseEvent(std::function<void()> action);
    /// Logs "隐私弹窗关闭！ ", runs every waiting handler in order, then forgets them.
    static void emitPrivacyEvent();
    /// Whether the widget is shown: never in ads-off mode, always in the editor, else the
    /// configuration's "is_privacy" (default false); false is logged.
    static bool isShowPrivacyWidget();
    /// Shows a fresh widget under `adParame.parent`, placed by setNodeTransform, its text in
    /// the parameter's language; logs and shows nothing without a parameter or template.
    static void showPrivacyWidget(VxAdParame* adParame);
    static void showPrivacyWidget(VxAdParame& adParame) { showPrivacyWidget(&adParame); }
    /// Logs "隐藏隐私协议挂件！" and removes the widget.
    static void hidePrivacyWidget();
    /// Forgets the privacy state (part of ResetForTests).
    static void ResetPrivacyForTests();


    // ---- Analytics: defined in vxAdCompent/Scripts/VxUtilsAnalytics.cpp ----

    /// A new random UUID (version 4) as 32 lower-case hexadecimal digits, no hyphens.
    static std::string agenerteUUID();
    /// Now, milliseconds since 1970-01-01 00:00 UTC, from the services' clock (VxClock).
    static int64_t ConvertDateTimeToLong();

    // ---- Log console and toasts: defined in vxAdCompent/Scripts/LogView/VxUtilsLogView.cpp ----
    //
    // The console is made from the template named on the facade component under the scene
    // object "CanvasLog" (made when missing: a screen canvas drawn above everything, kept across
    // scene changes); see LogView.h. printLogsToView (declared with the service log) hands it
    // each line; without the facade or its template a line is dropped. The toasts hang under
    // the main canvas "Canvas".

    /// Template asset name of the log console (empty: no console).
    std::string logViewPrefab;
    /// The on-screen console, once made; empty again when it is destroyed.
    static inline Platform::Ref<Platform::GameObject> logOutView;
    /// The run's own switch for the on-screen console (zolvex --log-view): once the facade
    /// exists, lines reach the console as with is_show_log_view, whatever the configuration says.
    static inline bool logViewForRun = false;

    /// Whether lines go to the on-screen console now (is_show_log_view, or logViewForRun once
    /// the facade exists).
    static bool isLogViewOn();
    /// A toast: a black bar with `msg` in white in the middle of the main canvas for 3 seconds
    /// of game time. Nothing in ads-off mode; without "Canvas" nothing is shown (logged).
    static void showMsg(const std::string& msg);
    /// Forgets the console and the run's switch (a fresh process).
    static void ResetLogViewForTests();

    // ---- Quick-game entry points: inert here, no quick-game host is served ----

    static void showKyxRewardVideo() {}
    static void showKyxBannerAd(const VxAdParame& param) {}
    static void showKyxIntersititialAd(const VxAdParame& param) {}
    static void hideKyxBannerAd() {}
    static void showKyxCustomAd(const VxAdParame& param) {}
    static void hideKyxCustomAd(int location) {}
    static void showKyxSidebar() {}
    static void kyxConnectLogin(const std::string& url, const std::string& data,
                                std::function<void(bool, const std::string&)> action) {}
    static std::string kyxSystemInfo() { return ""; }
    /// Host messages of the quick-game hosts: accepted and ignored.
    void KyxEventAd(const std::string& _jsonData) {}
    void KyxEventAdWithObj(const std::string& _jsonData) {}
    /// Host message: `result` parsed as JSON with "code" 0 answers connectEvent (true, result),
    /// anything else (false, result); connectEvent is cleared either way.
    void kyxConnectCall(const std::string& result);

    // ---- HTTP requests: defined with the request routine, in vxAdCompent/Scripts/Tools/VxHttpRequest.cpp ----

    /// Starts VxHttpRequest::GetRequest on the services object and returns at once; the outcome
    /// arrives through `callBack` (none: only logged) in a later frame. Before the services have
    /// started nothing is sent: an error line, and onFail at once with the reason.
    static void sendGetRequest(const std::string& url, std::optional<HttpRequestCallBack> callBack);
    /// The same for VxHttpRequest::PostRequest with `form`.
    static void sendPostRequest(const std::string& url, const VxHttpForm& form, std::optional<HttpRequestCallBack> callBack);

    // ---- Host forwarding: defined with the host bridge, in vxAdCompent/Scripts/VxUtilsHost.cpp ----

    static void exitGame();
    static void showVxRealNameAuthPanel();
    static void Vibrate(int64_t milliseconds);
    static bool isShowGoodReview();
    static void GoToAppShopGoodReview();
    static float GetSystemTotalMemorySize();
    /// Host message: the host's show data, kept in onShowDate when it is a JSON object; anything
    /// else is logged and leaves none.
    void onShowCallBack(const std::string& result);
    /// Host message: the rewarded-video result {"code": integer, "msg": text}.
    void rewardVideoAdCallBack(const std::string& result);

    // ---- Service log ----

    /// Writes to the engine console; the build option show_log_to_console sets it.
    static inline bool show_log_to_console = VX_SHOW_LOG_TO_CONSOLE;
    /// Writes to the on-screen console; set from the configuration after the analytics log-in.
    static inline bool is_show_log_view = false;
    /// Lines logged before the services finished initialising, for the on-screen console.
    static inline std::vector<std::string> logArray;

    /// The one logging operation of the services layer (see the top of this file).
    static void showLog(const std::string& message, VxLogType logType = VxLogType::Info);
    /// showLog, as an operation of the facade's component.
    void showLogCall(const std::string& message, VxLogType logType = VxLogType::Info) { showLog(message, logType); }
    /// Appends one text to the on-screen console, making the console first when needed.
    static void printLogsToView(const std::string& str);

    // ---- Sidebar reward: defined in vxAdCompent/Scripts/Panels/VxUtilsSidebar.cpp ----
    //
    // A one-time reward for players who enter from a host's sidebar: a widget that opens a panel,
    // which offers the claim (entered from the sidebar, by the host's show data) or the way to the
    // sidebar. The claim is stored under VxConstant::ST_SIDEBAR_REWARD, after which neither shows
    // again. Offered only where the host bridge answers checkCanSidebar: in the editor.

    /// Template asset names of the sidebar widget and panel (empty: that template is missing).
    std::string sideBarWidgetPrefab;
    std::string sideBarPanelPrefab;
    /// The widget and the panel currently shown, if any.
    static inline Platform::Ref<Platform::GameObject> sideBarWidget;
    static inline Platform::Ref<Platform::GameObject> sideBarPanel;
    /// The claim handler: the caller's reward handler, then hideSidebarWidget.
    static inline std::function<void()> callback_sidebar;

    /// Reads the template names "sideBarWidgetPrefab" and "sideBarPanelPrefab".
    bool DeserializeSidebar(const Json& properties, std::string& error);
    /// True when the reward has been claimed: exactly "true" stored under ST_SIDEBAR_REWARD.
    static bool isSidebarRewardClaimed();
    /// The sidebar entry test on host show data: "launch_from" "homepage" with "location"
    /// "sidebar_card", or a "scene" of the sidebar's; members compared as text, absent ones
    /// empty. False for none or anything but an object.
    static bool isSidebarEntry(const std::optional<Json>& showData);
    /// The member `key` of host show data as text (TextForm); empty when absent or not an object.
    static std::string showDataText(const std::optional<Json>& showData, const std::string& key);
    /// The feature is offered now: not claimed, and in the editor the configuration's "is_sidebar".
    static bool isShowSidebarWidget();
    /// Shows the widget (replacing the one shown) and keeps `callback` as the reward; placed by
    /// `parame` under its parent or the main canvas "Canvas"; without `parame` it stays where it
    /// was made. Logs and shows nothing when not offered or without its template.
    static void showSidebarWidget(std::optional<VxAdParame> parame, std::function<void()> callback);
    /// Removes the widget, if one is shown.
    static void hideSidebarWidget();
    /// Shows the panel under the main canvas, replacing the one shown; logs and shows nothing
    /// when not offered or without its template.
    static void showSidebarPanel();
    /// Asks the host bridge whether the sidebar is available; no answer without a host tool.
    static void checkCanSidebar(std::function<void(bool)> callback);

    // ---- Cross-promotion: defined in vxAdCompent/Scripts/AdController/RecommentIcon.cpp ----

    /// Asks to open the mini-game `gameId`: logged; no host served here opens one.
    static void goMiniGame(const std::string& gameId);

    // ---- Set-up ----

    /// Registers the services' component types ("VxUtils", "ProjectStart", the native ad views'
    /// "NativeBannerAd", "NativeIconAd", "NativeIntersititialAd", "MoreGameWidget", and
    /// "bannerad", "insterad"; the console's "LogView"; the privacy "PrivacyPanel" and "PrivacyWidget";
    /// the sidebar's "SidebarWidget" and "SidebarPanel"; the cross-promotion "RecommentIcon") for templates.
    static void RegisterComponents();
    /// Puts every class-wide value of the services back to its start (a fresh process).
    static void ResetForTests();
};

}  // namespace Vx
