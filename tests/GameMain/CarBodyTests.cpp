// The car body in a race: car-to-car hits, how long each effect shows, the shield badge and
// the obstacles a shield lets through, the road's hold, and no reaction outside a race.

#include <functional>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Motion/Tweens.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/TextMesh.h"

#include "RaceWorld.h"

using namespace Zolvex;

namespace {

/// A contact of `car`'s body with `other`, as physics reports it to the body.
void Hit(RaceWorld& r, MoveManager& car, Platform::Collider* other) {
    // The body's callback is called directly, so the reaction is there on return, without a
    // physics step. Only the two colliders are filled in; the collision's other members keep their
    // defaults.
    Platform::Collision hit;
    hit.collider = other;
    hit.thisCollider = r.BodyCollider(car);
    car.carChild->OnCollisionEnter(hit);
}

/// Counts the contacts physics itself reports to its object.
struct ContactCounter : Platform::Component, Platform::PhysicsListener {
    // Contacts made through Hit() go straight to the CarChild and are not counted here, so a count
    // above zero means that physics itself found a contact.
    int contacts = 0;
    void OnCollisionEnter(const Platform::Collision&) override { ++contacts; }
};

// Follows child positions, not names: the count's TextMesh has to sit on the first child of the
// badge's first child. It can be read while the badge is hidden.
std::string ShieldText(CarChild& body) {
    return body.Car_Shield->transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<Platform::TextMesh>()->text();
}

}  // namespace

TEST(CarBody, CarToCarHitShowsTheCrashPlaysTheImpactAndShakesOnlyThePlayersCamera) {
    RaceWorld r;
    PlayerCarMove& player = *r.player;
    CameraLogic* rig = player.M_CameraLogic.Get();
    ASSERT_NE(rig, nullptr);
    struct Case {
        const char* who;
        MoveManager* car;
        MoveManager* other;
        int shakes;
    };
    // In the second case the player is the car being hit, and still no shake is expected: the
    // shake belongs to the body that receives the callback, not to each car involved.
    for (Case c : {Case{"player", &player, &r.Rival(0), 1}, Case{"rival", &r.Rival(1), &player, 0}}) {
        SCOPED_TRACE(c.who);
        CarChild& body = *c.car->carChild;
        // Without this check, a sound that failed to load would make the clip comparison below
        // pass as null against null.
        ASSERT_NE(body.pozhuang, nullptr) << "the impact sound has loaded";
        ASSERT_TRUE(r.world.RunUntil([&] { return !body.Car_crash->activeSelf(); }, 120)) << "an earlier effect ends";
        // Ends the shakes still running, so that the count returned by the second Kill() covers
        // only what this hit started.
        Platform::Tweens::Kill(rig->gameObject());
        // Read before the hit, because playing a sound moves `soundid` on. The three sources are
        // used in a ring: from slot 2 the impact plays on source 2 and the brake sound on source
        // 0.
        int slot = c.car->soundid;
        auto* contacts = c.car->Car_Mob->gameObject().AddComponent<ContactCounter>();
        Hit(r, *c.car, r.BodyCollider(*c.other));
        EXPECT_TRUE(body.Car_crash->activeSelf()) << "the crash effect";
        EXPECT_EQ(Platform::Tweens::Kill(rig->gameObject()), c.shakes) << "the player's camera shakes";
        EXPECT_EQ(c.car->CarSource[slot]->clip(), body.pozhuang);
        EXPECT_EQ(c.car->CarSource[(slot + 1) % 3]->clip(), body.Car_brake);
        EXPECT_TRUE(c.car->CarSource[(slot + 1) % 3]->isPlaying());
        // 15 steps are 0.25 s, a little more than the 0.2 s the effect lasts.
        r.world.Step(15);
        // A real contact in the meantime (cars touching on the grid) starts the effect again.
        if (contacts->contacts == 0) {
            EXPECT_FALSE(body.Car_crash->activeSelf()) << "over after 0.2 s";
        }
    }
}

TEST(CarBody, ExplosionAndHardLandingPlayTheirSoundAndShowTheirEffectForItsTime) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    // Alone on the road: a rival's bump would start a crash effect of its own and end this one early.
    for (int i = 0; i < 5; ++i) r.Rival(i).gameObject().SetActive(false);
    // With a shield left, the obstacle would be let through and the explosion would not happen.
    GameData::Instance().Shield = 0;
    struct Case {
        const char* name;
        std::function<void()> cause;
        Platform::GameObject* effect;
        float seconds;
        std::shared_ptr<Platform::AudioClip> sound;
    };
    Platform::Collider* road = r.Thing("Map", true);
    for (const Case& c :
         {Case{"explosion", [&] { Hit(r, car, r.Thing("Baozha", false)); }, body.Car_Explode, 1.f, body.Car_explode},
          Case{"hard landing",
               [&] {
                   // The landing is set up by hand instead of flying a real jump: the body is
                   // marked as off the road, `times` is preset to 0.8, and the road's trigger is
                   // then entered. That is enough for it to count as hard.
                   body.Issuspend = false;
                   body.times = 0.8f;
                   body.OnTriggerEnter(*road);
               },
               body.Car_crash, 0.2f, body.Car_floor}}) {
        SCOPED_TRACE(c.name);
        // The explosion case leaves the car dead, so the next case waits until it is back and
        // `IsBaozha` is set again.
        ASSERT_TRUE(r.world.RunUntil([&] { return !car.IsDie && body.IsBaozha; }, 120));
        ASSERT_NE(c.sound, nullptr) << "the sound has loaded";
        int slot = car.soundid;
        c.cause();
        ASSERT_TRUE(c.effect->activeSelf());
        EXPECT_EQ(car.CarSource[slot]->clip(), c.sound);
        EXPECT_TRUE(car.CarSource[slot]->isPlaying());
        int frames = static_cast<int>(c.seconds * 60.f);
        // Checks three frames on either side of the end: for 1 s the effect is still on at step 57
        // and off at step 63, for 0.2 s on at step 9 and off at step 15.
        r.world.Step(frames - 3);
        EXPECT_TRUE(c.effect->activeSelf());
        r.world.Step(6);
        EXPECT_FALSE(c.effect->activeSelf());
    }
}

TEST(CarBody, ShieldBadgeShowsTheCountAndAShieldLetsTheObstacleThrough) {
    struct Case {
        int shields;
        bool badgeAfter;
        const char* textAfter;
    };
    // One shield is spent in each case. Going from 2 to 1 keeps the badge; going from 1 to 0 hides
    // it, though its text is still brought down to "0".
    for (Case c : {Case{2, true, "1"}, Case{1, false, "0"}}) {
        SCOPED_TRACE(c.shields);
        RaceWorld r;
        PlayerCarMove& car = *r.player;
        CarChild& body = *car.carChild;
        GameData::Instance().Shield = 0;
        // The badge is set from the shield count when `_Start` runs, so the count is changed first
        // and `_Start` is called again each time.
        body._Start();
        EXPECT_FALSE(body.Car_Shield->activeSelf()) << "no badge without shields";
        GameData::Instance().Shield = c.shields;
        body._Start();
        EXPECT_TRUE(body.Car_Shield->activeSelf());
        EXPECT_EQ(ShieldText(body), std::to_string(c.shields));

        Platform::Collider* obstacle = r.Thing("Baozha", false);
        Hit(r, car, obstacle);
        EXPECT_TRUE(r.world.engine->Physics().GetIgnoreCollision(*obstacle, *r.BodyCollider(car))) << "the car passes through";
        // 185 steps are just over 3 s. The badge and the count are looked at only then, not right
        // after the hit.
        r.world.Step(185);
        EXPECT_EQ(body.Car_Shield->activeSelf(), c.badgeAfter);
        EXPECT_EQ(ShieldText(body), c.textAfter);
    }
}

TEST(CarBody, TheShieldsGuardOnlyThePlayersCar) {
    RaceWorld r;
    GameData::Instance().Shield = 3;
    AICarMove& rival = r.Rival(2);
    // Makes the rival able to explode, so that the result depends on whose shields they are. The
    // player's three must neither save it nor be used up.
    rival.carChild->IsBaozha = true;
    Hit(r, rival, r.Thing("Baozha", false));
    EXPECT_TRUE(rival.IsDie) << "a rival hitting an obstacle explodes";
    EXPECT_FALSE(r.player->IsBoolPoZhuang);
    EXPECT_EQ(GameData::Instance().Shield, 3);
}

TEST(CarBody, OnTheRoadGravityIsOffAndTheCarCountsAsLanded) {
    RaceWorld r;
    PlayerCarMove& car = *r.player;
    CarChild& body = *car.carChild;
    Platform::Collider* road = r.Thing("Map", true);
    // Leaving the road turns gravity on. Asserting that first shows that the later "off" comes
    // from OnTriggerStay and was not simply the state the body started in.
    body.OnTriggerExit(*road);
    ASSERT_TRUE(body.CarRig->useGravity());
    body.OnTriggerStay(*road);
    EXPECT_FALSE(body.CarRig->useGravity());
    EXPECT_TRUE(car.BoolInfloor);
    EXPECT_TRUE(body.Issuspend);
}

TEST(CarBody, NothingHappensToACarOutsideARace) {
    struct Case {
        const char* when;
        bool isGame, gameOver;
    };
    // The second case has `IsGame` still true, so `GameOver` alone has to silence the car.
    for (Case c : {Case{"on the menu", false, false}, Case{"after the finish", true, true}}) {
        SCOPED_TRACE(c.when);
        RaceWorld r(false);
        GameExtension::IsGame = c.isGame;
        GameExtension::GameOver = c.gameOver;
        GameData::Instance().Shield = 0;
        // The casts give both entries the base type, since a braced list in a range-for needs a
        // single type.
        for (MoveManager* car : {static_cast<MoveManager*>(r.player), static_cast<MoveManager*>(&r.Rival(0))}) {
            CarChild& body = *car->carChild;
            // The car is left open to explosions, so only the race flags can be what prevents one.
            body.IsBaozha = true;
            Hit(r, *car, r.Thing("Baozha", false));
            body.OnTriggerEnter(*r.Thing("BaoZha_", true));
            Hit(r, *car, r.BodyCollider(r.Rival(1)));
            body.Issuspend = false;
            for (int i = 0; i < 400; ++i) body.Update();  // far longer than a flight may last
            EXPECT_FALSE(car->IsDie);
            EXPECT_FALSE(body.Car_crash->activeSelf());
            EXPECT_FALSE(body.Car_Explode->activeSelf());
        }
        // The trace covers both cars and the whole case, so it would also show an explosion whose
        // effect and `IsDie` were already over when they were checked.
        EXPECT_TRUE(r.world.trace.Named("car.explode").empty());
    }
}
