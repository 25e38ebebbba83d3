/*
 * Moves an object with one tween whose fraction is turned into a distance along a curve. StartMove
 * checks the path and hands the tween to the engine; BuildCurve runs when the tween starts, Apply
 * places the object as it advances, and OnArrived lets go of it at the end. The tween's callbacks
 * capture `this`, so it must be killed before the component goes away, as Stop and the destructor
 * do.
 */
#include "Platform/Motion/SplineMove.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

SplineMove::~SplineMove() {
    if (tween) tween->Kill();
}

void SplineMove::OnDestroy() { Stop(); }

void SplineMove::SetPath(PathManager* path) {
    pathContainer = path;
    m_PathSeen = nullptr;  // take a fresh handle even if an old path had the same address
    StartMove();
}

void SplineMove::Stop() {
    if (!tween) return;
    // `tween` is emptied before Kill, so the component already counts as not moving while the old
    // tween ends; the local handle keeps that tween alive meanwhile.
    TweenHandle ended = std::move(tween);
    tween = nullptr;
    ended->Kill();
}

void SplineMove::StartMove() {
    Stop();
    PathManager* path = pathContainer;
    // An unchanged pointer with an empty reference means the path was destroyed, so the raw
    // pointer must not be dereferenced.
    if (path && path == m_PathSeen && !m_PathRef) path = nullptr;  // the path we knew is gone
    if (path && path != m_PathSeen) {
        m_PathRef = path->SelfRef<PathManager>();
        m_PathSeen = path;
    }
    if (!path || path->IsDestroyed()) {
        Log::Warn("SplineMove on '" + name() + "': no path to follow");
        return;
    }
    std::vector<Transform*> points = path->GetPathPoints();
    if (points.empty()) {
        Log::Warn("SplineMove on '" + name() + "': path '" + path->name() + "' has no waypoints");
        return;
    }
    int count = static_cast<int>(points.size());
    int first = startPoint;
    if (first < 0 || first >= count) {
        // On a path of 4 waypoints, a startPoint of 7 becomes 3 and -2 becomes 0.
        first = std::clamp(first, 0, count - 1);
        Log::Warn("SplineMove on '" + name() + "': startPoint " + std::to_string(startPoint) + " is outside path '" +
                  path->name() + "' of " + std::to_string(count) + " waypoints; starting at " + std::to_string(first));
    }
    m_WaypointCount = count;
    m_FirstWaypoint = first;
    m_LeadIn = moveToPath;
    // Drops the previous move's curve, so Curve() is empty until BuildCurve runs.
    m_Curve = SplinePath();
    if (!moveToPath) transform().SetPosition(points[static_cast<size_t>(first)]->position());
    // Without a lead-in the object already stands on `first`, so it is heading for the next
    // waypoint.
    currentPoint = moveToPath ? first : first + 1;

    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Warn("SplineMove on '" + name() + "': no engine is running; not moving");
        return;
    }
    // In Speed mode the duration follows from the curve's length, known at the first update.
    // A speed of 0 builds the tween for speed 1 and freezes it, so a later ChangeSpeed works.
    float scale = 1.f;
    double duration = 0.0;
    if (timeValue == TimeValue::Speed) {
        originSpeed = speed > 0.f ? speed : 1.f;
        if (!(speed > 0.f)) scale = 0.f;
    } else {
        originSpeed = speed;
        duration = speed > 0.f ? speed : 0.0;
    }
    tween = std::make_shared<Tween>([this](double f) { Apply(f); }, duration, &gameObject(),
                                    [this](Tween& movement) { BuildCurve(movement); });
    tween->timeScale = scale;
    tween->OnComplete([this] { OnArrived(); });
    engine->Tweens().Add(tween);
}

// Fetches the waypoints again through m_PathRef, since the path or some waypoints may have been
// destroyed after StartMove. At least one must remain at or after m_FirstWaypoint, or the move is
// dropped.
void SplineMove::BuildCurve(Tween& movement) {
    PathManager* path = m_PathRef.Get();
    std::vector<Transform*> points = path ? path->GetPathPoints() : std::vector<Transform*>{};
    if (static_cast<int>(points.size()) <= m_FirstWaypoint) {
        Log::Warn("SplineMove on '" + name() + "': the path lost its waypoints before the move began");
        movement.Kill();
        tween = nullptr;
        return;
    }
    m_WaypointCount = static_cast<int>(points.size());
    std::vector<Vector3> curvePoints;
    curvePoints.reserve(points.size() - static_cast<size_t>(m_FirstWaypoint) + 1);
    if (m_LeadIn) curvePoints.push_back(transform().position());
    for (size_t i = static_cast<size_t>(m_FirstWaypoint); i < points.size(); ++i) curvePoints.push_back(points[i]->position());
    m_Curve.Build(std::move(curvePoints));
    // A curve 20 units long at an originSpeed of 5 lasts 4 seconds.
    if (timeValue == TimeValue::Speed) movement.SetDuration(m_Curve.Length() / static_cast<double>(originSpeed));
}

void SplineMove::Apply(double fraction) {
    double distance = fraction * m_Curve.Length();
    transform().SetPosition(m_Curve.PositionAt(distance));
    int reached = static_cast<int>(m_Curve.PointsReached(distance));
    // With a lead-in, curve point 0 is the object's start, not a waypoint.
    int waypointsReached = m_LeadIn ? std::max(0, reached - 1) : reached;
    // With a lead-in to waypoint 1 of 4, the start counts as one reached point, giving 1; on
    // arrival at waypoint 1 two are reached, giving 2; at the end four are reached, giving 4, the
    // waypoint count.
    currentPoint = m_FirstWaypoint + waypointsReached;
}

void SplineMove::OnArrived() {
    // Set outright, so the final value does not depend on rounding in the last Apply.
    currentPoint = m_WaypointCount;
    tween = nullptr;
}

// Changes the running tween's rate, not its duration or curve. originSpeed stays as built, so
// repeated changes do not compound: from 5, a change to 10 gives scale 2 and a change back to 5
// gives 1.
void SplineMove::ChangeSpeed(float value) {
    speed = value;
    if (!tween) return;
    if (timeValue == TimeValue::Speed) {
        tween->timeScale = value > 0.f && originSpeed > 0.f ? value / originSpeed : 0.f;
    } else {
        // Time mode inverts the ratio because a smaller value means a faster move: built for 10
        // seconds, a value of 5 gives scale 2.
        tween->timeScale = value > 0.f ? originSpeed / value : std::numeric_limits<float>::max();
    }
}

bool SplineMove::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!PrefabJson::Read(properties, "speed", speed, error) || !PrefabJson::Read(properties, "startPoint", startPoint, error) ||
        !PrefabJson::Read(properties, "moveToPath", moveToPath, error)) {
        return false;
    }
    // Starts empty so that an empty result leaves timeValue as it was; other unknown text is an
    // error.
    std::string mode;
    if (!PrefabJson::Read(properties, "timeValue", mode, error)) return false;
    if (mode == "Speed") {
        timeValue = TimeValue::Speed;
    } else if (mode == "Time") {
        timeValue = TimeValue::Time;
    } else if (!mode.empty()) {
        error = "timeValue: expected \"Speed\" or \"Time\", got \"" + mode + "\"";
        return false;
    }
    if (!PrefabJson::ReadReference(properties, "pathContainer", context, "PathManager", pathContainer, error)) return false;
    return true;
}

}  // namespace Platform
