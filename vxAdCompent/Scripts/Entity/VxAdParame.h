#pragma once
// The ad request and widget placement record.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Core/Object.h"
#include "Platform/Scene/GameObject.h"

namespace Vx {

struct VxAdParame {
    /// Ad location.
    int32_t location = 0;
    /// True when the request comes from a refresh timer.
    bool isTimeRefresh = false;
    /// The object whose transform contains the widget; none: the main canvas.
    Platform::Ref<Platform::GameObject> parent;
    /// Distance of the widget's edge from the container's edge; negative: not set.
    float left = -1.f;
    float top = -1.f;
    float right = -1.f;
    float bottom = -1.f;
    /// Uniform scale of the widget.
    float scale = 1.f;
    /// Screen size in pixels when the record was made.
    int32_t winSizeWidth = 0;
    int32_t winSizeHeight = 0;
    /// Language of the ad.
    std::string language = "zh";

    VxAdParame();
    VxAdParame(int32_t location, bool isTimeRefresh);
    VxAdParame(Platform::Ref<Platform::GameObject> parent, float left, float top, float right, float bottom, float scale = 1.f);

    /// "adParame: #location=3  #parent=Name #left=-1 #top=-1 #right=-1 #bottom=-1 #scale=1".
    std::string ToString() const;
    /// The form sent to the host: "location", "isTimeRefresh", "parent" (always null), "left",
    /// "top", "right", "bottom", "scale", "winSizeWidth", "winSizeHeight", "language", in that order.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace Vx
