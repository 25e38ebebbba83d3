/*
 * Steps an engine at a fixed frame time and checks what tweens do to transforms, handles and
 * completion callbacks. Most tests follow one path: a factory in Tweens makes a tween, the
 * engine's frames advance it, and the test reads the transform and the handle afterwards. Because
 * a frame is 1/60 s, durations translate directly into frame counts, and tests usually run a few
 * frames more than needed to absorb rounding. The fixture's engine must exist before a factory is
 * called; the last test leaves it out on purpose.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/Tween.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Motion/Tweens.h"
#include "Platform/Scene/GameObject.h"

#include "TempDir.h"

namespace Platform {
namespace {

constexpr float kDt = 1.f / 60.f;

// The seed matters beyond setup: the repeatable shake test resets the random generator to this
// same 7, so the two values must change together.
EngineDef Def(const TempDir& dir) {
    EngineDef def;
    def.assetRoot = dir.Path().string();
    def.seed = 7;
    return def;
}

// A headless engine over a scratch asset folder, stepped at 60 frames a second.
class TweenTest : public ::testing::Test {
protected:
    // Def reads the scratch folder's path while the engine is being constructed, so `dir` has to
    // stay declared before `engine`.
    TweenTest() : engine(Def(dir)) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    std::shared_ptr<GameObject> Object(const char* name, Vector3 position = Vector3(0.f)) {
        auto object = GameObject::Create(name);
        object->transform().SetPosition(position);
        return object;
    }

    TempDir dir;
    Engine engine;
};

void ExpectVecNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, MovesReachTheirTargetExactlyAndCompleteOnce) {
    auto parent = Object("Parent", {10.f, 0.f, 0.f});
    // The parent stands at x = 10, which keeps world and local apart: a local position of zero is
    // (10, 0, 0) in the world.
    auto child = GameObject::Create("Child", &parent->transform());
    const Vector3 target(3.f, -4.f, 5.f);
    struct Case {
        const char* name;
        bool local;
    };
    for (const Case& c : {Case{"world", false}, Case{"local", true}}) {
        SCOPED_TRACE(c.name);
        child->transform().SetLocalPosition(Vector3(0.f));
        int completed = 0;
        Transform& t = child->transform();
        TweenHandle tween = c.local ? Tweens::DOLocalMove(t, target, 0.5f) : Tweens::DOMove(t, target, 0.5f);
        tween->OnComplete([&] { ++completed; });
        // 15 frames are 0.25 s, half of the duration. The world case should be near (6.5, -2, 2.5)
        // and the local one near (1.5, -2, 2.5).
        Frames(15);
        Vector3 now = c.local ? t.localPosition() : t.position();
        Vector3 from = c.local ? Vector3(0.f) : Vector3(10.f, 0.f, 0.f);
        ExpectVecNear(now, from + (target - from) * 0.5f, 0.05f);
        EXPECT_EQ(completed, 0);
        // 35 frames in total pass the 30 that 0.5 s needs, so the tween has ended even if rounding
        // costs it a frame.
        Frames(20);
        if (c.local) {
            EXPECT_EQ(t.localPosition(), target);
        } else {
            // The world position also contains the parent's offset, so it gets a small tolerance,
            // while the local one must match exactly.
            ExpectVecNear(t.position(), target, 1e-5f);
        }
        // Extra frames after the end would expose a callback that fires again.
        Frames(10);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(tween->IsComplete());
        EXPECT_FALSE(tween->IsActive());
    }
    // The manager lets go of finished tweens by itself, even though the handles were still held
    // when they ended.
    EXPECT_EQ(engine.Tweens().Count(), 0u);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateNotAtCreation) {
    auto object = Object("Mover");
    Tweens::DOMove(object->transform(), {10.f, 0.f, 0.f}, 1.f);
    object->transform().SetPosition({-10.f, 0.f, 0.f});  // moved after the tween was made
    // Half of the way from -10 to 10 is 0. Had the start been taken at creation, the object would
    // be near 5 here.
    Frames(30);
    EXPECT_NEAR(object->transform().position().x, 0.f, 0.1f);
}

TEST_F(TweenTest, RotationTakesTheShortWayAndEndsOnTheTarget) {
    auto object = Object("Camera");
    // From yaw 350 to 10 the short way is 20 degrees through 0. The angle to identity therefore
    // starts at 10, falls to 0 and rises to 10 again; the long way would pass 180.
    object->transform().SetEulerAngles({0.f, 350.f, 0.f});
    int completed = 0;
    Tweens::DORotate(object->transform(), {0.f, 10.f, 0.f}, 1.f)->OnComplete([&] { ++completed; });
    float maxTurn = 0.f;
    // The turn needs 60 frames and the loop runs 70. Index 29 is the 30th frame, which is 0.5 s.
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        maxTurn = std::max(maxTurn, Math::Angle(object->transform().rotation(), Math::Identity()));
        if (i == 29) {
            EXPECT_LT(Math::Angle(object->transform().rotation(), Math::Identity()), 0.5f) << "half way: yaw 0";
        }
    }
    EXPECT_LE(maxTurn, 10.01f);  // never swings through 180
    EXPECT_NEAR(Math::Angle(object->transform().rotation(), Math::Euler(0.f, 10.f, 0.f)), 0.f, 1e-3f);
    EXPECT_EQ(completed, 1);

    // Local rotation under a turned parent: the local angles reach the target.
    auto parent = Object("Rig");
    parent->transform().SetEulerAngles({0.f, 90.f, 0.f});
    auto child = GameObject::Create("Cam", &parent->transform());
    child->transform().SetLocalEulerAngles({30.f, 0.f, 0.f});
    Tweens::DOLocalRotate(child->transform(), {9.f, 0.f, 0.f}, 1.5f);
    // 1.5 s are 90 frames; ten more leave a margin.
    Frames(100);
    EXPECT_NEAR(Math::Angle(child->transform().localRotation(), Math::Euler(9.f, 0.f, 0.f)), 0.f, 1e-3f);
}

TEST_F(TweenTest, EasesStartAndEndExactlyAndNeverRunBackwards) {
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine}) {
        EXPECT_EQ(EaseValue(ease, 0.0), 0.0);
        EXPECT_EQ(EaseValue(ease, 1.0), 1.0);
        double previous = 0.0;
        for (int i = 1; i <= 100; ++i) {
            double v = EaseValue(ease, i / 100.0);
            EXPECT_GE(v, previous);
            previous = v;
        }
    }
    // OutQuad at one half is 1 - (1 - 0.5)² = 0.75, and the symmetric sine ease passes through
    // exactly the middle.
    EXPECT_DOUBLE_EQ(EaseValue(Ease::OutQuad, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(EaseValue(Ease::InOutSine, 0.5), 0.5);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFadesAndReturnsToStart) {
    const Vector3 start(1.f, 2.f, 3.f);
    auto rig = Object("Rig", start);
    const float strength = 0.2f;
    int completed = 0;
    Tweens::DOShakePosition(rig->transform(), 0.5f, strength)->OnComplete([&] { ++completed; });
    std::vector<float> offsets;
    // The shake lasts 30 frames, so the last entries are taken after it has ended, with the rig
    // back at its start.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        offsets.push_back(Math::Distance(rig->transform().position(), start));
    }
    float maxOffset = *std::max_element(offsets.begin(), offsets.end());
    EXPECT_LE(maxOffset, strength + 1e-5f);
    // Without a lower limit, a shake that hardly moves the rig would pass as well.
    EXPECT_GT(maxOffset, strength * 0.5f);
    // Fading: the last fifth of the shake stays well inside the first fifth's reach.
    float early = *std::max_element(offsets.begin(), offsets.begin() + 6);
    // Entries 24 to 28 are frames 25 to 29, the last ones before the end at frame 30. Including
    // the resting frames would not change the maximum, but leaving them out keeps the range inside
    // the shake.
    float late = *std::max_element(offsets.begin() + 24, offsets.begin() + 29);
    EXPECT_LT(late, early);
    EXPECT_EQ(rig->transform().position(), start);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ShakeSnapsToWholeUnitsAndIsDeterministicPerSeed) {
    // The start at 0.5 shows what is rounded: the offset has to be whole, not the position. A
    // position snapped to 1 would give an offset of 0.5 and fail.
    auto rig = Object("Rig", {0.5f, 0.f, 0.f});
    Tweens::DOShakePosition(rig->transform(), 1.f, 3.f, 10, 90.f, true, false);
    std::vector<Vector3> first;
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        Vector3 offset = rig->transform().position() - Vector3(0.5f, 0.f, 0.f);
        EXPECT_EQ(offset, glm::round(offset));
        first.push_back(offset);
    }
    // Same seed, same engine start: the same shake.
    engine.Random().SetSeed(7);
    rig->transform().SetPosition({0.5f, 0.f, 0.f});
    Tweens::DOShakePosition(rig->transform(), 1.f, 3.f, 10, 90.f, true, false);
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        EXPECT_EQ(rig->transform().position() - Vector3(0.5f, 0.f, 0.f), first[static_cast<size_t>(i)]);
    }
}

TEST_F(TweenTest, TimeScalesFreezeAndSpeedUpTweens) {
    auto frozen = Object("Frozen");
    auto fast = Object("Fast");
    auto normal = Object("Normal");
    TweenHandle slow = Tweens::DOMove(frozen->transform(), {1.f, 0.f, 0.f}, 1.f);
    TweenHandle quick = Tweens::DOMove(fast->transform(), {1.f, 0.f, 0.f}, 1.f);
    Tweens::DOMove(normal->transform(), {1.f, 0.f, 0.f}, 1.f);
    // The scale is set on the handle after creation and still applies from the first update. After
    // 15 frames (0.25 s) the three objects stand at 0, 0.5 and 0.25.
    slow->timeScale = 0.f;
    quick->timeScale = 2.f;
    Frames(15);
    EXPECT_EQ(frozen->transform().position().x, 0.f);
    EXPECT_NEAR(fast->transform().position().x, 0.5f, 0.01f);
    EXPECT_NEAR(normal->transform().position().x, 0.25f, 0.01f);

    // The engine's time scale at 0 freezes every tween, the per-tween scale still applies after.
    engine.Time().SetTimeScale(0.f);
    Frames(120);
    EXPECT_NEAR(normal->transform().position().x, 0.25f, 0.01f);
    EXPECT_TRUE(quick->IsActive());
    engine.Time().SetTimeScale(1.f);
    // Frames at scale 0 add nothing, so 15 + 16 = 31 frames count. The normal tween reaches 31/60
    // = 0.516, and the doubled one has had 62/60 s and is clamped to its end.
    Frames(16);
    EXPECT_TRUE(quick->IsComplete());
    EXPECT_EQ(fast->transform().position().x, 1.f);
    EXPECT_NEAR(normal->transform().position().x, 0.516f, 0.01f);
    EXPECT_EQ(frozen->transform().position().x, 0.f);
    EXPECT_TRUE(slow->IsActive());
}

TEST_F(TweenTest, TweenOnADestroyedObjectEndsWithoutCallback) {
    auto object = Object("Doomed");
    int completed = 0;
    TweenHandle tween = Tweens::DOMove(object->transform(), {5.f, 0.f, 0.f}, 0.5f);
    tween->OnComplete([&] { ++completed; });
    Frames(10);
    GameObject::Destroy(object.get());
    // Dropping the test's own pointer as well means the tween has to notice the loss without help
    // from this reference.
    object.reset();
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsComplete());
    EXPECT_EQ(engine.Tweens().Count(), 0u);
    tween->Kill(true);  // a handle to a finished tween stays safe to use
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstUpdate) {
    auto object = Object("Snap");
    int completed = 0;
    Tweens::DOMove(object->transform(), {2.f, 0.f, 0.f}, 0.f)->OnComplete([&] { ++completed; });
    // Creating the tween applies nothing, even with no duration; the value arrives with the first
    // frame.
    EXPECT_EQ(object->transform().position().x, 0.f);
    Frames(1);
    EXPECT_EQ(object->transform().position().x, 2.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CallbackMayStartTweensAndDestroyObjects) {
    auto first = Object("First");
    auto second = Object("Second");
    TweenHandle chained;
    // 0.1 s is about 6 frames, so 8 frames finish the first tween and start the chained one, and 8
    // more finish that. The callback runs inside the manager's update, which must cope with a
    // tween being added and a target destroyed meanwhile.
    Tweens::DOMove(first->transform(), {1.f, 0.f, 0.f}, 0.1f)->OnComplete([&] {
        chained = Tweens::DOMove(second->transform(), {0.f, 3.f, 0.f}, 0.1f);
        GameObject::Destroy(first.get());
    });
    Frames(8);
    ASSERT_TRUE(chained);
    // `first` still owns the object, so it can be asked whether it was destroyed.
    EXPECT_TRUE(first->IsDestroyed());
    Frames(8);
    EXPECT_EQ(second->transform().position().y, 3.f);
    EXPECT_TRUE(chained->IsComplete());
}

TEST_F(TweenTest, KillGotoAndCompleteControlTheTween) {
    auto object = Object("Ctl");
    int completed = 0;
    TweenHandle killed = Tweens::DOMove(object->transform(), {4.f, 0.f, 0.f}, 1.f);
    killed->OnComplete([&] { ++completed; });
    Frames(15);
    // Kill without an argument stops the tween where it is: no jump to the target and no callback.
    killed->Kill();
    float where = object->transform().position().x;
    Frames(30);
    EXPECT_EQ(object->transform().position().x, where);
    EXPECT_EQ(completed, 0);

    object->transform().SetPosition(Vector3(0.f));
    // The setter receives progress from 0 to 1, not seconds: 0.5 s of 2 s gives t = 0.25, and 0.25
    // * 4 = 1.
    TweenHandle tween = Tweens::To(
        [&](double t) {
            object->transform().SetPosition({static_cast<float>(t) * 4.f, 0.f, 0.f});
        },
        2.0, object.get());
    tween->OnComplete([&] { ++completed; });
    tween->Goto(0.5);  // before its first update: the tween starts here
    EXPECT_FLOAT_EQ(object->transform().position().x, 1.f);
    EXPECT_DOUBLE_EQ(tween->Elapsed(), 0.5);
    // Kill(true) first applies the end value and runs the callback. The later Complete then finds
    // a finished tween and changes nothing.
    tween->Kill(true);
    EXPECT_EQ(object->transform().position().x, 4.f);
    EXPECT_EQ(completed, 1);
    tween->Complete();
    EXPECT_EQ(completed, 1);
}

TEST(TweenWithoutEngine, FactoriesWarnAndReturnAKilledTween) {
    LogCapture cap;
    // Progress runs from 0 to 1, so -1 can stand for a setter that was not called.
    double applied = -1.0;
    TweenHandle tween = Tweens::To([&applied](double t) { applied = t; }, 1.0);
    // The handle is not null even without an engine, so callers can chain calls such as OnComplete
    // on it.
    ASSERT_TRUE(tween);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(applied, -1.0);
    EXPECT_TRUE(cap.Contains({"Tween to", "no engine"}));
}

}  // namespace
}  // namespace Platform
