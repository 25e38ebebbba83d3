#pragma once
// A waypoint path: an ordered list of waypoint transforms, by default the direct children of
// its object in their order. Followers (SplineMove) read the waypoints' world positions; the
// game also reads their rotations and local scales.

#include <vector>

#include "Platform/Core/Object.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class GameObject;

class PathManager : public Component {
public:
    /// The waypoints, in order. The list is taken from the object's direct children the first
    /// time it is asked for (or set by SetPathPoints); waypoints destroyed since are left out.
    std::vector<Transform*> GetPathPoints();
    /// Replaces the waypoints with `points` (null entries are skipped).
    void SetPathPoints(const std::vector<Transform*>& points);

private:
    std::vector<Ref<GameObject>> m_Points;
    bool m_Taken = false;
};

}  // namespace Platform
