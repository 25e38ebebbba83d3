#pragma once
// A race on level 1 in a headless game world, with the pointer and the keys under the test's
// control, and small helpers the car tests share.

#include <memory>
#include <string>
#include <vector>

#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Scene/GameObject.h"

#include "GameWorld.h"

/// The race started on level 1 (or only the menu, with `start` false), in a world made by `def`.
struct RaceWorld {
    explicit RaceWorld(bool start = true, GameWorldDef def = {}) : world(def) {
        EXPECT_TRUE(world.RunUntil([] { return Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel); }, 300));
        world.Step();
        menu = world.Current<Zolvex::ProcedureMenu>();
        player = menu->_playerCarMove.Get();
        world.engine->AddFrameHook(Platform::FramePhase::Input, [this](float) {
            Platform::Input& input = world.engine->Input();
            if (hold)
                input.PointerDown({pointerX, 400.f});
            else
                input.PointerUp();
            if (!key.empty()) input.KeyDown(key);
            key.clear();
        });
        if (start) {
            Zolvex::GameExtension::IsGame = true;
            menu->StartGame();
            world.Step(2);  // engine sounds in: the bodies go physical
        }
    }
    /// A collider of its own with a tag, away from the track.
    Platform::Collider* Thing(const std::string& tag, bool trigger) {
        auto object = Platform::GameObject::Create(tag);
        object->SetTag(tag);
        object->transform().SetPosition({500.f, 500.f, 500.f});
        auto* box = object->AddComponent<Platform::BoxCollider>();
        box->SetIsTrigger(trigger);
        things.push_back(object);
        return box;
    }
    Platform::Collider* BodyCollider(Zolvex::MoveManager& car) {
        return car.Car_Mob->gameObject().GetComponent<Platform::Collider>();
    }
    Zolvex::AICarMove& Rival(int i) { return *menu->_AICarMoves[i]; }
    /// Gives the road at the car's next waypoint the half-width `a`.
    static void SetHalfWidth(Zolvex::MoveManager& car, float a) {
        car.pathPoints[car.NextWaypoint()]->SetLocalScale({2.f * a, 1.f, 1.f});
    }
    /// Carries the car past the last waypoint, as the path mover does at the end of the path.
    static void PassTheEnd(Zolvex::MoveManager& car) {
        car.splineMove_->Stop();
        car.splineMove_->currentPoint = static_cast<int>(car.pathPoints.size());
    }

    GameWorld world;
    Zolvex::ProcedureMenu* menu = nullptr;
    Zolvex::PlayerCarMove* player = nullptr;
    bool hold = false;
    float pointerX = 270.f;
    std::string key;  // pressed in the next frame
    std::vector<std::shared_ptr<Platform::GameObject>> things;
};

/// The yaw of a rotation in degrees, in -180..180.
inline float Yaw(const Platform::Quaternion& rotation) {
    float y = Platform::Math::EulerAngles(rotation).y;
    return y > 180.f ? y - 360.f : y;
}
