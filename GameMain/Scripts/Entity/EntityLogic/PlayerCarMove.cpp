/*
 * Turns touch input into speed and steering for the player's car and decides when its race is
 * over. A racing update runs in a fixed order: finish test, button and drag, nitro or speed limit,
 * CarMove with the results, then the rank. Speed changes by fixed amounts per update, not per
 * second. IsUpdatePos ties the steering to MoveManager, which sets it to ask for a new drag
 * origin. The camera rig is requested in OnShow and bound later in OnAttached, so the code that
 * uses it allows for none.
 */
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityData/CameraDate.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarMotion.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

void PlayerCarMove::OnShow(const Platform::UserData& userData) {
    MoveManager::OnShow(userData);
    IsSpeedUp = false;
    BoolInfloor = true;
    myCarData = Platform::As<MyCarData>(userData);
    if (!myCarData) return;
    Speed = 0.f;
    IsAI = false;
    // Makes the first press set the drag origin, so a touch anywhere on the screen begins with no
    // steering.
    IsUpdatePos = true;
    auto rig = std::make_shared<CameraDate>(EntityExtension::GenerateSerialId(), kCameraRootTypeId);
    rig->SetName("CameraRoot");
    rig->Set_entityId(myCarData->Id());
    rig->SetFieldofView(90.f);
    if (GameEntry::Entity) EntityExtension::ShowCameraRoot(*GameEntry::Entity, rig);
    if (!carChild && Car_Mob) carChild = Car_Mob->gameObject().GetComponent<CarChild>();
    if (carChild) carChild->_Start();
}

void PlayerCarMove::OnAttached(Platform::EntityLogic* childEntity, Platform::Transform* parentTransform,
                               const Platform::UserData& userData) {
    MoveManager::OnAttached(childEntity, parentTransform, userData);
    if (auto* rig = dynamic_cast<CameraLogic*>(childEntity)) {
        M_CameraLogic = rig->SelfRef<CameraLogic>();
        _Camera = rig->transform().GetChild(0);
    }
}

void PlayerCarMove::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    MoveManager::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GameExtension::IsGame || GameExtension::GameOver || isGameOver || !myCarData) return;
    if (IsDie) Speed = 0.f;
    CameraLogic* rig = M_CameraLogic.Get();
    if (rig && Car_Mob) rig->Follow(Car_Mob->position());
    const Platform::Input& input = GameEntry::Base->Input();
    if (rig && input.GetKeyDown("k")) rig->TestShake();

    // The next index goes one past the end after the last waypoint: 5 for points 0 to 4. Setting
    // isGameOver makes the arrival run once, and Car_Ranking still holds the rank of the previous
    // racing update.
    if (NextWaypoint() > static_cast<int>(pathPoints.size()) - 1) {
        isGameOver = true;
        // A blink that runs at the line ends there: the car flies to the finish visible.
        if (IsBoolPoZhuang && carChild) carChild->EndHudun();
        Atteindrelafin(Car_Ranking);
        arrive();
        return;
    }

    if (input.GetMouseButton(0)) {
        if (IsUpdatePos) {
            IsUpdatePos = false;
            xxxx = input.mousePosition().x;
        }
        // Half a screen width gives 1, which CarMove treats as the full road width; 270 pixels on
        // a 1080-pixel screen give 0.5.
        jlil = (input.mousePosition().x - xxxx) / static_cast<float>(input.ScreenWidth()) * 2.f;
        if (Speed <= myCarData->m_MaxSpeed && BoolInfloor) Speed += myCarData->m_AcceleratedSpeed;
    } else {
        IsUpdatePos = true;
        Speed -= BoolInfloor ? CarMotion::kCoastDeceleration : CarMotion::kAirCoastDeceleration;
        if (Speed < 0.f) Speed = 0.f;
    }

    if (IsSpeedUp) {
        Speed += CarMotion::kNitroBoost;
        if (Speed > myCarData->m_NsitrogenMaxSpeed) Speed = myCarData->m_NsitrogenMaxSpeed;
    } else if (Speed >= myCarData->m_MaxSpeed) {
        // Speed left over from nitro drains step by step instead of dropping at once. This also
        // takes back the one step by which the acceleration above can pass m_MaxSpeed.
        Speed -= CarMotion::kOverSpeedBrake;
    }

    if (rig) rig->SpeedEffects(Speed, myCarData->m_MaxSpeed);
    // Drag is 2.5 at half of m_MaxSpeed, 5 at the full and more under nitro; a zero maximum is
    // kept out of the division.
    if (CarRig && myCarData->m_MaxSpeed != 0.f) CarRig->SetDrag(Speed / myCarData->m_MaxSpeed * 5.f);
    CarMove(jlil, Speed, 0.f);
    if (MapLogic* map = m_MapLogic.Get()) Car_Ranking = map->GetCar_Ranking(this);
    if (IsBoolPoZhuang && carChild) carChild->CarHudun();
}

void PlayerCarMove::arrive() {
    GameExtension::Ranking = Car_Ranking;
    Platform::Trace::Emit("race.finish", {{"rank", Car_Ranking}, {"level", GameData::Instance().Gamepass}});
    // The car's listener goes off before the sound manager's own comes on, so the two do not
    // overlap and the finish sounds reach the latter.
    if (_AudioListener) _AudioListener->SetEnabled(false);
    if (GameEntry::Sound) {
        if (Platform::AudioListener* own = GameEntry::Sound->Listener()) own->SetEnabled(true);
    }
    SoundExtension::PlaySound(10001);
    SoundExtension::PlaySound(10002);
    MapLogic* map = m_MapLogic.Get();
    if (CameraLogic* rig = M_CameraLogic.Get()) {
        rig->FinishMove(map ? map->CameraDestination : nullptr);
    } else {
        GameExtension::GameOver = true;  // no rig to fly: the race still ends
    }
}

Platform::Routine PlayerCarMove::CarSpeedUp() {
    IsSpeedUp = true;
    Platform::GameObject* effect = carChild ? carChild->Car_SpeedUp : nullptr;
    if (effect) effect->SetActive(true);
    co_await Platform::WaitForSeconds(4.f);
    // Read again through carChild, because the pointer taken before the wait is four seconds old.
    if (carChild && carChild->Car_SpeedUp) carChild->Car_SpeedUp->SetActive(false);
    IsSpeedUp = false;
}

void PlayerCarMove::SpeedUp() { StartRoutine(CarSpeedUp()); }

void PlayerCarMove::ShakeCamera() {
    if (CameraLogic* rig = M_CameraLogic.Get()) rig->CollisionShake();
}

void PlayerCarMove::Vibrate(int64_t milliseconds) {
    if (GameData::Instance().IsShake) Vx::VxUtils::Vibrate(milliseconds);
}

}  // namespace Zolvex
