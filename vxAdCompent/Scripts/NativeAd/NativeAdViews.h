#pragma once
// The components of the native ad views and of the more-games widget, and the two components
// that tie the banner or an interstitial to a scene object's visibility.
//
// A view's root carries its kind's component; on waking it binds every button below it
// ("BtnClose", "BtnDownLoad", "BtnHideDownLoad" in the shipped templates) to OnBtnClickListener,
// which reads the clicked button's name from the event system's selection:
//   "BtnClose"                      destroys the whole view
//   "BtnDownLoad", "BtnHideDownLoad" logs the click; the view stays
//   any other name                  nothing

#include <string>

#include "Platform/Scene/Component.h"

namespace Vx {

/// Registers the components below for templates under the names of their classes.
void RegisterNativeAdComponents();

/// What the three native views share: the button binding and the click handling.
class NativeAdView : public Platform::Component {
public:
    /// Binds every button below the view (inactive ones included) to OnBtnClickListener.
    void Awake() override;
    /// Handles the click of the button that holds the selection (see the top of this file).
    void OnBtnClickListener();

protected:
    /// The line naming the clicked button ("NativeBanner btnName >>>" + name, ...).
    virtual void ReportButton(const std::string& name) = 0;
    /// The line logged for a download click ("点击了原生Banner广告", ...).
    virtual const char* ClickMessage() const = 0;
};

/// The native banner view: the button name goes to the engine console.
class NativeBannerAd : public NativeAdView {
protected:
    void ReportButton(const std::string& name) override;
    const char* ClickMessage() const override { return "点击了原生Banner广告"; }
};

/// The native floating icon view: the button name goes to the engine console.
class NativeIconAd : public NativeAdView {
protected:
    void ReportButton(const std::string& name) override;
    const char* ClickMessage() const override { return "点击了原生悬浮ICON广告"; }
};

/// The native interstitial view: the button name goes to the service log. Like a host's
/// full-screen ad, it holds the game still while it is shown: the time scale is 0 from the first
/// open view to the last one closed, then back to what it was.
class NativeIntersititialAd : public NativeAdView {
public:
    void OnEnable() override;
    void OnDisable() override;
    /// Interstitial views open now.
    static int OpenCount() { return s_open; }
    static void ResetForTests() { s_open = 0; }

protected:
    void ReportButton(const std::string& name) override;
    const char* ClickMessage() const override { return "点击了原生插屏广告"; }

private:
    static inline int s_open = 0;
    static inline float s_scaleBefore = 1.f;
};

/// The more-games widget: its buttons open the host's more-games page.
class MoreGameWidget : public Platform::Component {
public:
    /// Binds every button below the widget to OnBtnClickListener.
    void Awake() override;
    /// VxUtils::vxTool->jumpMoreGame(); nothing before the host tool exists.
    void OnBtnClickListener();
};

/// Shows the banner at `pos` while its object is enabled and hides it when it is disabled.
class bannerad : public Platform::Component {
public:
    /// Ad location.
    int pos = 0;
    void OnEnable() override;
    void OnDisable() override;
    /// Reads "pos" (an integer).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;
};

/// Asks for an interstitial at `pos` each time its object becomes enabled.
class insterad : public Platform::Component {
public:
    /// Ad location.
    int pos = 0;
    void OnEnable() override;
    /// Reads "pos" (an integer).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;
};

}  // namespace Vx
