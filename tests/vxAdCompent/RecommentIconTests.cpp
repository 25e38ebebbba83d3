// The cross-promotion icon: its wiggle frame by frame, the rest between bursts, closing and
// coming back, and its clicks by button name.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/AdController/RecommentIcon.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

using Json = nlohmann::ordered_json;

namespace {

/// A launched facade and one icon made from a small template with the shipped buttons.
struct IconWorld {
    // The facade is launched before the icon is made. The template's backGround and txtTitle
    // fields name children by path from the icon's root, so renaming a child means changing those
    // strings too.
    explicit IconWorld(const std::string& gameId = "tt_drift_01") {
        Platform::RegisterBuiltinComponents();
        world.Launch();
        auto button = [](const char* name) {
            // In this JSON library a braced list whose elements are all pairs starting with a
            // string becomes an object, otherwise an array. Each component therefore needs its own
            // extra braces.
            return Json{{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}}};
        };
        Json prefab = {{"name", "Icon"},
                       {"components",
                        {{{"type", "RectTransform"}},
                         {{"type", "RecommentIcon"},
                          {"gameId", gameId},
                          {"gameTitle", "漂移大师"},
                          {"backGround", "BackGround"},
                          {"txtTitle", "BackGround/Title"}}}},
                       {"children",
                        {{{"name", "BackGround"},
                          {"components", {{{"type", "RectTransform"}}}},
                          {"children",
                           {button("BtnDownLoad"),
                            button("BtnHideDownLoad"),
                            button("BtnClose"),
                            button("BtnOther"),
                            {{"name", "Title"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}}}}};
        std::string error;
        made = Platform::Prefab::Instantiate(prefab, nullptr, "Icon.prefab", error);
        EXPECT_TRUE(made) << error;
        icon = made->GetComponent<Vx::RecommentIcon>();
        body = &made->transform().Find("BackGround")->gameObject();
    }
    /// The body's tilt as its transform holds it, in degrees from −180 to 180.
    float Tilt() {
        float z = body->transform().localEulerAngles().z;
        // The transform may report a small negative tilt as its full-circle equal: 356 becomes 356
        // − 360 = −4.
        return z > 180.f ? z - 360.f : z;
    }
    void Click(const std::string& name) {
        EXPECT_TRUE(world.engine->Events().Click(body->transform().Find(name)->gameObject())) << name;
        world.Step();
    }
    bool ConsoleLogged(const std::string& level, const std::string& message) {
        // Reading with a default keeps events without these fields from throwing; they simply do
        // not match. The whole text must be equal, not just a part of it.
        for (const TraceEvent& e : world.trace.Named("log"))
            if (e.value("message", "") == message && e.value("level", "") == level) return true;
        return false;
    }

    ServicesWorld world;
    // This holds the icon; icon and body below are raw pointers into its tree.
    std::shared_ptr<Platform::GameObject> made;
    Vx::RecommentIcon* icon = nullptr;
    Platform::GameObject* body = nullptr;
};

}  // namespace

TEST(RecommentIcon, WigglesInBurstsOfSixSwingsThenRestsAtExactlyZeroForFiveSeconds) {
    IconWorld w;
    EXPECT_EQ(w.made->transform().Find("BackGround/Title")->gameObject().GetComponent<Platform::Text>()->text(), "漂移大师");
    std::vector<float> angles;
    auto frame = [&] {
        w.world.Step();
        angles.push_back(w.icon->dir.z);
        // Compares the component's own angle with what reached the transform. The tolerance covers
        // rounding on the way through the rotation.
        EXPECT_NEAR(w.Tilt(), w.icon->dir.z, 1e-3f) << "frame " << angles.size();
    };
    for (int i = 0; i < 11; ++i) frame();
    // The tilt moves 2 degrees a frame and turns at −4 and 4, so the pattern repeats every 8
    // frames.
    EXPECT_EQ(angles, (std::vector<float>{-2, -4, -2, 0, 2, 4, 2, 0, -2, -4, -2}));

    // A swing is 8 frames from one low turn to the next; the sixth ends the burst.
    while (w.icon->isRotate && angles.size() < 100) frame();
    // Low turns fall on frames 2, 10, 18, 26, 34 and 42, and the sixth ends the burst.
    EXPECT_EQ(angles.size(), 2u + 5 * 8) << "the first low turn on frame 2";
    EXPECT_EQ(angles.back(), -4.f);
    EXPECT_EQ(w.icon->count, 6);
    // The burst stops at −4, and two more frames bring the tilt through −2 back to 0.
    frame();
    frame();
    EXPECT_EQ(angles.back(), 0.f);
    // At rest for 5 s of game time (the burst ended 2 frames ago), exactly 0 throughout.
    for (int i = 0; i < 5 * 60 - 3; ++i) {
        frame();
        ASSERT_EQ(angles.back(), 0.f) << "frame " << i << " of the rest";
    }
    // The timer may fire a frame or so late, so up to three frames are allowed until the first
    // tilt.
    for (int i = 0; i < 3 && w.icon->dir.z == 0.f; ++i) frame();
    EXPECT_EQ(angles.back(), 2.f) << "the next burst starts tilting up";
    // The swing count must start again from 0, or the next burst would not have its six swings.
    EXPECT_EQ(w.icon->count, 0);
    frame();
    EXPECT_EQ(angles.back(), 4.f);
    frame();
    EXPECT_EQ(angles.back(), 2.f);
}

TEST(RecommentIcon, CloseHidesTheBodyUntilTheIconIsShownAgainAndTheWiggleRunsOn) {
    IconWorld w;
    w.Click("BtnClose");
    EXPECT_FALSE(w.body->activeSelf());
    float before = w.icon->dir.z;
    w.world.Step();
    // The wiggle is driven by the icon, not by the hidden body, so one frame must still change the
    // angle.
    EXPECT_NE(w.icon->dir.z, before);
    // Closing hides just the body; switching the icon itself off and on is what brings the body
    // back.
    w.made->SetActive(false);
    w.made->SetActive(true);
    EXPECT_TRUE(w.body->activeInHierarchy());
}

TEST(RecommentIcon, DownloadClicksReportAndJumpOnlyWithAnAppId) {
    struct Case {
        std::string gameId, button;
        bool reports;
    };
    // With an empty gameId the click is still noted but ends in an error, without a report or a
    // jump. BtnOther shows that the button's name decides, as it must log none of the messages.
    const Case cases[] = {
        {"tt_drift_01", "BtnDownLoad", true},
        {"tt_drift_01", "BtnHideDownLoad", true},
        {"", "BtnDownLoad", false},
        {"tt_drift_01", "BtnOther", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + " gameId=" + c.gameId);
        IconWorld w(c.gameId);
        w.Click(c.button);
        bool download = c.button != "BtnOther";
        EXPECT_EQ(w.ConsoleLogged("info", "点击了互推"), download);
        EXPECT_EQ(w.ConsoleLogged("error", "未设置跳转小游戏的appID"), download && !c.reports);
        EXPECT_EQ(w.world.trace.Logged("上报自定义事件:点击了互推"), c.reports);
        EXPECT_EQ(w.world.trace.Logged("跳转到小游戏 #gameId：" + c.gameId), c.reports);
        // Unlike BtnClose, none of these buttons may hide the body.
        EXPECT_TRUE(w.body->activeSelf());
    }
}
