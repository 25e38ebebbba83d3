#pragma once
// The autoplay bot: plays as a person would through the input the game reads. At the main
// menu it first visits the garage when its coins buy an accessory part or a paint there, buys
// one, then taps; racing, it holds to accelerate, drags to steer around the explosive
// obstacles and zones ahead, and spends nitro on clear road; at the results it takes the
// reward and goes on to the next level.
//
// Steering is planned, not reacted: the car answers a drag slowly (its lateral target moves
// 0.1 a frame, the body glides 5 % a frame after it and yaws while it moves), so the bot
// groups the hazards ahead into rows and searches lane sequences for the next rows by
// simulating that response frame by frame. It keeps its plan while the plan stays safe and
// lifts the finger to lose speed when no lane can be reached in time.

#include <cstdint>
#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/Core/Random.h"

namespace Platform {
class Engine;
}

namespace Zolvex {
class GarageUIPanel;
class MapLogic;
class PlayerCarMove;
}  // namespace Zolvex

namespace App {

class AutoPlay {
public:
    /// Hooks the bot into the engine's input phase; `seed` drives its own choices.
    AutoPlay(Platform::Engine& engine, uint64_t seed);

    /// Races whose results the bot has taken so far.
    int RacesCompleted() const { return m_RacesCompleted; }

private:
    struct Hazard {
        float s0, s1;  // its extent along the road (arc length from waypoint 0)
        float lo, hi;  // its extent across the road, from the path's centre line
    };
    struct Sim {
        float arc, speed, target, body, yaw, bias;
    };
    struct Plan {
        float firstLane = 0.f;
        int depth = -1;  // rows it passes safely
        float cost = 1e30f;
        float reach = 0.f;  // road covered before the first hit, for plans that hit
    };
    struct Limits {
        float maxSpeed, accel, nitroSpeed, dt;
        bool nitro;
    };

    void OnInput();
    /// One step in the garage: select the part to buy, buy the selected part, or close.
    void Shop(Zolvex::GarageUIPanel& garage);
    void Race(Zolvex::PlayerCarMove& car);
    void ReadHazards(Zolvex::MapLogic& map);
    void TraceProgress(Zolvex::MapLogic& map);
    /// Arc length and lateral offset of a world point, against the nearest path segment.
    void Locate(const Platform::Vector3& p, float& arc, float& lateral) const;
    /// Half the road's width where the road is at `arc`.
    float HalfWidthAt(float arc) const;
    /// One simulated frame of the car's response to a lateral target and the finger.
    void Step(Sim& s, float lane, bool held, const Limits& limits) const;
    /// Smallest lateral clearance to the hazards the car overlaps along the road (<0: a hit).
    float Clearance(const Sim& s, const std::vector<const Hazard*>& near) const;
    Plan Search(const Sim& start, const std::vector<std::vector<const Hazard*>>& rows,
                const std::vector<const Hazard*>& near, bool held, const Limits& limits) const;

    Platform::Engine& m_Engine;
    Platform::Random m_Random;
    const Zolvex::MapLogic* m_HazardsOf = nullptr;
    std::vector<Hazard> m_Hazards;
    std::vector<Platform::Vector3> m_Points;  // the path's waypoints
    std::vector<float> m_Arc;                 // arc length at each waypoint
    std::vector<float> m_Half;                // half the road width at each waypoint
    double m_StateSince = 0.0;
    double m_NextProgress = 0.0;
    int m_State = 0;
    int m_RacesCompleted = 0;
    bool m_TriedDouble = false;
    bool m_Shopped = false;   // the garage was considered at this main menu
    bool m_Selected = false;  // a part to buy is selected in the garage
    bool m_Bought = false;    // this garage visit bought its part
    float m_LaneBias = 0.f;
    bool m_WasDead = false;
    float m_PlanLane = 0.f;
    // Half the driven car's body footprint, across and along the road.
    float m_BodyHalfWidth = 0.85f;
    float m_BodyHalfLength = 1.8f;
    bool m_HasPlan = false;
};

}  // namespace App
