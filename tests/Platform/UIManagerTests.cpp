// The screen manager: serial ids, groups, covering and pausing, reuse, and failed or cancelled opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;
// Screens are created from prefabs through the component registry, so a test cannot pass them a
// log of its own. They share this one, and UIWorld empties it around each test.
Journal g_Journal;

// Carries no data; the failure test compares the pointer to see that the caller's own object comes
// back.
struct Payload : Object {};

/// A screen logic that writes its callbacks as "<screen>.<call>" (updates are only counted).
class TestScreen : public UIFormLogic {
public:
    void OnInit(const UserData& userData) override { Note("OnInit"); }
    void OnOpen(const UserData& userData) override {
        UIFormLogic::OnOpen(userData);
        Note("OnOpen");
    }
    void OnClose(bool isShutdown, const UserData& userData) override {
        UIFormLogic::OnClose(isShutdown, userData);
        Note("OnClose");
    }
    void OnPause() override {
        UIFormLogic::OnPause();
        Note("OnPause");
    }
    void OnResume() override {
        UIFormLogic::OnResume();
        Note("OnResume");
    }
    void OnCover() override { Note("OnCover"); }
    void OnReveal() override { Note("OnReveal"); }
    void OnRecycle() override { Note("OnRecycle"); }
    void OnUpdate(float, float) override { ++updates; }

    int updates = 0;

private:
    // "Assets/UI/Menu.prefab" is cut after the last slash and before the first dot of the rest, so
    // OnInit is noted as "Menu.OnInit". The tests compare whole journals, so the order of these
    // entries matters.
    void Note(const char* call) {
        std::string asset = UIFormAssetName();
        std::string stem = asset.substr(asset.rfind('/') + 1);
        g_Journal.push_back(stem.substr(0, stem.find('.')) + "." + call);
    }
};

// An engine with two groups, three prefabs that differ only in name, and subscribers that copy
// what the events report into plain vectors. Tests open a screen, call Step, then look at the
// screen, the journal and these vectors.
struct UIWorld : EngineWorld {
    UIWorld() {
        g_Journal.clear();
        // The prefabs below name their component by this string, so the type has to be registered
        // before one of them is opened.
        ComponentRegistry::Register<TestScreen>("TestScreen");
        for (const char* name : {"Menu", "Popup", "Hud"}) {
            WriteAsset(std::string("Assets/UI/") + name + ".prefab",
                       std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "TestScreen" } ] })");
        }
        UI().AddUIGroup("Default", 0);
        UI().AddUIGroup("Top", 10);
        engine.Event().Subscribe(OpenUIFormSuccessEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            // The event holds a handle, which yields null once the screen has been destroyed. That
            // is recorded as 0, which cannot be mistaken for a screen because serials start at 1.
            UIFormLogic* form = static_cast<const OpenUIFormSuccessEventArgs&>(e).UIForm.Get();
            opened.push_back(form ? form->SerialId() : 0);
        });
        engine.Event().Subscribe(OpenUIFormFailureEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            auto& f = static_cast<const OpenUIFormFailureEventArgs&>(e);
            // The arguments are copied, so tests can read them after the event has been handled.
            failures.push_back(f);
        });
        engine.Event().Subscribe(CloseUIFormCompleteEventArgs::EventId(), [this](Object*, const GameEventArgs& e) {
            auto& c = static_cast<const CloseUIFormCompleteEventArgs&>(e);
            closed.push_back(std::to_string(c.SerialId) + " " + c.UIFormAssetName + " " + c.UIGroupName);
        });
    }
    // This body runs before the EngineWorld base is torn down, and calls made during that teardown
    // could still be noted. The clear in the constructor takes care of those.
    ~UIWorld() { g_Journal.clear(); }

    UIManager& UI() { return engine.UI(); }
    // Returns the serial at once, even when the open fails or has not happened yet, so a serial
    // alone does not prove that a screen exists.
    int Open(const std::string& screen, bool pauseCovered = false, const std::string& group = "Default", UserData data = {}) {
        return UI().OpenUIForm("Assets/UI/" + screen + ".prefab", group, 0, pauseCovered, std::move(data));
    }
    // Null when no screen with that serial is open, as well as when its logic is not a TestScreen.
    TestScreen* Screen(int serial) { return dynamic_cast<TestScreen*>(UI().GetUIForm(serial)); }

    std::vector<int> opened;
    std::vector<OpenUIFormFailureEventArgs> failures;
    Journal closed;
    TraceRecorder trace;
};

}  // namespace

TEST(UIManager, OpenReturnsIncreasingSerialsAndOpensInALaterFrame) {
    UIWorld w;
    int menu = w.Open("Menu");
    // An unknown group still uses up a serial: the bad request gets 2 and the next one 3. It does
    // not count as loading, though.
    int bad = w.Open("Menu", false, "NoGroup");
    int popup = w.Open("Popup", false, "Top");
    EXPECT_EQ(menu, 1);
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(popup, 3);
    EXPECT_TRUE(w.UI().IsLoadingUIForm(menu));
    EXPECT_TRUE(w.UI().IsLoadingUIForm("Assets/UI/Popup.prefab"));
    EXPECT_FALSE(w.UI().IsLoadingUIForm(bad));
    EXPECT_FALSE(w.UI().HasUIForm(menu));

    // One step opens both screens, in the order they were requested, even though they belong to
    // different groups.
    w.Step();
    ASSERT_NE(w.Screen(menu), nullptr);
    EXPECT_EQ(g_Journal, (Journal{"Menu.OnInit", "Menu.OnOpen", "Menu.OnResume", "Menu.OnReveal", "Popup.OnInit", "Popup.OnOpen",
                                  "Popup.OnResume", "Popup.OnReveal"}));
    TestScreen* screen = w.Screen(menu);
    EXPECT_TRUE(screen->Available());
    EXPECT_TRUE(screen->Visible());
    EXPECT_FALSE(screen->Paused());
    EXPECT_FALSE(screen->Covered());
    EXPECT_EQ(screen->GetUIGroup(), w.UI().GetUIGroup("Default"));
    EXPECT_EQ(w.UI().GetUIForm("Assets/UI/Menu.prefab"), screen);
    EXPECT_EQ(screen->transform().parent(), &w.UI().GetUIGroup("Default")->Root());

    // Success events arrive one frame after the open. The failed request adds nothing here, so
    // only the two real serials are listed.
    w.Step();
    EXPECT_EQ(w.opened, (std::vector<int>{menu, popup}));
    EXPECT_EQ(screen->updates, 1);  // opened after the screens' update of its frame
    auto opens = w.trace.Named("ui.open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0]["asset"], "Assets/UI/Menu.prefab");
    EXPECT_EQ(opens[0]["group"], "Default");
    EXPECT_EQ(opens[0]["serial"], menu);
}

TEST(UIManager, PauseCoveredScreenPausesAndHidesTheOneBelowUntilItCloses) {
    UIWorld w;
    int menu = w.Open("Menu");
    // Stepping between the two opens makes sure that the menu is already in the group when the
    // popup arrives on top of it.
    w.Step();
    int popup = w.Open("Popup", true);
    w.Step();
    TestScreen* below = w.Screen(menu);
    ASSERT_NE(w.Screen(popup), nullptr);
    // Depth counts from 1 at the bottom of the group, so the newest of two screens is at 2.
    EXPECT_EQ(w.Screen(popup)->DepthInUIGroup(), 2);
    EXPECT_EQ(below->DepthInUIGroup(), 1);
    EXPECT_EQ(w.UI().GetUIGroup("Default")->CurrentUIForm(), w.Screen(popup));
    EXPECT_TRUE(below->Paused());
    EXPECT_TRUE(below->Covered());
    EXPECT_FALSE(below->Visible());
    EXPECT_TRUE(below->Available());
    int updatesBefore = below->updates;
    w.Step(3);
    EXPECT_EQ(below->updates, updatesBefore);
    // The popup's count was still 0 after its opening frame, so three steps give exactly 3. The
    // paused menu's count stands still meanwhile.
    EXPECT_EQ(w.Screen(popup)->updates, 3);

    g_Journal.clear();
    // Closing takes effect inside the call: the journal is complete without a step. The popup is
    // covered, paused and closed before the menu resumes and is revealed, and it is recycled last.
    w.UI().CloseUIForm(popup);
    EXPECT_EQ(g_Journal,
              (Journal{"Popup.OnCover", "Popup.OnPause", "Popup.OnClose", "Menu.OnResume", "Menu.OnReveal", "Popup.OnRecycle"}));
    EXPECT_TRUE(below->Visible());
    EXPECT_FALSE(below->Paused());
    w.Step();
    EXPECT_EQ(below->updates, updatesBefore + 1);
    // The completion event, in contrast to the close itself, is checked after a step.
    EXPECT_EQ(w.closed, Journal{std::to_string(popup) + " Assets/UI/Popup.prefab Default"});
}

TEST(UIManager, ScreenThatDoesNotPauseOnlyCoversTheOneBelow) {
    UIWorld w;
    int menu = w.Open("Menu");
    w.Step();
    // Emptying the journal drops the menu's own opening, which leaves the new screen's calls and
    // the effect on the menu.
    g_Journal.clear();
    int hud = w.Open("Hud", false);
    w.Step();
    TestScreen* below = w.Screen(menu);
    // Menu.OnCover appears without Menu.OnPause. In the same way, closing the screen later brings
    // OnReveal but no OnResume, since the menu was not paused.
    EXPECT_EQ(g_Journal, (Journal{"Hud.OnInit", "Hud.OnOpen", "Hud.OnResume", "Hud.OnReveal", "Menu.OnCover"}));
    EXPECT_TRUE(below->Covered());
    EXPECT_FALSE(below->Paused());
    EXPECT_TRUE(below->Visible());
    int updatesBefore = below->updates;
    w.Step();
    EXPECT_EQ(below->updates, updatesBefore + 1);

    g_Journal.clear();
    w.UI().CloseUIForm(w.Screen(hud));
    EXPECT_EQ(g_Journal, (Journal{"Hud.OnCover", "Hud.OnPause", "Hud.OnClose", "Menu.OnReveal", "Hud.OnRecycle"}));
}

TEST(UIManager, GroupsAreIndependentAndAPausedGroupPausesAllItsScreens) {
    UIWorld w;
    // A name that is taken is refused even with a different depth, and so is an empty name.
    EXPECT_FALSE(w.UI().AddUIGroup("Default", 3));
    EXPECT_FALSE(w.UI().AddUIGroup(""));
    EXPECT_TRUE(w.UI().AddUIGroup("Back", -5));
    auto groups = w.UI().GetAllUIGroups();
    // Groups are listed by depth, not by creation: Back at -5, Default at 0, Top at 10.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Name(), "Back");
    EXPECT_EQ(groups[2]->Name(), "Top");

    int menu = w.Open("Menu");
    int popup = w.Open("Popup", true, "Top");  // another group: the menu is not covered
    w.Step();
    EXPECT_FALSE(w.Screen(menu)->Covered());
    EXPECT_FALSE(w.Screen(popup)->Paused());

    UIGroup* top = w.UI().GetUIGroup("Top");
    // Pausing the group reaches its screens at once; no step is needed before the checks.
    top->SetPause(true);
    EXPECT_TRUE(w.Screen(popup)->Paused());
    EXPECT_FALSE(w.Screen(popup)->Visible());
    top->SetPause(false);
    EXPECT_FALSE(w.Screen(popup)->Paused());
    EXPECT_TRUE(w.Screen(popup)->Visible());
}

TEST(UIManager, RefocusBringsAScreenBackToTheTop) {
    UIWorld w;
    int menu = w.Open("Menu");
    w.Step();
    int popup = w.Open("Popup", true);
    w.Step();
    // The pause flag belongs to the screen on top. The popup was opened with it and paused the
    // menu; the menu was opened without it, so after the swap the popup is covered but keeps
    // running.
    w.UI().RefocusUIForm(w.Screen(menu));
    EXPECT_EQ(w.UI().GetUIGroup("Default")->CurrentUIForm(), w.Screen(menu));
    EXPECT_FALSE(w.Screen(menu)->Paused());
    EXPECT_FALSE(w.Screen(menu)->Covered());
    EXPECT_TRUE(w.Screen(popup)->Covered());
    EXPECT_FALSE(w.Screen(popup)->Paused());  // the menu does not pause what it covers
}

TEST(UIManager, ClosedScreenIsReusedWithoutASecondInit) {
    UIWorld w;
    int first = w.Open("Menu");
    w.Step();
    TestScreen* screen = w.Screen(first);
    // Counted while the screen is open. If reuse built a second copy, the count after the next
    // open would be higher.
    size_t objects = w.engine.Scene().ObjectCount();
    w.UI().CloseUIForm(first);
    EXPECT_FALSE(w.UI().HasUIForm(first));
    EXPECT_FALSE(screen->Available());
    EXPECT_FALSE(screen->Visible());

    g_Journal.clear();
    int second = w.Open("Menu");
    EXPECT_GT(second, first);
    w.Step();
    // The same object comes back under a new serial, so a pointer kept from the first open now
    // refers to the second one. Identify an open by its serial, not its address.
    EXPECT_EQ(w.Screen(second), screen);
    EXPECT_EQ(screen->SerialId(), second);
    EXPECT_EQ(g_Journal, (Journal{"Menu.OnOpen", "Menu.OnResume", "Menu.OnReveal"}));
    EXPECT_TRUE(screen->Visible());
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);

    int third = w.Open("Menu");  // a second copy while one is open builds a new one
    w.Step();
    ASSERT_NE(w.Screen(third), nullptr);
    EXPECT_NE(w.Screen(third), screen);
    // The journal was last emptied before the second open, which ran no OnInit, so the single
    // entry belongs to the third screen.
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "Menu.OnInit"), 1);
}

TEST(UIManager, ScreenGoneBeforeItsOpenIsDeliveredComesAsAnEmptyHandle) {
    UIWorld w;
    int serial = w.Open("Menu");
    w.Step();  // open; the success event waits for the next frame
    GameObject::Destroy(&w.Screen(serial)->gameObject());
    w.UI().CloseUIForm(serial);  // a destroyed screen is not kept for reuse
    w.Step();
    EXPECT_EQ(w.opened, std::vector<int>{0});
}

TEST(UIManager, ClosingWhileLoadingNeverOpens) {
    UIWorld w;
    size_t objects = w.engine.Scene().ObjectCount();
    int serial = w.Open("Menu");
    // Closing a serial that is still loading cancels the request, and both lookups, by serial and
    // by asset, forget it immediately.
    w.UI().CloseUIForm(serial);
    EXPECT_FALSE(w.UI().IsLoadingUIForm(serial));
    EXPECT_FALSE(w.UI().IsLoadingUIForm("Assets/UI/Menu.prefab"));
    w.Open("Popup");
    w.UI().CloseAllLoadingUIForms();
    // Several frames give a cancelled load time to show up late. Neither a success nor a failure
    // may be reported for it.
    w.Step(3);
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_TRUE(w.opened.empty());
    EXPECT_TRUE(w.failures.empty());
    EXPECT_FALSE(w.UI().HasUIForm(serial));
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);

    // A cancelled open does not block the asset: the next request for it works normally.
    int again = w.Open("Menu");
    w.Step();
    EXPECT_TRUE(w.UI().HasUIForm(again));
}

TEST(UIManager, FailedOpensReportAndLeaveNothingBehind) {
    UIWorld w;
    // A valid prefab without components: it can be read, but has no screen logic to open.
    w.WriteAsset("Assets/UI/Plain.prefab", R"({ "name": "Plain" })");
    size_t objects = w.engine.Scene().ObjectCount();
    LogCapture capture;
    auto payload = std::make_shared<Payload>();
    int noGroup = w.Open("Menu", true, "NoGroup", payload);
    int missing = w.Open("Gone");
    int noLogic = w.Open("Plain");
    // Two steps are needed because a load fails in one frame and its event is delivered
    // afterwards.
    w.Step(2);
    ASSERT_EQ(w.failures.size(), 3u);
    EXPECT_EQ(w.failures[0].SerialId, noGroup);
    EXPECT_EQ(w.failures[0].UIFormAssetName, "Assets/UI/Menu.prefab");
    EXPECT_EQ(w.failures[0].UIGroupName, "NoGroup");
    EXPECT_TRUE(w.failures[0].PauseCoveredUIForm);
    // Shared pointers compare by address, so this shows that the very object passed to Open is
    // returned.
    EXPECT_EQ(w.failures[0].UserData, payload);
    EXPECT_NE(w.failures[0].ErrorMessage.find("'NoGroup'"), std::string::npos);
    EXPECT_EQ(w.failures[1].SerialId, missing);
    EXPECT_NE(w.failures[1].ErrorMessage.find("Gone.prefab"), std::string::npos);
    EXPECT_EQ(w.failures[2].SerialId, noLogic);
    EXPECT_NE(w.failures[2].ErrorMessage.find("no screen logic"), std::string::npos);
    EXPECT_TRUE(capture.Contains({"cannot open screen 'Assets/UI/Gone.prefab'"}));
    EXPECT_TRUE(capture.Contains({"cannot open screen 'Assets/UI/Plain.prefab'"}));
    // The object count is unchanged, so the prefab without logic left no object in the scene.
    EXPECT_EQ(w.engine.Scene().ObjectCount(), objects);
}

TEST(UIManager, ShutdownClosesEveryScreen) {
    UIWorld w;
    w.Open("Menu");
    w.Open("Popup", false, "Top");
    w.Step();
    g_Journal.clear();
    w.UI().Shutdown();
    EXPECT_TRUE(w.UI().GetAllLoadedUIForms().empty());
    // At shutdown each screen is closed exactly once, but not recycled, as nothing will reuse it.
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "Menu.OnClose"), 1);
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "Popup.OnClose"), 1);
    EXPECT_EQ(std::count(g_Journal.begin(), g_Journal.end(), "Menu.OnRecycle"), 0);
    EXPECT_EQ(w.trace.Named("ui.close").size(), 2u);
}
