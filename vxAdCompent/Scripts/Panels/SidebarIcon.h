#pragma once
// The icon download of the sidebar widget and panel: one GET of the picture's URL, decoded as a
// PNG and kept by the resource manager under a name of its own, then shown by the target image.

#include <string>

#include "Platform/Core/Object.h"
#include "Platform/Scene/Routine.h"

namespace Platform {
class Image;
}

namespace Vx {

/// Fetches the picture at `url` and, when `target` still exists, shows it there as a sprite
/// covering the whole picture. On failure (the transport, an HTTP error status, bytes that are
/// not a PNG) logs "加载图标失败: " + the error text and leaves the image as it was. Run it on
/// the component that owns the image, so it ends with its owner.
Platform::Routine LoadSidebarIcon(std::string url, Platform::Ref<Platform::Image> target);

}  // namespace Vx
