#pragma once
// The menu procedure: spawns the track, the player car and five rivals, opens the loading
// screen and then the main screen, starts the race on the main screen's tap, and leaves for
// the main procedure once the player's race is over. A track, car, camera rig or screen that
// cannot be shown is a start failure (GameStartFailure).

#include <array>
#include <map>
#include <string>

#include "GameMain/Scripts/Procedure/ProcedureBase.h"
#include "Platform/Core/Object.h"

namespace Platform {
class Object;
class GameEventArgs;
}  // namespace Platform

namespace Zolvex {

class MainUIPanel;
class GameUIPanel;
class MapLogic;
class PlayerCarMove;
class AICarMove;
class CameraLogic;
class MoveManager;
class UGuiForm;

class ProcedureMenu : public ProcedureBase {
public:
    void OnEnter() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(bool isShutdown) override;

    /// Opens the main screen and closes `LoadUI` once every spawned entity is in; else nothing.
    void LoadOver(UGuiForm* LoadUI);
    /// Whether a race can start now: the track, the player car and that car's camera rig are in
    /// (false while a replacement player car from the garage or its rig is still loading).
    bool CanStartGame() const;
    /// Starts the race: ranking registrations, race HUD, race-view camera, engine sounds.
    void StartGame();
    /// Starts the player car's nitro.
    void SpeedUp();
    /// Replaces the player car with car index `Car_int`; the new one is placed at the player
    /// start when it has loaded.
    void OnUpdateCar(int Car_int);
    /// The player car shows accessory `Car_T_int`.
    void OnUpdateCar_T(int Car_T_int);
    /// The player car loads paint `Car_M_int`.
    void OnUpdateCar_M(int Car_M_int);

    Platform::Ref<MainUIPanel> m_MainUIPanel;
    Platform::Ref<GameUIPanel> m_GameUIPanel;
    Platform::Ref<MapLogic> _map;
    Platform::Ref<PlayerCarMove> _playerCarMove;
    std::array<Platform::Ref<AICarMove>, 5> _AICarMoves;
    Platform::Ref<CameraLogic> CameraRoot;
    int32_t indexAI = 0;
    std::map<std::string, bool> m_LoadedFlag;

private:
    void GenerateGame();
    /// Loads a car's engine loop; once it is in (or failed), the car gets it and goes physical.
    void StartEngine(Platform::Ref<MoveManager> car, const char* sound);
    void OnOpenUIFormSuccess(Platform::Object* sender, const Platform::GameEventArgs& e);
    void OnShowEntitySuccess(Platform::Object* sender, const Platform::GameEventArgs& e);
    /// An entity (track, car, camera rig) or a screen that does not load or build: a start failure.
    void OnShowEntityFailure(Platform::Object* sender, const Platform::GameEventArgs& e);
    void OnOpenUIFormFailure(Platform::Object* sender, const Platform::GameEventArgs& e);

    int m_OpenToken = 0;
    int m_ShowToken = 0;
    int m_FailToken = 0;
    int m_OpenFailToken = 0;
};

/// How many tracks the levels cycle through.
inline constexpr int32_t kTrackCount = 30;
/// The track type for a level: levels cycle through the thirty tracks 30001..30030.
int32_t MapTypeForLevel(int32_t level);

}  // namespace Zolvex
