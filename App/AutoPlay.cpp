#include "App/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Collider.h"
#include "Platform/PrimitiveColliders.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PathManager.h"
#include "Platform/SplineMove.h"

namespace App {

namespace {
enum State { kWaiting, kRacing, kResults };
constexpr float kLookAhead = 120.f;  // road units the bot watches ahead
constexpr float kCarHalfWidth = 1.05f;
}  // namespace

AutoPlay::AutoPlay(Platform::Engine& engine, uint64_t seed) : m_Engine(engine), m_Random(seed ^ 0x5EEDB07ull) {
    m_Engine.AddFrameHook(Platform::FramePhase::Input, [this](float) { OnInput(); });
}

void AutoPlay::OnInput() {
    Platform::Input& input = m_Engine.input();
    double now = m_Engine.time().RealTime();
    Platform::Procedure* current = m_Engine.Procedure().CurrentProcedure();

    if (auto* main = dynamic_cast<Zolvex::ProcedureMain*>(current)) {
        input.PointerUp();
        if (m_State != kResults) {
            m_State = kResults;
            m_StateSince = now;
        }
        // A person reads the results for a moment before taking the reward.
        if (main->isbool && now - m_StateSince > 1.0) {
            main->aaaa();
            ++m_RacesCompleted;
        }
        return;
    }
    auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(current);
    if (!menu) return;
    Zolvex::PlayerCarMove* car = menu->_playerCarMove.Get();
    if (!Zolvex::GameExtension::IsGame) {
        input.PointerUp();
        if (!Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel) || !car) {
            m_State = kWaiting;
            m_StateSince = now;
            return;
        }
        // At the main menu: a short pause, then a tap on the open road of the picture.
        if (now - m_StateSince > 0.6) {
            input.PointerDown({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.45f});
            m_State = kRacing;
            m_LaneBias = m_Random.Range(-0.5f, 0.5f);
        }
        return;
    }
    if (!car || car->isGameOver) {
        input.PointerUp();
        return;
    }
    Race(*car);
    // Nitro on a clear stretch at speed, while stock lasts (the HUD's rule: one at a time).
    Zolvex::GameData& data = Zolvex::GameData::Instance();
    if (data.Nitrogen > 0 && !car->IsSpeedUp && car->BoolInfloor && car->myCarData &&
        car->Speed >= car->myCarData->m_MaxSpeed * 0.9f && m_Random.Value() < 0.01f) {
        data.Nitrogen -= 1;
        menu->SpeedUp();
    }
}

void AutoPlay::ReadHazards(Zolvex::MapLogic& map) {
    m_Hazards.clear();
    m_HazardsOf = &map;
    if (!map._pathManager) return;
    std::vector<Platform::Transform*> points = map._pathManager->GetPathPoints();
    if (points.empty()) return;
    auto nearestWaypoint = [&points](const Platform::Vector3& p) {
        int nearest = 0;
        float best = 1e30f;
        for (size_t k = 0; k < points.size(); ++k) {
            float d = glm::length(points[k]->position() - p);
            if (d < best) {
                best = d;
                nearest = static_cast<int>(k);
            }
        }
        return nearest;
    };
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
        int middle = nearestWaypoint(object.transform().position());
        Platform::Transform& wp = *points[middle];
        float lo = 1e30f, hi = -1e30f;
        int first = middle, last = middle;
        for (const Platform::Vector3& c : corners) {
            float lateral = glm::dot(c - wp.position(), wp.right());
            lo = std::min(lo, lateral);
            hi = std::max(hi, lateral);
            int k = nearestWaypoint(c);
            first = std::min(first, k);
            last = std::max(last, k);
        }
        // Chasm zones under jumps lie below the road: they are no lane to avoid.
        if (object.transform().position().y < wp.position().y - 2.f) continue;
        m_Hazards.push_back({first, last, 0.5f * (lo + hi), 0.5f * (hi - lo)});
        if (std::getenv("BOTDEBUG")) std::fprintf(stderr, "hazard %s %d..%d off %.2f hw %.2f\n", object.name().c_str(), first, last, 0.5f * (lo + hi), 0.5f * (hi - lo));
    }
}

float AutoPlay::ChooseLane(const Zolvex::PlayerCarMove& car) const {
    float a = std::max(car.Map_breadth - kCarHalfWidth, 0.5f);
    int n = car.NextWaypoint();
    // Where the body really is across the road (physics and the 5 % glide put it off its target).
    float current = car.Car_pos.x;
    if (car.Car_Mob && n >= 0 && n < static_cast<int>(car.pathPoints.size())) {
        Platform::Transform& wp = *car.pathPoints[n];
        current = glm::dot(car.Car_Mob->position() - car.transform().position(), wp.right());
    }
    float bestLane = std::clamp(current, -a, a);
    float bestCost = 1e30f;
    for (int i = 0; i <= 32; ++i) {
        float lane = -a + 2.f * a * static_cast<float>(i) / 32.f;
        float cost = 0.05f * std::fabs(lane - current) + 0.02f * std::fabs(lane - m_LaneBias * a);
        for (const Hazard& h : m_Hazards) {
            if (h.last < n - 1 || h.first > n + static_cast<int>(kLookAhead / 8.f)) continue;
            // A hit when the car's half-width touches it; a little cost for passing close.
            float gap = std::fabs(lane - h.offset) - (h.halfWidth + kCarHalfWidth + 0.25f);
            if (gap < 0.f) cost += 10.f - gap;
            else if (gap < 1.f) cost += 1.f - gap;
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestLane = lane;
        }
    }
    return bestLane;
}

void AutoPlay::Race(Zolvex::PlayerCarMove& car) {
    Platform::Input& input = m_Engine.input();
    if (Zolvex::MapLogic* map = car.m_MapLogic.Get(); map && map != m_HazardsOf) ReadHazards(*map);
    float lane = ChooseLane(car);
    float a = std::max(car.Map_breadth, 0.5f);
    // The car heads for anchor offset + 2 × half-width × (pointer x − anchor x) ÷ half the screen.
    float width = static_cast<float>(input.ScreenWidth());
    float y = input.ScreenHeight() * 0.45f;
    if (!input.GetMouseButton(0)) {
        input.PointerDown({width * 0.5f, y});
        return;
    }
    float x = car.IsUpdatePos ? input.mousePosition().x : car.xxxx + (lane - car.CarMpvebili) / (2.f * a) * width * 0.5f;
    // A finger that would leave the screen is lifted and put down again in the middle.
    if (x < 0.f || x > width) {
        input.PointerUp();
        return;
    }
    input.PointerDown({x, y});
}

}  // namespace App
