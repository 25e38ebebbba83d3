#pragma once
// Where a camera-facing 3D label lands on screen. A quad facing the camera lies parallel to the
// image plane, so it projects to an upright rectangle at one depth; the pass works out that
// rectangle in normalised device coordinates and draws it there. Labels may cap their height on
// screen (a rival's rank label stays small as the rival comes close to the camera) and keep out of
// bands along the top and bottom edges (where the screens put their HUD): a label reaching into a
// band is moved vertically out of it.

#include "Platform/Core/Math.h"

namespace Platform {

/// What the pass knows of one label when it places it.
struct LabelPlacement {
    /// The anchor point, world space.
    Vector3 anchor{0.f};
    /// The text's size in world units at the label's scale.
    Vector2 worldSize{0.f};
    /// Fractions of the width to the left of the anchor and of the height above it.
    Vector2 anchorFraction{0.5f};
    /// Highest the label may stand, as a fraction of the viewport's height (0: no cap).
    float maxScreenHeight = 0.f;
    /// Fractions of the viewport's height along the top and bottom edge the label stays out of.
    float topMargin = 0.f;
    float bottomMargin = 0.f;
};

/// An upright rectangle in normalised device coordinates (x and y in -1..1 on screen).
struct LabelRect {
    Vector2 min{0.f};
    Vector2 max{0.f};
    /// Normalised device depth of the anchor.
    float depth = 0.f;
    /// False when the anchor is behind the eye, or the label cannot be placed (non-finite input).
    bool visible = false;
};

/// Places a label seen through `worldToClip`, a perspective projection whose y scale (the cotangent
/// of half the vertical field of view) is `projectionScale`, on a viewport `aspect` wide for 1 high.
LabelRect PlaceLabel(const LabelPlacement& label, const glm::mat4& worldToClip, float projectionScale, float aspect);

}  // namespace Platform
