#pragma once
// A centripetal Catmull-Rom curve (alpha 0.5) through a list of points, measured by arc
// length so that positions can be asked for by distance along the curve. The curve passes
// through every point; its ends continue straight (mirrored phantom points), so two points give
// a straight segment. Coincident points are allowed (a segment of length 0).

#include <cstddef>
#include <vector>

#include "Platform/Core/Math.h"

namespace Platform {

class SplinePath {
public:
    /// Arc-length samples per segment between two points.
    static constexpr int kSamplesPerSegment = 16;

    SplinePath() = default;
    /// Builds the curve and its arc-length table.
    explicit SplinePath(std::vector<Vector3> points) { Build(std::move(points)); }

    /// Replaces the points and rebuilds the arc-length table (one pass over the curve).
    void Build(std::vector<Vector3> points);

    /// The points the curve passes through, in order.
    const std::vector<Vector3>& Points() const { return m_Points; }
    /// Number of points the curve passes through.
    size_t PointCount() const { return m_Points.size(); }
    /// Length of the whole curve (0 for fewer than two points).
    double Length() const { return m_Arc.empty() ? 0.0 : m_Arc.back(); }
    /// Distance along the curve at which point `index` lies (clamped to the valid range).
    double DistanceAtPoint(size_t index) const;
    /// How many points lie at or before `distance` along the curve (0 before the first).
    size_t PointsReached(double distance) const;

    /// The position `distance` along the curve (clamped to 0..Length); a single point for a
    /// one-point curve, the origin for an empty one.
    Vector3 PositionAt(double distance) const;
    /// The position at parameter `u` (0..1) of segment `segment` (from point segment to segment + 1).
    Vector3 Evaluate(size_t segment, float u) const;

private:
    std::vector<Vector3> m_Points;
    // Cumulative arc length at every sample: segment s, sample k sits at index
    // s * kSamplesPerSegment + k; the last entry is the whole length.
    std::vector<double> m_Arc;
};

}  // namespace Platform
