// The UI toolkit, headless: layout of rectangles under scaled canvases, hit tests and their
// order, pointer presses, clicks and drags through the event system, widget values, and
// widget properties read from templates.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

/// A running engine on a 720 x 1280 screen whose frames can carry one pointer action each.
struct UIWorld : EngineWorld {
    // Registers the component types before anything is built, then installs an input-phase hook
    // that plays back the action left by Run. The hook takes the action out before calling it, so
    // a later plain Step does not repeat it.
    UIWorld() {
        RegisterBuiltinComponents();
        engine.Input().SetScreenSize(720, 1280);
        engine.AddFrameHook(FramePhase::Input, [this](float) {
            if (!m_Action) return;
            auto action = std::move(m_Action);
            // A moved-from std::function is valid but its content is unspecified, so it is emptied
            // by hand. Otherwise the test at the top of the hook could find it non-empty in the
            // next frame.
            m_Action = nullptr;
            action(engine.Input());
        });
    }

    // Spends a whole frame on the press, so Down followed by Up puts the two edges in separate
    // frames. It gives no pointer number, which means the primary pointer.
    void Down(Vector2 p) {
        Run([p](Input& in) { in.PointerDown(p); });
    }
    void Move(Vector2 p) {
        Run([p](Input& in) { in.PointerMove(p); });
    }
    void Up() {
        Run([](Input& in) { in.PointerUp(); });
    }
    void Tap(Vector2 p) {
        Down(p);
        Up();
    }
    // Puts both edges into a single action. Nothing is held when the input phase ends, so the
    // click has to be worked out from the edges and not from the held state.
    void TapInOneFrame(Vector2 p) {
        Run([p](Input& in) {
            in.PointerDown(p);
            in.PointerUp();
        });
    }

    /// A top-level canvas scaled to a 720 x 1280 reference (width matched).
    GameObject* MakeCanvas(const std::string& name, int sortingOrder, Transform* parent = nullptr) {
        // The local shared_ptr ends with this call, so the returned pointer owns nothing and stays
        // good only while the scene holds the object. Tests also read a RectTransform from the
        // canvas although none is added here.
        auto object = GameObject::Create(name, parent);
        object->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        object->AddComponent<CanvasScaler>();
        return object.get();
    }

    /// A centred element of `size` at `position` from its parent's centre, with an image.
    GameObject* MakeBox(const std::string& name, GameObject& parent, Vector2 position, Vector2 size) {
        // Relies on the default anchors and pivot being at the centre. Tests that need another
        // layout change anchors or pivot afterwards, which gives the same size and position values
        // a new meaning. The Image makes the box something a pointer can hit.
        auto object = GameObject::Create(name, &parent.transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        object->AddComponent<Image>();
        return object.get();
    }

    // The listener keeps the raw `clicks` pointer, so the counter must live as long as the button
    // can still be clicked. Null means that no listener is added.
    Button* MakeButton(const std::string& name, GameObject& parent, Vector2 position, int* clicks) {
        GameObject* object = MakeBox(name, parent, position, {100.f, 100.f});
        auto* button = object->AddComponent<Button>();
        if (clicks) button->onClick().AddListener([clicks] { ++*clicks; });
        return button;
    }

    // Keeps the order of RaycastAll, topmost first, so front() is the object that a press would
    // meet first.
    std::vector<std::string> HitNames(Vector2 p) {
        std::vector<std::string> names;
        for (auto& hit : engine.Events().RaycastAll(p)) names.push_back(hit.gameObject->name());
        return names;
    }

    // Parsing with exceptions off turns malformed text into a discarded value instead of a throw,
    // so Prefab::Instantiate is handed that value. The prefab path is a fixed label and need not
    // match where the text came from.
    std::shared_ptr<GameObject> Instantiate(const std::string& text, std::string& error) {
        Json json = Json::parse(text, nullptr, false);
        return Prefab::Instantiate(json, &engine.UI().Root(), "Assets/Test/Screen.prefab", error);
    }

    /// Runs one frame whose input phase carries `action`.
    void Run(std::function<void(Input&)> action) {
        // Stores the action and runs the frame before returning, which is why callers may pass
        // lambdas that capture their locals by reference.
        m_Action = std::move(action);
        Step();
    }

private:
    // Holds at most one pending action; empty means that the frame carries no pointer input.
    std::function<void(Input&)> m_Action;
};

// The centre of a 720 x 1280 screen whose canvas has scale 1.
const Vector2 kCentre{360.f, 640.f};

// Compares within a thousandth because scaled layouts are not exact in float. x and y are the
// bottom left corner, with y growing upwards.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

}  // namespace

// Checks three kinds of anchoring against formulas in screen size and scale, so one set of
// expectations serves all the cases. The same objects are kept throughout, which also shows that a
// screen or scaler change reaches an existing layout.
TEST(UIToolkitLayout, AnchorsPivotAndStretchFollowTheScreenAndTheScaler) {
    struct Case {
        int width, height;
        float match, scale;
    };
    // A match of 0 takes the width ratio and 1 the height ratio: 1080 / 720 = 1.5, and 720 / 1280
    // = 0.5625. Halfway is a geometric mean: 1280 / 720 times 720 / 1280 is 1, so the scale is 1,
    // where an arithmetic mean would give about 1.17.
    const Case cases[] = {
        {720, 1280, 0.f, 1.f},      // the reference resolution
        {1080, 1920, 0.f, 1.5f},    // the same shape, larger
        {1280, 720, 1.f, 0.5625f},  // landscape, matched on height
        {1280, 720, 0.5f, 1.f},     // landscape, halfway: the two ratios cancel out
    };
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    auto* scaler = canvas->GetComponent<CanvasScaler>();

    // Equal anchors at the centre, pivot at the top left, offset right and down.
    auto* fixed = w.MakeBox("Fixed", *canvas, {10.f, -20.f}, {100.f, 50.f})->GetComponent<RectTransform>();
    // The anchored position places the pivot, so the box now hangs right and down from that point.
    // Its local rectangle runs from y -50 to 0, and at 720 x 1280 its world bottom is 640 - 20 -
    // 50 = 570.
    fixed->SetPivot({0.f, 1.f});
    // Stretched over the canvas with a 20-unit margin.
    auto* stretched = w.MakeBox("Stretched", *canvas, {0.f, 0.f}, {-40.f, -40.f})->GetComponent<RectTransform>();
    // Once the anchors span the parent, the size delta is added to the parent's size: 720 - 40 =
    // 680 wide, and the centred pivot leaves 20 on either side.
    stretched->SetAnchorMin({0.f, 0.f});
    stretched->SetAnchorMax({1.f, 1.f});
    // Hanging from the top right corner of the stretched element.
    auto* corner = w.MakeBox("Corner", stretched->gameObject(), {0.f, 0.f}, {30.f, 30.f})->GetComponent<RectTransform>();
    // Its anchor point is the stretched element's corner, already 20 units inside the screen. With
    // its own 30 units the left edge lands at W - 50 * s, which is 670 at 720 x 1280.
    corner->SetAnchorMin({1.f, 1.f});
    corner->SetAnchorMax({1.f, 1.f});
    corner->SetPivot({1.f, 1.f});

    for (const Case& c : cases) {
        // Layout is recomputed on demand: no frame runs between the changes and the reads.
        w.engine.Input().SetScreenSize(c.width, c.height);
        scaler->SetMatchWidthOrHeight(c.match);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        float s = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);

        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f) << what;
        // The canvas's own rectangle is in canvas units, while its world rectangle is in pixels.
        // Landscape matched on height gives 1280 / 0.5625, about 2275.6 units wide, and 720 /
        // 0.5625 = 1280 high.
        Rect canvasRect = canvas->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(canvasRect.width, W / s, 1e-2f) << what;
        EXPECT_NEAR(canvasRect.height, H / s, 1e-2f) << what;
        ExpectRect(canvas->GetComponent<RectTransform>()->worldRect(), {0.f, 0.f, W, H}, what + " canvas");

        ExpectRect(fixed->rect(), {0.f, -50.f, 100.f, 50.f}, what + " fixed local");
        ExpectRect(fixed->worldRect(), {W / 2 + 10 * s, H / 2 - 70 * s, 100 * s, 50 * s}, what + " fixed");
        ExpectRect(stretched->worldRect(), {20 * s, 20 * s, W - 40 * s, H - 40 * s}, what + " stretched");
        ExpectRect(corner->worldRect(), {W - 50 * s, H - 50 * s, 30 * s, 30 * s}, what + " corner");
    }

    auto corners = fixed->GetWorldCorners();  // bottom left, top left, top right, bottom right
    // The screen is still that of the last case, 1280 x 720 at scale 1, so this is {650, 290, 100,
    // 50}.
    Rect r = fixed->worldRect();
    EXPECT_EQ(corners[0], Vector2(r.xMin(), r.yMin()));
    EXPECT_EQ(corners[1], Vector2(r.xMin(), r.yMax()));
    EXPECT_EQ(corners[2], Vector2(r.xMax(), r.yMax()));
    EXPECT_EQ(corners[3], Vector2(r.xMax(), r.yMin()));
    EXPECT_TRUE(fixed->Contains(r.center()));
    EXPECT_FALSE(fixed->Contains({r.xMax() + 1.f, r.yMin()}));
}

// Follows one element through sizing and reparenting. The steps build on each other: the panel's
// scale of 2 set halfway is still in force for the last check.
TEST(UIToolkitLayout, SizeHelpersAndReparentingKeepWhatTheySay) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    auto* panel = w.MakeBox("Panel", *canvas, {0.f, 0.f}, {-120.f, 200.f})->GetComponent<RectTransform>();
    panel->SetAnchorMin({0.f, 0.5f});
    panel->SetAnchorMax({1.f, 0.5f});
    // The anchors span the full 720 units of width, so the delta of -120 leaves 600. Vertically
    // they coincide, so the delta of 200 is the height itself.
    EXPECT_FLOAT_EQ(panel->rect().width, 600.f);
    // Width set whatever the anchors: the log console sets entries to the screen width minus 80.
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 640.f);
    EXPECT_FLOAT_EQ(panel->rect().width, 640.f);
    EXPECT_FLOAT_EQ(panel->rect().height, 200.f);

    // Moving under a scaled, shifted parent keeps the place and size on the screen.
    auto* item = w.MakeBox("Item", *canvas, {-200.f, 300.f}, {80.f, 40.f})->GetComponent<RectTransform>();
    Rect before = item->worldRect();
    panel->transform().SetLocalScale({2.f, 2.f, 1.f});
    // The scale was set on the plain transform and not through the rectangle's setters, so the
    // layout is brought up to date before SetParent works out where the item has to stay.
    Canvas::ForceUpdateCanvases();
    item->SetParent(&panel->transform(), true);
    ExpectRect(item->worldRect(), before, "kept on screen");
    EXPECT_EQ(item->parentRect(), panel);

    // Without keeping: its own layout values under the new parent's scale.
    item->SetParent(&canvas->transform(), false);
    // The item was already under the panel, so it is first sent back to the canvas; that makes
    // this call a real change of parent.
    item->SetParent(&panel->transform(), false);
    // Multiplying by the item's own local scale keeps the check independent of how the earlier
    // move preserved its screen size, by changing the rectangle or the scale.
    EXPECT_NEAR(item->worldRect().width, item->rect().width * 2.f * item->transform().localScale().x, 1e-3f);
}

TEST(UIToolkitLayout, ForceUpdateCanvasesShowsDirectTransformChanges) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    auto* box = w.MakeBox("Box", *canvas, {0.f, 0.f}, {100.f, 100.f})->GetComponent<RectTransform>();
    // Centred on (360, 640), so the left edge is 360 - 50 and the bottom 640 - 50.
    ExpectRect(box->worldRect(), {310.f, 590.f, 100.f, 100.f}, "before");

    box->SetSizeDelta({200.f, 50.f});  // the rectangle's own setters show at once
    ExpectRect(box->worldRect(), {260.f, 615.f, 200.f, 50.f}, "resized");

    // Scaling works about the pivot, here the centre, so 200 x 50 becomes 100 x 25 and the bottom
    // moves to 640 - 12.5 = 627.5. The size delta itself stays as it was.
    box->transform().SetLocalScale({0.5f, 0.5f, 1.f});
    Canvas::ForceUpdateCanvases();
    ExpectRect(box->worldRect(), {310.f, 627.5f, 100.f, 25.f}, "scaled");
}

// All the boxes overlap at the centre, so the hit list shows the complete order. Canvases compare
// by sorting order first, 10, then 5, then 0; within one order, what comes later in the hierarchy
// lies on top.
TEST(UIToolkitHitTest, OrdersBySortingOrderThenHierarchy) {
    UIWorld w;
    // "High" comes first in the hierarchy but sorts above "Low".
    GameObject* high = w.MakeCanvas("High", 5);
    GameObject* low = w.MakeCanvas("Low", 0);
    w.MakeBox("HighBox", *high, {0.f, 0.f}, {100.f, 100.f});
    w.MakeBox("LowFirst", *low, {0.f, 0.f}, {100.f, 100.f});
    w.MakeBox("LowSecond", *low, {0.f, 0.f}, {100.f, 100.f});
    // A nested canvas without its own sorting draws with "Low"; one that overrides sits above all.
    GameObject* inherit = w.MakeCanvas("Inherit", 99, &low->transform());
    // The 99 given to Inherit has no effect without override sorting. Its box counts with order 0
    // and precedes LowSecond only because it comes later in the hierarchy.
    w.MakeBox("InheritBox", *inherit, {0.f, 0.f}, {100.f, 100.f});
    GameObject* over = w.MakeCanvas("Over", 10, &low->transform());
    over->GetComponent<Canvas>()->SetOverrideSorting(true);
    w.MakeBox("OverBox", *over, {0.f, 0.f}, {100.f, 100.f});
    // Inherit and Over cover the whole screen, but only graphics are hit.

    EXPECT_EQ(w.HitNames(kCentre), (std::vector<std::string>{"OverBox", "HighBox", "InheritBox", "LowSecond", "LowFirst"}));
    EXPECT_TRUE(w.HitNames({10.f, 10.f}).empty());

    // Raising a canvas re-sorts at once.
    low->GetComponent<Canvas>()->SetSortingOrder(7);
    // Low at 7 now passes High at 5, taking the inheriting canvas with it. OverBox keeps index 0
    // with its own order of 10, so InheritBox moves up to index 1.
    EXPECT_EQ(w.HitNames(kCentre).at(1), "InheritBox");
}

// Two boxes of the same size lie on separate canvases. When the change stops Top from catching the
// pointer, the ray reaches Bottom, so the first name tells whether Top was skipped.
TEST(UIToolkitHitTest, SkipsWhatCannotCatchThePointer) {
    // `change` receives the upper box and may alter its parent as well; `topHit` names the box
    // expected first afterwards.
    struct Case {
        const char* what;
        std::function<void(GameObject& top)> change;
        const char* topHit;
    };
    const Case cases[] = {
        {"untouched", [](GameObject&) {}, "Top"},
        {"inactive object", [](GameObject& top) { top.SetActive(false); }, "Bottom"},
        {"inactive parent", [](GameObject& top) { top.transform().parent()->gameObject().SetActive(false); }, "Bottom"},
        {"disabled graphic", [](GameObject& top) { top.GetComponent<Image>()->SetEnabled(false); }, "Bottom"},
        {"no raycast target", [](GameObject& top) { top.GetComponent<Image>()->SetRaycastTarget(false); }, "Bottom"},
        {"group lets rays through", [](GameObject& top) { top.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Bottom"},
        {"group not interactable still covers", [](GameObject& top) { top.AddComponent<CanvasGroup>()->SetInteractable(false); },
         "Top"},
        {"transparent group still covers", [](GameObject& top) { top.AddComponent<CanvasGroup>()->SetAlpha(0.f); }, "Top"},
        {"disabled canvas",
         [](GameObject& top) { top.transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false); }, "Bottom"},
        {"clipped by a mask",
         [](GameObject& top) {
             // The mask spans x 55 to 65, far from the centre. Top keeps its place on the screen
             // when moved under it and still covers the centre, so clipping alone takes it out of
             // the hits. The mask has no graphic and adds no hit of its own.
             auto mask = GameObject::Create("Mask", top.transform().parent());
             auto* r = mask->AddComponent<RectTransform>();
             r->SetSizeDelta({10.f, 10.f});
             r->SetAnchoredPosition({-300.f, 0.f});
             mask->AddComponent<RectMask2D>();
             top.GetComponent<RectTransform>()->SetParent(&mask->transform(), true);
         },
         "Bottom"},
    };
    for (const Case& c : cases) {
        // A fresh world for every case, since the changes are not undone.
        UIWorld w;
        GameObject* under = w.MakeCanvas("Under", 0);
        w.MakeBox("Bottom", *under, {0.f, 0.f}, {200.f, 200.f});
        GameObject* above = w.MakeCanvas("Above", 1);
        GameObject* top = w.MakeBox("Top", *above, {0.f, 0.f}, {200.f, 200.f});
        c.change(*top);
        auto names = w.HitNames(kCentre);
        // Stops here on an empty list, because front() on an empty vector is undefined.
        ASSERT_FALSE(names.empty()) << c.what;
        EXPECT_EQ(names.front(), c.topHit) << c.what;
    }
}

// Counts clicks across a sequence on two buttons. The counters are never reset, so each expected
// number includes the clicks before it, and a new step in the middle shifts those that follow.
TEST(UIToolkitEvents, ClickNeedsPressAndReleaseOverTheSameButton) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    int a = 0, b = 0;
    Button* buttonA = w.MakeButton("A", *canvas, {-150.f, 0.f}, &a);
    w.MakeButton("B", *canvas, {150.f, 0.f}, &b);
    // A covers x 160 to 260 and B 460 to 560, so these points are well inside one button and
    // outside the other.
    const Vector2 overA = kCentre + Vector2(-150.f, 0.f), overB = kCentre + Vector2(150.f, 0.f);

    w.Down(overA);
    EXPECT_EQ(a, 0) << "nothing fires on the press";
    w.Up();
    EXPECT_EQ(a, 1);

    w.Down(overA);
    w.Move(overB);
    w.Up();
    // A keeps its one earlier click and B has none. The sum would rise whichever button wrongly
    // fired.
    EXPECT_EQ(a + b, 1) << "press on A, release on B: no click";

    w.Down(overB);
    w.Move(overA);
    w.Move(overB);  // leaving and coming back still clicks
    w.Up();
    EXPECT_EQ(b, 1);

    // Both edges in one frame still click.
    w.TapInOneFrame(overA);
    EXPECT_EQ(a, 2);

    // Listeners: tokens remove one, RemoveAllListeners removes the rest.
    int second = 0;
    int token = buttonA->onClick().AddListener([&second] { ++second; });
    w.Tap(overA);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(second, 1);
    buttonA->onClick().RemoveListener(token);
    w.Tap(overA);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(second, 1);
    // This also drops the counting listener added by MakeButton, so `a` stays at 4 and a listener
    // has to be added again for the next part.
    buttonA->onClick().RemoveAllListeners();
    w.Tap(overA);
    EXPECT_EQ(a, 4);

    // A button switched off between press and release, or not interactable, does not click.
    buttonA->onClick().AddListener([&a] { ++a; });
    w.Down(overA);
    // The object is off only while the release is handled. It is switched on again before the
    // second half, so that the tap there is refused because of `interactable` alone.
    buttonA->gameObject().SetActive(false);
    w.Up();
    buttonA->gameObject().SetActive(true);
    buttonA->SetInteractable(false);
    w.Tap(overA);
    EXPECT_EQ(a, 4);
}

// A phone player holds the accelerator with one finger and taps buttons with another: each
// finger presses and clicks on its own, and only the primary moves the pointer the game reads.
TEST(UIToolkitEvents, EveryFingerPressesAndClicksOnItsOwn) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    int a = 0, b = 0;
    w.MakeButton("A", *canvas, {-150.f, 0.f}, &a);
    w.MakeButton("B", *canvas, {150.f, 0.f}, &b);
    const Vector2 overA = kCentre + Vector2(-150.f, 0.f), overB = kCentre + Vector2(150.f, 0.f);
    // A read-only view for the checks; changes go through Run so that they happen in the input
    // phase.
    const Input& input = w.engine.Input();

    w.Down(overA);  // the primary, held on A
    w.Run([&](Input& in) {
        in.PointerDown(overB, 1);
        in.PointerUp(1);
    });
    EXPECT_EQ(b, 1) << "a second finger's tap clicks B";
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.mousePosition(), overA);
    // Selection follows the latest press, whichever finger made it, even while the primary is
    // still held on A.
    EXPECT_EQ(w.engine.Events().currentSelectedGameObject()->name(), "B");

    // Press and move take a frame each, so finger 2 has really gone down on B before it travels to
    // A.
    w.Run([&](Input& in) { in.PointerDown(overB, 2); });
    w.Run([&](Input& in) { in.PointerMove(overA, 2); });
    EXPECT_EQ(input.mousePosition(), overA);
    w.Up();  // the primary lifts over A while finger 2 is still down
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(input.GetMouseButton(0));
    // The list is not indexed by finger number: finger 1 has dropped out and finger 2 sits at
    // index 1. The assertion guards that access.
    ASSERT_EQ(input.Pointers().size(), 2u);
    EXPECT_TRUE(input.Pointers()[1].held);
    w.Run([&](Input& in) { in.PointerUp(2); });
    EXPECT_EQ(a + b, 2) << "finger 2 pressed B and lifted over A: no click";
    // A lifted finger is required to be gone from the list one frame after its release, so the
    // count is read after this step.
    w.Step();
    EXPECT_EQ(input.Pointers().size(), 1u) << "only the primary is kept once the fingers are gone";

    // Numbers past the last pointer are ignored.
    w.Run([&](Input& in) { in.PointerDown(overB, Input::kMaxPointers); });
    // Valid numbers run from 0 to kMaxPointers - 1, so this press is the first one out of range
    // and must not add a pointer.
    EXPECT_EQ(b, 1);
    EXPECT_EQ(input.Pointers().size(), 1u);
}

// Separates three things a press can meet: a selectable widget, a plain graphic that only counts
// as being under the pointer, and a graphic that rays ignore.
TEST(UIToolkitEvents, PointerOverAndSelectionFollowThePresses) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    Button* button = w.MakeButton("Button", *canvas, {0.f, 0.f}, nullptr);
    w.MakeBox("Picture", *canvas, {0.f, 300.f}, {100.f, 100.f});
    GameObject* label = w.MakeBox("Label", *canvas, {0.f, -300.f}, {100.f, 100.f});
    label->GetComponent<Image>()->SetRaycastTarget(false);
    EventSystem& events = w.engine.Events();

    w.Down(kCentre);
    EXPECT_TRUE(events.IsPointerOverGameObject());
    EXPECT_EQ(events.currentSelectedGameObject(), &button->gameObject());
    w.Up();
    EXPECT_EQ(events.currentSelectedGameObject(), &button->gameObject()) << "selection outlives the release";

    w.Down({20.f, 20.f});
    EXPECT_FALSE(events.IsPointerOverGameObject());
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << "a press on nothing clears it";
    w.Up();

    // Selects the button again, so that the press on the picture has a selection to clear.
    w.Tap(kCentre);
    w.Down(kCentre + Vector2(0.f, 300.f));
    EXPECT_TRUE(events.IsPointerOverGameObject()) << "a plain picture counts as a widget";
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << "but is not selectable";
    w.Up();

    // A move without a press is enough to update what lies under the pointer.
    w.Move(kCentre + Vector2(0.f, -300.f));
    EXPECT_FALSE(events.IsPointerOverGameObject()) << "not a raycast target";

    // A group that is not interactable covers the button but keeps it from responding.
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    // The group sits on the canvas and governs the button below it. The ray still finds the
    // button, but the press neither selects nor clicks it.
    canvas->AddComponent<CanvasGroup>()->SetInteractable(false);
    w.Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_EQ(w.HitNames(kCentre), std::vector<std::string>{"Button"});

    // Selection drops when the selected object is destroyed.
    canvas->GetComponent<CanvasGroup>()->SetInteractable(true);
    w.Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    GameObject::Destroy(&button->gameObject());
    // The selection is read after a full frame, by which time the destruction has been carried
    // out. `button` must not be used from here on.
    w.Step();
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

TEST(UIToolkitEvents, CanvasGroupAlphasMultiply) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* panel = w.MakeBox("Panel", *canvas, {0.f, 0.f}, {100.f, 100.f});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.4f);
    GameObject* icon = w.MakeBox("Icon", *panel, {0.f, 0.f}, {10.f, 10.f});
    icon->GetComponent<Image>()->SetColor({1.f, 1.f, 1.f, 0.5f});
    // The image multiplies its own colour alpha by those of the groups above it: 0.5 * 0.4 * 0.5 =
    // 0.1.
    EXPECT_FLOAT_EQ(icon->GetComponent<Image>()->EffectiveAlpha(), 0.1f);
    panel->GetComponent<CanvasGroup>()->SetAlpha(3.f);  // clamped to 1
    // The static version counts groups only: 0.5 * 1 = 0.5. The icon's own colour alpha would have
    // made it 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*icon), 0.5f);
    panel->GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*icon), 0.5f);
}

TEST(UIToolkitWidgets, FillAmountClamps) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    auto* bar = w.MakeBox("Bar", *canvas, {0.f, 0.f}, {100.f, 10.f})->GetComponent<Image>();
    // Pairs of the value given and the value kept. NaN compares false with both bounds, so a plain
    // clamp can let it through; here it has to end up as 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.f}, {-0.2f, 0.f}, {NAN, 0.f}, {1.f, 1.f}};
    for (auto [given, kept] : cases) {
        bar->SetFillAmount(given);
        EXPECT_FLOAT_EQ(bar->fillAmount(), kept) << given;
    }
}

// The slider covers x 160 to 560 with values from 0 to 10, so 40 pixels are worth 1. That converts
// every pointer position used below.
TEST(UIToolkitWidgets, SliderClampsRoundsAndReportsChanges) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    GameObject* object = w.MakeBox("Slider", *canvas, {0.f, 0.f}, {400.f, 40.f});
    GameObject* fill = w.MakeBox("Fill", *object, {0.f, 0.f}, {0.f, 0.f});
    // The fill starts as a strip of no width at the left edge, over the full height. Its size
    // delta is zero, so its rectangle is exactly the span of its anchors: at half, 200 of the 400
    // units.
    fill->GetComponent<RectTransform>()->SetAnchorMin({0.f, 0.f});
    fill->GetComponent<RectTransform>()->SetAnchorMax({0.f, 1.f});
    auto* slider = object->AddComponent<Slider>();
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    slider->SetMaxValue(10.f);
    std::vector<float> reported;
    slider->onValueChanged().AddListener([&reported](float v) { reported.push_back(v); });

    slider->SetValue(2.5f);
    slider->SetValue(99.f);
    slider->SetValue(-1.f);
    slider->SetValueWithoutNotify(5.f);
    // The out-of-range values are reported after clamping, 99 as 10 and -1 as 0. The 5 set without
    // notice is stored but missing here.
    EXPECT_EQ(reported, (std::vector<float>{2.5f, 10.f, 0.f}));
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    ExpectRect(fill->GetComponent<RectTransform>()->worldRect(), {160.f, 620.f, 200.f, 40.f}, "fill at half");

    reported.clear();
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    slider->SetValue(4.2f);  // rounds to the same value: no report
    // 3.6 becomes 4 and is a change from 5. 4.2 also becomes 4, so the comparison has to be made
    // after rounding.
    EXPECT_EQ(reported, (std::vector<float>{4.f}));

    // Pressing and dragging move the value to the pointer along the slider.
    slider->SetWholeNumbers(false);
    w.Down({160.f + 100.f, 640.f});
    // (260 - 160) / 400 of the range 0 to 10 is 2.5. The value moves on the press itself, without
    // waiting for a drag or the release.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    w.Move({160.f + 300.f, 640.f});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    // Past the slider's end at 560 and even past the screen's edge. The drag stays with the slider
    // it began on, and the value stops at the maximum.
    w.Move({1000.f, 640.f});
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
    w.Up();

    slider->SetInteractable(false);
    // This point would mean a value of 1, so an unchanged 10 shows that the press was ignored.
    w.Tap({200.f, 640.f});
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
}

// A toggle starts on, so the first tap turns it off. The graphic's enabled flag follows the state.
TEST(UIToolkitWidgets, ToggleFlipsOnClick) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    GameObject* object = w.MakeBox("Toggle", *canvas, {0.f, 0.f}, {100.f, 100.f});
    GameObject* check = w.MakeBox("Check", *object, {0.f, 0.f}, {50.f, 50.f});
    auto* toggle = object->AddComponent<Toggle>();
    toggle->SetGraphic(check->GetComponent<Image>());
    std::vector<bool> reported;
    toggle->onValueChanged().AddListener([&reported](bool on) { reported.push_back(on); });

    w.Tap(kCentre);  // lands on the check mark, which belongs to the toggle
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
    // The check mark is disabled now and cannot be hit, so this tap lands on the toggle's own
    // image.
    w.Tap(kCentre);
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOnWithoutNotify(false);
    // Only the two taps are reported; the silent change just before is not.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

// The view covers y 540 to 740 and the content is 1000 high, so 800 units are hidden. Normalized
// position 1 aligns the tops and 0 the bottoms.
TEST(UIToolkitWidgets, ScrollViewPositionAndDragMoveTheContent) {
    UIWorld w;
    GameObject* canvas = w.MakeCanvas("Canvas", 0);
    GameObject* view = w.MakeBox("Scroll", *canvas, {0.f, 0.f}, {400.f, 200.f});
    view->AddComponent<RectMask2D>();
    // Content 1000 high, hanging from the top of the view.
    GameObject* contentObject = w.MakeBox("Content", *view, {0.f, 0.f}, {0.f, 1000.f});
    auto* content = contentObject->GetComponent<RectTransform>();
    // Anchored along the view's top edge with the pivot at its own top, the content takes the
    // view's width, since its width delta is 0, and grows downwards from y 740 to -260.
    content->SetAnchorMin({0.f, 1.f});
    content->SetAnchorMax({1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    int clicks = 0;
    w.MakeButton("Item", *contentObject, {0.f, 400.f}, &clicks);  // near the top of the content
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    Rect viewRect = view->GetComponent<RectTransform>()->worldRect();

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
    EXPECT_FLOAT_EQ(content->worldRect().yMax(), viewRect.yMax());
    scroll->SetVerticalNormalizedPosition(0.f);
    EXPECT_FLOAT_EQ(content->worldRect().yMin(), viewRect.yMin());
    scroll->SetVerticalNormalizedPosition(0.5f);
    // Half of the 800 hidden units lie below the view, so the content's bottom is at 540 - 400 =
    // 140.
    EXPECT_FLOAT_EQ(content->worldRect().yMin(), viewRect.yMin() - 400.f);
    scroll->SetVerticalNormalizedPosition(7.f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);

    // A press on an item, then a drag: the content follows and the item is not clicked.
    Vector2 item = kCentre + Vector2(0.f, 50.f);
    // Item spans y 590 to 690 at the top position, so this tap at 690 lies on its upper edge and
    // relies on the edge counting as inside.
    w.Tap(item);
    EXPECT_EQ(clicks, 1);
    w.Down(item);
    w.Move(item + Vector2(30.f, 120.f));
    w.Up();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content->worldRect().yMax(), viewRect.yMax() + 120.f) << "vertical only";
    // The content has moved up 120 of its 800 units of travel, so the position falls to 0.85. The
    // 30 pixels sideways are dropped because horizontal scrolling is off.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f - 120.f / 800.f, 1e-4f);
    // Dragging never passes the edges.
    w.Down(kCentre);
    // Only 120 units are left to go back, so a drag of 500 stops with the tops aligned.
    w.Move(kCentre + Vector2(0.f, -500.f));
    w.Up();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);

    // Items scrolled out of the view are clipped away.
    scroll->SetVerticalNormalizedPosition(0.f);
    // The content has moved up by 800, which takes Item to y 1390 to 1490, so no click is counted
    // at its old place.
    w.Tap(item);
    EXPECT_EQ(clicks, 1);
}

// Each bad component is put on a child called Widget. One bad property makes the whole template
// fail, and the message must name both the property and the object.
TEST(UIToolkitTemplates, BadPropertiesAreRefusedByName) {
    // `component` is the JSON text of one component; `property` is the name that the error must
    // carry. Where two values conflict, one is blamed: anchorMin for crossed anchors, maxValue for
    // a reversed slider range.
    struct Case {
        const char* component;
        const char* property;
    };
    const Case cases[] = {
        {R"({"type": "RectTransform", "anchorMin": [0, 1.5]})", "anchorMin"},
        {R"({"type": "RectTransform", "anchorMin": [0.6, 0], "anchorMax": [0.4, 1]})", "anchorMin"},
        {R"({"type": "RectTransform", "pivot": "middle"})", "pivot"},
        {R"({"type": "Canvas", "renderMode": "WorldSpace"})", "renderMode"},
        {R"({"type": "Canvas", "sortingOrder": 1.5})", "sortingOrder"},
        {R"({"type": "CanvasScaler", "referenceResolution": [0, 1280]})", "referenceResolution"},
        {R"({"type": "CanvasScaler", "matchWidthOrHeight": 2})", "matchWidthOrHeight"},
        {R"({"type": "CanvasGroup", "alpha": 1.5})", "alpha"},
        {R"({"type": "Image", "color": [1, 1, 2, 1]})", "color"},
        {R"({"type": "Image", "imageType": "Radial"})", "imageType"},
        {R"({"type": "Image", "fillAmount": -0.5})", "fillAmount"},
        {R"({"type": "Text", "alignment": "Middle"})", "alignment"},
        {R"({"type": "Image", "border": [4, -1, 4, 4]})", "border"},
        {R"({"type": "Image", "border": [4, 4]})", "border"},
        {R"({"type": "Text", "fontSize": 0})", "fontSize"},
        {R"({"type": "Text", "outlineWidth": 40})", "outlineWidth"},
        {R"({"type": "Text", "outlineColor": [0, 0, 0]})", "outlineColor"},
        {R"({"type": "Button", "interactable": 1})", "interactable"},
        {R"({"type": "Slider", "minValue": 5, "maxValue": 1})", "maxValue"},
        {R"({"type": "Slider", "fillRect": "Missing"})", "fillRect"},
        {R"({"type": "ScrollRect", "content": "Missing"})", "content"},
        {R"({"type": "ScrollRect", "viewport": ""})", "viewport"},  // the root has no RectTransform
    };
    UIWorld w;
    for (const Case& c : cases) {
        std::string error;
        auto root = w.Instantiate(
            std::string(R"({"name": "Screen", "children": [{"name": "Widget", "components": [)") + c.component + "]}]}", error);
        EXPECT_EQ(root, nullptr) << c.component;
        // Looks for the name inside single quotes, so the bare word elsewhere in the message does
        // not satisfy the check.
        EXPECT_NE(error.find(std::string("'") + c.property + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("Widget"), std::string::npos) << error;
    }
}

TEST(UIToolkitTemplates, ExampleScreenLaysOutAndAnswersTaps) {
    UIWorld w;
    // The screen is 1.5 times the reference size, so pixel expectations are canvas units times
    // 1.5.
    w.engine.Input().SetScreenSize(1080, 1920);
    std::string error;
    auto screen = w.Instantiate(ReadFileBytes(std::string(ZOLVEX_SOURCE_DIR) + "/tests/Platform/UIToolkitScreen.prefab"), error);
    // Stops the test with the loader's message, since everything after it dereferences `screen`.
    ASSERT_NE(screen, nullptr) << error;

    auto* canvas = screen->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 5);
    EXPECT_TRUE(canvas->isRootCanvas());
    Transform* buttonObject = screen->transform().Find("StartButton");
    ASSERT_NE(buttonObject, nullptr);
    // In canvas units the button is 300 x 100 at (210, 80), centred across the width: 315 + 450 /
    // 2 = 540.
    ExpectRect(buttonObject->gameObject().GetComponent<RectTransform>()->worldRect(), {315.f, 120.f, 450.f, 150.f},
               "button at scale 1.5");
    auto* label = screen->transform().Find("StartButton/Label")->gameObject().GetComponent<Text>();
    // Text outside ASCII has to come through the template reader unchanged, so the template and
    // this literal must share an encoding.
    EXPECT_EQ(label->text(), "开始");
    EXPECT_EQ(label->font(), "") << "the main font";
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->raycastTarget());
    EXPECT_EQ(label->outlineColor(), Vector4(1.f, 1.f, 1.f, 0.8f));
    EXPECT_FLOAT_EQ(label->outlineWidth(), 2.5f);
    auto* image = buttonObject->gameObject().GetComponent<Image>();
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    EXPECT_EQ(image->border(), Vector4(24.f, 20.f, 24.f, 28.f));

    int clicks = 0;
    buttonObject->gameObject().GetComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });
    // Inside the button, which spans y 120 to 270. The label is not a raycast target, so it cannot
    // take the press.
    w.Tap({540.f, 200.f});
    EXPECT_EQ(clicks, 1);
    // Clicks the object directly, with no pointer position or frame involved, and returns true
    // when the click was taken.
    EXPECT_TRUE(w.engine.Events().Click(buttonObject->gameObject()));
    EXPECT_EQ(clicks, 2);
    w.Tap({540.f, 1000.f});
    EXPECT_EQ(clicks, 2);
}
