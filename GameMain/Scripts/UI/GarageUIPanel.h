#pragma once
// The garage: the seven cars, ten accessory parts and twelve paints in three lists with owned
// marks and equipped ticks; a showcase copy of the selected car turning on the turntable in the
// equipped accessory and paint, with its stars, stats and name; buying with coins. Selecting an
// owned item equips it at once; an unowned one is previewed and offered on the buy button.
// Closing saves the progress and rebuilds or re-dresses the player car waiting on the track.

#include <memory>
#include <string>
#include <vector>

#include "GameMain/Scripts/UI/UGuiForm.h"
#include "Platform/Framework/DataTable.h"

namespace Platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Platform

namespace Zolvex {

class CarChild;
class DRCarDate;
class ProcedureMenu;

class GarageUIPanel : public UGuiForm {
public:
    /// Price of every accessory part and every paint, in coins.
    static constexpr int kPartPrice = 500;
    /// The full length of the garage's bars, in the car table's units: top speed, acceleration
    /// and nitro top speed. The fastest car of the table fills about nine tenths of each.
    static constexpr float kTopSpeedScale = 600.f;
    static constexpr float kAccelerationScale = 110.f;
    static constexpr float kNitroSpeedScale = 680.f;
    /// Canvas units per world unit of the showcase car (a car of about 4 units fills most of
    /// the turntable's width).
    static constexpr float kShowcaseScale = 80.f;
    /// Degrees the turntable turns each frame.
    static constexpr float kTurnPerFrame = 1.f;

    /// Finds the widgets and binds every list entry, the buy button and close.
    void OnInit(const Platform::UserData& userData) override;
    /// Without the menu procedure as user data shows nothing of its own; otherwise shows the
    /// coins, remembers the equipped car, accessory and paint and selects the equipped car.
    void OnOpen(const Platform::UserData& userData) override;
    /// Turns the turntable.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    /// Saves the progress; with the menu procedure (and not at shutdown), rebuilds the player
    /// car when the equipped car changed and re-dresses it when the accessory or paint changed.
    void OnClose(bool isShutdown, const Platform::UserData& userData) override;

    /// A car entry was tapped: stars, stats and name of car `CarID` (its row position in the
    /// car table), then its showcase copy loads; once in, the equipped paint and accessory go
    /// on it and the buy button follows the car. An index without a car row is logged and ignored.
    void Car_Equip(int CarID);
    /// An accessory entry was tapped: the buy button, then the showcase car shows that part.
    void Car_T_Equip(int Car_T_ID);
    /// A paint entry was tapped: the buy button, then the showcase car body loads that paint.
    void Car_M_Equip(int Car_M_ID);
    /// Owned: hides the buy button, equips item `CarID` of kind `name` ("Car", "Car_T" or
    /// "Car_M"; any other equips nothing) and refreshes that list. Not owned: shows the buy
    /// button priced `ButMoney` with the purchase of that item as its only action.
    void Update_But(int ButMoney, int CarID, bool IsPossess, const std::string& name);
    /// Buys item `CarID` of kind `name` for NowMoney coins: refused with the "qbbz" toast when
    /// the coins do not cover it; otherwise owned, equipped, "gmcg" toast, button hidden.
    void Purchase(const std::string& name, int CarID);
    /// Owned marks and the equipped tick of every entry of that kind's list.
    void Update_Car(const std::string& name);
    /// Hides the buy button.
    void SetBut();

    /// The showcase car (null before its first load).
    Platform::GameObject* ShowcaseCar() const { return UICar.Get(); }
    /// The showcase car's body (null before its first load).
    CarChild* ShowcaseBody() const { return carChild.Get(); }
    /// The buy button (the price text's parent), or null.
    Platform::GameObject* BuyButton() const;

    std::vector<Platform::GameObject*> Car, Car_T, Car_M;
    std::vector<Platform::GameObject*> xinxin;
    Platform::Image* _Control = nullptr;
    Platform::Text* _Control_text = nullptr;
    Platform::Image* Acceleration = nullptr;
    Platform::Text* Acceleration_text = nullptr;
    Platform::Image* MaxSpeed = nullptr;
    Platform::Text* MaxSpeed_text = nullptr;
    Platform::GameObject* Name_ = nullptr;
    Platform::Text* Money = nullptr;
    Platform::Text* BuyMoney = nullptr;
    Platform::Transform* UICarpra = nullptr;
    Platform::Ref<Platform::GameObject> UICar;
    Platform::Ref<CarChild> carChild;

    const Platform::DataTable<DRCarDate>* dtIDataTable = nullptr;
    int UICar_int = 0;
    int UICar_int_T = 0;
    int UICar_int_M = 0;
    int NowMoney = 0;
    std::shared_ptr<ProcedureMenu> m_ProcedureMenu;

private:
    const DRCarDate* CarRow(int CarID) const;
    /// Replaces the showcase car with a copy of the loaded template.
    void PlaceShowcase(const Platform::JsonAsset& asset);
    void ShowMoney();
    Platform::Text* NameText() const;
    Platform::GameObject* LockMark() const;
};

}  // namespace Zolvex
