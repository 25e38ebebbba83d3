/*
 * Builds ad placement records and renders them as a log line or as JSON for the host. The other
 * constructors delegate to the default one, so every record built through them carries the screen
 * size of that moment.
 */
#include "vxAdCompent/Scripts/Entity/VxAdParame.h"

#include <string>

#include "Platform/Core/Engine.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"

namespace Vx {

VxAdParame::VxAdParame() {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    // The cast drops any fraction of a pixel.
    winSizeWidth = static_cast<int32_t>(screen.x);
    winSizeHeight = static_cast<int32_t>(screen.y);
}

VxAdParame::VxAdParame(int32_t location, bool isTimeRefresh) : VxAdParame() {
    // The parameters hide the fields of the same name, hence `this->`.
    this->location = location;
    this->isTimeRefresh = isTimeRefresh;
}

VxAdParame::VxAdParame(Platform::Ref<Platform::GameObject> parent, float left, float top, float right, float bottom, float scale)
    : VxAdParame() {
    this->parent = std::move(parent);
    this->left = left;
    this->top = top;
    this->right = right;
    this->bottom = bottom;
    this->scale = scale;
}

std::string VxAdParame::ToString() const {
    // The parent is resolved at the time of the call; a reference that yields nothing prints as an
    // empty name.
    Platform::GameObject* container = parent.Get();
    return "adParame: #location=" + std::to_string(location) + "  #parent=" + (container ? container->name() : "") +
           " #left=" + ShortestText(left) + " #top=" + ShortestText(top) + " #right=" + ShortestText(right) +
           " #bottom=" + ShortestText(bottom) + " #scale=" + ShortestText(scale);
}

nlohmann::ordered_json VxAdParame::ToJson() const {
    // Numbers go through their shortest text so -1 and 0.8 read as written, not as the float's digits.
    auto number = [](float value) { return std::stod(ShortestText(value)); };
    // Widening the float 0.8 directly would give about 0.800000012; parsing its text "0.8" gives
    // the double nearest to 0.8.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["location"] = location;
    json["isTimeRefresh"] = isTimeRefresh;
    // The key stays present with null, since the scene object itself is not serialised.
    json["parent"] = nullptr;
    json["left"] = number(left);
    json["top"] = number(top);
    json["right"] = number(right);
    json["bottom"] = number(bottom);
    json["scale"] = number(scale);
    json["winSizeWidth"] = winSizeWidth;
    json["winSizeHeight"] = winSizeHeight;
    json["language"] = language;
    return json;
}

}  // namespace Vx
