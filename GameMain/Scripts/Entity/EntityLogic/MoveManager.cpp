/*
 * Moves one car in two layers: a path mover carries the root from waypoint to waypoint, while the
 * body under it takes its sideways place from Car_pos.x and its height from physics. OnShow resets
 * the state and finds the parts, GetMap then supplies the path and the mover, and CarMove advances
 * the car one step at the given speed and steering. IsDie is the shared gate: while the death
 * routine holds it, CarMove does nothing. With an empty path CarMove returns early and progress is
 * 0.
 */
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"

#include <algorithm>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Motion/Tweens.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"

namespace Zolvex {

using Platform::Vector3;
using Platform::Math::Euler;

// Data of another type returns before the reset below. Showing a car also switches the shared race
// flag off, so the race has to be started after the last car is shown.
void MoveManager::OnShow(const Platform::UserData& userData) {
    Entity::OnShow(userData);
    carData = Platform::As<CarData>(userData);
    if (!carData) return;
    GameExtension::IsGame = false;
    NowNextPos = 0;
    gameObject().SetName(carData->Name());
    ISMove = false;
    IsDie = false;
    isGameOver = false;
    Car_ResurgenceLocation = 0;
    StartGetComponents();
    CartotalDistance = 0.f;
    if (!CarEngine) CarEngine = gameObject().GetComponent<Platform::AudioSource>();
    if (!CarEngine) CarEngine = gameObject().AddComponent<Platform::AudioSource>();
    CarEngine->Stop();
    for (auto& source : CarSource) {
        if (!source) source = gameObject().AddComponent<Platform::AudioSource>();
        source->Stop();
    }
}

void MoveManager::StartGetComponents() {
    Car_Mob = transform().GetChild(0);
    // Cleared before the body check, so a missing body leaves no wheel pointers from an earlier
    // show for Car_T_location to use.
    CarwheelCollider.clear();
    CatMaesh_T.clear();
    if (!Car_Mob) {
        Platform::Log::Error("car '" + EntityAssetName() + "' has no body (root child 0)", Platform::LogSource::Game);
        return;
    }
    CarRig = Car_Mob->gameObject().GetComponent<Platform::Rigidbody>();
    if (CarRig) {
        CarRig->SetIsKinematic(true);
        CarRig->SetIsKinematic(false);
    } else {
        Platform::Log::Error("car '" + EntityAssetName() + "' body has no rigid body", Platform::LogSource::Game);
    }
    // The body's parts are found by position: child 0 holds the colliders, child 1 the meshes.
    // Car_T_location pairs them by index, so both must be in the same order.
    if (Platform::Transform* wheels = Car_Mob->GetChild(0)) {
        CarwheelCollider = wheels->gameObject().GetComponentsInChildren<Platform::WheelCollider>(true);
        for (size_t i = 0; i < CarwheelCollider.size() && i < 4; ++i) CarwheelCollider[i]->SetBrakeTorque(1.f);
    }
    if (Platform::Transform* meshes = Car_Mob->GetChild(1)) {
        for (auto& child : meshes->Children()) {
            if (child->activeSelf() && !child->IsDestroyed()) CatMaesh_T.push_back(&child->transform());
        }
    }
}

void MoveManager::SetBodyKinematic(bool kinematic) {
    if (CarRig) CarRig->SetIsKinematic(kinematic);
}

void MoveManager::SetPathSpeed(float speed) {
    if (splineMove_) splineMove_->ChangeSpeed(speed);
}

int MoveManager::NextWaypoint() const { return splineMove_ ? splineMove_->currentPoint : 0; }

void MoveManager::GetMap(MapLogic* _MapLogic, const Vector3& vector3) {
    m_MapLogic = _MapLogic ? _MapLogic->SelfRef<MapLogic>() : Platform::Ref<MapLogic>();
    SetBodyKinematic(true);
    pathPoints.clear();
    if (_MapLogic && _MapLogic->_pathManager) pathPoints = _MapLogic->_pathManager->GetPathPoints();
    if (splineMove_) Platform::GameObject::Destroy(splineMove_);
    splineMove_ = gameObject().AddComponent<Platform::SplineMove>();
    if (_MapLogic && _MapLogic->_pathManager) splineMove_->SetPath(_MapLogic->_pathManager);
    SetPathSpeed(0.f);
    transform().SetPosition(vector3);
    Car_pos = Vector3(0.f);
    if (Car_Mob) {
        Car_Mob->SetLocalPosition(Vector3(0.f));
        if (_MapLogic) Car_Mob->SetRotation(_MapLogic->transform().rotation());
    }
}

void MoveManager::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    Car_T_location();
    if (GameExtension::IsGame) CarMoveFloat();
}

void MoveManager::Car_T_location() {
    // The shorter list sets the count: 4 colliders and 3 active meshes place 3 wheels. The
    // collider's rotation is not used; the meshes are turned below.
    size_t wheels = std::min(CatMaesh_T.size(), CarwheelCollider.size());
    for (size_t i = 0; i < wheels; ++i) {
        Vector3 position;
        Platform::Quaternion rotation;
        CarwheelCollider[i]->GetWorldPose(position, rotation);
        CatMaesh_T[i]->SetPosition(position);
    }
    if (!GameExtension::IsGame || GameExtension::GameOver) return;
    if (CarRig && Car_Mob) CarRig->AddForce(-15000.f * Car_Mob->up());
    if (ISMove) {
        static const Platform::Quaternion kWheelSpin = Platform::Math::AngleAxis(100.f, Platform::Math::kRight);
        for (Platform::Transform* mesh : CatMaesh_T) mesh->SetLocalRotation(mesh->localRotation() * kWheelSpin);
    }
}

float MoveManager::CarMoveFloat() {
    int n = NextWaypoint();
    _CartotalDistance = 0.f;
    if (pathPoints.empty()) return 0.f;
    // NowNextPos is the last waypoint passed and CartotalDistance the path length up to it, summed
    // again only when the next waypoint changes. With gaps of 10 and 20 units, n = 2 gives
    // NowNextPos 1 and a sum of 10, so a car 5 units beyond waypoint 1 has progress 15.
    if (n >= 2 && n != NowNextPos + 1) {
        NowNextPos = std::min(n - 1, static_cast<int>(pathPoints.size()) - 1);
        CartotalDistance = 0.f;
        for (int k = 0; k < NowNextPos; ++k) {
            CartotalDistance += Platform::Math::Distance(pathPoints[k]->position(), pathPoints[k + 1]->position());
        }
    }
    float fromWaypoint = Platform::Math::Distance(transform().position(), pathPoints[NowNextPos]->position());
    // On the lead-in to waypoint 0 (the start line) a car nearer the line is further on, so the
    // distance counts below zero there; past the line it adds to the path behind.
    _CartotalDistance = n == 0 ? -fromWaypoint : CartotalDistance + fromWaypoint;
    return _CartotalDistance;
}

void MoveManager::CarMove(float xfloat, float Speed, float carPlace) {
    if (IsDie) return;
    // Cleared ahead of the return below, so a halted car's wheels stop spinning even when no
    // waypoint is left.
    if (Speed == 0.f) ISMove = false;
    int n = NextWaypoint();
    int count = static_cast<int>(pathPoints.size());
    if (n + 1 > count || !Car_Mob) return;
    ISMove = Speed != 0.f;
    float a = CarMotion::HalfRoadWidth(pathPoints[n]->localScale().x);
    Map_breadth = a;

    Platform::Quaternion bodyRotation = Car_Mob->localRotation();
    // The body's Euler angles, worked out only on the branches that read them.
    auto bodyAngles = [&] { return Car_Mob->localEulerAngles(); };
    if (IsAI) {
        if (AI_leftOrright != carPlace) AI_leftOrright = carPlace;
        if (std::abs(Car_pos.x - AI_leftOrright) > CarMotion::kRivalLaneReached) {
            bool above = Car_pos.x > AI_leftOrright;
            Car_pos.x += above ? -CarMotion::kRivalLaneStep : CarMotion::kRivalLaneStep;
            SpinCoefficient = above ? -CarMotion::kTiltAngle : CarMotion::kTiltAngle;
            // The pitch and roll of the target are the rotation's raw x and z components read as degrees.
            Car_Mob->SetLocalRotation(Platform::Math::Lerp(bodyRotation, Euler(bodyRotation.x, SpinCoefficient, bodyRotation.z),
                                                           CarMotion::kRivalTiltBlend));
        } else {
            Car_Mob->SetLocalRotation(Platform::Math::Lerp(bodyRotation, Euler(0.f, 0.f, bodyAngles().z), CarMotion::kTiltBlend));
        }
        Car_pos.x += xfloat;
        Car_pos.y = Car_Mob->localPosition().y;
    } else {
        // The sideways way covered since CarMpvebili, on the scale of xfloat, where 1 is the full
        // road width. With a = 4 and xfloat = 0.5 the car steps until it has moved 4 units (4 / 4
        // * 0.5 = 0.5).
        float t = (Car_pos.x - CarMpvebili) / a * 0.5f;
        if (xfloat > 0.f) {
            if (Car_pos.x > a || xfloat <= t) {
                // The drag is used up or the road edge is reached. The player's update then takes
                // a new drag origin, so pulling back the other way works at once.
                IsUpdatePos = true;
            } else {
                Car_pos.x += CarMotion::kLaneStep;
                Vector3 angles = bodyAngles();
                Car_Mob->SetLocalRotation(
                    Platform::Math::Lerp(bodyRotation, Euler(angles.x, CarMotion::kTiltAngle, angles.z), CarMotion::kTiltBlend));
            }
        } else if (xfloat < 0.f) {
            if (Car_pos.x < -a || xfloat >= t) {
                IsUpdatePos = true;
            } else {
                Car_pos.x -= CarMotion::kLaneStep;
                Vector3 angles = bodyAngles();
                Car_Mob->SetLocalRotation(
                    Platform::Math::Lerp(bodyRotation, Euler(angles.x, -CarMotion::kTiltAngle, angles.z), CarMotion::kTiltBlend));
            }
        } else {
            CarMpvebili = Car_pos.x;
            Vector3 angles = bodyAngles();
            Car_Mob->SetLocalRotation(Platform::Math::Lerp(bodyRotation, Euler(angles.x, 0.f, angles.z), CarMotion::kTiltBlend));
        }
        Car_pos.y = Car_Mob->localPosition().y;
    }

    // Pitch is 1 at rest, 2 at speed 30 and 3 at speed 60.
    if (CarEngine) CarEngine->SetPitch(Speed / 60.f * 2.f + 1.f);
    SetPathSpeed(Speed);

    // Outside the bound Car_pos.x is pulled back 0.1 per step rather than set to the edge. With a
    // = 4 a player at 4.3 goes to 4.2, which is inside the wider bound.
    float bound = IsAI ? a : a + 0.2f;
    if (Car_pos.x > bound)
        Car_pos.x -= 0.1f;
    else if (Car_pos.x < -bound)
        Car_pos.x += 0.1f;

    // Car_pos.y is the body's local height, so this means more than 30 units below the root. Once
    // IsDie is set, the fall is not tested again until the respawn clears it.
    if (Car_pos.y < -30.f) {
        Platform::Trace::Emit("car.fall", {{"id", Id()}, {"waypoint", n}});
        CarIsDie();
    }

    // Read anew because physics also moves the body. Only x is eased toward Car_pos.x; height is
    // left to physics below the cap, and a zero z keeps the body from running ahead of the root.
    Vector3 local = Car_Mob->localPosition();
    local.x += (Car_pos.x - local.x) * CarMotion::kBodyFollow;
    local.y = std::min(local.y, 4.f);
    local.z = 0.f;
    Car_Mob->SetLocalPosition(local);

    // The root turns 1% of the way per step toward the waypoint after the next; on the last
    // stretch there is none and the heading stays.
    if (n + 1 < count) {
        transform().SetRotation(Platform::Math::Slerp(transform().rotation(), pathPoints[n + 1]->rotation(), 0.01f));
    }
}

void MoveManager::Atteindrelafin(int M_Car_Ranking) {
    MapLogic* map = m_MapLogic.Get();
    if (!map || !Car_Mob || map->CarDest.empty()) return;
    // Rank 1 takes slot 0, and so does rank 0; rank 6 with 4 destinations takes slot 3. An empty
    // list must be ruled out first, as clamp needs an upper bound not below the lower.
    int slot = std::clamp(M_Car_Ranking - 1, 0, static_cast<int>(map->CarDest.size()) - 1);
    // The callback runs a second later, so it looks the car up through a handle instead of
    // capturing this.
    Platform::Tweens::DOMove(*Car_Mob, map->CarDest[slot], 1.f)->OnComplete([self = SelfRef<MoveManager>()] {
        if (MoveManager* car = self.Get()) car->ISMove = false;
    });
}

void MoveManager::CarIsDie() { StartRoutine(CarDieRoutine()); }

Platform::Routine MoveManager::CarDieRoutine() {
    IsDie = true;
    SetPathSpeed(0.f);
    co_await Platform::WaitForSeconds(1.f);
    // Kinematic during the reset, so physics does not push the body while it is put back on the
    // root; cleared again once it is in place.
    SetBodyKinematic(true);
    if (splineMove_) {
        splineMove_->moveToPath = false;
        SetPathSpeed(0.00001f);
        splineMove_->startPoint = Car_ResurgenceLocation;
        if (MapLogic* map = m_MapLogic.Get()) splineMove_->SetPath(map->_pathManager);
    }
    if (Car_Mob) {
        Car_Mob->SetRotation(transform().rotation());
        Car_Mob->SetLocalPosition(Vector3(0.f));
    }
    Car_pos = Vector3(0.f);
    SetBodyKinematic(false);
    SetPathSpeed(0.f);
    IsDie = false;
    // Asks for a new drag origin, so a finger held through the respawn does not steer by its old
    // offset.
    IsUpdatePos = true;
}

void MoveManager::PlayeSound(const std::shared_ptr<Platform::AudioClip>& clip) {
    if (!GameData::Instance().IsVoice) return;
    if (Platform::AudioSource* source = CarSource[soundid]) {
        source->SetClip(clip);
        source->SetLoop(false);
        source->SetVolume(1.f);
        source->SetSpatialBlend(1.f);
        source->SetMaxDistance(200.f);
        source->Play();
    }
    // The sources take turns 0, 1, 2, 0, so a fourth effect replaces the first if that is still
    // playing.
    soundid = soundid >= 2 ? 0 : soundid + 1;
}

void MoveManager::AddPlayeCarSound(const std::shared_ptr<Platform::AudioClip>& clip) {
    if (!GameData::Instance().IsVoice || !CarEngine) return;
    soundid = 0;
    CarEngine->SetClip(clip);
    CarEngine->SetLoop(true);
    CarEngine->SetVolume(0.7f);
    CarEngine->SetSpatialBlend(1.f);
    CarEngine->SetMaxDistance(200.f);
    CarEngine->Play();
}

void MoveManager::OnHide(bool isShutdown, const Platform::UserData& userData) {
    Entity::OnHide(isShutdown, userData);
    if (splineMove_) {
        splineMove_->Stop();
        Platform::GameObject::Destroy(splineMove_);
        // With null here SetPathSpeed and NextWaypoint fall back to doing nothing and 0, and the
        // next GetMap does not destroy the same mover twice.
        splineMove_ = nullptr;
    }
}

}  // namespace Zolvex
