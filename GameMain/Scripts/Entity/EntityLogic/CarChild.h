#pragma once
// The car body: touching or leaving the road, long flights, hard landings, car-to-car impacts,
// explosive obstacles and zones, the shield, the short effects and sounds of all of these, and
// the car's accessory and paint. The garage's preview car uses only the dressing.

#include <memory>
#include <vector>

#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class AudioClip;
class GameObject;
class MeshRenderer;
class Rigidbody;
class TextMesh;
class Transform;
}  // namespace Platform

namespace Zolvex {

class MoveManager;
class PlayerCarMove;

class CarChild : public Platform::Component, public Platform::PhysicsListener {
public:
    /// Set-up and dressing: the road state, hidden effects, the shield (player) or a random
    /// accessory and paint (rival), and the four car sounds.
    void _Start();
    /// Shows accessory variant `Car_T_Int` in every accessory group; outside 0..9 hides them all.
    void Car_TStart(int Car_T_Int);
    /// Loads paint `Car_M_int` (material 100001 + it) onto the painted renderers.
    void Car_M_start(int Car_M_int);
    /// Requests the explosion, impact, brake and landing sounds.
    void Laod();
    /// The shield protection blink, once per player frame while protecting.
    void CarHudun();
    /// Ends the shield blink at once, as its third second would: the shield used is charged and
    /// the car is shown again.
    void EndHudun();
    /// Shows an effect for `time` seconds of game time, then arms explosions again.
    Platform::Routine Car_PlayCrash(Platform::GameObject* specialeffects, float time);

    /// The flight timer.
    void Update() override;
    bool WantsUpdate() const override { return true; }
    void OnCollisionEnter(const Platform::Collision& collision) override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerStay(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

    /// Reads the object references (paths from the template root) and the initial values
    /// "IsBaozha", "times" and "TimeCarHudun".
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

    Platform::Transform* Car_pr = nullptr;
    MoveManager* _MoveManager = nullptr;
    Platform::Rigidbody* CarRig = nullptr;
    std::shared_ptr<Platform::AudioClip> Car_explode, Car_floor, pozhuang, Car_brake;
    Platform::GameObject* Ranking = nullptr;
    Platform::TextMesh* Ranking_text = nullptr;
    Platform::GameObject* Car_crash = nullptr;
    Platform::GameObject* Car_Explode = nullptr;
    Platform::GameObject* Car_SpeedUp = nullptr;
    Platform::GameObject* Car_Shield = nullptr;
    bool Issuspend = true;
    bool IsBaozha = true;
    float times = 0.f;
    PlayerCarMove* _PlayerCarMove = nullptr;
    std::vector<Platform::MeshRenderer*> Carrenderers;
    std::vector<Platform::GameObject*> Cat_T;
    float TimeCarHudun = 3.f;

private:
    bool RaceRunning() const;
    /// EndHudun with the car's renderers already gathered.
    void EndHudun(const std::vector<Platform::MeshRenderer*>& renderers);
    /// Explodes; `cause` names what set it off in the trace ("obstacle", "zone", "flight").
    void Explode(const char* cause);
    void SetShieldCount(int count);
    /// Puts a soft shadow under the body once (a child "BlobShadow" sized by the body's box).
    void AddShadow();
    void ApplyPaint(const std::string& materialAsset);
};

/// On the track's trigger volumes: remembers the first car body that entered and, when set,
/// gives it a linear drag of 5 as it leaves.
class EntityOnTrigger : public Platform::Component, public Platform::PhysicsListener {
public:
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

    Platform::Rigidbody* _rigidbody = nullptr;
    bool IsRig_AngularDarg = false;
};

}  // namespace Zolvex
