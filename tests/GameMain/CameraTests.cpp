// The race camera rig on the player car.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Scene/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshFilter.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

constexpr float kEps = 1e-3f;

// Each component is compared by itself, so Euler angles have to come out in the same turn:
// 359.9999 does not match 0 although the pose is the same.
void ExpectNear(const Platform::Vector3& a, const Platform::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// Runs the game up to the main menu, where the camera rig already rides on the player car. The
// pointers are borrowed from `world`, so they are good only while this object lives.
struct RigWorld {
    RigWorld() {
        // EXPECT and not ASSERT, because ASSERT returns from the function and gtest does not allow
        // that in a constructor. If the menu does not come within 300 frames, construction goes
        // on.
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        world.Step();
        menu = world.Current<ProcedureMenu>();
        rig = menu->CameraRoot.Get();
        // The tests reach everything by child position: the camera is the rig's first child and
        // the speed lines are the camera's first child. A new child put before either of them
        // would break the tests.
        camera = rig ? rig->transform().GetChild(0) : nullptr;
    }
    GameWorld world;
    ProcedureMenu* menu = nullptr;
    CameraLogic* rig = nullptr;
    Platform::Transform* camera = nullptr;
};

}  // namespace

TEST(Camera, ShowGivesTheMenuViewOnThePlayerCar) {
    RigWorld w;
    ASSERT_NE(w.camera, nullptr);
    EXPECT_EQ(w.rig->transform().parent(), &w.menu->_playerCarMove->transform());
    ExpectNear(w.rig->transform().localPosition(), {0.f, 0.f, 0.f});
    ExpectNear(w.camera->localPosition(), {0.f, 4.5f, -6.f});
    ExpectNear(w.camera->localEulerAngles(), {30.f, 0.f, 0.f});
    EXPECT_FALSE(w.camera->GetChild(0)->gameObject().activeSelf());
    ASSERT_NE(w.rig->CarCamera, nullptr);
    EXPECT_FLOAT_EQ(w.rig->CarCamera->fieldOfView(), 90.f);
}

TEST(Camera, RaceViewGlidesInOverOneAndAHalfSeconds) {
    RigWorld w;
    w.rig->RaceView();
    // The glide lasts 90 steps at 60 a second. After 45 the camera must still be above its goal of
    // 3.5, which rules out a jump; the 46 that follow leave one step to spare for rounding.
    w.world.Step(45);
    EXPECT_GT(w.camera->localPosition().y, 3.5f + kEps);
    w.world.Step(46);
    ExpectNear(w.camera->localPosition(), {0.f, 3.5f, -6.5f});
    ExpectNear(w.camera->localEulerAngles(), {9.f, 0.f, 0.f});
}

TEST(Camera, SpeedLinesAndFieldOfViewFollowTheSpeed) {
    RigWorld w;
    Platform::GameObject& lines = w.camera->GetChild(0)->gameObject();
    struct Case {
        float speed, max, fov;
        bool lines;
    };
    // The field of view is 90 + 30 * speed / max: 25 of 50 gives 105, and 75 of 50 gives 135, so
    // going over the maximum is not clamped. The lines need more than 0.8 of the maximum, hence
    // the pair at 40 (exactly 0.8, hidden) and 40.1 (shown).
    for (Case c : {Case{0.f, 50.f, 90.f, false}, Case{25.f, 50.f, 105.f, false}, Case{40.f, 50.f, 114.f, false},
                   Case{40.1f, 50.f, 114.06f, true}, Case{50.f, 50.f, 120.f, true}, Case{75.f, 50.f, 135.f, true}}) {
        w.rig->SpeedEffects(c.speed, c.max);
        EXPECT_EQ(lines.activeSelf(), c.lines) << c.speed;
        EXPECT_NEAR(w.rig->CarCamera->fieldOfView(), c.fov, 1e-3f) << c.speed;
    }
}

TEST(Camera, FinishMoveEndsTheRaceWhenItsRotationCompletes) {
    RigWorld w;
    Platform::Transform* destination = w.menu->_map->CameraDestination;
    ASSERT_NE(destination, nullptr);
    // The flag is static, so it is cleared here to make sure that a later true comes from this
    // move.
    GameExtension::GameOver = false;
    w.rig->FinishMove(destination);
    w.world.Step(60);
    w.world.engine->Time().SetTimeScale(0.f);
    w.world.Step(600);  // frozen: a rewarded video is playing
    EXPECT_FALSE(GameExtension::GameOver);
    w.world.engine->Time().SetTimeScale(1.f);
    // Only unfrozen steps count toward the two seconds (120 steps): 60 + 58 = 118 is just short,
    // and 3 more make 121. If the move ran on unscaled time, the 600 frozen steps would already
    // have ended the race.
    w.world.Step(58);
    EXPECT_FALSE(GameExtension::GameOver);
    w.world.Step(3);
    EXPECT_TRUE(GameExtension::GameOver);
    ExpectNear(w.camera->position(), destination->position());
    // The camera's world rotation is held against the destination's local Euler angles, while the
    // position above is compared in world space on both sides.
    Platform::Quaternion target = Platform::Math::Euler(destination->localEulerAngles());
    EXPECT_LT(Platform::Math::Angle(w.camera->rotation(), target), 0.05f);
}

TEST(Camera, ShakesReturnTheRigToWhereItWas) {
    RigWorld w;
    Platform::Vector3 before = w.rig->transform().localPosition();
    w.rig->CollisionShake();
    w.world.Step(3);
    EXPECT_NE(w.rig->transform().localPosition(), before);
    // Three steps in, the rig has to be off its place but by no more than 0.2. The 20 steps after
    // that give the shake about 0.38 s in all to bring it back.
    EXPECT_LE(glm::length(w.rig->transform().localPosition() - before), 0.2f + kEps);
    w.world.Step(20);
    ExpectNear(w.rig->transform().localPosition(), before);
    w.rig->TestShake();
    w.world.Step(10);
    ExpectNear(w.rig->transform().localPosition(), before);
}

TEST(Camera, RigWithAnotherRecordStaysUnattached) {
    RigWorld w;
    auto object = Platform::GameObject::Create("Rig");
    Platform::GameObject::Create("Camera", &object->transform());
    auto* rig = object->AddComponent<CameraLogic>();
    // A plain EntityData is not the record the rig works with, so `m_CameraDate` stays null and
    // the child camera keeps its zero position instead of taking the menu view. The world has a
    // player car, so the missing parent is not for want of one.
    rig->OnShow(std::make_shared<EntityData>(-99, 11111));
    EXPECT_EQ(rig->m_CameraDate, nullptr);
    EXPECT_EQ(object->transform().parent(), nullptr);
    EXPECT_EQ(object->transform().GetChild(0)->localPosition(), Platform::Vector3(0.f));
}

// The streaks keep out of the middle of the picture at every speed that shows them: each point
// of each streak, at the longest its flicker makes it, lies at least 0.55 of the way from the
// screen's centre to its edge (a 9:16 screen), and some of each is on screen.
TEST(Camera, SpeedLinesStayAlongTheScreensEdgesAtEveryFieldOfView) {
    RigWorld w;
    Platform::Transform& lines = *w.camera->GetChild(0);
    constexpr float kAspect = 9.f / 16.f;
    for (float speed : {41.f, 50.f, 65.f, 80.f}) {
        w.rig->SpeedEffects(speed, 50.f);
        ASSERT_TRUE(lines.gameObject().activeSelf());
        // Tangents of half the vertical and half the horizontal view angle. At speed 50 the view
        // is 120 degrees, so tanV is about 1.73 and tanH about 0.97.
        const float tanV = std::tan(w.rig->CarCamera->fieldOfView() * 0.5f * Platform::Math::kDeg2Rad), tanH = tanV * kAspect;
        ASSERT_GT(lines.childCount(), 0);
        for (int i = 0; i < lines.childCount(); ++i) {
            Platform::Transform& streak = *lines.GetChild(i);
            const auto* filter = streak.gameObject().GetComponent<Platform::MeshFilter>();
            ASSERT_NE(filter, nullptr);
            float half = 0.f;
            for (const Platform::Vector3& v : filter->mesh()->vertices) half = std::max(half, std::abs(v.z));
            half *= streak.localScale().z * 1.05f;  // the flame motion's longest
            float nearest = 1e9f;
            // A streak runs along z, so its x and y are the same at both ends and its distance
            // from the centre on screen changes steadily with depth. Testing the two ends
            // therefore covers every point between them.
            for (float end : {-half, half}) {
                // Only the group's scale and the streak's position enter here. The sum is right as
                // long as the group sits unrotated at the camera's origin and the streaks
                // themselves are not rotated.
                const Platform::Vector3 p = lines.localScale() * (streak.localPosition() + Platform::Vector3(0.f, 0.f, end));
                ASSERT_GT(p.z, 0.3f);
                // Each term is 1 at its own screen edge. With tanH 0.97, a point at x 1 and z 2
                // lies about 0.51 of the way to the side.
                const float r = std::hypot(p.x / (p.z * tanH), p.y / (p.z * tanV));
                nearest = std::min(nearest, r);
            }
            EXPECT_GE(nearest, 0.55f) << "streak " << i << " at speed " << speed;
            EXPECT_LT(nearest, 1.f) << "streak " << i << " at speed " << speed << " is off screen";
        }
    }
}
