#include "GameMain/Scripts/Base/GameStartFailure.h"

#include <memory>

#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace Zolvex {

namespace {

constexpr const char* kCanvasName = "GameStartFailure";
// Above every screen, below the services' log console (32767) so a tester can still read it.
constexpr int kCanvasOrder = 32000;
constexpr const char* kHeading = "游戏数据损坏，无法启动：";
constexpr const char* kAdvice = "请重新安装游戏。";

std::shared_ptr<Platform::GameObject> MakeChild(const char* name, Platform::GameObject& parent) {
    std::shared_ptr<Platform::GameObject> child = Platform::GameObject::Create(name, &parent.transform());
    child->SetLayer(parent.layer());
    auto* rect = child->AddComponent<Platform::RectTransform>();
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    return child;
}

}  // namespace

void GameStartFailure::Fail(const std::string& reason) {
    if (s_Failed) {
        Platform::Log::Error("game start failure (after the first): " + reason, Platform::LogSource::Game);
        return;
    }
    s_Failed = true;
    s_Reason = reason;
    Platform::Log::Error("the game cannot start: " + reason, Platform::LogSource::Game);
    Platform::Trace::Emit("game.startfail", {{"reason", reason}});
    Show();
}

std::string GameStartFailure::Message() { return std::string(kHeading) + "\n" + s_Reason + "\n\n" + kAdvice; }

void GameStartFailure::Reset() {
    s_Failed = false;
    s_Reason.clear();
}

// A canvas of its own, built in code: the screen templates may be the damaged data. A dark
// opaque backing covers the screen and takes every tap, the text sits in its middle band.
void GameStartFailure::Show() {
    std::shared_ptr<Platform::GameObject> root = Platform::CreateScaledScreenCanvas(kCanvasName);
    root->SetLayer(Platform::kUILayer);
    auto* canvas = root->GetComponent<Platform::Canvas>();
    canvas->SetSortingOrder(kCanvasOrder);
    canvas->SetOverrideSorting(true);
    Platform::GameObject::DontDestroyOnLoad(root.get());

    std::shared_ptr<Platform::GameObject> backing = MakeChild("Back", *root);
    backing->AddComponent<Platform::Image>()->SetColor({0.05f, 0.05f, 0.08f, 1.f});

    std::shared_ptr<Platform::GameObject> label = MakeChild("Message", *backing);
    auto* rect = label->GetComponent<Platform::RectTransform>();
    rect->SetAnchorMin({0.08f, 0.3f});
    rect->SetAnchorMax({0.92f, 0.7f});
    auto* text = label->AddComponent<Platform::Text>();
    text->SetText(Message());
    text->SetFontSize(44);
    text->SetColor({1.f, 1.f, 1.f, 1.f});
    text->SetAlignment(Platform::TextAnchor::MiddleCenter);
}

}  // namespace Zolvex
