/*
 * Connects the native ad views, and two components tied to scene objects, to the services in
 * VxUtils. On waking, a view routes its buttons to one handler, which reads the selected button's
 * name, hands it to the subclass for logging, then closes the view or logs the click. Interstitial
 * views share a static count and a saved time scale, so the game stays stopped while several
 * overlap. Calls to the ad manager and the host tool are skipped while those pointers are null.
 */
#include "vxAdCompent/Scripts/NativeAd/NativeAdViews.h"

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/Tools/VxViews.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

using VxViews::BindButtons;
using VxViews::SelectedName;

namespace {

}  // namespace

void RegisterNativeAdComponents() {
    Platform::ComponentRegistry::Register<NativeBannerAd>("NativeBannerAd");
    Platform::ComponentRegistry::Register<NativeIconAd>("NativeIconAd");
    Platform::ComponentRegistry::Register<NativeIntersititialAd>("NativeIntersititialAd");
    Platform::ComponentRegistry::Register<MoreGameWidget>("MoreGameWidget");
    Platform::ComponentRegistry::Register<bannerad>("bannerad");
    Platform::ComponentRegistry::Register<insterad>("insterad");
}

void NativeAdView::Awake() { BindButtons<NativeAdView>(*this, &NativeAdView::OnBtnClickListener); }

void NativeAdView::OnBtnClickListener() {
    std::string name = SelectedName();
    // Logged before the name is matched, so a button without an action here still leaves a trace.
    ReportButton(name);
    if (name == "BtnClose") {
        Platform::GameObject::Destroy(&gameObject());
    } else if (name == "BtnDownLoad" || name == "BtnHideDownLoad") {
        VxUtils::showLog(ClickMessage());
    }
}

void NativeBannerAd::ReportButton(const std::string& name) {
    Platform::Log::Info("NativeBanner btnName >>>" + name, Platform::LogSource::Services);
}

void NativeIconAd::ReportButton(const std::string& name) {
    Platform::Log::Info("NativeIcon btnName >>>" + name, Platform::LogSource::Services);
}

void NativeIntersititialAd::OnEnable() {
    NativeAdView::OnEnable();
    Platform::Engine* engine = Platform::Engine::Current();
    // The count goes up even without an engine, so it still pairs with OnDisable. Only the first
    // open view saves the scale: a second one would save the 0 set by the first, and the game
    // would stay frozen after the last one closes.
    if (s_open++ > 0 || !engine) return;
    s_scaleBefore = engine->Time().TimeScale();
    engine->Time().SetTimeScale(0.f);
}

void NativeIntersititialAd::OnDisable() {
    NativeAdView::OnDisable();
    Platform::Engine* engine = Platform::Engine::Current();
    // The test for zero comes first, so a disable after ResetForTests cannot take the count below
    // zero. With two views open, the first close gives 1 and returns; the second gives 0 and goes
    // on to restore the scale.
    if (s_open == 0 || --s_open > 0 || !engine) return;
    // Whoever changed the scale while the ad was up (a rewarded video's end) keeps their value.
    if (engine->Time().TimeScale() == 0.f) engine->Time().SetTimeScale(s_scaleBefore);
}

void NativeIntersititialAd::ReportButton(const std::string& name) {
    VxUtils::showLog("NativeIntersititialAd btnName >>>" + name);
}

void MoreGameWidget::Awake() { BindButtons<MoreGameWidget>(*this, &MoreGameWidget::OnBtnClickListener); }

void MoreGameWidget::OnBtnClickListener() {
    if (VxUtils::vxTool) VxUtils::vxTool->jumpMoreGame();
}

void bannerad::OnEnable() {
    if (VxUtils::adManager) VxUtils::adManager->showBannerAd(pos);
}

void bannerad::OnDisable() {
    if (VxUtils::adManager) VxUtils::adManager->hideBannerAd();
}

bool bannerad::Deserialize(const Platform::Json& properties, Platform::PrefabContext&, std::string& error) {
    return Platform::PrefabJson::Read(properties, "pos", pos, error);
}

// There is no matching OnDisable: disabling the object does not withdraw the request, and enabling
// it again makes a new one.
void insterad::OnEnable() {
    if (VxUtils::adManager) VxUtils::adManager->showIntersititialAd(pos);
}

bool insterad::Deserialize(const Platform::Json& properties, Platform::PrefabContext&, std::string& error) {
    return Platform::PrefabJson::Read(properties, "pos", pos, error);
}

}  // namespace Vx
