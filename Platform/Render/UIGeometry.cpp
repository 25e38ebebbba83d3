/*
 * Turns image shapes into lists of triangle corners inside a unit square, appended to vectors the
 * caller owns and clears. A filled shape is either one rectangle or a fan swept by a ray: the fill
 * method picks the pivot and start angle, and the fan gets a stop at each square corner the ray
 * passes. A sliced shape is a grid of up to nine cells, built from one set of lines for positions
 * and a matching set for texture points. Nothing is kept between calls.
 */
#include "Platform/Render/UIGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Platform::UIGeometry {

namespace {

// Turns degrees into radians when multiplied, and radians into degrees when divided, as
// AppendRadial does with atan2's result.
constexpr float kDegrees = 3.14159265358979323846f / 180.f;

void AppendRect(Vector2 lo, Vector2 hi, std::vector<Vector2>& out) {
    out.insert(out.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
}

// A radial fill turns a ray about `centre`, from `start` degrees (counter-clockwise from the
// +x axis) by `total` degrees, in the direction `turn` (+1 counter-clockwise, -1 clockwise).
struct Radial {
    Vector2 centre;
    float start;
    float total;
    float turn;
};

// The low tables hold the smaller angle of the range that faces into the square; a clockwise turn
// starts at the other end. Bottom left with Radial90 covers 0 to 90, so clockwise it starts at 90
// and falls to 0.
Radial RadialFor(Image::FillMethod method, int origin, bool clockwise) {
    static constexpr std::array<Vector2, 4> kCorners{Vector2(0.f, 0.f), Vector2(0.f, 1.f), Vector2(1.f, 1.f), Vector2(1.f, 0.f)};
    static constexpr std::array<float, 4> kCornerLow{0.f, -90.f, 180.f, 90.f};
    static constexpr std::array<Vector2, 4> kEdges{Vector2(0.5f, 0.f), Vector2(0.f, 0.5f), Vector2(0.5f, 1.f),
                                                   Vector2(1.f, 0.5f)};
    static constexpr std::array<float, 4> kEdgeLow{0.f, -90.f, 180.f, 90.f};
    static constexpr std::array<float, 4> kCentreStart{270.f, 0.f, 90.f, 180.f};
    size_t o = origin >= 0 && origin <= 3 ? static_cast<size_t>(origin) : 0;
    float turn = clockwise ? -1.f : 1.f;
    switch (method) {
        case Image::FillMethod::Radial90:
            return {kCorners[o], kCornerLow[o] + (clockwise ? 90.f : 0.f), 90.f, turn};
        case Image::FillMethod::Radial180:
            return {kEdges[o], kEdgeLow[o] + (clockwise ? 180.f : 0.f), 180.f, turn};
        default:
            return {Vector2(0.5f), kCentreStart[o], 360.f, turn};
    }
}

// Where the ray from `centre` at `degrees` leaves the unit square.
Vector2 RayExit(Vector2 centre, float degrees) {
    // The ray leaves at the nearer of the two sides it heads for. A component near zero counts as
    // parallel: cos(90°) in floats is slightly negative, and from a centre at x = 0 it would
    // otherwise give distance 0 and collapse the ray onto its centre.
    Vector2 d(std::cos(degrees * kDegrees), std::sin(degrees * kDegrees));
    constexpr float kTiny = 1e-6f;
    constexpr float kFar = std::numeric_limits<float>::max();
    float tx = d.x > kTiny ? (1.f - centre.x) / d.x : d.x < -kTiny ? -centre.x / d.x : kFar;
    float ty = d.y > kTiny ? (1.f - centre.y) / d.y : d.y < -kTiny ? -centre.y / d.y : kFar;
    Vector2 p = centre + d * std::min(tx, ty);
    return glm::clamp(p, Vector2(0.f), Vector2(1.f));
}

// For Radial90 from the bottom left, counter-clockwise at 0.75, the sweep is 67.5; only the corner
// (1,1) at 45 lies within it, so the stops are 0, 45, 67.5 and two triangles come out. Their
// winding follows the turn.
void AppendRadial(const Radial& r, float amount, std::vector<Vector2>& out) {
    float sweep = r.total * amount;
    // The ray's stops: its start, every square corner it passes (the outline bends there), its end.
    std::array<float, 6> stops{};
    size_t count = 0;
    stops[count++] = 0.f;
    for (Vector2 corner : {Vector2(0.f, 0.f), Vector2(0.f, 1.f), Vector2(1.f, 1.f), Vector2(1.f, 0.f)}) {
        Vector2 d = corner - r.centre;
        // A corner that is the centre itself has no direction to measure.
        if (glm::dot(d, d) < 1e-8f) continue;
        float angle = std::atan2(d.y, d.x) / kDegrees;
        float along = std::fmod((angle - r.start) * r.turn, 360.f);
        if (along < 0.f) along += 360.f;
        // Corners on the first or last ray are dropped, since they would add triangles without
        // area.
        if (!(along > 1e-4f && along < sweep - 1e-4f)) continue;
        // Insertion sort by angle; index 0 stays the start, so the scan stops at 1.
        size_t at = count++;
        for (; at > 1 && stops[at - 1] > along; --at) stops[at] = stops[at - 1];
        stops[at] = along;
    }
    stops[count++] = sweep;
    Vector2 previous = RayExit(r.centre, r.start);
    for (size_t i = 1; i < count; ++i) {
        Vector2 next = RayExit(r.centre, r.start + r.turn * stops[i]);
        out.insert(out.end(), {r.centre, previous, next});
        previous = next;
    }
}

}  // namespace

void AppendQuad(std::vector<Vector2>& triangles) { AppendRect(Vector2(0.f), Vector2(1.f), triangles); }

void AppendFilled(Image::FillMethod method, int origin, bool clockwise, float amount, std::vector<Vector2>& triangles) {
    // NaN has to go before the clamp and the arithmetic below.
    if (std::isnan(amount) || amount <= 0.f) return;
    amount = std::min(amount, 1.f);
    switch (method) {
        case Image::FillMethod::Horizontal:
            if (origin == 1)
                AppendRect({1.f - amount, 0.f}, Vector2(1.f), triangles);
            else
                AppendRect(Vector2(0.f), {amount, 1.f}, triangles);
            return;
        case Image::FillMethod::Vertical:
            if (origin == 1)
                AppendRect({0.f, 1.f - amount}, Vector2(1.f), triangles);
            else
                AppendRect(Vector2(0.f), {1.f, amount}, triangles);
            return;
        default:
            AppendRadial(RadialFor(method, origin, clockwise), amount, triangles);
    }
}

void AppendSliced(Vector2 size, Vector2 sprite, Vector4 border, std::vector<Vector2>& triangles, std::vector<Vector2>& uvs) {
    // Written as negated comparisons so that NaN sizes are turned away along with zero and
    // negative ones.
    if (!(size.x > 0.f) || !(size.y > 0.f) || !(sprite.x > 0.f) || !(sprite.y > 0.f)) return;
    // Per axis: the low and high border in sprite pixels, cut to the sprite, then to the widget.
    std::array<float, 4> lines[2];
    std::array<float, 4> texels[2];
    for (int axis = 0; axis < 2; ++axis) {
        float length = sprite[axis];
        float lo = std::isfinite(border[axis]) ? std::clamp(border[axis], 0.f, length) : 0.f;
        // The low border is cut first and the high one gets what is left: 80 and 50 on a sprite of
        // 100 become 80 and 20.
        float hi = std::isfinite(border[axis + 2]) ? std::clamp(border[axis + 2], 0.f, length - lo) : 0.f;
        // Borders 20 and 30 on a widget 40 wide give fit 0.8, so they take 16 and 24 units and
        // meet at 0.4. The texels ignore fit: on a 100 pixel sprite they stay at 0.2 and 0.7.
        float fit = lo + hi > size[axis] ? size[axis] / (lo + hi) : 1.f;
        lines[axis] = {0.f, lo * fit / size[axis], 1.f - hi * fit / size[axis], 1.f};
        texels[axis] = {0.f, lo / length, 1.f - hi / length, 1.f};
    }
    auto push = [&](size_t ix, size_t iy, std::vector<Vector2>& out, const std::array<float, 4>* at) {
        out.push_back({at[0][ix], at[1][iy]});
    };
    for (size_t y = 0; y < 3; ++y) {
        for (size_t x = 0; x < 3; ++x) {
            // Cells are judged by their size on the widget, not in the sprite, and skipped for
            // both lists at once, which keeps them in step.
            if (!(lines[0][x + 1] > lines[0][x]) || !(lines[1][y + 1] > lines[1][y])) continue;
            // The corners in AppendRect's order: lo, (lo.x, hi.y), hi, lo, hi, (hi.x, lo.y).
            const std::array<std::pair<size_t, size_t>, 6> corners{
                {{x, y}, {x, y + 1}, {x + 1, y + 1}, {x, y}, {x + 1, y + 1}, {x + 1, y}}};
            for (auto [ix, iy] : corners) {
                push(ix, iy, triangles, lines);
                push(ix, iy, uvs, texels);
            }
        }
    }
}

}  // namespace Platform::UIGeometry
