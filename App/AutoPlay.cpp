#include "App/AutoPlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/GameUIPanel.h"
#include "GameMain/Scripts/UI/GarageUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace App {

namespace {
constexpr double kShopPause = 0.4;     // seconds between two actions in the garage
constexpr double kMenuPause = 0.6;     // seconds at the main menu before the next action
constexpr double kResultsPause = 1.0;  // seconds spent reading the results
constexpr double kVideoWait = 30.0;    // seconds a rewarded video is waited for at most
constexpr double kAdPause = 1.0;       // seconds an interstitial ad is looked at before its close button
constexpr double kPrivacyPause = 1.0;  // seconds the privacy panel is read before it is accepted

struct Purchase {
    std::string list;  // "Car", "Car_T" or "Car_M", the garage's lists
    int index;
};

/// What the bot buys next: the first car it lacks (in the garage's order) once its coins cover
/// that car's price; otherwise, with the coins beyond that price, the first accessory part or
/// paint it lacks, of whichever kind it owns fewer of (accessories on a tie); nothing otherwise.
std::optional<Purchase> NextPurchase() {
    const Zolvex::GameData& data = Zolvex::GameData::Instance();
    int nextCarPrice = 0;
    auto* cars = Zolvex::GameEntry::DataTable ? Zolvex::GameEntry::DataTable->GetDataTable<Zolvex::DRCarDate>() : nullptr;
    if (cars) {
        std::vector<const Zolvex::DRCarDate*> rows = cars->GetAllDataRows();
        for (int i = 0; i < static_cast<int>(rows.size()) && i < static_cast<int>(data.PlayerCar.size()); ++i) {
            if (data.PlayerCar[i]) continue;
            if (data.Money >= rows[i]->CarPrice()) return Purchase{"Car", i};
            nextCarPrice = rows[i]->CarPrice();
            break;
        }
    }
    if (data.Money - Zolvex::GarageUIPanel::kPartPrice < nextCarPrice) return std::nullopt;
    auto firstMissing = [](const auto& owned) {
        for (int i = 0; i < static_cast<int>(owned.size()); ++i) {
            if (!owned[i]) return i;
        }
        return -1;
    };
    auto count = [](const auto& owned) { return static_cast<int>(std::count(owned.begin(), owned.end(), true)); };
    int part = firstMissing(data.PlayerCar_T), paint = firstMissing(data.PlayerCar_M);
    bool partFirst = count(data.PlayerCar_T) <= count(data.PlayerCar_M);
    if (part >= 0 && (partFirst || paint < 0)) return Purchase{"Car_T", part};
    if (paint >= 0) return Purchase{"Car_M", paint};
    return std::nullopt;
}

void ClickWidget(Platform::Transform& screen, const std::string& path) {
    Platform::Transform* widget = screen.Find(path);
    Platform::Engine* engine = Platform::Engine::Current();
    if (widget && engine) engine->Events().Click(widget->gameObject());
}
}  // namespace

AutoPlay::AutoPlay(Platform::Engine& engine, uint64_t seed, BotDriving driving, bool shop)
    : m_Engine(engine), m_Random(seed ^ 0x5EEDB07ull), m_Driving(driving), m_Shop(shop) {
    m_Engine.AddFrameHook(Platform::FramePhase::Input, [this](float) { OnInput(); });
}

void AutoPlay::OnInput() {
    auto start = std::chrono::steady_clock::now();
    Decide();
    m_BusySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AutoPlay::Decide() {
    if (AcceptPrivacy()) return;
    if (CloseInterstitial()) return;
    Platform::Procedure* current = m_Engine.Procedure().CurrentProcedure();
    if (auto* main = dynamic_cast<Zolvex::ProcedureMain*>(current)) {
        Results(*main);
        return;
    }
    // Results left: their reward was taken, doubled ones included, whose video's answer may
    // have moved the game on between two frames.
    if (m_AtResults) CountRace();
    auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(current);
    if (!menu) return;
    if (!Zolvex::GameExtension::IsGame) {
        Menu(*menu);
        return;
    }
    Zolvex::PlayerCarMove* car = menu->_playerCarMove.Get();
    if (car) {
        if (Zolvex::MapLogic* map = car->m_MapLogic.Get()) TraceProgress(*map);
    }
    if (!car || car->isGameOver) {
        m_Engine.Input().PointerUp();
        return;
    }
    Race(*car);
}

bool AutoPlay::CloseInterstitial() {
    Vx::VxUtils* facade = Vx::VxUtils::instance.Get();
    Platform::GameObject* ad = facade ? facade->nativeIntersitialView.Get() : nullptr;
    if (!ad || !ad->activeInHierarchy() || ad->IsDestroyed()) {
        m_AdSince = -1.0;
        return false;
    }
    // An interstitial covers the screen and takes every tap: a person lets go, looks at it for
    // a moment and closes it with its cross.
    double now = m_Engine.Time().RealTime();
    if (m_AdSince < 0.0) m_AdSince = now;
    m_Engine.Input().PointerUp();
    if (now - m_AdSince > kAdPause) {
        ClickWidget(ad->transform(), "BtnClose");
        m_AdSince = now;
    }
    return true;
}

bool AutoPlay::AcceptPrivacy() {
    Platform::GameObject* panel = Vx::VxUtils::privacyPanel.Get();
    if (!panel || !panel->activeInHierarchy() || panel->IsDestroyed()) {
        m_PrivacySince = -1.0;
        return false;
    }
    // The consent panel covers the screen on a first launch: a person reads it for a moment
    // and accepts in its main view.
    double now = m_Engine.Time().RealTime();
    if (m_PrivacySince < 0.0) m_PrivacySince = now;
    m_Engine.Input().PointerUp();
    if (now - m_PrivacySince > kPrivacyPause) {
        ClickWidget(panel->transform(), "MainPanel/BtnOK");
        m_PrivacySince = now;
    }
    return true;
}

void AutoPlay::Results(Zolvex::ProcedureMain& main) {
    double now = m_Engine.Time().RealTime();
    m_Engine.Input().PointerUp();
    if (!m_AtResults) {
        m_AtResults = true;
        m_Counted = false;
        m_StateSince = now;
    }
    // The reward was taken (a doubled one may arrive with a host message between two frames).
    if (!main.isbool) {
        CountRace();
        return;
    }
    // A person reads the results for a moment, then takes the reward: doubled by a video on
    // some races (a seeded choice), plain otherwise, or plain once the video did not pay.
    auto* results = Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::GameOverUIPanel);
    // A video asked for by the doubled collect is watched to its end (the host answers later),
    // for at most kVideoWait seconds.
    bool watching = m_TriedDouble && Vx::VxUtils::adManager && Vx::VxUtils::adManager->rewardVideoCallBackObj;
    if (watching && now - m_StateSince < kVideoWait) return;
    if (main.isbool && results && now - m_StateSince > kResultsPause) {
        bool twice = m_Random.Value() < 0.5f && !m_TriedDouble;
        Platform::Transform* button = results->transform().Find(twice ? "DoubleButton" : "GetButton");
        if (button) m_Engine.Events().Click(button->gameObject());
        m_TriedDouble = twice;
        m_StateSince = now;
        if (!main.isbool) CountRace();
    }
}

void AutoPlay::CountRace() {
    if (!m_Counted) ++m_RacesCompleted;
    m_Counted = true;
}

void AutoPlay::Menu(Zolvex::ProcedureMenu& menu) {
    Platform::Input& input = m_Engine.Input();
    double now = m_Engine.Time().RealTime();
    input.PointerUp();
    if (auto* garage = dynamic_cast<Zolvex::GarageUIPanel*>(Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::GarageUIPanel))) {
        if (now - m_StateSince > kShopPause) {
            Shop(*garage);
            m_StateSince = now;
        }
        return;
    }
    if (!Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel) || !menu._playerCarMove.Get()) {
        m_AtResults = false;
        m_StateSince = now;
        return;
    }
    // At the main menu: a short pause, the garage when there is something to buy, then a
    // tap on the open road of the picture.
    if (now - m_StateSince > kMenuPause && !m_Shopped) {
        m_Shopped = true;
        if (m_Shop && NextPurchase()) {
            ClickWidget(Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::MainUIPanel)->transform(), "GarageButton");
            m_Selected = m_Bought = false;
            m_StateSince = now;
            return;
        }
    }
    if (now - m_StateSince > kMenuPause) {
        m_Shopped = false;
        input.PointerDown({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.45f});
        m_AtResults = false;
        m_Planner.PreferLine(m_Random.Range(-0.3f, 0.3f));
        m_NextProgress = 0.0;
        m_TriedDouble = false;
    }
}

void AutoPlay::Shop(Zolvex::GarageUIPanel& garage) {
    Platform::GameObject* buy = garage.BuyButton();
    if (m_Selected && buy && buy->activeInHierarchy()) {
        ClickWidget(garage.transform(), buy->transform().PathFrom(&garage.transform()));
        m_Selected = false;
        m_Bought = true;
        return;
    }
    std::optional<Purchase> next = m_Selected || m_Bought ? std::nullopt : NextPurchase();
    if (!next) {
        ClickWidget(garage.transform(), "CloseButton");
        return;
    }
    ClickWidget(garage.transform(), next->list + "/Viewport/Content/" + next->list + std::to_string(next->index));
    m_Selected = true;
}

void AutoPlay::TraceProgress(Zolvex::MapLogic& map) {
    double now = m_Engine.Time().GameTime();
    if (now < m_NextProgress) return;
    m_NextProgress = now + 1.0;
    Platform::Trace::Fields cars = Platform::Trace::Fields::array();
    for (const Platform::Ref<Zolvex::MoveManager>& ref : map.Car_Ranking) {
        const Zolvex::MoveManager* mover = ref.Get();
        if (!mover) continue;
        cars.push_back({{"id", mover->Id()}, {"progress", mover->_CartotalDistance}, {"arrived", mover->isGameOver}});
    }
    Platform::Trace::Emit("bot.progress", {{"cars", cars}});
}

LaneChoice AutoPlay::Wander(const Zolvex::PlayerCarMove& car) {
    double now = m_Engine.Time().GameTime();
    if (m_Driving == BotDriving::Random && now >= m_WanderUntil) {
        float a = std::max(car.Map_breadth, 0.5f);
        m_WanderLane = m_Random.Range(-a, a);
        m_WanderUntil = now + m_Random.Range(1.f, 3.f);
    }
    return LaneChoice{.lane = m_Driving == BotDriving::Random ? m_WanderLane : 0.f};
}

void AutoPlay::TapNitro() {
    auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(m_Engine.Procedure().CurrentProcedure());
    Zolvex::GameUIPanel* hud = menu ? menu->m_GameUIPanel.Get() : nullptr;
    Platform::Transform* button = hud ? hud->transform().Find("SpeedUpButton") : nullptr;
    if (button) m_Engine.Events().Click(button->gameObject());
}

void AutoPlay::Race(Zolvex::PlayerCarMove& car) {
    Platform::Input& input = m_Engine.Input();
    if (Zolvex::MapLogic* map = car.m_MapLogic.Get()) m_Planner.ReadTrack(*map);
    float a = std::max(car.Map_breadth, 0.5f);
    float width = static_cast<float>(input.ScreenWidth());
    float y = input.ScreenHeight() * 0.45f;
    // After a crash a person tries another line through the same stretch.
    if (car.IsDie && !m_WasDead) m_Planner.PreferLine(m_Random.Range(-0.8f, 0.8f));
    m_WasDead = car.IsDie;
    if (car.IsDie || !car.myCarData || !car.Car_Mob || !m_Planner.HasRoad()) {
        input.PointerDown({width * 0.5f, y});
        return;
    }

    LaneChoice choice = m_Driving == BotDriving::Plan
                            ? m_Planner.Choose(car, m_Engine.Time().DeltaTime(), Zolvex::GameData::Instance().Nitrogen, m_Random)
                            : Wander(car);
    if (choice.nitro) TapNitro();
    if (m_Driving == BotDriving::Hold) {
        if (!input.GetMouseButton(0)) input.PointerDown({width * 0.5f, y});
        return;
    }

    // The car heads for anchor offset + 2 × half-width × (pointer x − anchor x) ÷ half the screen.
    if (!input.GetMouseButton(0)) {
        if (!choice.coast) input.PointerDown({width * 0.5f, y});
        return;
    }
    float x = car.IsUpdatePos ? input.mousePosition().x : car.xxxx + (choice.lane - car.CarMpvebili) / (2.f * a) * width * 0.5f;
    // A finger that would leave the screen is lifted and put down again in the middle.
    if (x < 0.f || x > width) {
        input.PointerUp();
        return;
    }
    // Coasting keeps the lateral target the drag last set, so the finger lifts only once it is set.
    float heading = car.CarMpvebili + 2.f * a * car.jlil;
    if (choice.coast && !car.IsUpdatePos && std::fabs(heading - choice.lane) < 0.3f) {
        input.PointerUp();
        return;
    }
    input.PointerDown({x, y});
}

}  // namespace App
