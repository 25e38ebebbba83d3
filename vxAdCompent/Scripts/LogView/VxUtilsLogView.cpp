// The facade's log console and toasts.

#include <memory>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/LogView/LogView.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr const char* kLogCanvas = "CanvasLog";
constexpr int kLogCanvasOrder = 32767;
/// The console's height on a screen wider than tall, and on any other, units.
constexpr float kLandscapeHeight = 600.f;
constexpr float kPortraitHeight = 1000.f;

constexpr const char* kMainCanvas = "Canvas";
/// The font asset "Fonts/SIMHEI": the bundled font.
constexpr const char* kToastFont = "Assets/GameMain/Fonts/SIMHEI.TTF";
constexpr float kToastSeconds = 3.f;
constexpr float kToastHeight = 80.f;
constexpr float kToastTextHeight = 60.f;
constexpr int kToastFontSize = 45;
/// Of the screen's width, on a screen wider than tall.
constexpr float kToastLandscapeWidth = 0.7f;

/// A template that could not be made into a console is reported once, not at every line.
bool s_LogViewFailed = false;
/// Making the console must not feed the console again.
bool s_Printing = false;

/// The screen's size in the units of the canvas on `object`: the screen in pixels divided by the
/// canvas's scale (a canvas of constant pixel size gives the screen in pixels).
Platform::Vector2 ScreenInUnits(Platform::GameObject& object) {
    auto* rect = object.GetComponent<Platform::RectTransform>();
    Platform::Rect r = rect ? rect->rect() : Platform::Rect{};
    if (r.width > 0.f && r.height > 0.f) return r.size();
    return Platform::Engine::ScreenSize();
}

bool Landscape() {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    return screen.x > screen.y;
}

/// The scene's "CanvasLog", made when there is none; either way a screen canvas above
/// everything, kept across scene changes. It scales with the screen as the main canvas does, so
/// the console reads the same on every phone.
Platform::GameObject& LogCanvas() {
    Platform::GameObject* found = Platform::GameObject::Find(kLogCanvas);
    if (!found) {
        std::shared_ptr<Platform::GameObject> made = Platform::CreateScaledScreenCanvas(kLogCanvas);
        found = made.get();
    }
    auto* canvas = found->GetComponent<Platform::Canvas>();
    if (!canvas) canvas = found->AddComponent<Platform::Canvas>();
    canvas->SetSortingOrder(kLogCanvasOrder);
    canvas->SetOverrideSorting(true);
    Platform::GameObject::DontDestroyOnLoad(found);
    return *found;
}

void LogViewFailed(const std::string& why) {
    s_LogViewFailed = true;
    Platform::Log::Error("日志控制台未创建，屏幕日志不显示 #reason=" + why, Platform::LogSource::Services);
}

/// The console made from the facade's template under "CanvasLog", or null when there is no
/// facade, no template, or a template that does not make one (reported once).
LogView* MakeLogView() {
    VxUtils* facade = VxUtils::instance.Get();
    Platform::Engine* engine = Platform::Engine::Current();
    if (!facade || facade->logViewPrefab.empty() || !engine || s_LogViewFailed) return nullptr;
    Platform::GameObject& canvas = LogCanvas();
    std::string error;
    std::shared_ptr<Platform::GameObject> made =
        Platform::Prefab::InstantiateApplicationFile(engine->Resource(), facade->logViewPrefab, &canvas.transform(), error);
    if (!made) {
        LogViewFailed(error);
        return nullptr;
    }
    LogView* view = made->GetComponent<LogView>();
    if (!view) {
        Platform::GameObject::Destroy(made.get());
        LogViewFailed(facade->logViewPrefab + ": the template's root carries no LogView");
        return nullptr;
    }
    if (auto* rect = made->GetComponent<Platform::RectTransform>()) {
        rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical,
                                        Landscape() ? kLandscapeHeight : kPortraitHeight);
    }
    VxUtils::logOutView = made->SelfRef();
    return view;
}

}  // namespace

bool VxUtils::isLogViewOn() { return is_show_log_view || (logViewForRun && instance); }

void VxUtils::printLogsToView(const std::string& str) {
    if (s_Printing) return;
    s_Printing = true;
    Platform::GameObject* console = logOutView.Get();
    LogView* view = console ? console->GetComponent<LogView>() : MakeLogView();
    if (view) view->showLog(str);
    s_Printing = false;
}

void VxUtils::showMsg(const std::string& msg) {
    if (!openAd) return;
    Platform::GameObject* canvas = Platform::GameObject::Find(kMainCanvas);
    if (!canvas) {
        showLog("场景中没有主画布 Canvas，提示未显示 #msg=" + msg, VxLogType::Warn);
        return;
    }
    Platform::Vector2 screen = ScreenInUnits(*canvas);
    std::shared_ptr<Platform::GameObject> bar = Platform::GameObject::Create("VxMsg", &canvas->transform());
    bar->SetLayer(canvas->layer());
    auto* barRect = bar->AddComponent<Platform::RectTransform>();
    barRect->SetSizeDelta({Landscape() ? kToastLandscapeWidth * screen.x : screen.x, kToastHeight});
    auto* backing = bar->AddComponent<Platform::Image>();
    backing->SetColor({0.f, 0.f, 0.f, 1.f});
    // A toast tells; it takes no tap from the screen below it.
    backing->SetRaycastTarget(false);

    std::shared_ptr<Platform::GameObject> label = Platform::GameObject::Create("Text", &bar->transform());
    label->SetLayer(canvas->layer());
    label->AddComponent<Platform::RectTransform>()->SetSizeDelta({screen.x, kToastTextHeight});
    auto* text = label->AddComponent<Platform::Text>();
    text->SetText(msg);
    text->SetFont(kToastFont);
    text->SetFontSize(kToastFontSize);
    text->SetColor({1.f, 1.f, 1.f, 1.f});
    text->SetAlignment(Platform::TextAnchor::MiddleCenter);

    barRect->SetLocalPosition({0.f, 0.f});
    VxTimer::SetTimeout(kToastSeconds, [ref = bar->SelfRef()] { Platform::GameObject::Destroy(ref.Get()); });
}

void VxUtils::ResetLogViewForTests() {
    logOutView.Reset();
    logViewForRun = false;
    s_LogViewFailed = false;
    s_Printing = false;
}

}  // namespace Vx
