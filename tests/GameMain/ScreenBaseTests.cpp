// The screen base (canvas, depth, fades, font, close) and the timed routines and toast of the
// screen operations.

#include <filesystem>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"

#include "GameWorld.h"
#include "PngFile.h"

using namespace Zolvex;
using Platform::Canvas;
using Platform::CanvasGroup;
using Platform::GameObject;

namespace {
// Opens screens from prefabs and steps the engine in fixed frames of 0.1 seconds, so that fades,
// depths and picture loads can be checked after an exact number of frames. Each test builds its
// own ScreenBaseWorld, which writes templates and pictures to a scratch folder, then binds the
// engine and fills the screen table. Open turns a row id into a loaded screen that has already
// lived through one frame, while Make supplies loose objects for routines that need no screen. The
// toast tests follow one shared panel through UIExtension::PanelObj().
constexpr const char* kFontAsset = "Assets/GameMain/Fonts/SIMHEI.TTF";

// A screen template with nothing but its logic.
constexpr const char* kBareScreen = R"({ "name": "BareScreen", "components": [ { "type": "TestScreen" } ] })";

// A screen authored with sorting order 5, a nested canvas at 7 and texts, one of them inactive.
constexpr const char* kAuthoredScreen = R"({
  "name": "AuthoredScreen",
  "components": [
    { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 200],
      "anchoredPosition": [10, 20] },
    { "type": "Canvas", "sortingOrder": 5 },
    { "type": "TestScreen" }
  ],
  "children": [
    { "name": "Title", "components": [ { "type": "Text", "text": "a", "font": "Other" } ] },
    { "name": "Hidden", "active": false, "children": [
      { "name": "Popup", "components": [ { "type": "Canvas", "sortingOrder": 7, "overrideSorting": true } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "b" } ] } ] } ] }
  ]
})";

// A headless world with two screens, two pictures and a screen table, all in a scratch asset folder.
struct ScreenBaseWorld {
    ScreenBaseWorld() : world(MakeDef()) {
        GameEntry::Bind(world.engine.get());
        GameLauncher::RegisterComponents();
        // The templates name their logic "TestScreen", which maps to UGuiForm itself, so the base
        // is tested without any derived screen.
        Platform::ComponentRegistry::Register<UGuiForm>("TestScreen");
        world.engine->UI().AddUIGroup("Default", 0);
        world.engine->UI().AddUIGroup("Popup", 1);
        auto* table = world.engine->DataTable().CreateDataTable<DRUIPanel>();
        std::string error;
        // Rows 101 and 103 share one template but sit in different groups, so a difference in
        // their depth comes from placement and not from the prefab.
        EXPECT_TRUE(table->ParseData(std::string_view("\t101\t\tBareScreen\tDefault\tfalse\tfalse\n"
                                                      "\t102\t\tAuthoredScreen\tDefault\tfalse\tfalse\n"
                                                      "\t103\t\tBareScreen\tPopup\ttrue\tfalse\n"),
                                     &error))
            << error;
    }

    // Runs inside the initializer of world, so it may touch only assets, the one member already
    // built by then.
    GameWorldDef MakeDef() {
        namespace fs = std::filesystem;
        fs::create_directories(assets.Path() / "Assets/GameMain/Entities/UIPanel_CN");
        fs::create_directories(assets.Path() / "Assets/GameMain/Image");
        // The table holds the bare name: BareScreen is stored as BareScreen_EN.prefab under
        // UIPanel_CN.
        WriteFileBytes(assets.File("Assets/GameMain/Entities/UIPanel_CN/BareScreen_EN.prefab"), kBareScreen);
        WriteFileBytes(assets.File("Assets/GameMain/Entities/UIPanel_CN/AuthoredScreen_EN.prefab"), kAuthoredScreen);
        // The two pictures differ in both width and height, so a panel's size tells which one it
        // took.
        WriteFileBytes(assets.File("Assets/GameMain/Image/yhqjl.png"), EncodePng(40, 24));
        WriteFileBytes(assets.File("Assets/GameMain/Image/qbbz.png"), EncodePng(12, 30));
        return GameWorldDef{.assetRoot = assets.Path().string(), .boot = false};
    }

    void Frame(int frames = 1) {
        // With 0.1 seconds a frame, a fade of 0.3 seconds takes three steps.
        for (int i = 0; i < frames; ++i) world.engine->Frame(0.1f);
    }

    // Runs one frame after the request, which completes the load and also gives the fade-in its
    // first step. A refused request records a failure and returns null, so callers assert on the
    // result before using it.
    UGuiForm* Open(int id) {
        auto serial = UIExtension::OpenUIForm(id);
        EXPECT_TRUE(serial.has_value());
        Frame();
        return serial ? dynamic_cast<UGuiForm*>(world.engine->UI().GetUIForm(*serial)) : nullptr;
    }

    // A loose object with one component, for the routines.
    template <class T>
    T* Make(const char* name) {
        // The list keeps the object alive, because the caller gets only a raw component pointer.
        objects.push_back(GameObject::Create(name));
        return objects.back()->AddComponent<T>();
    }

    void SetTimeScale(float scale) { world.engine->Time().SetTimeScale(scale); }

    // Declaration order matters: world is initialized from MakeDef, which needs assets.
    // Destruction runs the other way, so the loose objects go first, then the engine, then the
    // folder.
    TempDir assets;
    GameWorld world;
    std::vector<std::shared_ptr<GameObject>> objects;
};
}  // namespace

// ---- the timed routines -------------------------------------------------------------------

TEST(ScreenRoutines, FadeToAlphaStepsOncePerFrameAndEndsOnTheTarget) {
    ScreenBaseWorld s;
    auto* group = s.Make<CanvasGroup>("Group");
    group->SetAlpha(0.f);
    // The routine runs up to its first wait inside this call, but no frame has passed yet, so that
    // step adds nothing.
    auto id = group->StartRoutine(UIExtension::FadeToAlpha(group, 1.f, 0.3f));
    EXPECT_EQ(group->alpha(), 0.f);  // no frame time yet
    const float expected[] = {1.f / 3.f, 2.f / 3.f, 1.f};
    for (float value : expected) {
        s.Frame();
        EXPECT_NEAR(group->alpha(), value, 1e-4f);
    }
    // The routine may need a further frame to finish after reaching the target, so up to two are
    // allowed. The alpha must then equal 1 exactly, not just nearly as in the steps above.
    for (int i = 0; i < 2 && s.world.engine->Routines().IsRunning(id); ++i) s.Frame();
    EXPECT_FALSE(s.world.engine->Routines().IsRunning(id));
    EXPECT_EQ(group->alpha(), 1.f);
}

TEST(ScreenRoutines, FadeStartedDuringAFrameAdvancesOnceInThatFrame) {
    ScreenBaseWorld s;
    auto* group = s.Make<CanvasGroup>("Group");
    group->SetAlpha(0.f);
    bool started = false;
    // The hook is called on every frame, so the flag limits it to one start. A routine started
    // here takes this frame's 0.1 seconds at once and must not be stepped again in the same frame:
    // the alpha reads 1/3, where a double step would give 2/3.
    s.world.engine->AddFrameHook(Platform::FramePhase::LateUpdate, [&](float) {
        if (started) return;
        started = true;
        group->StartRoutine(UIExtension::FadeToAlpha(group, 1.f, 0.3f));
    });
    s.Frame();
    EXPECT_NEAR(group->alpha(), 1.f / 3.f, 1e-4f);
    s.Frame();
    EXPECT_NEAR(group->alpha(), 2.f / 3.f, 1e-4f);
}

TEST(ScreenRoutines, ZeroOrNegativeDurationSetsTheTargetAtOnce) {
    // No frame is run here: the alpha must be at the target when StartRoutine returns, and the id
    // 0 means that no routine is left running.
    for (float duration : {0.f, -1.f}) {
        ScreenBaseWorld s;
        auto* group = s.Make<CanvasGroup>("Group");
        auto id = group->StartRoutine(UIExtension::FadeToAlpha(group, 0.25f, duration));
        EXPECT_EQ(group->alpha(), 0.25f) << duration;
        EXPECT_EQ(id, 0u) << "finished within the start";
    }
}

TEST(ScreenRoutines, TimeScaleZeroHoldsTheFadeStill) {
    ScreenBaseWorld s;
    s.SetTimeScale(0.f);
    // A routine's first step uses the last frame's time, so one frame at scale 0 has to pass
    // before the fade starts.
    s.Frame();
    auto* group = s.Make<CanvasGroup>("Group");
    group->SetAlpha(0.2f);
    group->StartRoutine(UIExtension::FadeToAlpha(group, 0.8f, 0.3f));
    // Twenty frames would be 2 seconds at normal scale, far beyond the 0.3 second fade.
    s.Frame(20);
    EXPECT_EQ(group->alpha(), 0.2f);
    s.SetTimeScale(1.f);
    // Three frames carry the alpha from 0.2 to 0.8 in steps of 0.2, and the fourth is spare.
    s.Frame(4);
    EXPECT_EQ(group->alpha(), 0.8f);
}

TEST(ScreenRoutines, FadeEndsQuietlyWhenItsGroupIsDestroyed) {
    ScreenBaseWorld s;
    auto* owner = s.Make<CanvasGroup>("Owner");
    auto* target = s.Make<CanvasGroup>("Target");
    // The routine belongs to owner but changes target, so the death of target does not take the
    // routine's own object with it. The fade has to notice the loss itself.
    auto id = owner->StartRoutine(UIExtension::FadeToAlpha(target, 0.f, 1.f));
    s.Frame();
    GameObject::Destroy(&target->gameObject());
    // Target was made last, so this drops the list's reference to it and leaves owner in place.
    s.objects.pop_back();
    s.Frame(2);
    EXPECT_FALSE(s.world.engine->Routines().IsRunning(id));
}

TEST(ScreenRoutines, SmoothValueMovesASliderAndNotifies) {
    ScreenBaseWorld s;
    auto* slider = s.Make<Platform::Slider>("Slider");
    slider->SetMaxValue(10.f);
    slider->SetValue(2.f);
    std::vector<float> seen;
    slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    // Going from 2 to 8 in 0.2 seconds takes two frames, so the first one ends halfway, at 5.
    // Listeners must hear the exact final value too, not only the steps before it.
    slider->StartRoutine(UIExtension::SmoothValue(slider, 8.f, 0.2f));
    s.Frame();
    EXPECT_NEAR(slider->value(), 5.f, 1e-4f);
    s.Frame(3);
    EXPECT_EQ(slider->value(), 8.f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 8.f);
}

// ---- the screen base ----------------------------------------------------------------------

TEST(ScreenBase, InitGivesEveryScreenItsCanvasGroupRectAndRaycaster) {
    // Screen 101 has no canvas or rect in its template, while 102 brings its own, so both adding
    // and reusing components are covered.
    for (int id : {101, 102}) {
        ScreenBaseWorld s;
        UGuiForm* screen = s.Open(id);
        ASSERT_NE(screen, nullptr) << id;
        GameObject& object = screen->gameObject();
        auto* canvas = object.GetComponent<Canvas>();
        ASSERT_NE(canvas, nullptr) << id;
        EXPECT_TRUE(canvas->overrideSorting()) << id;
        // The original depth is the authored sorting order, 5 for screen 102, and 0 where the
        // template has no canvas.
        EXPECT_EQ(screen->OriginalDepth(), id == 102 ? 5 : 0);
        EXPECT_NE(object.GetComponent<CanvasGroup>(), nullptr) << id;
        EXPECT_EQ(screen->GetCanvasGroup(), object.GetComponent<CanvasGroup>());
        EXPECT_NE(object.GetComponent<Platform::GraphicRaycaster>(), nullptr) << id;
        auto* rect = object.GetComponent<Platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << id;
        // These values stretch the rect over its parent, replacing the centered 300 by 200 rect
        // authored for 102.
        EXPECT_EQ(rect->anchorMin(), Platform::Vector2(0.f));
        EXPECT_EQ(rect->anchorMax(), Platform::Vector2(1.f));
        EXPECT_EQ(rect->sizeDelta(), Platform::Vector2(0.f));
        EXPECT_EQ(rect->anchoredPosition(), Platform::Vector2(0.f));
    }
}

TEST(ScreenBase, TextsGetTheMainFontInactiveOnesIncluded) {
    ScreenBaseWorld s;
    UGuiForm::SetMainFont(nullptr);  // ignored
    UGuiForm::SetMainFont(std::make_shared<Platform::TextAsset>(kFontAsset, ""));
    // A null font is ignored after a real one as well, so kFontAsset stays in place.
    UGuiForm::SetMainFont(nullptr);
    ASSERT_NE(UGuiForm::MainFont(), nullptr);
    UGuiForm* screen = s.Open(102);
    ASSERT_NE(screen, nullptr);
    auto texts = screen->gameObject().GetComponentsInChildren<Platform::Text>(true);
    // The two are Title, whose authored font "Other" is replaced, and Label, which sits under the
    // inactive Hidden.
    ASSERT_EQ(texts.size(), 2u);
    for (auto* text : texts) EXPECT_EQ(text->font(), kFontAsset) << text->name();
}

TEST(ScreenBase, DepthPlacesTheScreenAndKeepsNestedCanvasOffsets) {
    ScreenBaseWorld s;
    UGuiForm* screen = s.Open(102);
    ASSERT_NE(screen, nullptr);
    Canvas* popup = screen->transform().Find("Hidden/Popup")->gameObject().GetComponent<Canvas>();
    EXPECT_EQ(screen->Depth(), 105);  // the manager placed it: group 0, depth 1
    EXPECT_EQ(popup->sortingOrder(), 107);

    // Depth is group * 10000 + place * 100 + original depth: 10000 + 200 + 5 = 10205. The nested
    // canvas stays 2 above it, as authored with 7 against 5.
    screen->OnDepthChanged(1, 2);
    EXPECT_EQ(screen->Depth(), 10205);
    EXPECT_EQ(popup->sortingOrder(), 10207);
    // Moving back down shows that the depth is worked out afresh and does not pile up on the
    // previous one.
    screen->OnDepthChanged(0, 3);
    EXPECT_EQ(screen->Depth(), 305);
    EXPECT_EQ(popup->sortingOrder(), 307);
}

TEST(ScreenBase, ScreensStackByGroupAndPlaceInGroup) {
    ScreenBaseWorld s;
    UGuiForm* lower = s.Open(102);
    UGuiForm* upper = s.Open(101);
    UGuiForm* popup = s.Open(103);
    ASSERT_TRUE(lower && upper && popup);
    // Places count from 1 within a group: 100 + 5 for the first screen, 200 + 0 for the second.
    // The popup is first in group 1, so it gets 10000 + 100.
    EXPECT_EQ(lower->Depth(), 105);
    EXPECT_EQ(upper->Depth(), 200);
    EXPECT_EQ(popup->Depth(), 10100);
}

TEST(ScreenBase, ReopenedScreenFadesInFromZeroEachTime) {
    ScreenBaseWorld s;
    UGuiForm* first = s.Open(101);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->GetCanvasGroup()->alpha(), 1.f / 3.f, 1e-4f);
    s.Frame(4);
    EXPECT_EQ(first->GetCanvasGroup()->alpha(), 1.f);

    first->Close();
    EXPECT_FALSE(UIExtension::HasUIForm(101));
    UGuiForm* second = s.Open(101);
    ASSERT_EQ(second, first);  // the closed screen is reused
    EXPECT_NEAR(second->GetCanvasGroup()->alpha(), 1.f / 3.f, 1e-4f);

    // This time the screen closes a third of the way into its fade. An alpha carried over would
    // read 2/3 after the next opening, so 1/3 proves the restart from zero.
    second->Close();
    ASSERT_EQ(s.Open(101), first);
    EXPECT_NEAR(first->GetCanvasGroup()->alpha(), 1.f / 3.f, 1e-4f);
}

TEST(ScreenBase, CloseWithFadeFadesOutThenCloses) {
    ScreenBaseWorld s;
    UGuiForm* screen = s.Open(101);
    ASSERT_NE(screen, nullptr);
    s.Frame(4);
    screen->Close(false);  // the first step takes the last frame's time
    EXPECT_NEAR(screen->GetCanvasGroup()->alpha(), 2.f / 3.f, 1e-4f);
    s.Frame();
    EXPECT_TRUE(UIExtension::HasUIForm(101));
    EXPECT_NEAR(screen->GetCanvasGroup()->alpha(), 1.f / 3.f, 1e-4f);
    // The first of these frames brings the alpha to 0 and the others leave room for the close. The
    // pointer can still be read afterwards because a closed screen is kept for reuse.
    s.Frame(3);
    EXPECT_FALSE(UIExtension::HasUIForm(101));
    EXPECT_EQ(screen->GetCanvasGroup()->alpha(), 0.f);
}

// ---- the toast ----------------------------------------------------------------------------

TEST(Toast, ShowsThePictureAtItsSizeUnderTheScreen) {
    ScreenBaseWorld s;
    UGuiForm* screen = s.Open(101);
    ASSERT_NE(screen, nullptr);
    UIExtension::OpoUIPanel(&screen->transform(), "yhqjl");
    GameObject* panel = UIExtension::PanelObj();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "AddPanel");
    EXPECT_EQ(panel->transform().parent(), &screen->transform());
    EXPECT_EQ(panel->transform().localScale(), Platform::Vector3(1.f));
    auto* image = panel->GetComponent<Platform::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), "");  // still loading
    s.Frame();
    EXPECT_EQ(image->sprite(), "Assets/GameMain/Image/yhqjl.png");
    Platform::Rect rect = panel->GetComponent<Platform::RectTransform>()->rect();
    EXPECT_EQ(rect.width, 40.f);
    EXPECT_EQ(rect.height, 24.f);

    // Closing only deactivates the panel, which is why the same object comes back for the next
    // picture.
    UIExtension::CLUIPanel();
    EXPECT_FALSE(panel->activeSelf());
    UIExtension::OpoUIPanel(&screen->transform(), "qbbz");
    EXPECT_EQ(UIExtension::PanelObj(), panel);  // hidden, not destroyed: reused
    EXPECT_TRUE(panel->activeSelf());
}

TEST(Toast, StartedAtTimeScaleZeroStaysUntilOneSecondOfGameTimePassed) {
    ScreenBaseWorld s;
    UGuiForm* screen = s.Open(101);
    ASSERT_NE(screen, nullptr);
    s.SetTimeScale(0.f);
    s.Frame();
    UIExtension::ShowToast(*screen, "yhqjl");
    GameObject* panel = UIExtension::PanelObj();
    ASSERT_NE(panel, nullptr);
    s.Frame(50);
    EXPECT_TRUE(panel->activeSelf());
    s.SetTimeScale(1.f);
    // Nine frames make 0.9 seconds and two more make 1.1, which avoids testing on the exact
    // second, where rounding could decide.
    s.Frame(9);
    EXPECT_TRUE(panel->activeSelf());
    s.Frame(2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST(Toast, SecondToastTakesOverAndTheFirstHidesItEarly) {
    ScreenBaseWorld s;
    UGuiForm* a = s.Open(101);
    UGuiForm* b = s.Open(103);
    ASSERT_TRUE(a && b);
    UIExtension::ShowToast(*a, "yhqjl");
    GameObject* panel = UIExtension::PanelObj();
    // The first toast is 0.5 seconds old when the second takes the panel over. Its timer keeps
    // running, so after six more frames it hides the panel at 1.1 seconds, when the second toast
    // has had only 0.6.
    s.Frame(5);
    UIExtension::ShowToast(*b, "qbbz");
    EXPECT_EQ(UIExtension::PanelObj(), panel);
    EXPECT_EQ(panel->transform().parent(), &b->transform());
    s.Frame();
    EXPECT_EQ(panel->GetComponent<Platform::Image>()->sprite(), "Assets/GameMain/Image/qbbz.png");
    EXPECT_EQ(panel->GetComponent<Platform::RectTransform>()->rect().size(), Platform::Vector2(12.f, 30.f));
    s.Frame(5);  // one second after the first toast
    EXPECT_FALSE(panel->activeSelf());
}

TEST(Toast, MissingPictureLogsAndLeavesTheImageAsItWas) {
    ScreenBaseWorld s;
    auto parent = GameObject::Create("Parent");
    Platform::LogCapture cap;
    UIExtension::OpoUIPanel(&parent->transform(), "nosuch");
    s.Frame();
    EXPECT_TRUE(cap.Contains({"Assets/GameMain/Image/nosuch.png"}));
    EXPECT_EQ(UIExtension::PanelObj()->GetComponent<Platform::Image>()->sprite(), "");

    // A load that fails after a good one keeps the earlier picture and does not blank the image.
    UIExtension::OpoUIPanel(&parent->transform(), "yhqjl");
    s.Frame();
    UIExtension::OpoUIPanel(&parent->transform(), "nosuch");
    s.Frame();
    EXPECT_EQ(UIExtension::PanelObj()->GetComponent<Platform::Image>()->sprite(), "Assets/GameMain/Image/yhqjl.png");
}

TEST(Toast, IsCreatedAgainAfterDyingWithItsParent) {
    ScreenBaseWorld s;
    auto parent = GameObject::Create("Parent");
    UIExtension::OpoUIPanel(&parent->transform(), "yhqjl");
    // The reference turns false once the panel is gone, where a raw pointer could not be checked.
    Platform::Ref<GameObject> first = UIExtension::PanelObj()->SelfRef();
    GameObject::Destroy(parent.get());
    parent.reset();
    s.Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(UIExtension::PanelObj(), nullptr);

    auto other = GameObject::Create("Other");
    UIExtension::OpoUIPanel(&other->transform(), "yhqjl");
    ASSERT_NE(UIExtension::PanelObj(), nullptr);
    EXPECT_EQ(UIExtension::PanelObj()->transform().parent(), &other->transform());
    EXPECT_NE(UIExtension::PanelObj()->GetComponent<Platform::Image>(), nullptr);
}
