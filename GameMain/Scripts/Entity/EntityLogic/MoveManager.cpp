#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"

#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Base/GameData.h"
#include "Platform/AudioClip.h"
#include "Platform/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Log.h"

namespace Zolvex {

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
    if (!Car_Mob) {
        Platform::Log::Error("car '" + EntityAssetName() + "' has no body (root child 0)", Platform::LogSource::Game);
    }
}

void MoveManager::GetMap(MapLogic* _MapLogic, const Platform::Vector3& vector3) {
    m_MapLogic = _MapLogic ? _MapLogic->SelfRef<MapLogic>() : Platform::Ref<MapLogic>();
    transform().SetPosition(vector3);
    Car_pos = Platform::Vector3(0.f);
    if (Car_Mob) {
        Car_Mob->SetLocalPosition(Platform::Vector3(0.f));
        if (_MapLogic) Car_Mob->SetRotation(_MapLogic->transform().rotation());
    }
}

void MoveManager::PlayeSound(const std::shared_ptr<Platform::AudioClip>& clip) {
    if (!GameData::Instance().IsVoice) return;
    Platform::AudioSource* source = CarSource[soundid];
    if (source) {
        source->SetClip(clip);
        source->SetLoop(false);
        source->SetVolume(1.f);
        source->SetSpatialBlend(1.f);
        source->SetMaxDistance(200.f);
        source->Play();
    }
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

}  // namespace Zolvex
