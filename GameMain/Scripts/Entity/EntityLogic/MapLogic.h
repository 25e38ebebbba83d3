#pragma once
// The track: reads its start, parking and camera markers when shown, and ranks the cars
// registered for the race.

#include <array>
#include <memory>
#include <vector>

#include "GameMain/Scripts/Entity/Entity.h"
#include "GameMain/Scripts/Entity/EntityData/MapsData.h"

namespace Platform {
class Transform;
class PathManager;
}  // namespace Platform

namespace Zolvex {

class MoveManager;

class MapLogic : public Entity {
public:
    void OnShow(const Platform::UserData& userData) override;
    /// Every marker the track's logic reads must be in the template.
    bool ValidateTemplate(std::string& error) const override;

    /// Reads the start and destination markers; a missing marker is logged with the asset name.
    void GetMessage();
    /// Registers a car for ranking in the next free slot (six per race).
    void AddCar(MoveManager* moveManager);
    /// The current rank (1..6) of a registered car; equal whole-unit progress shares the worst
    /// rank of its group.
    int GetCar_Ranking(const MoveManager* moveManager) const;

    std::shared_ptr<MapsData> _MapsData;
    Platform::Vector3 PlayerCarSartPos{0.f};
    std::vector<Platform::Vector3> AiCarSartPos;
    std::vector<Platform::Vector3> CarDest;
    Platform::Transform* CameraDestination = nullptr;
    Platform::PathManager* _pathManager = nullptr;
    std::array<Platform::Ref<MoveManager>, 6> Car_Ranking;
    int32_t Int_Car = 0;
    float totalDistance = 0.f;
};

}  // namespace Zolvex
