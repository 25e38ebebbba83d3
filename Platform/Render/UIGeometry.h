#pragma once
// The shapes UI widgets are drawn with, as triangles in the unit square of the widget (0,0 its
// bottom left, 1,1 its top right): the whole square, or the part of a Filled image that its fill
// method, origin, direction and amount leave showing. The UI pass maps unit points onto the
// widget's four screen corners and onto its texture rectangle.

#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/UI/Image.h"

namespace Platform::UIGeometry {

/// Appends the two triangles of the whole unit square.
void AppendQuad(std::vector<Vector2>& triangles);

/// Appends the triangles of the filled part of a Filled image. Horizontal: from the left edge
/// (origin 0) or the right (1); Vertical: from the bottom (0) or the top (1). Radial90 turns about
/// a corner (0 bottom left, 1 top left, 2 top right, 3 bottom right), Radial180 about the middle
/// of an edge (0 bottom, 1 left, 2 top, 3 right), Radial360 about the centre starting from an edge
/// (0 bottom, 1 right, 2 top, 3 left); clockwise as seen on the screen. The amount is clamped to
/// 0..1 (NaN draws nothing); an origin out of range counts as 0.
void AppendFilled(Image::FillMethod method, int origin, bool clockwise, float amount, std::vector<Vector2>& triangles);

/// Appends the nine parts of a Sliced image as triangles: `triangles` in the widget's unit square
/// and, one for one, `uvs` in the sprite's unit square (0,0 its bottom left). `size` is the
/// widget's size in canvas units, `sprite` the picture's size in pixels and `border` (left,
/// bottom, right, top, in sprite pixels) the part of each edge kept unstretched, one sprite pixel
/// drawn as one canvas unit. Borders wider than the sprite are cut to it; borders wider than the
/// widget shrink in proportion until they meet. Parts of no area are left out.
void AppendSliced(Vector2 size, Vector2 sprite, Vector4 border, std::vector<Vector2>& triangles, std::vector<Vector2>& uvs);

}  // namespace Platform::UIGeometry
