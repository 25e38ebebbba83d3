/*
 * Turns the road and its tagged obstacles into a flat picture, distance along the path by offset
 * from its centre line, and searches that picture for a lane the car can reach in time. ReadTrack
 * fills the road and hazard arrays and must run before Choose, which measures the car against
 * them, picks the hazards near it and groups them into rows. Search then simulates 25 lanes per
 * row from the best partial plans, with the finger held and, if that cannot pass all rows, once
 * more with it lifted. The lane chosen is remembered between calls and favoured by the next
 * search.
 */
#include "App/LanePlanner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "GameMain/Scripts/Entity/EntityLogic/CarMotion.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Scene/GameObject.h"

namespace App {

namespace {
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
}  // namespace

void LanePlanner::PreferLine(float bias) {
    m_LaneBias = bias;
    // A held plan would outweigh the new lean: leaving it costs 0.5 in Search, while the lean
    // costs 0.01 per unit, under 0.1 across a road with half width 5.
    m_HasPlan = false;
}

void LanePlanner::Locate(const Platform::Vector3& p, float& arc, float& lateral) const {
    arc = 0.f;
    lateral = 0.f;
    float best = 1e30f;
    for (const Segment& seg : m_Segments) {
        Platform::Vector3 rel = p - m_Points[seg.k];
        float u = glm::dot(rel, seg.dir);
        bool first = seg.k == 0, last = seg.k + 2 == m_Points.size();
        // The first and last segments are open-ended, so points before the start or beyond the
        // finish still get a sensible distance. The clamp only decides which segment is nearest;
        // the arc stored below uses the unclamped `u`, so beside a bend it can run a little past
        // the segment's own ends.
        float uc = std::clamp(u, first ? -1e30f : 0.f, last ? 1e30f : seg.len);
        float dist = glm::length(rel - seg.dir * uc);
        if (dist < best) {
            best = dist;
            arc = m_Arc[seg.k] + u;
            lateral = seg.hasRight ? glm::dot(rel, seg.right) : 0.f;
        }
    }
}

float LanePlanner::HalfWidthAt(float arc) const {
    if (m_Half.empty()) return Zolvex::CarMotion::kDefaultHalfWidth;
    auto it = std::upper_bound(m_Arc.begin(), m_Arc.end(), arc);
    // Takes the width of the next waypoint ahead, not a blend. With waypoints at arcs 0, 50 and
    // 100, arc 60 reads index 2; an arc beyond 100 would give index 3 and is held at 2.
    size_t k = std::min(static_cast<size_t>(it - m_Arc.begin()), m_Half.size() - 1);
    return m_Half[k];
}

void LanePlanner::ReadTrack(Zolvex::MapLogic& map) {
    // The road is measured once per map, so waypoints or colliders changed afterwards are not
    // picked up.
    if (m_Track == &map) return;
    m_Hazards.clear();
    m_Points.clear();
    m_Arc.clear();
    m_Half.clear();
    m_Segments.clear();
    m_Track = map.SelfRef<Zolvex::MapLogic>();
    if (!map._pathManager) return;
    for (Platform::Transform* point : map._pathManager->GetPathPoints()) {
        // The arc is computed before the point is pushed, while `m_Points.back()` is still the
        // previous waypoint. Arcs therefore never decrease, which the binary searches over `m_Arc`
        // rely on.
        m_Arc.push_back(m_Points.empty() ? 0.f : m_Arc.back() + glm::length(point->position() - m_Points.back()));
        m_Points.push_back(point->position());
        m_Half.push_back(Zolvex::CarMotion::HalfRoadWidth(point->localScale().x));
    }
    if (m_Points.size() < 2) return;
    for (size_t k = 0; k + 1 < m_Points.size(); ++k) {
        Platform::Vector3 d = m_Points[k + 1] - m_Points[k];
        float len = glm::length(d);
        // Coincident waypoints give no direction to divide by. They stay in `m_Points` and
        // `m_Arc`, so a segment's `k` still indexes both arrays.
        if (len < 1e-4f) continue;
        Platform::Vector3 dir = d / len;
        // The direction turned a quarter in the ground plane: a road heading along +z has +x as
        // its positive lateral side.
        Platform::Vector3 right(dir.z, 0.f, -dir.x);
        float rl = glm::length(right);
        m_Segments.push_back({k, len, dir, rl > 1e-4f ? right / rl : Platform::Vector3(0.f), rl > 1e-4f});
    }
    for (Platform::Collider* collider : map.gameObject().GetComponentsInChildren<Platform::Collider>()) {
        Platform::GameObject& object = collider->gameObject();
        if (!object.CompareTag("Baozha") && !object.CompareTag("BaoZha_")) continue;
        // The footprint's four corners: of the box itself when it is one, else of its bounds.
        std::vector<Platform::Vector3> corners;
        if (auto* box = dynamic_cast<Platform::BoxCollider*>(collider)) {
            Platform::Vector3 h = box->size() * 0.5f;
            for (float sx : {-1.f, 1.f}) {
                for (float sz : {-1.f, 1.f}) {
                    corners.push_back(
                        object.transform().TransformPoint(box->center() + Platform::Vector3(sx * h.x, 0.f, sz * h.z)));
                }
            }
        } else {
            Platform::Bounds b = collider->bounds();
            for (float sx : {-1.f, 1.f}) {
                for (float sz : {-1.f, 1.f}) {
                    corners.push_back(b.center + Platform::Vector3(sx * b.extents.x, 0.f, sz * b.extents.z));
                }
            }
        }
        // Chasm zones under jumps lie below the road: they are no lane to avoid.
        float arc = 0.f, lateral = 0.f;
        Locate(object.transform().position(), arc, lateral);
        auto above = std::upper_bound(m_Arc.begin(), m_Arc.end(), arc);
        size_t k = std::min(static_cast<size_t>(above - m_Arc.begin()), m_Points.size() - 1);
        // Height is compared with the next waypoint ahead, or the last one past the end: with that
        // waypoint at y 5, an object at 2.9 is dropped and one at 3.1 is kept.
        if (object.transform().position().y < m_Points[k].y - 2.f) continue;
        // Inverted extents, so the first corner sets all four values. Corners are located one by
        // one, which turns a rotated footprint into an upright box in road coordinates.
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
    // Choose builds its prefix maxima in this order, and Advance's binary search and the early
    // exit in Clearance give wrong answers without it.
    std::sort(m_Hazards.begin(), m_Hazards.end(), [](const Hazard& a, const Hazard& b) { return a.s0 < b.s0; });
}

// The player car's speed rules and lateral response (PlayerCarMove, MoveManager::CarMove), with
// the body's yaw followed as an angle rather than a rotation.
void LanePlanner::StepSpeed(Sim& s, bool held, const Car& car) {
    using namespace Zolvex::CarMotion;
    // Speed changes are per frame and not scaled by `dt`; only the distance is. Holding can lift
    // the speed one step above the maximum, and the brake below then pulls it back.
    if (held) {
        if (s.speed <= car.maxSpeed) s.speed += car.accel;
    } else {
        s.speed = std::max(0.f, s.speed - kCoastDeceleration);
    }
    if (car.nitro) {
        s.speed = std::min(s.speed + kNitroBoost, car.nitroSpeed);
    } else if (s.speed >= car.maxSpeed) {
        s.speed -= kOverSpeedBrake;
    }
    s.arc += s.speed * car.dt;
}

void LanePlanner::Advance(Sim& s, float rowEnd, bool coasting, const Near& near, const Car& car, std::vector<Frame>& out) {
    out.clear();
    // The body's reach along the road at any yaw bounds the hazards it can overlap.
    float reach = car.halfLength + car.halfWidth + kAlongMargin;
    const Row& hazards = near.hazards;
    // The frame cap ends the loop for a car too slow to reach `rowEnd`. A car already past it
    // yields no frames, so no lane can hit in that row.
    for (int frame = 0; s.arc < rowEnd && frame < 1200; ++frame) {
        // Once the crawl speed is reached the finger stays down for the rest of the row, even
        // after the speed climbs again.
        if (coasting && s.speed <= kCrawl) coasting = false;
        StepSpeed(s, !coasting, car);
        // Past [lo, hi) every hazard has ended before the body's reach or starts after it.
        auto hi = std::upper_bound(hazards.begin(), hazards.end(), s.arc + reach,
                                   [](float arc, const Hazard* h) { return arc < h->s0; });
        // `maxEnd` never decreases, so it can be searched although the ends themselves are
        // unordered. Ends 10, 40, 20 give maxima 10, 40, 40; with the rear at 30 the range starts
        // at index 1. The hazard ending at 20 stays inside it, which is why ends are tested again
        // below and in Clearance.
        auto lo = std::lower_bound(near.maxEnd.begin(), near.maxEnd.end(), s.arc - reach);
        Frame f{s.arc, s.speed, static_cast<int>(lo - near.maxEnd.begin()), static_cast<int>(hi - hazards.begin()), false};
        for (int i = f.lo; i < f.hi && !f.any; ++i) f.any = s.arc - reach <= hazards[i]->s1;
        out.push_back(f);
    }
}

float LanePlanner::Clearance(float yawDegrees, float pos, const Frame& frame, const Near& near, const Car& car) {
    float yaw = glm::radians(yawDegrees);
    float c = std::cos(yaw), sn = std::fabs(std::sin(yaw));
    // Half extents of the turned rectangle, plus margins. A body of 0.85 by 1.8 gives 2.6 along
    // and 1.15 across when straight, but about 2.78 and 1.94 at 30 degrees: a turning car needs
    // more room sideways.
    float along = car.halfLength * c + car.halfWidth * sn + kAlongMargin;
    float across = car.halfWidth * c + car.halfLength * sn + kLateralMargin;
    float clearance = 1e30f;
    for (int i = frame.lo; i < frame.hi; ++i) {
        const Hazard* h = near.hazards[i];
        if (frame.arc + along < h->s0) break;  // the rest start further on
        if (frame.arc - along > h->s1) continue;
        // The gap on the freer side, negative only when the spans overlap. For a hazard from 2 to
        // 4 and `across` 1.15, position 0 gives 0.85 and position 1.5 gives -0.65. With no hazard
        // alongside the result stays 1e30.
        clearance = std::min(clearance, std::max(h->lo - (pos + across), (pos - across) - h->hi));
    }
    return clearance;
}

LanePlanner::Plan LanePlanner::Search(const Sim& start, const std::vector<Row>& rows, const Near& near, bool held,
                                      const Car& car) const {
    struct Node {
        Sim sim;
        float cost, firstLane, lane;
    };
    std::vector<Node> beam{{start, 0.f, start.target, start.target}};
    std::vector<Frame> frames;
    Plan plan;
    float bestReach = -1e30f, bestReachLane = 1e30f;
    for (size_t row = 0; row < rows.size(); ++row) {
        float rowStart = 1e30f, rowEnd = -1e30f;
        for (const Hazard* h : rows[row]) {
            rowStart = std::min(rowStart, h->s0);
            rowEnd = std::max(rowEnd, h->s1);
        }
        // The row ends only when the body's rear and its margin are past the last hazard, with one
        // unit to spare; otherwise a lane could count as passed while the tail is still alongside.
        rowEnd += car.halfLength + kAlongMargin + 1.f;
        // The lanes span this row's road, slightly inside its edges. A half width of 5 gives -4.9
        // to 4.9 in steps of about 0.41. A row that began behind the car is measured at the car
        // instead.
        float a = std::max(HalfWidthAt(std::max(rowStart, start.arc)) - 0.1f, 0.3f);
        std::vector<Node> next;
        for (const Node& node : beam) {
            Sim end = node.sim;
            Advance(end, rowEnd, !held && row == 0, near, car, frames);
            // Every lane from this node, frame by frame side by side: the lanes' lateral
            // responses are independent, so the steps of one frame run over all of them.
            std::array<float, kLanes> lanes, target, yaw, body, least, hitArc;
            std::array<bool, kLanes> hits{};
            for (int j = 0; j < kLanes; ++j) {
                lanes[j] = -a + 2.f * a * static_cast<float>(j) / static_cast<float>(kLanes - 1);
                target[j] = node.sim.target;
                yaw[j] = node.sim.yaw;
                body[j] = node.sim.body;
                least[j] = 1e30f;
            }
            for (const Frame& frame : frames) {
                for (int j = 0; j < kLanes; ++j) {
                    using namespace Zolvex::CarMotion;
                    float d = lanes[j] - target[j];
                    // The target stops once it is within one step of the lane, so it does not
                    // swing back and forth across it. The body then follows the target already
                    // moved in this frame.
                    bool moves = std::fabs(d) > kLaneStep;
                    float towards = target[j] + (d > 0.f ? kLaneStep : -kLaneStep);
                    float tilted = yaw[j] + kTiltBlend * ((d > 0.f ? kTiltAngle : -kTiltAngle) - yaw[j]);
                    float straight = yaw[j] - kTiltBlend * yaw[j];
                    target[j] = moves ? towards : target[j];
                    yaw[j] = moves ? tilted : straight;
                    body[j] += kBodyFollow * (target[j] - body[j]);
                }
                // The steering above must run even on frames with no hazard near, as it sets where
                // the body is when the next one arrives.
                if (!frame.any) continue;
                for (int j = 0; j < kLanes; ++j) {
                    if (hits[j]) continue;
                    float c = Clearance(yaw[j], body[j] + node.sim.bias, frame, near, car);
                    if (c < 0.f) {
                        hits[j] = true;
                        hitArc[j] = frame.arc;
                    } else {
                        least[j] = std::min(least[j], c);
                    }
                }
            }
            for (int j = 0; j < kLanes; ++j) {
                float lane = lanes[j];
                bool hit = hits[j];
                // Survivors carry their target, body and yaw into the next row, so a lane that
                // leaves the car badly placed shows its price there.
                Sim s{hit ? hitArc[j] : end.arc, end.speed, target[j], body[j], yaw[j], node.sim.bias};
                if (hit) {
                    // With no safe line, the one that gets furthest; about as far, the one
                    // nearest the line the car already holds (a person keeps to it).
                    bool further = s.arc > bestReach + kReachTie;
                    bool asFar =
                        s.arc > bestReach - kReachTie && std::fabs(lane - start.target) < std::fabs(bestReachLane - start.target);
                    if (row == 0 && (further || asFar)) {
                        // `max` keeps the reach from slipping when a nearer lane that falls
                        // slightly short takes over: after 100, a lane reaching 99.5 may be
                        // chosen, yet the reach stays 100.
                        bestReach = std::max(bestReach, s.arc);
                        bestReachLane = lane;
                        plan.reach = bestReach;
                        if (plan.depth < 0) plan.firstLane = lane;
                    }
                    continue;
                }
                // Missing clearance dominates and sideways travel breaks near ties: a least
                // clearance of 0.5 and a lane 2 units away cost 1.0 + 0.06.
                float cost = node.cost + std::max(0.f, kWantedClearance - std::min(least[j], kWantedClearance)) +
                             0.03f * std::fabs(lane - node.lane);
                // Keeping to the plan already made: a person does not change their mind every frame.
                if (row == 0 && m_HasPlan && std::fabs(lane - m_PlanLane) > 0.3f) cost += 0.5f;
                if (row == 0) cost += 0.01f * std::fabs(lane - m_LaneBias * a);
                next.push_back({s, cost, row == 0 ? lane : node.firstLane, lane});
            }
        }
        // No partial plan survives this row. The result keeps the last row passed or, if this was
        // the first, the furthest-reaching lane noted above.
        if (next.empty()) break;
        std::sort(next.begin(), next.end(), [](const Node& x, const Node& y) { return x.cost < y.cost; });
        if (next.size() > kBeam) next.resize(kBeam);
        // An index, not a count: -1 means no row passed and 0 means one, hence the `depth + 1` in
        // Choose.
        plan.depth = static_cast<int>(row);
        plan.cost = next.front().cost;
        plan.firstLane = next.front().firstLane;
        beam = std::move(next);
    }
    return plan;
}

LaneChoice LanePlanner::Choose(const Zolvex::PlayerCarMove& car, float dt, int nitroStock, Platform::Random& random) {
    const Zolvex::MyCarData& data = *car.myCarData;
    Car model{.maxSpeed = data.m_MaxSpeed,
              .accel = data.m_AcceleratedSpeed,
              .nitroSpeed = data.m_NsitrogenMaxSpeed,
              .dt = dt > 0.f ? dt : 1.f / 60.f,
              .nitro = car.IsSpeedUp,
              .halfWidth = kBodyHalfWidth,
              .halfLength = kBodyHalfLength};
    if (auto* box = car.Car_Mob->gameObject().GetComponent<Platform::BoxCollider>()) {
        Platform::Vector3 size = box->size() * car.Car_Mob->lossyScale();
        model.halfWidth = std::max(kBodyHalfWidth, std::fabs(size.x) * 0.5f);
        model.halfLength = std::max(kBodyHalfLength, std::fabs(size.z) * 0.5f);
    }

    Sim start{};
    float lateral = 0.f;
    Locate(car.transform().position(), start.arc, lateral);
    float bodyArc = 0.f, bodyLateral = 0.f;
    Locate(car.Car_Mob->position(), bodyArc, bodyLateral);
    start.speed = car.Speed;
    start.target = car.Car_pos.x;
    start.body = car.Car_Mob->localPosition().x;
    // The simulation moves the body in its local x, while hazards are measured from the road's
    // centre line. A body at lateral 2.3 with local x 2.0 gives 0.3, added back before each
    // clearance test.
    start.bias = bodyLateral - start.body;
    Platform::Vector3 f = car.Car_Mob->localRotation() * Platform::Vector3(0.f, 0.f, 1.f);
    // Taken from the turned forward vector, the yaw is signed about zero, so a slight left turn is
    // a small negative angle and blends straight back to 0.
    start.yaw = glm::degrees(std::atan2(f.x, f.z));

    // The hazards that matter, grouped into rows across the road.
    Near near;
    bool clearForNitro = true;
    for (const Hazard& h : m_Hazards) {
        if (h.s1 < start.arc - 6.f) continue;
        if (h.s0 < start.arc + kNitroClear) clearForNitro = false;
        if (h.s0 < start.arc + kLookAhead) {
            // Must come before the hazard is pushed: the emptiness test tells whether there is an
            // earlier maximum to extend.
            near.maxEnd.push_back(near.hazards.empty() ? h.s1 : std::max(near.maxEnd.back(), h.s1));
            near.hazards.push_back(&h);
        }
    }
    std::vector<Row> rows;
    float rowEnd = -1e30f;
    for (const Hazard* h : near.hazards) {
        // Hazards at 10–14, 17–20 and 25–27 form two rows: 17 is within 4 of 14, but 25 is beyond
        // 24. Hazards after the last planned row stay in `near`, so clearance tests still see
        // them.
        if (rows.empty() || h->s0 > rowEnd + kRowJoin) {
            if (static_cast<int>(rows.size()) == kRows) break;
            rows.emplace_back();
        }
        rows.back().push_back(h);
        rowEnd = std::max(rowEnd, h->s1);
    }

    LaneChoice choice;
    float a = std::max(car.Map_breadth, 0.5f);
    // Used when no row lies ahead: the current target is held, drawn in to half of `Map_breadth`
    // on either side. The floor of 0.5 keeps the limits in order.
    choice.lane = std::clamp(car.Car_pos.x, -0.5f * a, 0.5f * a);
    if (!rows.empty()) {
        Plan plan = Search(start, rows, near, true, model);
        if (plan.depth + 1 < static_cast<int>(rows.size())) {
            // No safe line at this speed: lift the finger and let the car slow down.
            Plan slow = Search(start, rows, near, false, model);
            // Lifting the finger must gain something: more rows passed or, when neither plan
            // passes one, a later first hit. On a tie the car keeps its speed.
            if (slow.depth > plan.depth || (slow.depth == plan.depth && plan.depth < 0 && slow.reach > plan.reach)) {
                plan = slow;
                choice.coast = car.Speed > kCrawl;
            }
        }
        choice.lane = plan.firstLane;
        m_PlanLane = choice.lane;
        m_HasPlan = true;
    } else {
        m_HasPlan = false;
    }

    // Nitro on a clear stretch at speed, on the road, while stock lasts.
    choice.nitro = clearForNitro && nitroStock > 0 && !car.IsSpeedUp && car.BoolInfloor && car.Speed >= data.m_MaxSpeed * 0.9f &&
                   random.Value() < 0.02f;
    return choice;
}

}  // namespace App
