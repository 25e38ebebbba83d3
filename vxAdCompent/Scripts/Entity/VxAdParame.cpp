#include "vxAdCompent/Scripts/Entity/VxAdParame.h"

#include "Platform/Core/Engine.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"

namespace Vx {

VxAdParame::VxAdParame() {
    Platform::Vector2 screen = Platform::Engine::ScreenSize();
    winSizeWidth = static_cast<int32_t>(screen.x);
    winSizeHeight = static_cast<int32_t>(screen.y);
}

VxAdParame::VxAdParame(int32_t location, bool isTimeRefresh) : VxAdParame() {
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
    Platform::GameObject* container = parent.Get();
    return "adParame: #location=" + std::to_string(location) + "  #parent=" + (container ? container->name() : "") +
           " #left=" + ShortestText(left) + " #top=" + ShortestText(top) + " #right=" + ShortestText(right) +
           " #bottom=" + ShortestText(bottom) + " #scale=" + ShortestText(scale);
}

}  // namespace Vx
