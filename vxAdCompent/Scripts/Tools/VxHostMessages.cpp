/*
 * Turns host messages, each a name and a text, into calls on the facade component. Install ties a
 * hook to the host-message frame phase; the hook drains the queue and passes each message to
 * Deliver. Deliver looks the name up in a constant table, then calls the matching member function
 * on the component of the addressed scene object.
 */
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"

#include <nlohmann/json.hpp>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Trace.h"
#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

struct Operation {
    const char* name;
    void (VxUtils::*call)(const std::string& text);
    /// The operation reads any text itself; the others take JSON only.
    bool anyText = false;
};

// The facade's operations that host messages name. The rewarded-video result takes any text:
// a malformed result still has to answer the video waiting for it.
constexpr Operation kOperations[] = {
    {"onShowCallBack", &VxUtils::onShowCallBack},       {"rewardVideoAdCallBack", &VxUtils::rewardVideoAdCallBack, true},
    {"kyxConnectCall", &VxUtils::kyxConnectCall},       {"KyxEventAd", &VxUtils::KyxEventAd},
    {"KyxEventAdWithObj", &VxUtils::KyxEventAdWithObj},
};

// Names are compared by content and letter case. An unknown name gives null, which Deliver tests
// before it reads the entry.
const Operation* FindOperation(const std::string& name) {
    for (const Operation& operation : kOperations)
        if (name == operation.name) return &operation;
    return nullptr;
}

}  // namespace

void VxHostMessages::Install(Platform::Engine& engine) {
    Platform::HostMessageQueue::Clear();
    engine.AddFrameHook(Platform::FramePhase::HostMessages, [](float) {
        for (const Platform::HostMessage& message : Platform::HostMessageQueue::TakeAll()) Deliver(message);
    });
}

void VxHostMessages::Deliver(const Platform::HostMessage& message) {
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit("host.message", {{"name", message.operation}, {"text", message.text}});
    const Operation* operation = FindOperation(message.operation);
    if (!operation) {
        VxUtils::showLog("原生消息没有对应的方法，已忽略 #name=" + message.operation, VxLogType::Warn);
        return;
    }
    // Parsing with exceptions off gives a discarded value for bad text. Only the form is tested
    // and the parsed value is dropped: 12 passes, empty text does not.
    if (!operation->anyText && nlohmann::ordered_json::parse(message.text, nullptr, false).is_discarded()) {
        VxUtils::showLog("原生消息内容不是JSON，已忽略 #name=" + message.operation + " #text=" + message.text, VxLogType::Warn);
        return;
    }
    Platform::GameObject* object = Platform::GameObject::Find(message.object);
    VxUtils* facade = object ? object->GetComponent<VxUtils>() : nullptr;
    // A missing object and an object without the component both end here as null, so they share
    // one log line.
    if (!facade) {
        VxUtils::showLog("原生消息的接收对象不存在，已忽略 #object=" + message.object + " #name=" + message.operation,
                         VxLogType::Warn);
        return;
    }
    (facade->*operation->call)(message.text);
}

}  // namespace Vx
