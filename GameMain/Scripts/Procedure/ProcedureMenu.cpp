/*
 * Builds one race scene and runs it from loading to the finish. Entering requests only the track;
 * the track's show event requests the cars, and later show events store what arrived, mark its
 * loaded flag and give a car its start position. LoadOver reads those flags to bring up the main
 * screen, after which StartGame registers the cars, opens the race screen and frees the car bodies
 * as their sounds come in. Entities are held as Refs and resolved again before use, since one may
 * be gone by then. The shared GameOver flag ends the stage.
 */
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/Entity/EntityData/CarData.h"
#include "GameMain/Scripts/Entity/EntityData/MapsData.h"
#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/UI/GameUIPanel.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

namespace Zolvex {

// Expects levels counted from 1: level 0 would give 30000, just below the first track. Levels 1 to
// 30 map straight to 30001..30030, and later ones wrap, so 31 gives 30001 and 45 gives 30015.
int32_t MapTypeForLevel(int32_t level) {
    if (level <= kTrackCount) return 30000 + level;
    // Multiples of thirty need their own case: 60 % 30 is 0, which would give 30000 instead of the
    // last track, 30030.
    if (level % kTrackCount == 0) return 30000 + kTrackCount;
    return 30000 + level % kTrackCount;
}

void ProcedureMenu::OnEnter() {
    ProcedureBase::OnEnter();
    // Flags left from an earlier visit are already true and would tell LoadOver that this visit's
    // entities are in.
    m_LoadedFlag.clear();
    auto& events = *GameEntry::Event;
    // All four subscriptions come before GenerateGame and the first screen request, so no result
    // of either can arrive unheard.
    m_OpenToken = events.Subscribe(Platform::OpenUIFormSuccessEventArgs::EventId(),
                                   [this](Platform::Object* s, const Platform::GameEventArgs& e) { OnOpenUIFormSuccess(s, e); });
    m_ShowToken = events.Subscribe(Platform::ShowEntitySuccessEventArgs::EventId(),
                                   [this](Platform::Object* s, const Platform::GameEventArgs& e) { OnShowEntitySuccess(s, e); });
    m_FailToken = events.Subscribe(Platform::ShowEntityFailureEventArgs::EventId(),
                                   [this](Platform::Object* s, const Platform::GameEventArgs& e) { OnShowEntityFailure(s, e); });
    m_OpenFailToken =
        events.Subscribe(Platform::OpenUIFormFailureEventArgs::EventId(),
                         [this](Platform::Object* s, const Platform::GameEventArgs& e) { OnOpenUIFormFailure(s, e); });
    GenerateGame();
    UIExtension::OpenUIForm(UIFormId::LoadingUIPanel, shared_from_this());
    // OnUpdate leaves for the results as soon as this is true, so the value left by the last race
    // has to be cleared before the first update.
    GameExtension::GameOver = false;
}

void ProcedureMenu::GenerateGame() {
    int32_t type = MapTypeForLevel(GameData::Instance().Gamepass);
    // Set to false before the request is made; the other way round, a track shown at once would
    // have its true overwritten and the loading would never end.
    m_LoadedFlag["Map"] = false;
    auto data = std::make_shared<MapsData>(EntityExtension::GenerateSerialId(), type);
    data->SetName("Map");
    EntityExtension::ShowMapEntit(*GameEntry::Entity, data);
}

// One handler for every entity the menu waits for, told apart by logic type. The track has to come
// first because the cars take their start positions from it, so they are requested only from its
// branch.
void ProcedureMenu::OnShowEntitySuccess(Platform::Object*, const Platform::GameEventArgs& e) {
    auto& args = static_cast<const Platform::ShowEntitySuccessEventArgs&>(e);
    Platform::EntityLogic* entity = args.Entity.Get();
    if (!entity) return;  // hidden before the event was delivered
    if (args.EntityLogicType == Platform::LogicTypeOf<MapLogic>()) {
        auto* map = static_cast<MapLogic*>(entity);
        _map = map->SelfRef<MapLogic>();
        // The track's flag turns true in the same call that adds the false flags of the six cars.
        // LoadOver therefore can't run between the two and find a map in which everything is
        // loaded.
        m_LoadedFlag["Map"] = true;
        m_LoadedFlag["PlayerCar"] = false;
        // NowCar is an index from 0 while car types begin at 10001, so index 2 asks for type
        // 10003.
        auto player = std::make_shared<MyCarData>(EntityExtension::GenerateSerialId(), 10001 + GameData::Instance().NowCar);
        player->SetName("PlayerCar");
        EntityExtension::ShowMyCarEntity(*GameEntry::Entity, player);
        for (int i = 0; i < 5; ++i) {
            int r = GameEntry::Base->Random().Range(1, 8);
            // The number in the flag's name counts requests here but arrivals in the rival branch
            // below. With five of each the names match up, yet "AiCar2" turning true means the
            // third rival has arrived, not that the third one requested has.
            m_LoadedFlag["AiCar" + std::to_string(i)] = false;
            auto rival = std::make_shared<AICarData>(EntityExtension::GenerateSerialId(), 10000 + r);
            rival->SetName("AICar");
            EntityExtension::ShowAICarEntity(*GameEntry::Entity, rival);
        }
    }
    // Also runs for a car swapped in through OnUpdateCar, which is how the replacement gets its
    // reference and its start position.
    if (args.EntityLogicType == Platform::LogicTypeOf<PlayerCarMove>()) {
        auto* car = static_cast<PlayerCarMove*>(entity);
        _playerCarMove = car->SelfRef<PlayerCarMove>();
        m_LoadedFlag["PlayerCar"] = true;
        // The player car shows its camera rig: the menu waits for that too.
        if (!CameraRoot.Get()) m_LoadedFlag["CameraRoot"] = false;
        if (MapLogic* map = _map.Get()) {
            car->GetMap(map, map->PlayerCarSartPos);
            const Platform::Vector3& at = map->PlayerCarSartPos;
            Platform::Trace::Emit("car.start",
                                  {{"id", car->Id()}, {"type", car->TraceTypeId()}, {"position", {at.x, at.y, at.z}}});
        }
    }
    if (args.EntityLogicType == Platform::LogicTypeOf<AICarMove>()) {
        auto* car = static_cast<AICarMove*>(entity);
        // indexAI is the next free slot, and it picks the array entry, the flag and the start
        // position together. A rival arriving after the fifth is ignored, which keeps the index
        // inside the array.
        if (indexAI < static_cast<int32_t>(_AICarMoves.size())) {
            _AICarMoves[indexAI] = car->SelfRef<AICarMove>();
            m_LoadedFlag["AiCar" + std::to_string(indexAI)] = true;
            // A rival counts as loaded even when the track is gone or lists no start for its slot;
            // it then gets no GetMap call.
            if (MapLogic* map = _map.Get(); map && indexAI < static_cast<int32_t>(map->AiCarSartPos.size())) {
                car->GetMap(map, map->AiCarSartPos[indexAI]);
            }
            ++indexAI;
        }
    }
    // A replacement car's rig overwrites the earlier one here, and that is what lets CanStartGame
    // turn true again after a swap.
    if (args.EntityLogicType == Platform::LogicTypeOf<CameraLogic>()) {
        CameraRoot = static_cast<CameraLogic*>(entity)->SelfRef<CameraLogic>();
        m_LoadedFlag["CameraRoot"] = true;
    }
}

void ProcedureMenu::OnShowEntityFailure(Platform::Object*, const Platform::GameEventArgs& e) {
    auto& args = static_cast<const Platform::ShowEntityFailureEventArgs&>(e);
    GameStartFailure::Fail("template '" + args.EntityAssetName + "' (" + args.EntityGroupName + "): " + args.ErrorMessage);
}

// Unlike the success handler, this one doesn't look at the user data: any screen that fails to
// open while the menu is active counts as a start failure.
void ProcedureMenu::OnOpenUIFormFailure(Platform::Object*, const Platform::GameEventArgs& e) {
    auto& args = static_cast<const Platform::OpenUIFormFailureEventArgs&>(e);
    GameStartFailure::Fail("screen '" + args.UIFormAssetName + "': " + args.ErrorMessage);
}

void ProcedureMenu::OnOpenUIFormSuccess(Platform::Object*, const Platform::GameEventArgs& e) {
    auto& args = static_cast<const Platform::OpenUIFormSuccessEventArgs&>(e);
    Platform::UIFormLogic* form = args.UIForm.Get();
    if (args.UserData.get() != this || !form) return;  // another's screen, or destroyed before the event was delivered
    const std::string& name = form->gameObject().name();
    // Screens are recognised by the name of their instantiated object, so renaming a prefab breaks
    // the match. The loading screen matches neither name and isn't kept; LoadOver gets it as an
    // argument instead.
    if (name == "MainUIPanel_EN(Clone)") {
        if (auto* panel = dynamic_cast<MainUIPanel*>(form)) m_MainUIPanel = panel->SelfRef<MainUIPanel>();
    } else if (name == "GameUIPanel_EN(Clone)") {
        if (auto* panel = dynamic_cast<GameUIPanel*>(form)) m_GameUIPanel = panel->SelfRef<GameUIPanel>();
    }
}

void ProcedureMenu::LoadOver(UGuiForm* LoadUI) {
    if (GameStartFailure::Failed()) return;  // the loading screen stays under the failure's message
    // The set of flags grows while loading: one for the track at first, seven once the track is
    // in, and one more for the camera rig if it isn't there when the player car arrives.
    for (auto& [name, loaded] : m_LoadedFlag) {
        if (!loaded) return;
    }
    // The main screen is requested before the loading screen is closed.
    UIExtension::OpenUIForm(UIFormId::MainUIPanel, shared_from_this());
    UIExtension::CloseUIForm(LoadUI);
}

bool ProcedureMenu::CanStartGame() const {
    PlayerCarMove* player = _playerCarMove.Get();
    // After a car swap CameraRoot can still hold the old car's rig, so its mere presence isn't
    // enough; it must be the very rig the current car refers to. The null test before the
    // comparison matters, as two missing rigs would compare equal.
    return _map.Get() && player && CameraRoot.Get() && CameraRoot.Get() == player->M_CameraLogic.Get();
}

void ProcedureMenu::StartGame() {
    MapLogic* map = _map.Get();
    PlayerCarMove* player = _playerCarMove.Get();
    if (!map || !player) return;  // the main screen only exists once both are in
    map->AddCar(player);
    Platform::Trace::Emit("race.start", {{"level", GameData::Instance().Gamepass}, {"track", map->TraceTypeId()}});
    UIExtension::OpenUIForm(UIFormId::GameUIPanel, shared_from_this());
    if (CameraLogic* rig = CameraRoot.Get()) rig->RaceView();

    // Car bodies stay kinematic until StartEngine's callback runs, so the cars may be freed on
    // different frames, as their sound loads finish.
    StartEngine(_playerCarMove, "Car_idle_d");
    for (int i = 0; i < 5; ++i) {
        map->AddCar(_AICarMoves[i].Get());
        StartEngine(_AICarMoves[i], "Car_idle_c");
    }

    // The manager's listener goes off first so two listeners are never on at once.
    if (Platform::AudioListener* own = GameEntry::Sound->Listener()) own->SetEnabled(false);
    // A listener already on the car is reused, so the car doesn't end up with two.
    auto* listener = player->gameObject().GetComponent<Platform::AudioListener>();
    if (!listener) listener = player->gameObject().AddComponent<Platform::AudioListener>();
    listener->SetEnabled(true);
    player->_AudioListener = listener;
}

// The callbacks capture the Ref by value instead of a raw pointer: the car may be hidden while its
// sound loads, and the lookup then gives null and the callback does nothing.
void ProcedureMenu::StartEngine(Platform::Ref<MoveManager> car, const char* sound) {
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [car](const std::string&, const std::shared_ptr<Platform::Asset>& asset, float,
                              const Platform::UserData&) {
        if (MoveManager* c = car.Get()) {
            c->AddPlayeCarSound(std::dynamic_pointer_cast<Platform::AudioClip>(asset));
            c->SetBodyKinematic(false);
        }
    };
    // Without its engine sound the car still races: the body goes physical all the same.
    callbacks.failure = [car](const std::string&, const std::string&, const Platform::UserData&) {
        if (MoveManager* c = car.Get()) c->SetBodyKinematic(false);
    };
    GameEntry::Resource->LoadAsset(AssetUtility::GetSoundAsset(sound), 0, std::move(callbacks));
}

void ProcedureMenu::SpeedUp() {
    if (PlayerCarMove* player = _playerCarMove.Get()) player->SpeedUp();
}

// The old car is hidden and its reference dropped at once, so CanStartGame is false until
// OnShowEntitySuccess has stored the new car. Choices of accessory or paint made in between find
// no car and are ignored. Car_int counts from 0, so 0 asks for type 10001.
void ProcedureMenu::OnUpdateCar(int Car_int) {
    if (PlayerCarMove* player = _playerCarMove.Get()) {
        EntityExtension::HideEntity(*GameEntry::Entity, player);
        _playerCarMove.Reset();
    }
    auto data = std::make_shared<MyCarData>(EntityExtension::GenerateSerialId(), 10001 + Car_int);
    data->SetName("PlayerCar");
    EntityExtension::ShowMyCarEntity(*GameEntry::Entity, data);
}

void ProcedureMenu::OnUpdateCar_T(int Car_T_int) {
    if (PlayerCarMove* player = _playerCarMove.Get(); player && player->carChild) player->carChild->Car_TStart(Car_T_int);
}

void ProcedureMenu::OnUpdateCar_M(int Car_M_int) {
    if (PlayerCarMove* player = _playerCarMove.Get(); player && player->carChild) player->carChild->Car_M_start(Car_M_int);
}

void ProcedureMenu::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // The finish is polled here, so whoever sets GameOver needn't know this procedure.
    if (!GameExtension::GameOver) return;
    Vx::VxGameAnalytics::GameStart(GameData::Instance().Gamepass, "");
    ChangeProcedure<ProcedureMain>();
}

void ProcedureMenu::OnLeave(bool isShutdown) {
    ProcedureBase::OnLeave(isShutdown);
    // Without this, the next visit would begin with the index at 5 and the bounds test would turn
    // away all its rivals.
    indexAI = 0;
    // The handlers capture this procedure and would go on reacting to entities and screens shown
    // in later stages if they stayed subscribed.
    if (GameEntry::Event) {
        GameEntry::Event->Unsubscribe(Platform::OpenUIFormSuccessEventArgs::EventId(), m_OpenToken);
        GameEntry::Event->Unsubscribe(Platform::ShowEntitySuccessEventArgs::EventId(), m_ShowToken);
        GameEntry::Event->Unsubscribe(Platform::ShowEntityFailureEventArgs::EventId(), m_FailToken);
        GameEntry::Event->Unsubscribe(Platform::OpenUIFormFailureEventArgs::EventId(), m_OpenFailToken);
    }
    // Only screens whose open event was recorded are closed here, and a reference whose screen is
    // already gone is passed over.
    if (MainUIPanel* panel = m_MainUIPanel.Get()) {
        UIExtension::CloseUIForm(panel);
        m_MainUIPanel.Reset();
    }
    if (GameUIPanel* panel = m_GameUIPanel.Get()) {
        UIExtension::CloseUIForm(panel);
        m_GameUIPanel.Reset();
    }
}

}  // namespace Zolvex
