/*
 * Reads a track's markers and path when it is shown, and ranks the cars registered on it. OnShow
 * stores start and finish positions, measures the path and resets the registration count, so
 * AddCar belongs after it. GetCar_Ranking then compares the distance each registered car keeps in
 * _CartotalDistance; it stores nothing, so it can be asked at any time.
 */
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"

#include <cmath>

#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Scene/GameObject.h"

namespace Zolvex {

namespace {
// The template's markers were checked before the track woke (ValidateTemplate); a marker
// missing anyway (a track built by hand) reads as the origin.
Platform::Vector3 MarkerPosition(const Platform::Transform* marker) {
    return marker ? marker->position() : Platform::Vector3(0.f);
}
}  // namespace

void MapLogic::OnShow(const Platform::UserData& userData) {
    Entity::OnShow(userData);
    _MapsData = Platform::As<MapsData>(userData);
    if (!_MapsData) return;
    gameObject().SetName(_MapsData->Name());
    GetMessage();
    Int_Car = 0;
    CameraDestination = transform().Find("CameraDestination");
    Platform::Transform* pathObject = transform().Find("MapPath");
    pathObject = pathObject ? pathObject->GetChild(0) : nullptr;
    _pathManager = nullptr;
    totalDistance = 0.f;
    // A track without a path keeps a null _pathManager and a length of 0.
    if (!pathObject) return;
    _pathManager = pathObject->gameObject().GetComponent<Platform::PathManager>();
    if (!_pathManager) _pathManager = pathObject->gameObject().AddComponent<Platform::PathManager>();
    std::vector<Platform::Transform*> points = _pathManager->GetPathPoints();
    // Adds the straight distances between neighbouring points. Writing k + 1 < size rather than k
    // < size - 1 matters for an empty list, where the unsigned subtraction would wrap round.
    for (size_t k = 0; k + 1 < points.size(); ++k)
        totalDistance += Platform::Math::Distance(points[k]->position(), points[k + 1]->position());
}

// Gathers every missing marker before failing, so one error names them all. A count of 6
// guarantees child indexes 0 to 5.
bool MapLogic::ValidateTemplate(std::string& error) const {
    const Platform::Transform& root = transform();
    std::vector<std::string> missing;
    if (!root.Find("CarOrigin/PlayerCar")) missing.push_back("\"CarOrigin/PlayerCar\"");
    const Platform::Transform* origin = root.Find("CarOrigin");
    if (!origin || origin->childCount() < 6) missing.push_back("\"CarOrigin\" children 1..5");
    const Platform::Transform* destination = root.Find("CarDestination");
    if (!destination || destination->childCount() < 6) missing.push_back("\"CarDestination\" children 0..5");
    if (!root.Find("CameraDestination")) missing.push_back("\"CameraDestination\"");
    const Platform::Transform* path = root.Find("MapPath");
    if (!path || !path->GetChild(0)) missing.push_back("\"MapPath\" child 0");
    if (missing.empty()) return true;
    error = "the track template lacks";
    for (size_t i = 0; i < missing.size(); ++i) error += (i ? ", " : " ") + missing[i];
    return false;
}

void MapLogic::GetMessage() {
    PlayerCarSartPos = MarkerPosition(transform().Find("CarOrigin/PlayerCar"));
    Platform::Transform* origin = transform().Find("CarOrigin");
    AiCarSartPos.assign(5, Platform::Vector3(0.f));
    for (int i = 0; i < 5; ++i) {
        // Child 0 is skipped, so rival slots 0 to 4 read children 1 to 5.
        AiCarSartPos[i] = MarkerPosition(origin ? origin->GetChild(i + 1) : nullptr);
    }
    Platform::Transform* destination = transform().Find("CarDestination");
    CarDest.assign(6, Platform::Vector3(0.f));
    for (int i = 0; i < 6; ++i) {
        CarDest[i] = MarkerPosition(destination ? destination->GetChild(i) : nullptr);
    }
}

// Int_Car is the next free slot. A null car still uses one up, and a car beyond the last slot is
// logged and left out.
void MapLogic::AddCar(MoveManager* moveManager) {
    if (Int_Car >= static_cast<int32_t>(Car_Ranking.size())) {
        Platform::Log::Error("track ranking is full: a seventh car was registered", Platform::LogSource::Game);
        return;
    }
    Car_Ranking[Int_Car] = moveManager ? moveManager->SelfRef<MoveManager>() : Platform::Ref<MoveManager>();
    ++Int_Car;
}

// Works on a local copy of whole-number distances, sorted from farthest to nearest, so the
// registered order is untouched. Empty slots count as 0.
int MapLogic::GetCar_Ranking(const MoveManager* moveManager) const {
    std::array<int32_t, 6> progress{};
    for (size_t i = 0; i < progress.size(); ++i) {
        MoveManager* car = Car_Ranking[i].Get();
        progress[i] = car ? static_cast<int32_t>(std::trunc(car->_CartotalDistance)) : 0;
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5 - i; ++j) {
            if (progress[j] < progress[j + 1]) std::swap(progress[j], progress[j + 1]);
        }
    }
    int32_t own = moveManager ? static_cast<int32_t>(std::trunc(moveManager->_CartotalDistance)) : 0;
    int result = 0;
    for (int i = 0; i < 6; ++i) {
        // The loop runs on after a match, so tied cars share the lowest of their places: with 50,
        // 40, 40, 10, 0, 0 a car at 40.7 is third. A distance that matches no entry gives 0.
        if (progress[i] == own) result = i + 1;
    }
    return result;
}

}  // namespace Zolvex
