/*
 * Runs the garage, where tapping a list entry equips an owned item or previews an unowned one and
 * offers it for sale. All three kinds of item go through Update_But and Purchase, told apart by
 * the names "Car", "Car_T" and "Car_M", which KindOf maps to the owned flags and equipped index in
 * GameData. Choosing a car shows its figures at once and loads its model afterwards; the load
 * callback then dresses the model and sets the buy button. Equipping writes to GameData
 * immediately, while the player car is only updated in OnClose, by comparing with the indices
 * remembered in OnOpen.
 */
#include "GameMain/Scripts/UI/GarageUIPanel.h"

#include <charconv>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "GameMain/Scripts/Utility/LookOnlyCopy.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace Zolvex {

namespace {
/// The shortest decimal text that reads back as `value` ("180", "25.5").
std::string ShortestDecimal(float value) {
    // A float's shortest form fits easily in 32 characters. to_chars writes no terminating zero,
    // so the string is built from the start and end pointers.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

/// The owned flags and the equipped index of one kind of item ("Car", "Car_T" or "Car_M").
struct Kind {
    // These point into GameData itself, so writing through them changes the player's progress.
    // They are null for an unknown kind.
    bool* owned = nullptr;
    int count = 0;
    int32_t* equipped = nullptr;

    // Covers both the null kind and the index range. Code that indexes `owned` or writes through
    // `equipped` relies on this check first.
    bool Valid(int index) const { return owned && index >= 0 && index < count; }
    bool Owns(int index) const { return Valid(index) && owned[index]; }
};

Kind KindOf(const std::string& name) {
    GameData& data = GameData::Instance();
    if (name == "Car") return {data.PlayerCar.data(), static_cast<int>(data.PlayerCar.size()), &data.NowCar};
    if (name == "Car_T") return {data.PlayerCar_T.data(), static_cast<int>(data.PlayerCar_T.size()), &data.NowCar_T};
    if (name == "Car_M") return {data.PlayerCar_M.data(), static_cast<int>(data.PlayerCar_M.size()), &data.NowCar_M};
    // An unknown name gives an empty kind, for which Valid refuses every index.
    return {};
}
}  // namespace

void GarageUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    // Collects the children of one list and ties each button to its position, which serves as the
    // item's index in GameData. The order of the entries in the layout must therefore match the
    // order of the owned flags.
    auto entries = [this](const std::string& list, std::vector<Platform::GameObject*>& out, void (GarageUIPanel::*tap)(int)) {
        Platform::GameObject* content = FindWidgetObject(*this, list + "/Viewport/Content");
        if (!content) return;
        for (const auto& child : content->transform().Children()) {
            int index = static_cast<int>(out.size());
            // Stored before the button check, so an entry without a button still takes up an index
            // and the later ones do not shift.
            out.push_back(child.get());
            auto* button = child->GetComponent<Platform::Button>();
            if (!button) continue;
            button->onClick().AddListener([self = SelfRef<GarageUIPanel>(), tap, index] {
                if (GarageUIPanel* garage = self.Get()) (garage->*tap)(index);
            });
        }
    };
    entries("Car", Car, &GarageUIPanel::Car_Equip);
    entries("Car_T", Car_T, &GarageUIPanel::Car_T_Equip);
    entries("Car_M", Car_M, &GarageUIPanel::Car_M_Equip);
    if (Platform::GameObject* stars = FindWidgetObject(*this, "xinxin")) {
        for (const auto& child : stars->transform().Children()) xinxin.push_back(child.get());
    }
    _Control = FindWidget<Platform::Image>(*this, "_ControlBack/_Control");
    _Control_text = FindWidget<Platform::Text>(*this, "_Control_text");
    Acceleration = FindWidget<Platform::Image>(*this, "AccelerationBack/Acceleration");
    Acceleration_text = FindWidget<Platform::Text>(*this, "Acceleration_text");
    MaxSpeed = FindWidget<Platform::Image>(*this, "MaxSpeedBack/MaxSpeed");
    MaxSpeed_text = FindWidget<Platform::Text>(*this, "MaxSpeed_text");
    Name_ = FindWidgetObject(*this, "Name_");
    Money = FindWidget<Platform::Text>(*this, "MoneyBox/Money");
    BuyMoney = FindWidget<Platform::Text>(*this, "BuyButton/BuyMoney");
    if (Platform::GameObject* turntable = FindWidgetObject(*this, "UICarpra")) UICarpra = &turntable->transform();
    BindClick<GarageUIPanel>(*this, "CloseButton", [](GarageUIPanel& screen) { screen.Close(); });
}

Platform::GameObject* GarageUIPanel::BuyButton() const {
    // The button is reached through its price text, so without that text there is no button
    // either.
    Platform::Transform* parent = BuyMoney ? BuyMoney->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

Platform::Text* GarageUIPanel::NameText() const {
    Platform::Transform* text = Name_ ? Name_->transform().GetChild(0) : nullptr;
    return text ? text->gameObject().GetComponent<Platform::Text>() : nullptr;
}

Platform::GameObject* GarageUIPanel::LockMark() const {
    Platform::Transform* text = Name_ ? Name_->transform().GetChild(0) : nullptr;
    // The lock sits one level below the name: it is the first child of the name text, which is
    // itself the first child of Name_.
    Platform::Transform* lock = text ? text->GetChild(0) : nullptr;
    return lock ? &lock->gameObject() : nullptr;
}

void GarageUIPanel::ShowMoney() {
    if (Money) Money->SetText(std::to_string(GameData::Instance().Money));
}

void GarageUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    m_ProcedureMenu = Platform::As<ProcedureMenu>(userData);
    if (!m_ProcedureMenu) return;
    ScreenAds::ShowCustomAds({7, 8, 9});
    ScreenAds::ShowBanner();
    ScreenAds::ShowInterstitialWhenOn("GarageUIPanel");
    dtIDataTable = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRCarDate>() : nullptr;
    ShowMoney();
    GameData& data = GameData::Instance();
    // Remembered before anything is selected, so that OnClose can tell which of the three kinds
    // really changed.
    UICar_int = data.NowCar;
    UICar_int_T = data.NowCar_T;
    UICar_int_M = data.NowCar_M;
    // Fills the screen through the same path as a tap on the equipped car.
    Car_Equip(data.NowCar);
}

// Finds the row by its position among all rows, not by its id; a missing table or a position
// outside the rows gives null.
const DRCarDate* GarageUIPanel::CarRow(int CarID) const {
    if (!dtIDataTable) return nullptr;
    std::vector<const DRCarDate*> rows = dtIDataTable->GetAllDataRows();
    return CarID >= 0 && CarID < static_cast<int>(rows.size()) ? rows[CarID] : nullptr;
}

// Works in two stages: stars, figures, name and lock change at once, while the showcase car and
// the buy button follow when the load ends. Until then the button still belongs to the item chosen
// before.
void GarageUIPanel::Car_Equip(int CarID) {
    const DRCarDate* row = CarRow(CarID);
    if (!row) {
        Platform::Log::Warn("garage: no row at position " + std::to_string(CarID) + " of table 'CarDate'",
                            Platform::LogSource::Game);
        return;
    }
    // A grade of 3 shows the stars at index 0, 1 and 2 and hides the rest.
    for (size_t i = 0; i < xinxin.size(); ++i) xinxin[i]->SetActive(static_cast<int>(i) < row->CarGrade());
    struct Stat {
        Platform::Image* bar;
        Platform::Text* text;
        float value;
        float divisor;
    };
    // The widget names do not match what they show: _Control carries the top speed and MaxSpeed
    // the nitro top speed. Each bar gets value / divisor, so a top speed of 300 against 600 fills
    // half of _Control.
    for (const Stat& s : {Stat{_Control, _Control_text, row->MaxSpeed(), kTopSpeedScale},
                          Stat{Acceleration, Acceleration_text, row->AcceleratedSpeed(), kAccelerationScale},
                          Stat{MaxSpeed, MaxSpeed_text, row->NsitrogenMaxSpeed(), kNitroSpeedScale}}) {
        if (s.bar) s.bar->SetFillAmount(s.value / s.divisor);
        if (s.text) s.text->SetText(ShortestDecimal(s.value));
    }
    bool owned = KindOf("Car").Owns(CarID);
    if (Platform::Text* name = NameText()) name->SetText(row->CarName());
    if (Platform::GameObject* lock = LockMark()) lock->SetActive(!owned);

    auto* entityTable = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DREntity>() : nullptr;
    // Car entities are numbered from 10001 in list order, so car 0 uses row 10001 and car 6 row
    // 10007.
    const DREntity* entity = entityTable ? entityTable->GetDataRow(10001 + CarID) : nullptr;
    int price = row->CarPrice();
    // A load that completes after the garage has closed equips nothing: closing has saved and
    // compared the equipment already.
    auto buttonForCar = [self = SelfRef<GarageUIPanel>(), price, CarID] {
        // OnClose empties m_ProcedureMenu, so a null one here means that the garage has closed.
        // Ownership is asked now and not when the car was tapped, so a purchase made during the
        // load counts.
        GarageUIPanel* garage = self.Get();
        if (!garage || !garage->m_ProcedureMenu) return;
        garage->Update_But(price, CarID, KindOf("Car").Owns(CarID), "Car");
    };
    if (!entity) {
        Platform::Log::Warn("garage: no row " + std::to_string(10001 + CarID) + " in table 'Entity'", Platform::LogSource::Game);
        // Without an entity row there is nothing to load, so the button is set right away and the
        // car can still be bought.
        buttonForCar();
        return;
    }
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [self = SelfRef<GarageUIPanel>(), buttonForCar](
                            const std::string&, const std::shared_ptr<Platform::Asset>& asset, float, const Platform::UserData&) {
        GarageUIPanel* garage = self.Get();
        if (!garage || !garage->m_ProcedureMenu) return;
        // The new model must be in place before the two calls below, because they dress whatever
        // carChild refers to. An asset of another type leaves the current showcase as it is.
        if (auto* json = dynamic_cast<const Platform::JsonAsset*>(asset.get())) garage->PlaceShowcase(*json);
        GameData& d = GameData::Instance();
        // The paint, the accessory and the car share one buy button, and each of these calls sets
        // it. The car comes last so that the button ends up offering or hiding the car just
        // chosen.
        garage->Car_M_Equip(d.NowCar_M);
        garage->Car_T_Equip(d.NowCar_T);
        buttonForCar();
    };
    // Without its showcase copy the car can still be bought: the buy button follows the car.
    callbacks.failure = [buttonForCar](const std::string& name, const std::string& error, const Platform::UserData&) {
        Platform::Log::Warn("garage: cannot load car '" + name + "': " + error, Platform::LogSource::Game);
        buttonForCar();
    };
    GameEntry::Resource->LoadAsset(AssetUtility::GetCarEntityAsset(entity->AssetName()), 0, std::move(callbacks));
}

void GarageUIPanel::PlaceShowcase(const Platform::JsonAsset& asset) {
    if (!UICarpra) return;
    // The old car and both references go before the new one is built. If the template fails,
    // ShowcaseCar and ShowcaseBody therefore answer null instead of pointing at the previous car.
    Platform::GameObject::Destroy(UICar.Get());
    UICar.Reset();
    carChild.Reset();
    std::string error;
    std::shared_ptr<Platform::GameObject> car = Platform::Prefab::Instantiate(asset.json(), UICarpra, asset.Name(), error);
    if (!car) {
        Platform::Log::Warn("garage: car template '" + asset.Name() + "': " + error, Platform::LogSource::Game);
        return;
    }
    UICar = car->SelfRef();
    car->transform().SetLocalScale(Platform::Vector3(kShowcaseScale));
    // The CarChild component is looked for on the first child only. Without it carChild stays
    // null, and accessories and paints change nothing on the showcase.
    if (Platform::Transform* body = car->transform().GetChild(0)) {
        if (auto* child = body->gameObject().GetComponent<CarChild>()) carChild = child->SelfRef<CarChild>();
    }
    MakeLookOnly(*car);
}

void GarageUIPanel::Car_T_Equip(int Car_T_ID) {
    // Update_But decides whether the part is equipped or offered. The showcase is dressed either
    // way, so an unowned part appears as a preview while the equipped index stays unchanged.
    Update_But(kPartPrice, Car_T_ID, KindOf("Car_T").Owns(Car_T_ID), "Car_T");
    if (CarChild* body = carChild.Get()) body->Car_TStart(Car_T_ID);
}

void GarageUIPanel::Car_M_Equip(int Car_M_ID) {
    // Follows the same steps as Car_T_Equip, with the paint's own flags and index.
    Update_But(kPartPrice, Car_M_ID, KindOf("Car_M").Owns(Car_M_ID), "Car_M");
    if (CarChild* body = carChild.Get()) body->Car_M_start(Car_M_ID);
}

void GarageUIPanel::Update_But(int ButMoney, int CarID, bool IsPossess, const std::string& name) {
    Platform::GameObject* button = BuyButton();
    if (IsPossess) {
        if (button) button->SetActive(false);
        // IsPossess comes from the caller, so the index is checked again here before it is
        // written.
        if (Kind kind = KindOf(name); kind.Valid(CarID)) *kind.equipped = CarID;
        Update_Car(name);
        return;
    }
    if (button) button->SetActive(true);
    if (BuyMoney) BuyMoney->SetText(std::to_string(ButMoney));
    // Purchase charges NowMoney, so it has to change together with the text and the click action;
    // otherwise the player could pay a price other than the one shown.
    NowMoney = ButMoney;
    auto* clicks = button ? button->GetComponent<Platform::Button>() : nullptr;
    if (!clicks) return;
    // Each previewed item adds its own purchase. Without this clearing, one press would also buy
    // the items previewed before.
    clicks->onClick().RemoveAllListeners();
    clicks->onClick().AddListener([self = SelfRef<GarageUIPanel>(), name, CarID] {
        if (GarageUIPanel* garage = self.Get()) garage->Purchase(name, CarID);
    });
}

void GarageUIPanel::Purchase(const std::string& name, int CarID) {
    Kind kind = KindOf(name);
    // Has to come first, as the writes below go through `owned` and `equipped` without another
    // check.
    if (!kind.Valid(CarID)) {
        Platform::Log::Warn("garage: no item " + std::to_string(CarID) + " of kind '" + name + "' to buy",
                            Platform::LogSource::Game);
        return;
    }
    GameData& data = GameData::Instance();
    // Having exactly the price is enough: 500 coins buy a part at 500 and leave 0. A refusal
    // changes nothing, and the button stays.
    if (data.Money < NowMoney) {
        UIExtension::ShowToast(*this, "qbbz");
        return;
    }
    data.Money -= NowMoney;
    ShowMoney();
    kind.owned[CarID] = true;
    *kind.equipped = CarID;
    // Only cars have a lock beside the name; for parts and paints the owned marks in the list are
    // enough.
    if (name == "Car") {
        if (Platform::GameObject* lock = LockMark()) lock->SetActive(false);
    }
    UIExtension::ShowToast(*this, "gmcg");
    SetBut();
    // Runs after the flags and the equipped index are set, since the marks are drawn from them.
    Update_Car(name);
}

void GarageUIPanel::Update_Car(const std::string& name) {
    Kind kind = KindOf(name);
    const std::vector<Platform::GameObject*>* entries = name == "Car"     ? &Car
                                                        : name == "Car_T" ? &Car_T
                                                        : name == "Car_M" ? &Car_M
                                                                          : nullptr;
    if (!entries) return;
    for (int i = 0; i < static_cast<int>(entries->size()); ++i) {
        // In each entry the second child is the owned mark, and the tick is that mark's first
        // child. An entry lacking either is skipped for that part.
        Platform::Transform* mark = (*entries)[i]->transform().GetChild(1);
        Platform::Transform* tick = mark ? mark->GetChild(0) : nullptr;
        // Every tick is cleared first, so the item equipped before loses its tick when another one
        // is chosen.
        if (tick) tick->gameObject().SetActive(false);
        bool owned = kind.Owns(i);
        if (mark) mark->gameObject().SetActive(owned);
        // An owned index implies a known kind, so `equipped` is not null when it is read here.
        if (owned && tick && i == *kind.equipped) tick->gameObject().SetActive(true);
    }
}

void GarageUIPanel::SetBut() {
    if (Platform::GameObject* button = BuyButton()) button->SetActive(false);
}

void GarageUIPanel::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    // The turn is added to the current rotation on each update without regard to elapsed time: at
    // 1 degree, a full round takes 360 updates.
    if (UICarpra)
        UICarpra->SetLocalRotation(UICarpra->localRotation() * Platform::Math::AngleAxis(kTurnPerFrame, Platform::Math::kUp));
}

void GarageUIPanel::OnClose(bool isShutdown, const Platform::UserData& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (!isShutdown) ScreenAds::HideCustomAds({7, 8, 9});
    GameData& data = GameData::Instance();
    // At shutdown the settings store may be gone already; what it still can take is kept.
    if (!isShutdown || GameEntry::Setting) data.SaveGameData();
    // Moving the pointer out leaves the member null, which late load callbacks read as closed. The
    // local copy keeps the procedure alive for the calls below.
    std::shared_ptr<ProcedureMenu> procedure = std::move(m_ProcedureMenu);
    if (!procedure || isShutdown) return;
    // Only the final choice counts: changing from car 0 to 2 and back to 0 updates nothing. The
    // three kinds are compared separately, so a new paint alone does not trigger the car update.
    if (data.NowCar != UICar_int) procedure->OnUpdateCar(data.NowCar);
    if (data.NowCar_T != UICar_int_T) procedure->OnUpdateCar_T(data.NowCar_T);
    if (data.NowCar_M != UICar_int_M) procedure->OnUpdateCar_M(data.NowCar_M);
}

}  // namespace Zolvex
