/*
 * Brings the game up on an engine and takes it down again. Boot binds the managers, registers
 * component types, creates the entity, UI and sound groups, places the scene objects and hands
 * control to the procedures, starting with ProcedureLaunch. Shutdown stops the procedures and
 * unbinds the managers, while ResetStatics clears state that outlives an engine.
 * RegisterComponents needs no engine, so a tool can call it alone before building templates.
 */
#include "GameMain/Scripts/Base/GameLauncher.h"

#include <utility>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/DataTable/DataRowTypes.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/Procedure/ProcedureLaunch.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "GameMain/Scripts/UI/AddGetUIPanel.h"
#include "GameMain/Scripts/UI/GameOverUIPanel.h"
#include "GameMain/Scripts/UI/GameUIPanel.h"
#include "GameMain/Scripts/UI/GarageUIPanel.h"
#include "GameMain/Scripts/UI/LoadingUIPanel.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/SetUIPanel.h"
#include "GameMain/Scripts/UI/SigninUIPanel.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/GameClock.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Scene/Prefab.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Zolvex {

namespace {

// The scene's own objects, authored as templates beside the assets and named as in the scene:
// the services' holder "VxUtilsPar" (its facade child stays inactive until the launch procedure
// brings the services up) and the main canvas "Canvas" the services' ad views hang under. They are part of the application, so
// they are read in any resource mode.
constexpr std::pair<const char*, const char*> kSceneObjects[] = {
    {"Assets/vxAdCompent/VxUtilsPar.prefab", "VxUtilsPar"},
    {"Assets/GameMain/Entities/Canvas.prefab", "Canvas"},
};

// Places each object on its own: a template that fails is logged with its name and reason, and
// neither the next one nor the boot is held up.
void PlaceSceneObjects(Platform::Engine& engine) {
    for (const auto& [assetName, objectName] : kSceneObjects) {
        std::string error;
        std::shared_ptr<Platform::GameObject> object =
            Platform::Prefab::InstantiateApplicationFile(engine.Resource(), assetName, nullptr, error);
        if (!object) {
            Platform::Log::Error(std::string("GameLauncher: scene object '") + objectName + "' not placed: " + error,
                                 Platform::LogSource::Game);
            continue;
        }
        object->SetName(objectName);
    }
}

}  // namespace

// Pairs each component type with the string it is registered under, so that string must stay the
// same as the name the templates use. The entries must be in place before a template with these
// components is instantiated.
void GameLauncher::RegisterComponents() {
    Platform::RegisterBuiltinComponents();
    Vx::VxUtils::RegisterComponents();
    RegisterDataRowTypes();
    Platform::ComponentRegistry::Register<CarChild>("CarChild");
    Platform::ComponentRegistry::Register<EntityOnTrigger>("EntityOnTrigger");
    Platform::ComponentRegistry::Register<LoadingUIPanel>("LoadingUIPanel");
    Platform::ComponentRegistry::Register<MainUIPanel>("MainUIPanel");
    Platform::ComponentRegistry::Register<GameUIPanel>("GameUIPanel");
    Platform::ComponentRegistry::Register<GameOverUIPanel>("GameOverUIPanel");
    Platform::ComponentRegistry::Register<AddGetUIPanel>("AddGetUIPanel");
    Platform::ComponentRegistry::Register<SetUIPanel>("SetUIPanel");
    Platform::ComponentRegistry::Register<SigninUIPanel>("SigninUIPanel");
    Platform::ComponentRegistry::Register<GarageUIPanel>("GarageUIPanel");
}

void GameLauncher::Boot(Platform::Engine& engine) {
    // Comes first, so that code run by the later steps finds its managers through GameEntry.
    GameEntry::Bind(&engine);
    RegisterComponents();
    // Groups are added before any procedure starts, so the first one can already use them.
    for (const char* group : {"Maps", "PlayerCar", "AICars", "CameraRoot"}) engine.Entity().AddEntityGroup(group);
    engine.UI().AddUIGroup("Default", 0);
    engine.Sound().AddSoundGroup("Music", false, false, 1.f, 2);  // two: old music fades out while new fades in
    engine.Sound().AddSoundGroup("UISound", false, false, 1.f, 8);
    PlaceSceneObjects(engine);
    // All six are handed over before the first starts, so each has its successors in place.
    engine.Procedure().Initialize({
        std::make_shared<ProcedureLaunch>(),
        std::make_shared<ProcedureInitResources>(),
        std::make_shared<ProcedurePreload>(),
        std::make_shared<ProcedureChangeScene>(),
        std::make_shared<ProcedureMenu>(),
        std::make_shared<ProcedureMain>(),
    });
    engine.Procedure().StartProcedure<ProcedureLaunch>();
}

void GameLauncher::Shutdown(Platform::Engine& engine) {
    // Runs before the unbinding, so procedures that clean up on the way out still reach the
    // managers through GameEntry.
    engine.Procedure().Shutdown();
    GameEntry::Bind(nullptr);
}

// Shutdown leaves all but the bindings alone, so without this a second run in one process would
// start with the first run's progress and flags.
void GameLauncher::ResetStatics() {
    GameEntry::Bind(nullptr);
    // An Instance() call between this and the next Bind would build progress on defaults, as no
    // store is bound.
    GameData::ResetInstance();
    GameStartFailure::Reset();
    EntityExtension::ResetSerialId();
    SoundExtension::ForgetMusic();
    GameExtension::ResetRaceFlags();
    UGuiForm::ForgetMainFont();
    UIExtension::ForgetPanel();
    GameClock::UseSystemClock();
    Vx::VxUtils::ResetForTests();  // the services the launch procedure brings up, host choice included
}

}  // namespace Zolvex
