#include "Platform/Render/LabelLayout.h"

#include <algorithm>
#include <cmath>

namespace Platform {

LabelRect PlaceLabel(const LabelPlacement& label, const glm::mat4& worldToClip, float projectionScale, float aspect) {
    LabelRect rect;
    const glm::vec4 clip = worldToClip * glm::vec4(label.anchor, 1.f);
    if (!(clip.w > 1e-6f) || !std::isfinite(clip.x) || !std::isfinite(clip.y) || !std::isfinite(clip.z)) return rect;
    if (!(aspect > 0.f) || !(projectionScale > 0.f)) return rect;
    const Vector2 centre(clip.x / clip.w, clip.y / clip.w);
    // One world unit at the anchor's depth spans this much of the viewport's height (2 in NDC).
    const float perUnit = projectionScale / clip.w;
    Vector2 size(label.worldSize.x * perUnit / aspect, label.worldSize.y * perUnit);
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return rect;
    if (label.maxScreenHeight > 0.f && size.y > 2.f * label.maxScreenHeight) size *= 2.f * label.maxScreenHeight / size.y;

    rect.min = Vector2(centre.x - size.x * label.anchorFraction.x, centre.y - size.y * (1.f - label.anchorFraction.y));
    rect.max = rect.min + size;
    // The bands are in NDC from the top (y = 1) and the bottom (y = -1).
    const float top = 1.f - 2.f * std::clamp(label.topMargin, 0.f, 1.f);
    const float bottom = -1.f + 2.f * std::clamp(label.bottomMargin, 0.f, 1.f);
    // Moved out of the bands; a label taller than the room between them sits on the top band's edge.
    const float height = rect.max.y - rect.min.y;
    rect.min.y = std::min(std::max(rect.min.y, bottom), top - height);
    rect.max.y = rect.min.y + height;
    rect.depth = clip.z / clip.w;
    rect.visible = true;
    return rect;
}

}  // namespace Platform
