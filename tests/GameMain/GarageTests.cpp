// The garage driven through its widgets: the lists, the showcase car, purchases and their
// toasts, and what closing does to the saved progress and to the player car on the track.

#include <functional>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityData/MyCarData.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/GarageUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

/// A fresh game at its main menu with `coins`, the garage opened from the menu's button.
struct GarageWorld {
    explicit GarageWorld(int coins) {
        GameData::Instance().Money = coins;
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        world.Step();
        menu = world.Current<ProcedureMenu>();
        Click(UIExtension::GetUIForm(UIFormId::MainUIPanel)->transform(), "GarageButton");
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GarageUIPanel); }, 5));
        garage = dynamic_cast<GarageUIPanel*>(UIExtension::GetUIForm(UIFormId::GarageUIPanel));
        world.Step(3);  // the showcase car loads
    }

    void Click(Platform::Transform& screen, const std::string& path) {
        Platform::Transform* target = screen.Find(path);
        ASSERT_NE(target, nullptr) << path;
        world.engine->Events().Click(target->gameObject());
        world.Step(3);
    }
    /// Taps list entry `index` of `list` ("Car", "Car_T" or "Car_M").
    void Tap(const std::string& list, int index) {
        Click(garage->transform(), list + "/Viewport/Content/" + list + std::to_string(index));
    }
    void Buy() { Click(garage->transform(), "BuyButton"); }
    void Close() { Click(garage->transform(), "CloseButton"); }

    bool BuyShown() const { return garage->BuyButton()->activeSelf(); }
    std::string Price() const { return garage->BuyMoney->text(); }
    bool LockShown() const { return garage->Name_->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf(); }
    /// Entry `i` of a list: whether its owned mark and its equipped tick show.
    std::pair<bool, bool> Marks(const std::vector<Platform::GameObject*>& list, int i) const {
        Platform::Transform* mark = list[i]->transform().GetChild(1);
        return {mark->gameObject().activeSelf(), mark->GetChild(0)->gameObject().activeSelf()};
    }
    /// The picture the toast shows now, or "" when it is hidden.
    std::string Toast() const {
        Platform::GameObject* toast = UIExtension::PanelObj();
        if (!toast || !toast->activeInHierarchy()) return "";
        return toast->GetComponent<Platform::Image>()->sprite();
    }

    GameWorld world;
    ProcedureMenu* menu = nullptr;
    GarageUIPanel* garage = nullptr;
};

}  // namespace

TEST(Garage, BuyingAndEquippingReachesTheStoreTheTrackAndTheNextRace) {
    GarageWorld g(3500);
    ASSERT_NE(g.garage, nullptr);
    GameData& data = GameData::Instance();
    PlayerCarMove* oldCar = g.menu->_playerCarMove.Get();
    ASSERT_NE(oldCar, nullptr);
    int oldCarId = oldCar->Id();

    // First visit: car 0, accessory 0 and paint 0 owned and ticked, nothing else; no buy button.
    for (auto* list : {&g.garage->Car, &g.garage->Car_T, &g.garage->Car_M}) {
        EXPECT_EQ(g.Marks(*list, 0), std::make_pair(true, true));
        for (int i = 1; i < static_cast<int>(list->size()); ++i) EXPECT_EQ(g.Marks(*list, i), std::make_pair(false, false));
    }
    EXPECT_FALSE(g.BuyShown());
    EXPECT_EQ(g.garage->Money->text(), "3500");

    // An unowned car: its name with the lock, its price on the buy button, previewed only.
    g.Tap("Car", 2);
    EXPECT_EQ(g.garage->Name_->transform().GetChild(0)->gameObject().GetComponent<Platform::Text>()->text(), "雷霆鸭");
    EXPECT_TRUE(g.LockShown());
    EXPECT_TRUE(g.BuyShown());
    EXPECT_EQ(g.Price(), "1100");
    EXPECT_EQ(data.NowCar, 0);
    g.Buy();
    EXPECT_EQ(data.Money, 2400);
    EXPECT_EQ(g.garage->Money->text(), "2400");
    EXPECT_NE(g.Toast().find("gmcg"), std::string::npos);
    EXPECT_TRUE(data.PlayerCar[2]);
    EXPECT_EQ(data.NowCar, 2);
    EXPECT_FALSE(g.LockShown());
    EXPECT_FALSE(g.BuyShown());
    EXPECT_EQ(g.Marks(g.garage->Car, 2), std::make_pair(true, true));
    EXPECT_EQ(g.Marks(g.garage->Car, 0), std::make_pair(true, false));

    // An accessory is previewed on the showcase car and offered; then a paint, which is bought.
    g.Tap("Car_T", 3);
    EXPECT_TRUE(g.BuyShown());
    EXPECT_EQ(g.Price(), "500");
    CarChild* body = g.garage->ShowcaseBody();
    ASSERT_NE(body, nullptr);
    for (Platform::GameObject* group : body->Cat_T) {
        for (int v = 0; v < 10; ++v) EXPECT_EQ(group->transform().GetChild(v)->gameObject().activeSelf(), v == 3);
    }
    g.Tap("Car_M", 4);
    g.Buy();
    EXPECT_EQ(data.Money, 1900);
    EXPECT_TRUE(data.PlayerCar_M[4]);
    EXPECT_FALSE(data.PlayerCar_T[3]);
    EXPECT_EQ(data.NowCar_M, 4);
    EXPECT_EQ(data.NowCar_T, 0);
    for (Platform::MeshRenderer* renderer : body->Carrenderers)
        EXPECT_EQ(renderer->material(), "Assets/GameMain/Material/100005.mat");

    g.Close();
    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(g.world.DbPath()));
    EXPECT_EQ(saved.GetInt("Money", -1), 1900);
    EXPECT_TRUE(saved.GetBool("PlayerCar2", false));
    EXPECT_TRUE(saved.GetBool("PlayerCar_M4", false));
    EXPECT_FALSE(saved.GetBool("PlayerCar_T3", true));
    EXPECT_EQ(saved.GetInt("NowCar", -1), 2);
    EXPECT_EQ(saved.GetInt("NowCar_T", -1), 0);
    EXPECT_EQ(saved.GetInt("NowCar_M", -1), 4);

    // The old player car is hidden and car 2 (type 10003) is placed where the old one started.
    ASSERT_TRUE(g.world.RunUntil([&] { return g.menu->_playerCarMove.Get() != nullptr; }, 10));
    bool oldHidden = false;
    for (auto& e : g.world.trace.Named("entity.hide")) oldHidden |= e["id"] == oldCarId;
    EXPECT_TRUE(oldHidden);
    auto starts = g.world.trace.Named("car.start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["id"], oldCarId);
    EXPECT_EQ(starts[1]["type"], 10003);
    EXPECT_EQ(starts[1]["position"], starts[0]["position"]);
    PlayerCarMove* newCar = g.menu->_playerCarMove.Get();
    EXPECT_EQ(newCar->Id(), starts[1]["id"]);
    EXPECT_EQ(newCar->transform().position(), g.menu->_map->PlayerCarSartPos);

    // The race that follows is driven with car 2's limits, in the bought paint.
    g.menu->StartGame();
    ASSERT_NE(newCar->myCarData, nullptr);
    EXPECT_FLOAT_EQ(newCar->myCarData->MaxSpeed(), 416.f * 0.25f);
    EXPECT_FLOAT_EQ(newCar->myCarData->AcceleratedSpeed(), 76.f / 80.f);
    EXPECT_FLOAT_EQ(newCar->myCarData->NsitrogenMaxSpeed(), 484.f * 0.25f);
    for (Platform::MeshRenderer* renderer : newCar->carChild->Carrenderers)
        EXPECT_EQ(renderer->material(), "Assets/GameMain/Material/100005.mat");
}

TEST(Garage, RefusedPurchasesAndPreviewsChangeNothing) {
    GarageWorld g(2199);
    GameData& data = GameData::Instance();
    int oldCarId = g.menu->_playerCarMove.Get()->Id();

    g.Tap("Car", 3);  // 2200 coins
    EXPECT_EQ(g.Price(), "2200");
    g.Buy();
    EXPECT_NE(g.Toast().find("qbbz"), std::string::npos);
    EXPECT_EQ(data.Money, 2199);
    EXPECT_FALSE(data.PlayerCar[3]);
    EXPECT_TRUE(g.LockShown());
    EXPECT_TRUE(g.BuyShown());
    // An unowned accessory and paint previewed, then the close: only car 0 stays equipped.
    g.Tap("Car_T", 5);
    g.Tap("Car_M", 6);
    g.world.Step(61);
    EXPECT_EQ(g.Toast(), "");
    g.Close();
    EXPECT_EQ(data.NowCar, 0);
    EXPECT_EQ(data.NowCar_T, 0);
    EXPECT_EQ(data.NowCar_M, 0);
    g.world.Step(5);
    EXPECT_TRUE(g.world.trace.Named("entity.hide").empty());
    EXPECT_EQ(g.world.trace.Named("car.start").size(), 1u);
    EXPECT_EQ(g.menu->_playerCarMove.Get()->Id(), oldCarId);
    Platform::SettingStore saved;
    ASSERT_TRUE(saved.Load(g.world.DbPath()));
    EXPECT_EQ(saved.GetInt("Money", -1), 2199);
    EXPECT_FALSE(saved.GetBool("PlayerCar3", true));
}

TEST(Garage, PricesAreMetExactlyOrRefused) {
    struct Case {
        const char* list;
        int index;
        int coins;
        bool bought;
    };
    const Case cases[] = {
        {"Car", 3, 2200, true},   {"Car", 4, 3799, false},  {"Car_T", 4, 500, true},
        {"Car_T", 9, 499, false}, {"Car_M", 11, 500, true}, {"Car_M", 7, 0, false},
    };
    GarageWorld g(0);
    GameData& data = GameData::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + std::to_string(c.index));
        data.Money = c.coins;
        g.Tap(c.list, c.index);
        g.Buy();
        std::string name = c.list;
        const auto& owned = name == "Car"     ? std::vector<bool>(data.PlayerCar.begin(), data.PlayerCar.end())
                            : name == "Car_T" ? std::vector<bool>(data.PlayerCar_T.begin(), data.PlayerCar_T.end())
                                              : std::vector<bool>(data.PlayerCar_M.begin(), data.PlayerCar_M.end());
        int equipped = name == "Car" ? data.NowCar : name == "Car_T" ? data.NowCar_T : data.NowCar_M;
        EXPECT_EQ(owned[c.index], c.bought);
        EXPECT_EQ(equipped == c.index, c.bought);
        EXPECT_EQ(data.Money, c.bought ? 0 : c.coins);
        EXPECT_NE(g.Toast().find(c.bought ? "gmcg" : "qbbz"), std::string::npos);
        g.world.Step(61);  // the toast ends before the next case
        const auto& entries = name == "Car" ? g.garage->Car : name == "Car_T" ? g.garage->Car_T : g.garage->Car_M;
        EXPECT_EQ(g.Marks(entries, c.index), std::make_pair(c.bought, c.bought));
        EXPECT_EQ(g.BuyShown(), !c.bought);
        // Selecting an owned item equips it without the buy button.
        g.Tap(c.list, 0);
        EXPECT_FALSE(g.BuyShown());
    }
}

TEST(Garage, ShowsEachCarsStarsStatsAndShowcase) {
    struct Row {
        const char* name;
        int stars;
        float speed, acceleration, nitro;
        const char* speedText;
    };
    const Row rows[] = {{"小石子", 1, 360, 64, 420, "360"},       {"蒲公英", 1, 388, 70, 452, "388"},
                        {"雷霆鸭", 2, 416, 76, 484, "416"}, {"芒果火箭", 3, 444, 82, 516, "444"},
                        {"暗夜水獭", 3, 472, 88, 548, "472"},  {"烈焰猎鹰", 4, 500, 94, 580, "500"},
                        {"星空巨鲸", 5, 536, 100, 612, "536"}};
    GarageWorld g(0);
    Platform::Transform* turntable = g.garage->UICarpra;
    for (int car = 0; car < 7; ++car) {
        SCOPED_TRACE(rows[car].name);
        g.Tap("Car", car);
        int stars = 0;
        for (Platform::GameObject* star : g.garage->xinxin) stars += star->activeSelf();
        EXPECT_EQ(stars, rows[car].stars);
        EXPECT_FLOAT_EQ(g.garage->_Control->fillAmount(), rows[car].speed / GarageUIPanel::kTopSpeedScale);
        EXPECT_FLOAT_EQ(g.garage->Acceleration->fillAmount(), rows[car].acceleration / GarageUIPanel::kAccelerationScale);
        EXPECT_FLOAT_EQ(g.garage->MaxSpeed->fillAmount(), rows[car].nitro / GarageUIPanel::kNitroSpeedScale);
        EXPECT_EQ(g.garage->_Control_text->text(), rows[car].speedText);
        EXPECT_EQ(g.LockShown(), car != 0);

        // One showcase car, drawn by the screens (layer 5), in the equipped dress, out of the physics.
        ASSERT_EQ(turntable->childCount(), 1);
        Platform::GameObject* showcase = g.garage->ShowcaseCar();
        ASSERT_NE(showcase, nullptr);
        EXPECT_EQ(&showcase->transform(), turntable->GetChild(0));
        EXPECT_EQ(showcase->name(), "Car0" + std::to_string(car + 1) + "(Clone)");
        std::function<void(Platform::GameObject&)> onScreenLayer = [&](Platform::GameObject& object) {
            EXPECT_EQ(object.layer(), 5) << object.name();
            for (const auto& child : object.transform().Children()) onScreenLayer(*child);
        };
        onScreenLayer(*showcase);
        for (auto* rig : showcase->GetComponentsInChildren<Platform::Rigidbody>(true)) EXPECT_FALSE(rig->enabled());
        for (auto* collider : showcase->GetComponentsInChildren<Platform::Collider>(true)) EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(g.garage->ShowcaseBody()->Cat_T[0]->transform().GetChild(0)->gameObject().activeSelf(), true);
    }
    // The turntable turns one degree a frame about its own vertical axis.
    Platform::Quaternion before = turntable->localRotation();
    g.world.Step(90);
    EXPECT_NEAR(Platform::Math::Angle(before, turntable->localRotation()), 90.f, 0.5f);
    EXPECT_NEAR(glm::dot(before * Platform::Math::kUp, turntable->localRotation() * Platform::Math::kUp), 1.f, 1e-4f);
}

TEST(Garage, NoRaceStartsWhileTheReplacementCarLoads) {
    GarageWorld g(10000);
    g.Tap("Car", 1);
    g.Buy();
    // The first tap after the garage has gone comes before the new car has arrived.
    bool tap = false, carMissingAtTap = false;
    g.world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        if (tap) {
            g.world.engine->Input().PointerDown({270.f, 400.f});
            carMissingAtTap = g.menu->_playerCarMove.Get() == nullptr;
        } else {
            g.world.engine->Input().PointerUp();
        }
    });
    g.garage->Close();
    g.world.Step();
    ASSERT_FALSE(UIExtension::HasUIForm(UIFormId::GarageUIPanel));
    tap = true;
    g.world.Step();
    tap = false;
    ASSERT_TRUE(carMissingAtTap);
    EXPECT_FALSE(GameExtension::IsGame);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GameUIPanel));
    g.world.Step();
    tap = true;
    // Once it is in, the next tap starts the race with it.
    ASSERT_TRUE(g.world.RunUntil([] { return GameExtension::IsGame; }, 20));
    EXPECT_EQ(g.menu->_playerCarMove.Get()->TraceTypeId(), 10002);
    EXPECT_EQ(g.world.trace.Named("race.start").size(), 1u);
}

// The new car comes in a frame before the menu holds its camera rig: a tap in between must wait
// for the rig, or the whole race would be seen from the menu view.
TEST(Garage, NoRaceStartsBeforeTheNewCarsCameraRigIsIn) {
    GarageWorld g(10000);
    g.Tap("Car", 1);
    g.Buy();
    bool rigMissingAtSomeTap = false;
    g.world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        PlayerCarMove* car = g.menu->_playerCarMove.Get();
        bool carWithoutRig = car && (!g.menu->CameraRoot.Get() || g.menu->CameraRoot.Get() != car->M_CameraLogic.Get());
        if (carWithoutRig) rigMissingAtSomeTap = true;
        // Lift and press again every frame the car is in, so each such frame holds a new press.
        g.world.engine->Input().PointerUp();
        if (car) g.world.engine->Input().PointerDown({270.f, 400.f});
    });
    g.garage->Close();
    ASSERT_TRUE(g.world.RunUntil([] { return GameExtension::IsGame; }, 30));
    ASSERT_TRUE(rigMissingAtSomeTap);  // the test did tap while the rig was missing
    PlayerCarMove* car = g.menu->_playerCarMove.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->M_CameraLogic.Get(), nullptr);
    EXPECT_EQ(g.menu->CameraRoot.Get(), car->M_CameraLogic.Get());
    EXPECT_EQ(g.world.trace.Named("race.start").size(), 1u);
    g.world.Step(100);  // the race view glides in over 1.5 s
    Platform::Transform* camera = car->M_CameraLogic->transform().GetChild(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->localPosition().y, 3.5f, 1e-3f);
    EXPECT_NEAR(camera->localPosition().z, -6.5f, 1e-3f);
}

TEST(Garage, WithoutTheMenuProcedureShowsNothingAndLeavesTheTrack) {
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    UIExtension::OpenUIForm(UIFormId::GarageUIPanel);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GarageUIPanel); }, 5));
    auto* garage = dynamic_cast<GarageUIPanel*>(UIExtension::GetUIForm(UIFormId::GarageUIPanel));
    world.Step(5);
    EXPECT_EQ(garage->ShowcaseCar(), nullptr);
    GameData::Instance().NowCar = 3;  // changed by anyone: the garage did not open for the race
    garage->Close();
    world.Step(5);
    EXPECT_TRUE(world.trace.Named("entity.hide").empty());
}
