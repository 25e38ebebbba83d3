/*
 * Creates, places and removes the native ad views and the more-games widget for VxUtils. Ad views
 * go through MakeView, which builds a template under the main canvas and swaps it in for the
 * previous view only once it is usable; the widget follows the same order in its own code. The
 * icon and the widget are then placed by setNodeTransform from the margins in their VxAdParame.
 * Template names come from Deserialize, and the view references are the state that the create,
 * destroy and hide calls share.
 */
#include <memory>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "vxAdCompent/Scripts/NativeAd/NativeAdViews.h"
#include "vxAdCompent/Scripts/Tools/VxViews.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

using VxViews::MakeFromTemplate;

namespace {

constexpr const char* kMainCanvas = "Canvas";

// Searched by name on each call instead of cached, so no pointer is kept to a canvas that may
// since have been destroyed.
Platform::GameObject* MainCanvas() { return Platform::GameObject::Find(kMainCanvas); }

/// The view made from `assetName` under the main canvas, with the view's component T at its
/// root, replacing `current`; null, logged with `missing` and the reason, when it cannot be made.
template <class T>
T* MakeView(const std::string& assetName, const char* missing, Platform::Ref<Platform::GameObject>& current) {
    Platform::GameObject* canvas = MainCanvas();
    if (!canvas) {
        VxUtils::showLog("场景中没有主画布 Canvas，原生广告视图未创建 #template=" + assetName, VxLogType::Warn);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Platform::GameObject> view = MakeFromTemplate(assetName, canvas->transform(), error);
    T* component = view ? view->GetComponent<T>() : nullptr;
    // Without a view, error already holds the reason from MakeFromTemplate. A view that was made
    // but lacks T at its root needs a reason of its own.
    if (view && !component) error = assetName + ": the template's root carries no view component";
    if (!component) {
        // The rejected view was made under the canvas, so it has to be removed or it would stay in
        // the scene with nothing referring to it.
        if (view) Platform::GameObject::Destroy(view.get());
        VxUtils::showLog(missing);
        VxUtils::showLog(missing + std::string(" #reason=") + error, VxLogType::Warn);
        return nullptr;
    }
    // The old view goes only after the new one has passed every check, so a failed attempt leaves
    // it and `current` as they were.
    Platform::GameObject::Destroy(current.Get());
    current = view->SelfRef();
    Platform::RectTransform::MarkLayoutDirty();
    return component;
}

void SetUniformScale(Platform::GameObject& view, float s) {
    view.transform().SetLocalScale({s, s, s});
    Platform::RectTransform::MarkLayoutDirty();
}

}  // namespace

bool VxUtils::Deserialize(const Json& properties, Platform::PrefabContext&, std::string& error) {
    // The chain stops at the first read that fails, so the properties after it are not read.
    return Platform::PrefabJson::Read(properties, "nativeBannerPrefab", nativeBannerPrefab, error) &&
           Platform::PrefabJson::Read(properties, "nativeIntersitialPrefab", nativeIntersitialPrefab, error) &&
           Platform::PrefabJson::Read(properties, "nativeIconPrefab", nativeIconPrefab, error) &&
           Platform::PrefabJson::Read(properties, "moreGameWidgetPrefab", moreGameWidgetPrefab, error) &&
           Platform::PrefabJson::Read(properties, "logViewPrefab", logViewPrefab, error) &&
           DeserializePrivacy(properties, error) &&
           DeserializeSidebar(properties, error);
}

NativeBannerAd* VxUtils::createNativeBanner() {
    showLog("[createNativeBanner]");
    NativeBannerAd* banner = MakeView<NativeBannerAd>(nativeBannerPrefab, "原生Banner预制体不存在！", nativeBannerView);
    if (!banner) return nullptr;
    // Every canvas of this engine is laid out in screen space, where the banner keeps its own
    // size: the scale for a canvas laid out in the world does not arise.
    float s = 1.f;
    Platform::Log::Info(std::to_string(s), Platform::LogSource::Services);
    SetUniformScale(banner->gameObject(), s);
    return banner;
}

NativeIntersititialAd* VxUtils::createNativeIntersitial() {
    showLog("[createNativeIntersitial]");
    NativeIntersititialAd* view =
        MakeView<NativeIntersititialAd>(nativeIntersitialPrefab, "原生插屏预制体不存在！", nativeIntersitialView);
    if (!view) return nullptr;
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
    // Both divisions are on integers, so the factor moves in whole steps: 2340x1080 gives 1 * 0.7
    // = 0.7, 3840x2160 gives 2 * 0.7 = 1.4, and portrait 1080x2340 gives 1. A square screen takes
    // the portrait branch.
    float s = width > height ? static_cast<float>(width / 1920) * 0.7f : static_cast<float>(width / 1080);
    // A width below the divisor gives 0, as on 1280x720 (1280 / 1920 = 0), and a view scaled by 0
    // could not be seen.
    if (s <= 0.f) s = 1.f;
    SetUniformScale(view->gameObject(), s);
    if (auto* rect = view->gameObject().GetComponent<Platform::RectTransform>()) {
        // The centre is taken from the parent's rect, so the view is centred even where the
        // parent's pivot is not in its middle.
        rect->SetLocalPosition(rect->parentRect() ? rect->parentRect()->rect().center() : Platform::Vector2(0.f));
    } else {
        view->transform().SetLocalPosition({0.f, 0.f, 0.f});
    }
    return view;
}

NativeIconAd* VxUtils::createNativeIcon(VxAdParame& parame) {
    NativeIconAd* icon = MakeView<NativeIconAd>(nativeIconPrefab, "原生悬浮ICON预制体不存在！", nativeIconView);
    if (!icon) return nullptr;
    // Moves the icon from the main canvas, where MakeView put it, to parame.parent if one is
    // given. A main canvas is therefore needed even when the caller names another parent.
    setNodeTransform(icon->gameObject(), parame);
    return icon;
}

void VxUtils::destroyBanner() {
    Platform::GameObject::Destroy(nativeBannerView.Get());
    nativeBannerView.Reset();
}

void VxUtils::destroyNativeIcon() {
    Platform::GameObject::Destroy(nativeIconView.Get());
    nativeIconView.Reset();
}

// Places obj inside parame.parent by its distance from the edges. A margin of 0 or more is in use,
// a negative one is not; top wins over bottom and left over right, and an axis with neither stays
// centred.
void VxUtils::setNodeTransform(Platform::GameObject& obj, VxAdParame& parame) {
    if (!parame.parent.Get()) {
        Platform::GameObject* canvas = MainCanvas();
        if (!canvas) {
            showLog("setNodeTransform: 场景中没有主画布 Canvas，节点未放置 #node=" + obj.name(), VxLogType::Warn);
            return;
        }
        // Written back into the caller's object, so a later call with the same parame reuses this
        // canvas while it exists.
        parame.parent = canvas->SelfRef();
    }
    Platform::GameObject& parent = *parame.parent.Get();
    auto* rect = obj.GetComponent<Platform::RectTransform>();
    auto* parentRect = parent.GetComponent<Platform::RectTransform>();
    if (rect)
        rect->SetParent(&parent.transform(), false);
    else
        obj.transform().SetParent(&parent.transform(), false);

    Platform::Rect p = parentRect ? parentRect->rect() : Platform::Rect{};
    Platform::Rect o = rect ? rect->rect() : Platform::Rect{};
    float s = parame.scale;
    float y = 0.f;
    // The offset runs from the parent's centre to the node's centre, so half the scaled node
    // height comes off. With a parent 1920 high, a node 200 high and scale 1, top = 100 gives 960
    // - 100 - 100 = 760: the node's upper edge is at 860, 100 below the parent's. bottom = 100
    // gives -760.
    if (parame.top >= 0.f)
        y = p.height / 2 - o.height * s / 2 - parame.top;
    else if (parame.bottom >= 0.f)
        y = -(p.height / 2 - o.height * s / 2 - parame.bottom);
    float x = 0.f;
    // The same along x: with a parent 1080 wide, a node 200 wide and scale 1, left = 20 gives 20 +
    // 100 - 540 = -420, and right = 20 gives 540 - 100 - 20 = 420.
    if (parame.left >= 0.f)
        x = parame.left + o.width * s / 2 - p.width / 2;
    else if (parame.right >= 0.f)
        x = p.width / 2 - o.width * s / 2 - parame.right;

    SetUniformScale(obj, s);
    // Relative to the parent's centre, which is its pivot in the usual centred layout.
    if (rect)
        rect->SetLocalPosition(p.center() + Platform::Vector2(x, y));
    else
        obj.transform().SetLocalPosition({x, y, 0.f});
}

bool VxUtils::isShowMoreGamesWidget() {
    if (!checkCommonIsInit()) return false;
    if (getConfigBooleanValue("is_more_game", false)) return true;
    showLog("warn:更多游戏挂件组件不显示！");
    return false;
}

void VxUtils::showMoreGamesWidget(VxAdParame* parame) {
    if (!openAd) return;
    showLog("showMoreGamesWidget #adParame=" + (parame ? parame->ToString() : std::string("null")));
    if (!parame) {
        showLog("erro , 传入节点的参数异常");
        return;
    }
    if (!isShowMoreGamesWidget()) return;
    VxUtils* facade = instance.Get();
    std::string assetName = facade ? facade->moreGameWidgetPrefab : "";
    Platform::Transform* parent = parame->parent.Get() ? &parame->parent.Get()->transform() : nullptr;
    if (!parent) {
        Platform::GameObject* canvas = MainCanvas();
        parent = canvas ? &canvas->transform() : nullptr;
    }
    // Preset for the case without a parent, where MakeFromTemplate is not called and cannot supply
    // a reason.
    std::string error = "场景中没有主画布 Canvas";
    std::shared_ptr<Platform::GameObject> widget = parent ? MakeFromTemplate(assetName, *parent, error) : nullptr;
    if (!widget) {
        showLog("erro , 更多游戏挂件预制体不存在！");
        showLog("erro , 更多游戏挂件预制体不存在！ #reason=" + error, VxLogType::Warn);
        return;
    }
    Platform::GameObject::Destroy(moreGameWidget.Get());
    moreGameWidget = widget->SelfRef();
    setNodeTransform(*widget, *parame);
}

void VxUtils::hideMoreGamesWidget() {
    if (!openAd) return;
    showLog("warn:隐藏更多游戏挂件！");
    Platform::GameObject::Destroy(moreGameWidget.Get());
    moreGameWidget.Reset();
}

void VxUtils::showLoadPageWechatInterstitialAd(const std::string& id, std::function<void()> closeAdOrLoadFailAction) {
    Platform::Log::Info("showLoadPageWechatInterstitialAd: " + id, Platform::LogSource::Services);
    // Runs before this call returns. Calling an empty std::function would throw, hence the test.
    if (closeAdOrLoadFailAction) closeAdOrLoadFailAction();
}

}  // namespace Vx
