#include "App/AutoPlay.h"

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>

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
#include "Platform/UI/EventSystem.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/DataTableManager.h"

namespace App {

namespace {
enum State { kWaiting, kRacing, kResults };
constexpr float kLookAhead = 170.f;   // road units the bot plans over
constexpr float kNitroClear = 320.f;  // free road wanted ahead before spending nitro
constexpr int kRows = 3;              // hazard rows planned ahead
constexpr int kLanes = 25;            // lane samples per row
constexpr size_t kBeam = 8;           // partial plans kept per row
// The smallest car's body; the car driven replaces it with its own collider's size.
constexpr float kBodyHalfWidth = 0.85f;
constexpr float kBodyHalfLength = 1.8f;
constexpr float kLateralMargin = 0.3f;  // room kept between the body and a hazard
constexpr float kAlongMargin = 0.8f;
constexpr float kWantedClearance = 1.5f;  // clearance beyond which a lane is not better
constexpr float kRowJoin = 4.f;           // hazards closer than this along the road form one row
constexpr float kReachTie = 1.f;          // road units within which two failing lines count as equal
constexpr float kCrawl = 18.f;            // coasting ends at this speed: the finger goes down again
constexpr double kShopPause = 0.4;        // seconds between two actions in the garage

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

AutoPlay::AutoPlay(Platform::Engine& engine, uint64_t seed) : m_Engine(engine), m_Random(seed ^ 0x5EEDB07ull) {
    m_Engine.AddFrameHook(Platform::FramePhase::Input, [this](float) { OnInput(); });
}

void AutoPlay::OnInput() {
    Platform::Input& input = m_Engine.Input();
    double now = m_Engine.Time().RealTime();
    Platform::Procedure* current = m_Engine.Procedure().CurrentProcedure();

    if (auto* main = dynamic_cast<Zolvex::ProcedureMain*>(current)) {
        input.PointerUp();
        if (m_State != kResults) {
            m_State = kResults;
            m_StateSince = now;
        }
        // A person reads the results for a moment, then takes the reward: doubled by a video on
        // some races (a seeded choice), plain otherwise, or plain once the video did not pay.
        auto* results = Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::GameOverUIPanel);
        Platform::EventSystem* events = &m_Engine.Events();
        if (main->isbool && results && events && now - m_StateSince > 1.0) {
            bool twice = m_Random.Value() < 0.5f && !m_TriedDouble;
            Platform::Transform* button = results->transform().Find(twice ? "DoubleButton" : "GetButton");
            if (button) events->Click(button->gameObject());
            m_TriedDouble = twice;
            m_StateSince = now;
            if (!main->isbool) ++m_RacesCompleted;
        }
        return;
    }
    auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(current);
    if (!menu) return;
    Zolvex::PlayerCarMove* car = menu->_playerCarMove.Get();
    if (!Zolvex::GameExtension::IsGame) {
        input.PointerUp();
        if (auto* garage = dynamic_cast<Zolvex::GarageUIPanel*>(Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::GarageUIPanel))) {
            if (now - m_StateSince > kShopPause) {
                Shop(*garage);
                m_StateSince = now;
            }
            return;
        }
        if (!Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel) || !car) {
            m_State = kWaiting;
            m_StateSince = now;
            return;
        }
        // At the main menu: a short pause, the garage when there is something to buy, then a
        // tap on the open road of the picture.
        if (now - m_StateSince > 0.6 && !m_Shopped) {
            m_Shopped = true;
            if (NextPurchase()) {
                ClickWidget(Zolvex::UIExtension::GetUIForm(Zolvex::UIFormId::MainUIPanel)->transform(), "GarageButton");
                m_Selected = m_Bought = false;
                m_StateSince = now;
                return;
            }
        }
        if (now - m_StateSince > 0.6) {
            m_Shopped = false;
            input.PointerDown({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.45f});
            m_State = kRacing;
            m_LaneBias = m_Random.Range(-0.3f, 0.3f);
            m_HasPlan = false;
            m_NextProgress = 0.0;
            m_TriedDouble = false;
        }
        return;
    }
    if (car) {
        if (Zolvex::MapLogic* map = car->m_MapLogic.Get()) TraceProgress(*map);
    }
    if (!car || car->isGameOver) {
        input.PointerUp();
        return;
    }
    Race(*car);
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

void AutoPlay::Locate(const Platform::Vector3& p, float& arc, float& lateral) const {
    arc = 0.f;
    lateral = 0.f;
    float best = 1e30f;
    for (size_t k = 0; k + 1 < m_Points.size(); ++k) {
        Platform::Vector3 d = m_Points[k + 1] - m_Points[k];
        float len = glm::length(d);
        if (len < 1e-4f) continue;
        Platform::Vector3 dir = d / len;
        Platform::Vector3 rel = p - m_Points[k];
        float u = glm::dot(rel, dir);
        bool first = k == 0, last = k + 2 == m_Points.size();
        float uc = std::clamp(u, first ? -1e30f : 0.f, last ? 1e30f : len);
        float dist = glm::length(rel - dir * uc);
        if (dist < best) {
            best = dist;
            Platform::Vector3 right(dir.z, 0.f, -dir.x);
            float rl = glm::length(right);
            arc = m_Arc[k] + u;
            lateral = rl > 1e-4f ? glm::dot(rel, right / rl) : 0.f;
        }
    }
}

float AutoPlay::HalfWidthAt(float arc) const {
    if (m_Half.empty()) return 4.5f;
    auto it = std::upper_bound(m_Arc.begin(), m_Arc.end(), arc);
    size_t k = std::min(static_cast<size_t>(it - m_Arc.begin()), m_Half.size() - 1);
    return m_Half[k];
}

void AutoPlay::ReadHazards(Zolvex::MapLogic& map) {
    m_Hazards.clear();
    m_Points.clear();
    m_Arc.clear();
    m_Half.clear();
    m_HazardsOf = &map;
    if (!map._pathManager) return;
    for (Platform::Transform* point : map._pathManager->GetPathPoints()) {
        m_Arc.push_back(m_Points.empty() ? 0.f : m_Arc.back() + glm::length(point->position() - m_Points.back()));
        m_Points.push_back(point->position());
        m_Half.push_back(point->localScale().x * 0.5f);
    }
    if (m_Points.size() < 2) return;
    for (Platform::Collider* collider : map.gameObject().GetComponentsInChildren<Platform::Collider>()) {
        Platform::GameObject& object = collider->gameObject();
        if (!object.CompareTag("Baozha") && !object.CompareTag("BaoZha_")) continue;
        // The footprint's four corners: of the box itself when it is one, else of its bounds.
        std::vector<Platform::Vector3> corners;
        if (auto* box = dynamic_cast<Platform::BoxCollider*>(collider)) {
            Platform::Vector3 h = box->size() * 0.5f;
            for (float sx : {-1.f, 1.f}) {
                for (float sz : {-1.f, 1.f}) corners.push_back(object.transform().TransformPoint(box->center() + Platform::Vector3(sx * h.x, 0.f, sz * h.z)));
            }
        } else {
            Platform::Bounds b = collider->bounds();
            for (float sx : {-1.f, 1.f}) {
                for (float sz : {-1.f, 1.f}) corners.push_back(b.center + Platform::Vector3(sx * b.extents.x, 0.f, sz * b.extents.z));
            }
        }
        // Chasm zones under jumps lie below the road: they are no lane to avoid.
        float arc = 0.f, lateral = 0.f;
        Locate(object.transform().position(), arc, lateral);
        auto above = std::upper_bound(m_Arc.begin(), m_Arc.end(), arc);
        size_t k = std::min(static_cast<size_t>(above - m_Arc.begin()), m_Points.size() - 1);
        if (object.transform().position().y < m_Points[k].y - 2.f) continue;
        Hazard h{1e30f, -1e30f, 1e30f, -1e30f};
        for (const Platform::Vector3& c : corners) {
            Locate(c, arc, lateral);
            h.s0 = std::min(h.s0, arc);
            h.s1 = std::max(h.s1, arc);
            h.lo = std::min(h.lo, lateral);
            h.hi = std::max(h.hi, lateral);
        }
        m_Hazards.push_back(h);
    }
    std::sort(m_Hazards.begin(), m_Hazards.end(), [](const Hazard& a, const Hazard& b) { return a.s0 < b.s0; });
}

void AutoPlay::Step(Sim& s, float lane, bool held, const Limits& limits) const {
    if (held) {
        if (s.speed <= limits.maxSpeed) s.speed += limits.accel;
    } else {
        s.speed = std::max(0.f, s.speed - 0.1f);
    }
    if (limits.nitro) s.speed = std::min(s.speed + 0.8f, limits.nitroSpeed);
    else if (s.speed >= limits.maxSpeed) s.speed -= 0.3f;
    float d = lane - s.target;
    if (std::fabs(d) > 0.1f) {
        s.target += d > 0.f ? 0.1f : -0.1f;
        s.yaw += 0.1f * ((d > 0.f ? 30.f : -30.f) - s.yaw);
    } else {
        s.yaw -= 0.1f * s.yaw;
    }
    s.body += 0.05f * (s.target - s.body);
    s.arc += s.speed * limits.dt;
}

float AutoPlay::Clearance(const Sim& s, const std::vector<const Hazard*>& near) const {
    float yaw = glm::radians(s.yaw);
    float c = std::cos(yaw), sn = std::fabs(std::sin(yaw));
    float along = m_BodyHalfLength * c + m_BodyHalfWidth * sn + kAlongMargin;
    float across = m_BodyHalfWidth * c + m_BodyHalfLength * sn + kLateralMargin;
    float pos = s.body + s.bias;
    float clearance = 1e30f;
    for (const Hazard* h : near) {
        if (s.arc + along < h->s0 || s.arc - along > h->s1) continue;
        clearance = std::min(clearance, std::max(h->lo - (pos + across), (pos - across) - h->hi));
    }
    return clearance;
}

AutoPlay::Plan AutoPlay::Search(const Sim& start, const std::vector<std::vector<const Hazard*>>& rows,
                                const std::vector<const Hazard*>& near, bool held, const Limits& limits) const {
    struct Node {
        Sim sim;
        float cost, firstLane, lane;
    };
    std::vector<Node> beam{{start, 0.f, start.target, start.target}};
    Plan plan;
    float bestReach = -1e30f, bestReachLane = 1e30f;
    for (size_t row = 0; row < rows.size(); ++row) {
        float rowStart = 1e30f, rowEnd = -1e30f;
        for (const Hazard* h : rows[row]) {
            rowStart = std::min(rowStart, h->s0);
            rowEnd = std::max(rowEnd, h->s1);
        }
        rowEnd += m_BodyHalfLength + kAlongMargin + 1.f;
        float a = std::max(HalfWidthAt(std::max(rowStart, start.arc)) - 0.1f, 0.3f);
        std::vector<Node> next;
        for (const Node& node : beam) {
            for (int j = 0; j < kLanes; ++j) {
                float lane = -a + 2.f * a * static_cast<float>(j) / static_cast<float>(kLanes - 1);
                Sim s = node.sim;
                bool coasting = !held && row == 0;
                float least = 1e30f;
                bool hit = false;
                for (int frame = 0; s.arc < rowEnd && frame < 1200; ++frame) {
                    if (coasting && s.speed <= kCrawl) coasting = false;
                    Step(s, lane, !coasting, limits);
                    float c = Clearance(s, near);
                    if (c < 0.f) {
                        hit = true;
                        break;
                    }
                    least = std::min(least, c);
                }
                if (hit) {
                    // With no safe line, the one that gets furthest; about as far, the one
                    // nearest the line the car already holds (a person keeps to it).
                    bool further = s.arc > bestReach + kReachTie;
                    bool asFar = s.arc > bestReach - kReachTie &&
                                 std::fabs(lane - start.target) < std::fabs(bestReachLane - start.target);
                    if (row == 0 && (further || asFar)) {
                        bestReach = std::max(bestReach, s.arc);
                        bestReachLane = lane;
                        plan.reach = bestReach;
                        if (plan.depth < 0) plan.firstLane = lane;
                    }
                    continue;
                }
                float cost = node.cost + std::max(0.f, kWantedClearance - std::min(least, kWantedClearance)) +
                             0.03f * std::fabs(lane - node.lane);
                // Keeping to the plan already made: a person does not change their mind every frame.
                if (row == 0 && m_HasPlan && std::fabs(lane - m_PlanLane) > 0.3f) cost += 0.5f;
                if (row == 0) cost += 0.01f * std::fabs(lane - m_LaneBias * a);
                next.push_back({s, cost, row == 0 ? lane : node.firstLane, lane});
            }
        }
        if (next.empty()) break;
        std::sort(next.begin(), next.end(), [](const Node& x, const Node& y) { return x.cost < y.cost; });
        if (next.size() > kBeam) next.resize(kBeam);
        plan.depth = static_cast<int>(row);
        plan.cost = next.front().cost;
        plan.firstLane = next.front().firstLane;
        beam = std::move(next);
    }
    return plan;
}

void AutoPlay::Race(Zolvex::PlayerCarMove& car) {
    Platform::Input& input = m_Engine.Input();
    if (Zolvex::MapLogic* map = car.m_MapLogic.Get(); map && map != m_HazardsOf) ReadHazards(*map);
    float a = std::max(car.Map_breadth, 0.5f);
    float width = static_cast<float>(input.ScreenWidth());
    float y = input.ScreenHeight() * 0.45f;
    // After a crash a person tries another line through the same stretch.
    if (car.IsDie && !m_WasDead) {
        m_LaneBias = m_Random.Range(-0.8f, 0.8f);
        m_HasPlan = false;
    }
    m_WasDead = car.IsDie;
    if (car.IsDie || !car.myCarData || !car.Car_Mob || m_Points.size() < 2) {
        input.PointerDown({width * 0.5f, y});
        return;
    }

    m_BodyHalfWidth = kBodyHalfWidth;
    m_BodyHalfLength = kBodyHalfLength;
    if (auto* box = car.Car_Mob->gameObject().GetComponent<Platform::BoxCollider>()) {
        Platform::Vector3 size = box->size() * car.Car_Mob->lossyScale();
        m_BodyHalfWidth = std::max(kBodyHalfWidth, std::fabs(size.x) * 0.5f);
        m_BodyHalfLength = std::max(kBodyHalfLength, std::fabs(size.z) * 0.5f);
    }

    Sim start{};
    float lateral = 0.f;
    Locate(car.transform().position(), start.arc, lateral);
    float bodyArc = 0.f, bodyLateral = 0.f;
    Locate(car.Car_Mob->position(), bodyArc, bodyLateral);
    start.speed = car.Speed;
    start.target = car.Car_pos.x;
    start.body = car.Car_Mob->localPosition().x;
    start.bias = bodyLateral - start.body;
    Platform::Vector3 f = car.Car_Mob->localRotation() * Platform::Vector3(0.f, 0.f, 1.f);
    start.yaw = glm::degrees(std::atan2(f.x, f.z));
    float dt = m_Engine.Time().DeltaTime();
    Limits limits{car.myCarData->m_MaxSpeed, car.myCarData->m_AcceleratedSpeed, car.myCarData->m_NsitrogenMaxSpeed,
                  dt > 0.f ? dt : 1.f / 60.f, car.IsSpeedUp};

    // The hazards that matter, grouped into rows across the road.
    std::vector<const Hazard*> near;
    bool clearForNitro = true;
    for (const Hazard& h : m_Hazards) {
        if (h.s1 < start.arc - 6.f) continue;
        if (h.s0 < start.arc + kNitroClear) clearForNitro = false;
        if (h.s0 < start.arc + kLookAhead) near.push_back(&h);
    }
    std::vector<std::vector<const Hazard*>> rows;
    float rowEnd = -1e30f;
    for (const Hazard* h : near) {
        if (rows.empty() || h->s0 > rowEnd + kRowJoin) {
            if (static_cast<int>(rows.size()) == kRows) break;
            rows.emplace_back();
        }
        rows.back().push_back(h);
        rowEnd = std::max(rowEnd, h->s1);
    }

    float lane = std::clamp(car.Car_pos.x, -0.5f * a, 0.5f * a);
    bool coast = false;
    if (!rows.empty()) {
        Plan plan = Search(start, rows, near, true, limits);
        if (plan.depth + 1 < static_cast<int>(rows.size())) {
            // No safe line at this speed: lift the finger and let the car slow down.
            Plan slow = Search(start, rows, near, false, limits);
            if (slow.depth > plan.depth || (slow.depth == plan.depth && plan.depth < 0 && slow.reach > plan.reach)) {
                plan = slow;
                coast = car.Speed > kCrawl;
            }
        }
        lane = plan.firstLane;
        m_PlanLane = lane;
        m_HasPlan = true;
    } else {
        m_HasPlan = false;
    }

    // Nitro on a clear stretch at speed, while stock lasts: a tap on the race HUD's nitro button.
    Zolvex::GameData& data = Zolvex::GameData::Instance();
    if (clearForNitro && data.Nitrogen > 0 && !car.IsSpeedUp && car.BoolInfloor &&
        car.Speed >= car.myCarData->m_MaxSpeed * 0.9f && m_Random.Value() < 0.02f) {
        auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(m_Engine.Procedure().CurrentProcedure());
        Zolvex::GameUIPanel* hud = menu ? menu->m_GameUIPanel.Get() : nullptr;
        Platform::Transform* button = hud ? hud->transform().Find("SpeedUpButton") : nullptr;
        if (button) m_Engine.Events().Click(button->gameObject());
    }

    // The car heads for anchor offset + 2 × half-width × (pointer x − anchor x) ÷ half the screen.
    if (!input.GetMouseButton(0)) {
        if (!coast) input.PointerDown({width * 0.5f, y});
        return;
    }
    float x = car.IsUpdatePos ? input.mousePosition().x : car.xxxx + (lane - car.CarMpvebili) / (2.f * a) * width * 0.5f;
    // A finger that would leave the screen is lifted and put down again in the middle.
    if (x < 0.f || x > width) {
        input.PointerUp();
        return;
    }
    // Coasting keeps the lateral target the drag last set, so the finger lifts only once it is set.
    float heading = car.CarMpvebili + 2.f * a * car.jlil;
    if (coast && !car.IsUpdatePos && std::fabs(heading - lane) < 0.3f) {
        input.PointerUp();
        return;
    }
    input.PointerDown({x, y});
}

}  // namespace App
