#pragma once
// The autoplay bot's line through the race: which lateral target to hold, whether to lift the
// finger, whether to spend nitro.
//
// Steering is planned, not reacted: the car answers a drag slowly (its lateral target moves one
// lane step a frame, the body glides after it and yaws while it moves; `CarMotion.h`), so the
// planner groups the hazards ahead into rows and searches lane sequences for the next rows by
// simulating that response frame by frame. It keeps its plan while the plan stays safe and
// asks to coast when no lane can be reached in time at speed.

#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Random.h"

namespace Zolvex {
class MapLogic;
class PlayerCarMove;
}  // namespace Zolvex

namespace App {

/// What the planner asks of the finger in one frame.
struct LaneChoice {
    float lane = 0.f;    // the lateral target to hold, from the road's centre line
    bool coast = false;  // lift the finger and let the car slow down
    bool nitro = false;  // tap the nitro button
};

class LanePlanner {
public:
    /// Reads the road (waypoints, their widths) and the explosive obstacles and zones on it;
    /// does nothing when `map` is the track read last and still alive.
    void ReadTrack(Zolvex::MapLogic& map);
    /// Whether the track read has a road of at least two waypoints to plan on.
    bool HasRoad() const { return m_Points.size() >= 2; }
    /// Drops the plan held and leans toward lines at `bias` times the half width (−1 … 1).
    void PreferLine(float bias);
    /// The line, the finger and the nitro for `car` this frame (`dt`: the frame time, 1/60 s
    /// when 0); `nitroStock` is what the player owns, `random` decides when to spend it.
    /// Needs a road and a car with its data and body.
    LaneChoice Choose(const Zolvex::PlayerCarMove& car, float dt, int nitroStock, Platform::Random& random);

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
    /// The driven car as the simulation sees it.
    struct Car {
        float maxSpeed, accel, nitroSpeed, dt;
        bool nitro;
        float halfWidth, halfLength;  // half its body's footprint, across and along the road
    };
    using Row = std::vector<const Hazard*>;
    /// The hazards ahead by their start along the road, with the furthest end reached by each
    /// prefix, so the ones a car at some arc may overlap are found by two binary searches.
    struct Near {
        Row hazards;
        std::vector<float> maxEnd;  // maxEnd[i]: the largest s1 of hazards[0..i]
    };
    /// One simulated frame of a node's way along the road: the speed and arc do not depend on
    /// the lane steered to, so every lane tried from a node shares them.
    struct Frame {
        float arc, speed;
        int lo, hi;  // the hazards [lo, hi) the body may overlap at this arc at any yaw
        bool any;    // whether one of them is within the body's reach at some yaw
    };

    /// Arc length and lateral offset of a world point, against the nearest path segment.
    void Locate(const Platform::Vector3& p, float& arc, float& lateral) const;
    /// Half the road's width where the road is at `arc`.
    float HalfWidthAt(float arc) const;
    /// One simulated frame of the car's speed and progress along the road under the finger.
    static void StepSpeed(Sim& s, bool held, const Car& car);
    /// The frames from `s` until the arc reaches `rowEnd` (at most 1200), the finger held or,
    /// with `coasting`, lifted until the car crawls; `s` ends at the last frame's speed and arc.
    static void Advance(Sim& s, float rowEnd, bool coasting, const Near& near, const Car& car, std::vector<Frame>& out);
    /// Smallest lateral clearance to the hazards the car overlaps along the road (<0: a hit).
    static float Clearance(float yawDegrees, float pos, const Frame& frame, const Near& near, const Car& car);
    /// The best first lane over `rows`, the finger held or (first row only) lifted.
    Plan Search(const Sim& start, const std::vector<Row>& rows, const Near& near, bool held, const Car& car) const;

    Platform::Ref<Zolvex::MapLogic> m_Track;
    std::vector<Hazard> m_Hazards;            // by their start along the road
    std::vector<Platform::Vector3> m_Points;  // the path's waypoints
    std::vector<float> m_Arc;                 // arc length at each waypoint
    std::vector<float> m_Half;                // half the road width at each waypoint
    /// A path segment from waypoint `k` as Locate reads it: its length, direction and the unit
    /// vector across the road (zero when the segment is vertical).
    struct Segment {
        size_t k;
        float len;
        Platform::Vector3 dir, right;
        bool hasRight;
    };
    std::vector<Segment> m_Segments;  // the segments longer than 1e-4, in order
    float m_LaneBias = 0.f;
    float m_PlanLane = 0.f;
    bool m_HasPlan = false;
};

}  // namespace App
