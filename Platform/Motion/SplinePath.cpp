#include "Platform/Motion/SplinePath.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Knot spacing of the centripetal parametrisation: the square root of the chord length.
// Coincident points get a tiny spacing; their blend weights then only mix equal points. The
// pyramid runs in double so that a tiny spacing next to a long one never cancels to zero.
double KnotStep(const glm::dvec3& a, const glm::dvec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-6); }

glm::dvec3 Blend(const glm::dvec3& a, const glm::dvec3& b, double ta, double tb, double t) {
    return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

void SplinePath::Build(std::vector<Vector3> points) {
    m_Points = std::move(points);
    m_Arc.clear();
    if (m_Points.size() < 2) return;
    size_t segments = m_Points.size() - 1;
    m_Arc.reserve(segments * kSamplesPerSegment + 1);
    double total = 0.0;
    Vector3 previous = m_Points.front();
    m_Arc.push_back(0.0);
    for (size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            Vector3 p = k == kSamplesPerSegment ? m_Points[s + 1] : Evaluate(s, static_cast<float>(k) / kSamplesPerSegment);
            total += glm::length(p - previous);
            m_Arc.push_back(total);
            previous = p;
        }
    }
}

double SplinePath::DistanceAtPoint(size_t index) const {
    if (m_Arc.empty()) return 0.0;
    index = std::min(index, m_Points.size() - 1);
    return m_Arc[index * kSamplesPerSegment];
}

size_t SplinePath::PointsReached(double distance) const {
    if (m_Points.empty()) return 0;
    if (m_Arc.empty()) return distance >= 0.0 ? 1 : 0;
    // Point i sits at sample i * kSamplesPerSegment; count those at or before `distance`.
    size_t lo = 0, hi = m_Points.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (m_Arc[mid * kSamplesPerSegment] <= distance) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

Vector3 SplinePath::Evaluate(size_t segment, float u) const {
    size_t n = m_Points.size();
    if (n == 0) return Vector3(0.f);
    if (n == 1) return m_Points[0];
    segment = std::min(segment, n - 2);
    const Vector3& p1 = m_Points[segment];
    const Vector3& p2 = m_Points[segment + 1];
    if (p1 == p2) return p1;
    // The neighbours are the nearest points that differ from the segment's ends (a repeated
    // point would flatten the tangent there and bunch the parameter up); past the ends, mirrors.
    Vector3 p0 = p1 * 2.f - p2;
    for (size_t i = segment; i-- > 0;) {
        if (m_Points[i] != p1) {
            p0 = m_Points[i];
            break;
        }
    }
    Vector3 p3 = p2 * 2.f - p1;
    for (size_t i = segment + 2; i < n; ++i) {
        if (m_Points[i] != p2) {
            p3 = m_Points[i];
            break;
        }
    }

    // Barry and Goldman's pyramid over the knots t0..t3, measured from t1.
    glm::dvec3 q0(p0), q1(p1), q2(p2), q3(p3);
    double t1 = 0.0;
    double t0 = t1 - KnotStep(q0, q1);
    double t2 = t1 + KnotStep(q1, q2);
    double t3 = t2 + KnotStep(q2, q3);
    double t = t2 * static_cast<double>(std::clamp(u, 0.f, 1.f));
    glm::dvec3 a1 = Blend(q0, q1, t0, t1, t);
    glm::dvec3 a2 = Blend(q1, q2, t1, t2, t);
    glm::dvec3 a3 = Blend(q2, q3, t2, t3, t);
    glm::dvec3 b1 = Blend(a1, a2, t0, t2, t);
    glm::dvec3 b2 = Blend(a2, a3, t1, t3, t);
    return Vector3(Blend(b1, b2, t1, t2, t));
}

Vector3 SplinePath::PositionAt(double distance) const {
    if (m_Points.empty()) return Vector3(0.f);
    if (m_Arc.empty()) return m_Points[0];
    if (!(distance > 0.0)) return m_Points.front();
    if (distance >= m_Arc.back()) return m_Points.back();
    // The sample interval holding `distance`, then the parameter in it by linear interpolation.
    auto it = std::upper_bound(m_Arc.begin(), m_Arc.end(), distance);
    size_t j = static_cast<size_t>(it - m_Arc.begin()) - 1;
    double span = m_Arc[j + 1] - m_Arc[j];
    double frac = span > 0.0 ? (distance - m_Arc[j]) / span : 0.0;
    size_t segment = j / kSamplesPerSegment;
    float u = static_cast<float>((static_cast<double>(j % kSamplesPerSegment) + frac) / kSamplesPerSegment);
    return Evaluate(segment, u);
}

}  // namespace Platform
