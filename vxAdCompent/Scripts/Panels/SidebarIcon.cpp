#include "vxAdCompent/Scripts/Panels/SidebarIcon.h"

#include <memory>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Resource.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/Image.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

// Every download is kept under a name of its own, so a picture fetched again is never answered
// by what the renderer made of an earlier one.
std::string DownloadName(const std::string& url) {
    static long long s_downloads = 0;
    return "downloads/" + std::to_string(++s_downloads) + "/" + url;
}

}  // namespace

Platform::Routine LoadSidebarIcon(std::string url, Platform::Ref<Platform::Image> target) {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) co_return;
    std::shared_ptr<Platform::WebRequest> request =
        engine->Http().Send({.url = url,
                             .connectTimeoutSeconds = VxSettings::httpConnectTimeoutSeconds(),
                             .timeoutSeconds = VxSettings::httpTimeoutSeconds()});
    // The condition holds a plain pointer; this frame owns the request (see Routine.h).
    const Platform::WebRequest* transfer = request.get();
    co_await Platform::WaitUntil([transfer] { return transfer->isDone(); });

    std::string error = request->error();
    std::string name = DownloadName(url);
    std::shared_ptr<Platform::Texture2D> picture;
    if (error.empty()) picture = Platform::LoadPngTexture(name, request->text(), error);
    if (!picture) {
        VxUtils::showLog("加载图标失败: " + error);
        co_return;
    }
    Platform::Image* image = target.Get();
    if (!image) co_return;
    engine->Resource().AddRuntimeAsset(name, picture);
    image->SetSprite(name);
}

}  // namespace Vx
