// The native ad views: placement, the create and destroy operations with their scales, the
// views' buttons, the more-games widget and the components tied to an object's visibility.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/NativeAd/NativeAdViews.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

using Vx::VxAdParame;
using Vx::VxUtils;

namespace {

const std::string kSource = std::string(ZOLVEX_SOURCE_DIR) + "/";

/// A launched facade on a screen of the given size, with the shipped ad templates and the
/// game's main canvas "Canvas" in the scene (unless `canvas` is false).
struct AdViewWorld {
    // Registration comes first because the templates name their component types, and the canvas is
    // in the scene before the launch. Each world gets its own copy of the shipped ad templates,
    // found under the same relative paths as in the project.
    explicit AdViewWorld(int width = 1080, int height = 1920, bool canvas = true) {
        Platform::RegisterBuiltinComponents();
        Vx::RegisterNativeAdComponents();
        std::filesystem::create_directories(world.dir.File("Assets/vxAdCompent"));
        std::filesystem::copy(kSource + "Assets/vxAdCompent/NativeAd", world.dir.File("Assets/vxAdCompent/NativeAd"),
                              std::filesystem::copy_options::recursive);
        world.engine->Input().SetScreenSize(width, height);
        if (canvas) {
            std::string error;
            Platform::Json json = Platform::Json::parse(ReadFileBytes(kSource + "Assets/GameMain/Entities/Canvas.prefab"));
            auto made = Platform::Prefab::Instantiate(json, nullptr, "Assets/GameMain/Entities/Canvas.prefab", error);
            EXPECT_TRUE(made) << error;
            made->SetName("Canvas");
            // A plain pointer that owns nothing: the scene keeps the object alive after `made`
            // goes out of scope. It stays null in a world built without a canvas.
            main = made.get();
        }
        world.Launch();
        world.Step();
    }
    // Dereferences without a check, which holds because the constructor has already launched the
    // facade.
    VxUtils& facade() { return *VxUtils::instance.Get(); }
    Platform::RectTransform& Rect(Platform::GameObject& o) { return *o.GetComponent<Platform::RectTransform>(); }
    /// Clicks the button `name` of `view` as a tap would, then ends the frame.
    void Click(Platform::GameObject& view, const std::string& name) {
        Platform::Transform* button = view.transform().Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(world.engine->Events().Click(button->gameObject()));
        world.Step();
    }
    // Searches the engine console for a message equal to the whole text; lines of the services'
    // own log are checked with `world.trace.Logged` instead.
    bool ConsoleLogged(const std::string& message) {
        for (const TraceEvent& e : world.trace.Named("log"))
            if (e.value("message", "") == message) return true;
        return false;
    }

    ServicesWorld world;
    Platform::GameObject* main = nullptr;
};

/// A 200 x 100 widget under a fresh 1080 x 1920 parent below the main canvas.
struct PlacementCase {
    // An edge of -1 means unset, while 0 is a real distance that places the widget flush with that
    // edge.
    float left, top, right, bottom, scale;
    // The expected local position of the widget's centre, measured from the parent's centre with y
    // upwards.
    float x, y;
};

}  // namespace

TEST(NativeAd, SetNodeTransformPlacesByTheNearerSetEdgesTopAndLeftFirst) {
    AdViewWorld w;
    auto parent = Platform::GameObject::Create("Parent", &w.main->transform());
    auto* parentRect = parent->AddComponent<Platform::RectTransform>();
    parentRect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, 1080);
    parentRect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, 1920);
    // Half the parent is 540 x 960 and half the widget 100 x 50. Left 0 and top 0 give x = -540 +
    // 100 = -440 and y = 960 - 50 = 910; right 20 and bottom 40 give 540 - 20 - 100 = 420 and -960
    // + 40 + 50 = -870. At scale 2 the halves double, so left 10 gives -540 + 10 + 200 = -330.
    // With all four set, left and top win; with none set, the widget is centred.
    for (PlacementCase c : {PlacementCase{0, 0, -1, -1, 1, -440, 910}, PlacementCase{-1, -1, 20, 40, 1, 420, -870},
                            PlacementCase{-1, -1, -1, -1, 1, 0, 0}, PlacementCase{0, 0, 20, 40, 1, -440, 910},
                            PlacementCase{10, -1, -1, 0, 2, -330, -860}}) {
        auto widget = Platform::GameObject::Create("Widget");
        auto* rect = widget->AddComponent<Platform::RectTransform>();
        rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Horizontal, 200);
        rect->SetSizeWithCurrentAnchors(Platform::RectTransform::Axis::Vertical, 100);
        VxAdParame p(parent->SelfRef(), c.left, c.top, c.right, c.bottom, c.scale);
        VxUtils::setNodeTransform(*widget, p);
        EXPECT_EQ(widget->transform().parent(), &parent->transform());
        EXPECT_EQ(rect->localPosition(), Platform::Vector2(c.x, c.y))
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
        EXPECT_EQ(widget->transform().localScale(), Platform::Vector3(c.scale));
        Platform::GameObject::Destroy(widget.get());
    }
    // Without a parent the main canvas takes the widget, and the caller's record keeps it.
    auto widget = Platform::GameObject::Create("Widget");
    widget->AddComponent<Platform::RectTransform>();
    // Carries no parent and no edges; the call takes the record by reference and writes the parent
    // it chose back into it.
    VxAdParame p;
    VxUtils::setNodeTransform(*widget, p);
    EXPECT_EQ(p.parent.Get(), w.main);
    EXPECT_EQ(widget->transform().parent(), &w.main->transform());
}

TEST(NativeAd, InterstitialScaleFollowsTheScreenInWholeQuotients) {
    struct Case {
        int width, height;
        float scale;
    };
    // The values fit quotients with the fraction dropped. Landscape takes width / 1920 times 0.7:
    // 2400 gives 1 and so 0.7, 3840 gives 2 and so 1.4. Portrait takes width / 1080: 2160 gives 2.
    // Where the quotient is 0, as for widths of 1600 and 720, the scale is 1, since 0 would make
    // the view vanish.
    for (Case c : {Case{2400, 1080, 0.7f}, Case{1920, 1080, 0.7f}, Case{1600, 720, 1.f}, Case{1080, 2340, 1.f},
                   Case{3840, 1080, 1.4f}, Case{2160, 3840, 2.f}, Case{720, 1280, 1.f}}) {
        AdViewWorld w(c.width, c.height);
        Vx::NativeIntersititialAd* view = w.facade().createNativeIntersitial();
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->transform().localScale().x, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(w.Rect(view->gameObject()).localPosition(), Platform::Vector2(0.f));
        EXPECT_EQ(view->transform().parent(), &w.main->transform());
        // It takes taps anywhere on the screen (its shade away from the card).
        std::vector<Platform::RaycastResult> hits = w.world.engine->Events().RaycastAll({2.f, 2.f});
        ASSERT_FALSE(hits.empty());
        // The front hit is the object that would take the tap. Climbing its parents has to reach
        // the view; ending at null means that something outside the interstitial lies on top at
        // this corner.
        Platform::Transform* hit = &hits.front().gameObject->transform();
        while (hit && hit != &view->transform()) hit = hit->parent();
        EXPECT_NE(hit, nullptr) << c.width << "x" << c.height << ": " << hits.front().gameObject->name();
    }
}

TEST(NativeAd, EachKindKeepsOneViewAndTheBannerSitsOnTheCanvasAtScaleOne) {
    AdViewWorld w(1920, 1080);
    Vx::NativeBannerAd* first = w.facade().createNativeBanner();
    ASSERT_NE(first, nullptr);
    // A reference rather than `first`, because creating the second banner destroys the first and
    // leaves that pointer dangling.
    Platform::Ref<Platform::GameObject> firstView = first->gameObject().SelfRef();
    Vx::NativeBannerAd* second = w.facade().createNativeBanner();
    // The replaced view is gone only when the frame has ended.
    w.world.Step();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(firstView.Get(), nullptr);
    EXPECT_EQ(second->transform().localScale(), Platform::Vector3(1.f));
    EXPECT_EQ(second->transform().parent(), &w.main->transform());
    EXPECT_TRUE(w.ConsoleLogged("1.000000"));
    // The banner keeps its template's layout: along the canvas's bottom edge, full width.
    Platform::Rect banner = w.Rect(second->gameObject()).worldRect();
    EXPECT_FLOAT_EQ(banner.y, 0.f);
    EXPECT_FLOAT_EQ(banner.width, 1920.f);

    // No parent is given; createNativeIcon fills in the main canvas, as the check on `at` shows.
    VxAdParame at(nullptr, 10, 10, -1, -1);
    Vx::NativeIconAd* icon = w.facade().createNativeIcon(at);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(at.parent.Get(), w.main);
    Platform::Ref<Platform::GameObject> iconView = icon->gameObject().SelfRef();
    w.facade().destroyNativeIcon();
    w.facade().destroyBanner();
    w.world.Step();
    EXPECT_EQ(iconView.Get(), nullptr);
    EXPECT_EQ(w.facade().nativeBannerView.Get(), nullptr);
    w.facade().destroyBanner();  // none left: nothing happens
}

TEST(NativeAd, ViewsReadAsAdsAndTheirButtonsDownloadOrClose) {
    AdViewWorld w;
    struct Kind {
        const char* console;  // where the clicked button's name goes: engine console or service log
        const char* clicked;
    };
    // The index matches the rows of `kinds`: 0 banner, 1 icon, anything else interstitial. The
    // result of each create call is dereferenced at once, so the templates and the canvas must be
    // present.
    auto make = [&](int kind) -> Platform::GameObject* {
        VxAdParame p;
        if (kind == 0) return &w.facade().createNativeBanner()->gameObject();
        if (kind == 1) return &w.facade().createNativeIcon(p)->gameObject();
        return &w.facade().createNativeIntersitial()->gameObject();
    };
    const Kind kinds[] = {{"NativeBanner btnName >>>", "点击了原生Banner广告"},
                          {"NativeIcon btnName >>>", "点击了原生悬浮ICON广告"},
                          {"NativeIntersititialAd btnName >>>", "点击了原生插屏广告"}};
    for (int kind = 0; kind < 3; ++kind) {
        Platform::GameObject* view = make(kind);
        ASSERT_NE(view, nullptr);
        // A labelled card with the advertised game's picture and a title line.
        ASSERT_NE(view->transform().Find("AdMark/Label"), nullptr);
        EXPECT_EQ(view->transform().Find("AdMark/Label")->gameObject().GetComponent<Platform::Text>()->text(), "广告");
        EXPECT_FALSE(view->transform().Find("AdPicture")->gameObject().GetComponent<Platform::Image>()->sprite().empty());
        // Both buttons count as a download tap and must leave the view open; only BtnClose removes
        // it.
        for (const char* name : {"BtnDownLoad", "BtnHideDownLoad"}) {
            w.Click(*view, name);
            EXPECT_FALSE(view->IsDestroyed()) << name;
        }
        std::string pressed = std::string(kinds[kind].console) + "BtnDownLoad";
        // The interstitial reports its button name in the services' log, the other two on the
        // engine console.
        EXPECT_TRUE(kind == 2 ? w.world.trace.Logged(pressed) : w.ConsoleLogged(pressed)) << pressed;
        EXPECT_TRUE(w.world.trace.Logged(kinds[kind].clicked));
        // Click ends the frame, after which `view` may no longer be used; the reference tells
        // whether the object is gone.
        Platform::Ref<Platform::GameObject> ref = view->SelfRef();
        w.Click(*view, "BtnClose");
        EXPECT_EQ(ref.Get(), nullptr) << kinds[kind].console;
    }
}

TEST(NativeAd, MissingTemplatesOrCanvasAreLoggedAndMakeNothing) {
    {
        AdViewWorld w;
        // Three different ways to have no template: a path without a file, an empty path, and a
        // file that exists but is not a prefab. Each ends in the same kind of message and a null
        // result.
        w.facade().nativeBannerPrefab = "Assets/vxAdCompent/NativeAd/Gone.prefab";
        w.facade().nativeIntersitialPrefab.clear();
        w.facade().nativeIconPrefab = "Assets/vxAdCompent/NativeAd/AdIcon.png";  // not a template
        VxAdParame p;
        EXPECT_EQ(w.facade().createNativeBanner(), nullptr);
        EXPECT_EQ(w.facade().createNativeIntersitial(), nullptr);
        EXPECT_EQ(w.facade().createNativeIcon(p), nullptr);
        EXPECT_TRUE(w.world.trace.Logged("原生Banner预制体不存在！"));
        EXPECT_TRUE(w.world.trace.Logged("原生插屏预制体不存在！"));
        EXPECT_TRUE(w.world.trace.Logged("原生悬浮ICON预制体不存在！"));
        // A count of 1 also rules out a half-built view left under the canvas by a failed attempt.
        EXPECT_EQ(w.main->transform().childCount(), 1) << "the canvas's own ParameMgr alone";
    }
    {
        AdViewWorld w(1080, 1920, /*canvas=*/false);
        EXPECT_EQ(w.facade().createNativeBanner(), nullptr);
        auto widget = Platform::GameObject::Create("Widget");
        VxAdParame p;
        // With neither a given parent nor a main canvas, the call leaves the widget where it was
        // and the record's parent empty.
        VxUtils::setNodeTransform(*widget, p);
        EXPECT_EQ(widget->transform().parent(), nullptr);
        EXPECT_EQ(p.parent.Get(), nullptr);
    }
}

TEST(NativeAd, MoreGamesWidgetFollowsItsSwitchAndOpensTheHostsPage) {
    AdViewWorld w;
    VxAdParame p(nullptr, 0, 0, -1, -1);
    // A null record is reported and the call returns without making a widget.
    VxUtils::showMoreGamesWidget(nullptr);
    EXPECT_TRUE(w.world.trace.Logged("showMoreGamesWidget #adParame=null"));
    EXPECT_TRUE(w.world.trace.Logged("erro , 传入节点的参数异常"));
    VxUtils::showMoreGamesWidget(&p);  // "is_more_game" is off in the shipped configuration
    EXPECT_TRUE(w.world.trace.Logged("warn:更多游戏挂件组件不显示！"));
    EXPECT_EQ(VxUtils::moreGameWidget.Get(), nullptr);

    (*VxUtils::configJsonData)["is_more_game"] = true;
    // The switch is read at each call, so the changed configuration takes effect without a
    // relaunch.
    VxUtils::showMoreGamesWidget(&p);
    Platform::GameObject* widget = VxUtils::moreGameWidget.Get();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->transform().parent(), &w.main->transform());
    // Left 0 and top 0 put the centre half the widget's size in from the canvas corner at (-540,
    // 960): 85 across and 100 down, so the widget measures 170 x 200.
    EXPECT_EQ(w.Rect(*widget).localPosition(), Platform::Vector2(85 - 540, 960 - 100));
    w.Click(*widget, "BtnMoreGame");
    EXPECT_TRUE(w.world.trace.Logged("点击了更多游戏挂件"));
    VxUtils::hideMoreGamesWidget();
    // Hiding destroys the widget rather than deactivating it, so its reference is empty once the
    // frame ends.
    w.world.Step();
    EXPECT_EQ(VxUtils::moreGameWidget.Get(), nullptr);
    EXPECT_TRUE(w.world.trace.Logged("warn:隐藏更多游戏挂件！"));
}

TEST(NativeAd, BoundComponentsAskForTheirAdsWhenTheirObjectShows) {
    AdViewWorld w;
    std::string error;
    // Built inactive, so the components exist with their positions read but ask for nothing until
    // the object is activated.
    auto holder = Platform::Prefab::Instantiate(
        Platform::Json::parse(
            R"({"name":"Ads","active":false,"components":[{"type":"bannerad","pos":3},{"type":"insterad","pos":5}]})"),
        nullptr, "test", error);
    ASSERT_TRUE(holder) << error;
    EXPECT_EQ(holder->GetComponent<Vx::bannerad>()->pos, 3);
    holder->SetActive(true);
    EXPECT_TRUE(w.world.trace.Logged("展示Banner广告 #location=3"));
    EXPECT_TRUE(w.world.trace.Logged("展示插屏广告 #location=5"));
    // Marks where the log stood before hiding; the interstitial's earlier line would otherwise be
    // found again.
    int shownBefore = static_cast<int>(w.world.trace.VxMessages().size());
    holder->SetActive(false);
    std::vector<std::string> after = w.world.trace.VxMessages();
    // Hiding may log other lines, such as the banner's, so only a repeated interstitial request is
    // ruled out.
    for (size_t i = shownBefore; i < after.size(); ++i) EXPECT_NE(after[i], "展示插屏广告 #location=5");

    // A value of the wrong type fails the whole instantiation, and the error names the field, so a
    // typing mistake in a prefab does not quietly become position 0.
    EXPECT_FALSE(Platform::Prefab::Instantiate(
        Platform::Json::parse(R"({"name":"Bad","components":[{"type":"bannerad","pos":"x"}]})"), nullptr, "test", error));
    EXPECT_NE(error.find("pos"), std::string::npos) << error;
}

TEST(NativeAd, LoadPageInterstitialRunsItsActionAtOnce) {
    AdViewWorld w;
    int ran = 0;
    VxUtils::showLoadPageWechatInterstitialAd("x", [&] { ++ran; });
    // Read without a step in between: the action has run before the call returns, so page loading
    // does not wait for an ad.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(w.ConsoleLogged("showLoadPageWechatInterstitialAd: x"));
    // A null action is accepted; the check is simply that the call returns normally.
    VxUtils::showLoadPageWechatInterstitialAd("y", nullptr);
}

// An interstitial covers the game as a host's full-screen ad does: the game stands still from the
// first view shown to the last one closed, a replaced view included, then runs at its old pace.
TEST(NativeAd, InterstitialHoldsTheGameStillUntilItsLastViewCloses) {
    AdViewWorld w;
    Platform::Time& time = w.world.engine->Time();
    // Half speed rather than 1, so that restoring the earlier pace can be told apart from
    // resetting to normal.
    time.SetTimeScale(0.5f);
    Platform::Ref<Platform::GameObject> first = w.facade().createNativeIntersitial()->gameObject().SelfRef();
    w.world.Step();
    EXPECT_EQ(time.TimeScale(), 0.f);
    // Opened while the first view still holds the scale at 0. If this view recorded that 0 as the
    // pace to return to, the game would stay frozen after the last close.
    Platform::GameObject& second = w.facade().createNativeIntersitial()->gameObject();
    w.world.Step();
    EXPECT_EQ(first.Get(), nullptr) << "the next interstitial replaces the view";
    EXPECT_EQ(time.TimeScale(), 0.f) << "still covered by the new view";
    w.Click(second, "BtnClose");
    EXPECT_EQ(time.TimeScale(), 0.5f);
    // The replaced view has to be counted out as well as the closed one; a count left above 0
    // would keep later interstitials from releasing the game.
    EXPECT_EQ(Vx::NativeIntersititialAd::OpenCount(), 0);
}
