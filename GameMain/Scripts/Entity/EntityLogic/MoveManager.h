#pragma once
// The motion state shared by the player car and the rivals. A car is a root, which a path
// mover carries along the track's waypoint path, and a body (the root's child 0) that physics
// moves. The game adds the lateral offset across the road, the lane-change tilt, the road
// clamps and height cap, the wheels, the engine pitch, the progress measure, parking after
// the finish and the death-and-respawn routine.

#include <array>
#include <memory>
#include <vector>

#include "GameMain/Scripts/Entity/Entity.h"
#include "GameMain/Scripts/Entity/EntityData/CarData.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarMotion.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class Transform;
class AudioSource;
class AudioClip;
class Rigidbody;
class WheelCollider;
class SplineMove;
}  // namespace Platform

namespace Zolvex {

class MapLogic;
class CarChild;

class MoveManager : public Entity {
public:
    MoveManager() = default;

    void OnShow(const Platform::UserData& userData) override;
    void OnHide(bool isShutdown, const Platform::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// Finds the body, its rigid body, the wheel colliders and the wheel meshes.
    void StartGetComponents();
    /// Puts the car on the track at a world position, standing (kinematic, path speed 0).
    void GetMap(MapLogic* _MapLogic, const Platform::Vector3& vector3);
    /// Wheel poses; while racing, the downforce and the wheel spin.
    void Car_T_location();
    /// The car's progress along the track (world units), kept in `_CartotalDistance`: below zero
    /// on the lead-in to the start line (waypoint 0), the path behind and the way since the last
    /// waypoint passed after it.
    float CarMoveFloat();
    /// One motion step: lateral input (player), speed, lateral target (rival).
    void CarMove(float xfloat, float Speed, float carPlace);
    /// Parks the body at the destination of rank `M_Car_Ranking` over 1 s.
    void Atteindrelafin(int M_Car_Ranking);
    /// Starts the death routine: respawn at the last checkpoint 1 s later.
    void CarIsDie();
    /// The death routine.
    Platform::Routine CarDieRoutine();
    /// Plays a one-shot effect on the next of the three effect sources (sound switch on only).
    void PlayeSound(const std::shared_ptr<Platform::AudioClip>& clip);
    /// Starts the engine loop (sound switch on only).
    void AddPlayeCarSound(const std::shared_ptr<Platform::AudioClip>& clip);
    /// The path speed rule: the mover's speed, and its tween's time scale relative to the base speed.
    void SetPathSpeed(float speed);
    /// The path mover's next waypoint index (0 without a mover).
    int NextWaypoint() const;
    /// Sets the body's kinematic flag (the race start clears it so physics moves the body).
    void SetBodyKinematic(bool kinematic);

    Platform::Rigidbody* CarRig = nullptr;
    std::vector<Platform::WheelCollider*> CarwheelCollider;
    std::vector<Platform::Transform*> CatMaesh_T;
    std::shared_ptr<CarData> carData;
    std::vector<Platform::Transform*> pathPoints;
    Platform::SplineMove* splineMove_ = nullptr;
    float Map_breadth = CarMotion::kDefaultHalfWidth;
    Platform::Transform* Car_Mob = nullptr;
    bool ISMove = false;
    Platform::Ref<MapLogic> m_MapLogic;
    Platform::Vector3 Car_pos{0.f};
    int32_t Car_ResurgenceLocation = 0;
    float SpinCoefficient = 0.f;
    bool IsDie = false;
    bool isGameOver = false;
    bool IsAI = false;
    int32_t Car_Ranking = 0;
    float CartotalDistance = 0.f;
    bool IsUpdatePos = false;
    CarChild* carChild = nullptr;
    float AI_leftOrright = 0.f;
    float CarMpvebili = 0.f;
    int32_t NowNextPos = 0;
    float _CartotalDistance = 0.f;
    Platform::AudioSource* CarEngine = nullptr;
    std::array<Platform::AudioSource*, 3> CarSource{};
    int32_t soundid = 0;
};

}  // namespace Zolvex
