/*
 * Turns physics events on a car body into race consequences and dresses the car. _Start links the
 * body to the MoveManager on its root; collisions, triggers and the flight timer then report to
 * that object, and effects run as timed routines. Three pieces of state tie the handlers together:
 * Issuspend is true while the car is on the road, times measures the current flight, and IsBaozha
 * tells whether obstacles and zones may explode the car. _PlayerCarMove is set only for the
 * player, so testing it separates player from rival. TimeCarHudun below 3 means a shield blink is
 * under way.
 */
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"

#include <algorithm>
#include <cmath>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/TextMesh.h"

namespace Zolvex {

// The reads are chained, so the first one that fails ends the load with its own error text, and
// fields read before it keep their new values. Painted objects are collected first and turned into
// renderers afterwards, because each must carry a MeshRenderer.
bool CarChild::Deserialize(const Platform::Json& props, Platform::PrefabContext& context, std::string& error) {
    namespace Read = Platform::PrefabJson;
    Platform::GameObject* root = nullptr;
    std::vector<Platform::GameObject*> painted;
    if (!Read::ReadObject(props, "Car_pr", context, root, error) ||
        !Read::ReadObject(props, "Ranking", context, Ranking, error) ||
        !Read::ReadReference(props, "Ranking_text", context, "TextMesh", Ranking_text, error) ||
        !Read::ReadObject(props, "Car_crash", context, Car_crash, error) ||
        !Read::ReadObject(props, "Car_Explode", context, Car_Explode, error) ||
        !Read::ReadObject(props, "Car_SpeedUp", context, Car_SpeedUp, error) ||
        !Read::ReadObject(props, "Car_Shield", context, Car_Shield, error) ||
        !Read::ReadObjects(props, "Carrenderers", context, painted, error) ||
        !Read::ReadObjects(props, "Cat_T", context, Cat_T, error) || !Read::Read(props, "IsBaozha", IsBaozha, error) ||
        !Read::Read(props, "times", times, error) || !Read::Read(props, "TimeCarHudun", TimeCarHudun, error)) {
        return false;
    }
    // A template that names no Car_pr uses its own root, which is where _Start looks for the car
    // logic.
    Car_pr = root ? &root->transform() : &context.Root();
    for (Platform::GameObject* object : painted) {
        auto* renderer = object->GetComponent<Platform::MeshRenderer>();
        if (!renderer) {
            error = "property 'Carrenderers': object '" + object->name() + "' has no MeshRenderer";
            return false;
        }
        Carrenderers.push_back(renderer);
    }
    return true;
}

namespace {

// The car's blob shadow: a dark disc on the road under the body, opaque in its middle and fading
// to nothing at its rim. The body's origin rides 0.5 above the road (the car templates' RIDE);
// the disc lies a little above it so the road does not cut through it.
constexpr float kShadowHeight = -0.46f;
constexpr int kShadowSegments = 20;

// Builds 41 vertices: the centre at index 0, an inner ring at 70% of the size at 1 to 20, and the
// rim at 21 to 40. The fade comes from vertex alpha alone: 1 at the centre, 0.85 on the inner
// ring, 0 at the rim.
std::shared_ptr<const Platform::Mesh> ShadowDisc(float halfWidth, float halfLength) {
    auto mesh = std::make_shared<Platform::Mesh>();
    mesh->vertices.push_back(Platform::Vector3(0.f));
    mesh->colors.push_back(Platform::Vector4(1.f));
    for (float ring : {0.7f, 1.f}) {
        for (int k = 0; k < kShadowSegments; ++k) {
            const float a = 2.f * 3.14159265f * static_cast<float>(k) / kShadowSegments;
            mesh->vertices.push_back(Platform::Vector3(std::cos(a) * halfWidth * ring, 0.f, std::sin(a) * halfLength * ring));
            mesh->colors.push_back(Platform::Vector4(1.f, 1.f, 1.f, ring < 1.f ? 0.85f : 0.f));
        }
    }
    // Wound clockwise seen from above.
    for (int k = 0; k < kShadowSegments; ++k) {
        // The modulo closes the ring: for k = 19, i0 is 20, i1 wraps to 1, o0 is 40 and o1 is 21.
        // Each segment adds one triangle of the inner fan and two for the fading band.
        const int i0 = 1 + k, i1 = 1 + (k + 1) % kShadowSegments, o0 = i0 + kShadowSegments, o1 = i1 + kShadowSegments;
        mesh->triangles.insert(mesh->triangles.end(), {0, i1, i0, i0, i1, o1, i0, o1, o0});
    }
    return mesh;
}

}  // namespace

// The search by name makes repeated _Start calls harmless: a body that already has its shadow gets
// no second one.
void CarChild::AddShadow() {
    if (gameObject().transform().Find("BlobShadow")) return;
    auto* box = gameObject().GetComponent<Platform::BoxCollider>();
    const Platform::Vector3 size = box ? box->size() : Platform::Vector3(1.8f, 1.f, 4.f);
    Platform::GameObject* shadow = Platform::GameObject::Create("BlobShadow", &gameObject().transform()).get();
    shadow->transform().SetLocalPosition(Platform::Vector3(0.f, kShadowHeight, box ? box->center().z : 0.f));
    // These are half sizes taken from the box's full size, so the disc reaches past the body: a
    // box 1.8 wide and 4 long gives 1.116 and 2.24, against half extents of 0.9 and 2.
    shadow->AddComponent<Platform::MeshFilter>()->SetMesh(ShadowDisc(size.x * 0.62f, size.z * 0.56f));
    shadow->AddComponent<Platform::MeshRenderer>()->SetColor(Platform::Vector4(0.f, 0.f, 0.f, 0.5f));
}

// Gates the flight timer and the collision and trigger handlers, so contacts before the start or
// after the end change nothing.
bool CarChild::RaceRunning() const { return GameExtension::IsGame && !GameExtension::GameOver; }

// The car logic must have set IsAI before this call. Links already found are kept, so it can run
// again for a car shown anew, while the road state, effects and dressing are set afresh. Without a
// MoveManager it stops before dressing the car or requesting sounds.
void CarChild::_Start() {
    if (!CarRig) CarRig = gameObject().GetComponent<Platform::Rigidbody>();
    // The car starts as if on the road, so the flight timer stays at 0 until it first leaves a Map
    // trigger.
    Issuspend = true;
    if (CarRig) CarRig->SetUseGravity(true);
    AddShadow();
    for (Platform::GameObject* effect : {Car_SpeedUp, Car_crash, Car_Explode, Ranking}) {
        if (effect) effect->SetActive(false);
    }
    if (!_MoveManager && Car_pr) _MoveManager = Car_pr->gameObject().GetComponent<MoveManager>();
    if (!_MoveManager) {
        Platform::Log::Error("car body '" + gameObject().name() + "' has no car logic on its root", Platform::LogSource::Game);
        return;
    }
    Platform::Random& random = GameEntry::Base->Random();
    if (_MoveManager->IsAI) {
        if (Car_Shield) Car_Shield->SetActive(false);
        Car_TStart(random.Range(0, 10));
        ApplyPaint(AssetUtility::GetMaterialAsset(100000 + random.Range(1, 13)));
    } else {
        // Stays null if the logic is not a PlayerCarMove; the handlers then skip shield, camera
        // shake and vibration.
        _PlayerCarMove = dynamic_cast<PlayerCarMove*>(_MoveManager);
        if (Car_Shield) {
            if (Platform::Transform* visual = Car_Shield->transform().GetChild(0)) visual->gameObject().SetLayer(9);
            SetShieldCount(GameData::Instance().Shield);
        }
        Car_TStart(GameData::Instance().NowCar_T);
        Car_M_start(GameData::Instance().NowCar_M);
    }
    Laod();
}

// The number is a TextMesh on the first child of the shield's first child; a missing link skips
// the text but not the showing or hiding. At 0 the shield is hidden.
void CarChild::SetShieldCount(int count) {
    if (!Car_Shield) return;
    Car_Shield->SetActive(count > 0);
    Platform::Transform* visual = Car_Shield->transform().GetChild(0);
    Platform::Transform* label = visual ? visual->GetChild(0) : nullptr;
    if (auto* text = label ? label->gameObject().GetComponent<Platform::TextMesh>() : nullptr)
        text->SetText(std::to_string(count));
}

// The variant is the child index inside each group: 3 leaves only child 3 active in every group,
// and a group with fewer children simply shows nothing for it.
void CarChild::Car_TStart(int Car_T_Int) {
    for (int variant = 0; variant < 10; ++variant) {
        for (Platform::GameObject* group : Cat_T) {
            if (Platform::Transform* child = group->transform().GetChild(variant))
                child->gameObject().SetActive(variant == Car_T_Int);
        }
    }
}

// Variant 2, for example, asks for material 100003.
void CarChild::Car_M_start(int Car_M_int) { ApplyPaint(AssetUtility::GetMaterialAsset(100001 + Car_M_int)); }

// Loading finishes through a callback, so the request holds a checked reference instead of this: a
// car gone by then is skipped. If two paints are requested close together, the one whose load
// completes last stays on.
void CarChild::ApplyPaint(const std::string& materialAsset) {
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [self = SelfRef<CarChild>()](const std::string& name, const std::shared_ptr<Platform::Asset>&, float,
                                                     const Platform::UserData&) {
        if (CarChild* body = self.Get()) {
            for (Platform::MeshRenderer* renderer : body->Carrenderers) renderer->SetMaterial(name);
        }
    };
    callbacks.failure = [](const std::string& name, const std::string& error, const Platform::UserData&) {
        Platform::Log::Warn("cannot load paint '" + name + "': " + error, Platform::LogSource::Game);
    };
    GameEntry::Resource->LoadAsset(materialAsset, 0, std::move(callbacks));
}

// Each slot pairs an asset name with a pointer to the member that receives the clip, so one
// callback serves all four. A member stays null until its load succeeds, and an asset of another
// type also leaves it null.
void CarChild::Laod() {
    struct Slot {
        const char* name;
        std::shared_ptr<Platform::AudioClip> CarChild::*clip;
    };
    for (Slot slot : {Slot{"Car_explode", &CarChild::Car_explode}, Slot{"Car_pozhuang", &CarChild::pozhuang},
                      Slot{"Car_brake_a", &CarChild::Car_brake}, Slot{"Car_floor", &CarChild::Car_floor}}) {
        Platform::LoadAssetCallbacks callbacks;
        callbacks.success = [self = SelfRef<CarChild>(), clip = slot.clip](const std::string&,
                                                                           const std::shared_ptr<Platform::Asset>& asset, float,
                                                                           const Platform::UserData&) {
            if (CarChild* body = self.Get()) body->*clip = std::dynamic_pointer_cast<Platform::AudioClip>(asset);
        };
        GameEntry::Resource->LoadAsset(AssetUtility::GetSoundAsset(slot.name), 0, std::move(callbacks));
    }
}

void CarChild::Explode(const char* cause) {
    if (!_MoveManager) return;
    Platform::Trace::Emit("car.explode",
                          {{"id", _MoveManager->Id()}, {"cause", cause}, {"waypoint", _MoveManager->NextWaypoint()}});
    _MoveManager->PlayeSound(Car_explode);
    // Cleared before the routine starts, so obstacles and zones met during the effect cannot set
    // off another explosion; Car_PlayCrash sets it again when its time is up.
    IsBaozha = false;
    _MoveManager->CarIsDie();
    StartRoutine(Car_PlayCrash(Car_Explode, 1.f));
}

// The effect is held by a checked reference because it may be destroyed during the wait. A null
// effect still waits and still arms explosions at the end.
Platform::Routine CarChild::Car_PlayCrash(Platform::GameObject* specialeffects, float time) {
    Platform::Ref<Platform::GameObject> effect =
        specialeffects ? specialeffects->SelfRef() : Platform::Ref<Platform::GameObject>();
    if (effect) effect->SetActive(true);
    co_await Platform::WaitForSeconds(time);
    if (effect) effect->SetActive(false);
    IsBaozha = true;
}

// Time adds up only off the road and is cleared on it, so just one unbroken flight of more than 5
// seconds explodes the car; two flights of 3 seconds with a landing between them do not.
void CarChild::Update() {
    if (!RaceRunning()) return;
    if (Issuspend) {
        times = 0.f;
        return;
    }
    times += GameEntry::Base->Time().DeltaTime();
    if (times > 5.f) {
        times = 0.f;
        Explode("flight");
    }
}

void CarChild::OnCollisionEnter(const Platform::Collision& collision) {
    if (!RaceRunning() || !collision.collider || !_MoveManager) return;
    Platform::GameObject& other = collision.collider->gameObject();
    if (other.CompareTag("Baozha")) {
        // With a shield left, the player does not explode: the blink starts and this pair of
        // colliders stops interacting, so the car can pass through the obstacle. The shield itself
        // is charged later, in EndHudun.
        if (_PlayerCarMove && GameData::Instance().Shield >= 1) {
            _PlayerCarMove->IsBoolPoZhuang = true;
            // The timer restarts only when no blink is running, so a second obstacle hit at 1.2
            // seconds does not lengthen the protection.
            if (TimeCarHudun >= 3.f) TimeCarHudun = 0.f;
            if (collision.thisCollider) GameEntry::Base->Physics().IgnoreCollision(*collision.collider, *collision.thisCollider);
            return;
        }
        if (!IsBaozha) return;
        Explode("obstacle");
    } else if (other.CompareTag("Car")) {
        if (_PlayerCarMove) {
            _PlayerCarMove->ShakeCamera();
            PlayerCarMove::Vibrate(PlayerCarMove::kImpactVibrationMs);
        }
        _MoveManager->PlayeSound(pozhuang);
        _MoveManager->PlayeSound(Car_brake);
        StartRoutine(Car_PlayCrash(Car_crash, 0.2f));
    }
}

void CarChild::OnTriggerEnter(Platform::Collider& other) {
    if (!RaceRunning() || !_MoveManager) return;
    Platform::GameObject& zone = other.gameObject();
    if (zone.CompareTag("BaoZha_")) {
        if (IsBaozha) Explode("zone");
    } else if (zone.CompareTag("Desurgence")) {
        _MoveManager->Car_ResurgenceLocation = _MoveManager->NextWaypoint();
    } else if (zone.CompareTag("Map")) {
        if (_PlayerCarMove) _PlayerCarMove->BoolInfloor = true;
        Issuspend = true;
        // Read before Update can clear the timer. Flights shorter than 0.6 seconds land without
        // sound or effect, so small bumps stay quiet.
        if (times >= 0.6f) {
            times = 0.f;
            _MoveManager->PlayeSound(Car_floor);
            StartRoutine(Car_PlayCrash(Car_crash, 0.2f));
        }
    }
}

// Repeats the road state while contact lasts. This matters where two Map triggers overlap: leaving
// one runs OnTriggerExit, and the next stay in the other puts the car back on the road.
void CarChild::OnTriggerStay(Platform::Collider& other) {
    if (!RaceRunning() || !other.gameObject().CompareTag("Map")) return;
    if (_PlayerCarMove) _PlayerCarMove->BoolInfloor = true;
    Issuspend = true;
    if (CarRig) CarRig->SetUseGravity(false);
}

void CarChild::OnTriggerExit(Platform::Collider& other) {
    if (!RaceRunning() || !other.gameObject().CompareTag("Map")) return;
    if (_PlayerCarMove) _PlayerCarMove->BoolInfloor = false;
    Issuspend = false;
    if (CarRig) CarRig->SetUseGravity(true);
    Platform::Transform& body = CarRig ? CarRig->transform() : transform();
    Platform::Vector3 angles = body.localEulerAngles();
    // Turns the body a tenth of the way to zero yaw, once per exit, keeping pitch and roll: a
    // plain yaw of 30 degrees becomes about 27.
    body.SetLocalRotation(Platform::Math::Lerp(body.localRotation(), Platform::Math::Euler(angles.x, 0.f, angles.z), 0.1f));
}

void CarChild::CarHudun() {
    std::vector<Platform::MeshRenderer*> renderers = gameObject().GetComponentsInChildren<Platform::MeshRenderer>(true);
    TimeCarHudun += GameEntry::Base->Time().DeltaTime();
    // Each 0.6 second cycle hides the car for its first 0.2 seconds and shows it for the other
    // 0.4.
    bool visible = std::fmod(static_cast<double>(TimeCarHudun), 0.6) > 0.2;
    for (Platform::MeshRenderer* renderer : renderers) renderer->SetEnabled(visible);
    if (TimeCarHudun >= 3.f) EndHudun(renderers);
}

void CarChild::EndHudun() { EndHudun(gameObject().GetComponentsInChildren<Platform::MeshRenderer>(true)); }

// Takes one shield per call, so it must run once for each protection. The blink may have left the
// renderers off, hence the final pass that enables them.
void CarChild::EndHudun(const std::vector<Platform::MeshRenderer*>& renderers) {
    // An early end, say at 1.2 seconds, lifts the timer to 3, the value that lets the next
    // obstacle hit start a new blink.
    TimeCarHudun = std::max(TimeCarHudun, 3.f);
    GameData& data = GameData::Instance();
    data.Shield -= 1;
    SetShieldCount(data.Shield);
    if (_PlayerCarMove) _PlayerCarMove->IsBoolPoZhuang = false;
    for (Platform::MeshRenderer* renderer : renderers) renderer->SetEnabled(true);
}

bool EntityOnTrigger::Deserialize(const Platform::Json& props, Platform::PrefabContext&, std::string& error) {
    return Platform::PrefabJson::Read(props, "IsRig_AngularDarg", IsRig_AngularDarg, error);
}

void EntityOnTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().CompareTag("Car") && !_rigidbody) _rigidbody = other.gameObject().GetComponent<Platform::Rigidbody>();
}

void EntityOnTrigger::OnTriggerExit(Platform::Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    // Covers a car that leaves without its entry having been recorded.
    if (!_rigidbody) _rigidbody = other.gameObject().GetComponent<Platform::Rigidbody>();
    if (IsRig_AngularDarg && _rigidbody) _rigidbody->SetDrag(5.f);
}

}  // namespace Zolvex
