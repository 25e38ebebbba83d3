// The start grid: six cars stand apart before the race and leave the grid without touching.

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Scene/GameObject.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

Platform::Bounds BodyBounds(const MoveManager& car) {
    auto* collider = car.Car_Mob->gameObject().GetComponent<Platform::Collider>();
    return collider ? collider->bounds() : Platform::Bounds{};
}

/// Whether two boxes overlap, each grown by `margin` on every side.
bool Touch(const Platform::Bounds& a, const Platform::Bounds& b, float margin) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(a.center[k] - b.center[k]) > a.extents[k] + b.extents[k] + 2.f * margin) return false;
    }
    return true;
}

}  // namespace

// The widest and longest car of the table stands on every slot of a flat, a hilly and a
// curving track's grid; after the tap the rivals, which pick a place across the road at once,
// must not reach the player before it pulls away, nor each other on the grid.
TEST(StartGrid, NoTwoCarsTouchOnTheGridOrWhenTheyLeaveIt) {
    for (int level : {1, 12, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld world;
        GameData::Instance().Gamepass = level;
        GameData::Instance().PlayerCar[3] = true;
        GameData::Instance().NowCar = 3;  // the longest body
        ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        world.Step(30);  // the cars settle on the grid
        auto* menu = world.Current<ProcedureMenu>();
        ASSERT_NE(menu, nullptr);
        std::vector<MoveManager*> cars{menu->_playerCarMove.Get()};
        for (auto& rival : menu->_AICarMoves) cars.push_back(rival.Get());
        for (MoveManager* car : cars) ASSERT_NE(car, nullptr);

        auto checkApart = [&](const char* when, float margin) {
            for (size_t i = 0; i < cars.size(); ++i) {
                for (size_t j = i + 1; j < cars.size(); ++j) {
                    EXPECT_FALSE(Touch(BodyBounds(*cars[i]), BodyBounds(*cars[j]), margin))
                        << when << ": car " << i << " and car " << j << " touch (0 is the player)";
                }
            }
        };
        checkApart("on the grid", 0.25f);

        world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
            world.engine->Input().PointerDown({270.f, 400.f});
        });
        GameExtension::IsGame = true;
        menu->StartGame();
        for (int frame = 0; frame < 60; ++frame) {
            world.Step();
            for (size_t j = 1; j < cars.size(); ++j) {
                EXPECT_FALSE(Touch(BodyBounds(*cars[0]), BodyBounds(*cars[j]), 0.f))
                    << "frame " << frame << " after the start: rival " << j << " touches the player";
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}
