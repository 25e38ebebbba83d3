#pragma once
// The motion state shared by the player car and the rivals. A car is a root, carried along
// the track, and a body (the root's child 0) that physics moves.

#include <array>
#include <memory>

#include "GameMain/Scripts/Entity/Entity.h"
#include "GameMain/Scripts/Entity/EntityData/CarData.h"

namespace Platform {
class Transform;
class AudioSource;
class AudioClip;
}  // namespace Platform

namespace Zolvex {

class MapLogic;

class MoveManager : public Entity {
public:
    MoveManager() = default;

    void OnShow(const Platform::UserData& userData) override;
    /// Finds the body (root child 0).
    void StartGetComponents();
    /// Puts the car on the track at a world position, standing.
    void GetMap(MapLogic* _MapLogic, const Platform::Vector3& vector3);
    /// Plays a one-shot effect on the next of the three effect sources (sound switch on only).
    void PlayeSound(const std::shared_ptr<Platform::AudioClip>& clip);
    /// Starts the engine loop (sound switch on only).
    void AddPlayeCarSound(const std::shared_ptr<Platform::AudioClip>& clip);

    std::shared_ptr<CarData> carData;
    float Map_breadth = 4.5f;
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
    float AI_leftOrright = 0.f;
    float CarMpvebili = 0.f;
    int32_t NowNextPos = 0;
    float _CartotalDistance = 0.f;
    Platform::AudioSource* CarEngine = nullptr;
    std::array<Platform::AudioSource*, 3> CarSource{};
    int32_t soundid = 0;
};

}  // namespace Zolvex
