#pragma once
// A waypoint follower: carries its object along a PathManager's waypoints on a centripetal
// Catmull-Rom curve at constant speed along the arc, setting the object's world position only
// (never its rotation).
//
// The move is one linear tween over the whole curve. In Speed mode it lasts (curve length ÷
// speed) seconds, in Time mode `speed` seconds. The curve runs through the waypoints from
// `startPoint` to the last one; with `moveToPath` it begins at the object's position instead,
// otherwise the object jumps to waypoint `startPoint` when the move starts. The object's
// position and the waypoints are read at the tween's first update, the arc-length table is
// built then, once per StartMove.
//
// Speed changes while moving go through the movement tween's time scale (ChangeSpeed), relative
// to the speed the tween was built with (`originSpeed`).

#include "Platform/Motion/SplinePath.h"
#include "Platform/Motion/Tween.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class PathManager;

class SplineMove : public Component {
public:
    /// What `speed` means: units per second along the curve, or seconds for the whole move.
    enum class TimeValue { Speed, Time };

    /// Ends a running move quietly.
    ~SplineMove() override;

    /// The path followed.
    PathManager* pathContainer = nullptr;
    /// Units per second in Speed mode, the whole move's seconds in Time mode.
    float speed = 5.f;
    TimeValue timeValue = TimeValue::Speed;
    /// The waypoint the move joins (moveToPath) or starts on.
    int startPoint = 0;
    /// The waypoint it is heading to; equals the waypoint count once the end is passed.
    int currentPoint = 0;
    /// Start from the object's own position (true) or jump to waypoint `startPoint` (false).
    bool moveToPath = true;
    /// The movement tween, or empty when not moving.
    TweenHandle tween;
    /// The speed the movement tween was built with.
    float originSpeed = 0.f;

    /// Sets the path and starts the move from `startPoint`.
    void SetPath(PathManager* path);
    /// (Re)starts the move on `pathContainer`, ending any earlier move quietly. Without a path
    /// or with a path of no waypoints it logs a warning naming the object and does nothing;
    /// `startPoint` outside the path is clamped with a warning.
    void StartMove();
    /// Ends the move and leaves the object where it is.
    void Stop();
    /// Sets `speed`; a running tween gets time scale value ÷ originSpeed in Speed mode (0 for a
    /// value of 0 or below) and originSpeed ÷ value in Time mode (a value of 0 or below ends the
    /// move at the next update).
    void ChangeSpeed(float value);

    /// The curve of the current move (empty before its first update).
    const SplinePath& Curve() const { return m_Curve; }

    /// Ends the move quietly when the component or its object is destroyed.
    void OnDestroy() override;
    /// Reads "speed", "timeValue" ("Speed" or "Time"), "startPoint", "moveToPath" and
    /// "pathContainer" (the path of an object with a PathManager).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    /// Builds the curve from the object's position and the waypoints (the tween's start).
    void BuildCurve(Tween& movement);
    void Apply(double fraction);
    void OnArrived();

    Ref<PathManager> m_PathRef;
    PathManager* m_PathSeen = nullptr;  // the pointer m_PathRef was taken from
    SplinePath m_Curve;
    int m_WaypointCount = 0;
    int m_FirstWaypoint = 0;  // waypoint index of the curve's first waypoint point
    bool m_LeadIn = false;    // the curve's point 0 is the object's own position
};

}  // namespace Platform
