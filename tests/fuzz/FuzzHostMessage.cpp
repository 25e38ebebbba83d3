// Messages from the Android host: the first line names the operation, the rest is its text,
// delivered to a facade object with an ad manager that has a rewarded video waiting and a
// connection call waiting, so every operation's reader is reached. A rewarded-video result,
// whatever its text, must answer the waiting video.
#include <cassert>
#include <memory>

#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "tests/fuzz/FuzzEngine.h"

namespace {

Platform::GameObject& Facade() {
    static std::shared_ptr<Platform::GameObject> object = [] {
        Fuzz::TheEngine();
        Vx::VxUtils::RegisterComponents();
        Vx::PlatUtils::SetHost(Vx::VxHost::Editor);
        auto made = Platform::GameObject::Create(Vx::VxHostMessages::kFacadeObject);
        made->AddComponent<Vx::VxUtils>();
        Platform::GameObject::DontDestroyOnLoad(made.get());
        return made;
    }();
    return *object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Facade();
    const std::string input = Fuzz::Text(data, size);
    const size_t end = input.find('\n');
    Platform::HostMessage message;
    message.object = Vx::VxHostMessages::kFacadeObject;
    message.operation = input.substr(0, end);
    message.text = end == std::string::npos ? "" : input.substr(end + 1);

    Vx::VxUtils::adManager = std::make_shared<Vx::VxAdManager>();
    Vx::VxUtils::adManager->rewardVideoCallBackObj =
        Vx::RewardVideoCallBack{.onSuccess = [] {}, .onFail = [](const std::string&) {}};
    Vx::VxUtils::connectEvent = [](bool, const std::string&) {};
    Vx::VxHostMessages::Deliver(message);
    // Whatever its text, a rewarded-video result answers the video waiting for it.
    if (message.operation == "rewardVideoAdCallBack") assert(!Vx::VxUtils::adManager->rewardVideoCallBackObj);
    Vx::VxUtils::adManager.reset();
    Vx::VxUtils::connectEvent = nullptr;
    Vx::VxUtils::onShowDate.reset();
    Vx::VxUtils::logArray.clear();
    return 0;
}
