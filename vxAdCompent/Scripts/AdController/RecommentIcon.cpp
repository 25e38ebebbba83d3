/*
 * Animates a promotion icon as a small state machine stepped once per frame and routes its button
 * clicks. While isRotate is set, dirZ picks the direction and count tallies the swings; once the
 * burst is over, the angle returns to 0 and a timer rearms it. Clicks from all bound buttons reach
 * one handler, which tells them apart by the selected object's name.
 */
#include "vxAdCompent/Scripts/AdController/RecommentIcon.h"

#include <algorithm>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

namespace {

constexpr int32_t kSwingsPerBurst = 6;
constexpr float kRestSeconds = 5.f;

}  // namespace

bool RecommentIcon::Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) {
    Platform::GameObject* body = nullptr;
    Platform::Text* title = nullptr;
    // The chain stops at the first failed read, so fields read before it keep their new values
    // while both references stay untouched.
    if (!Platform::PrefabJson::Read(properties, "gameId", gameId, error) ||
        !Platform::PrefabJson::Read(properties, "gameTitle", gameTitle, error) ||
        !Platform::PrefabJson::Read(properties, "ra_speed", ra_speed, error) ||
        !Platform::PrefabJson::ReadObject(properties, "backGround", context, body, error) ||
        !Platform::PrefabJson::ReadReference(properties, "txtTitle", context, "Text", title, error))
        return false;
    if (body) backGround = body->SelfRef();
    if (title) txtTitle = title->SelfRef<Platform::Text>();
    return true;
}

void RecommentIcon::Awake() {
    if (Platform::Text* title = txtTitle.Get()) title->SetText(gameTitle);
    for (Platform::Button* button : gameObject().GetComponentsInChildren<Platform::Button>(true)) {
        // The listener keeps a reference to the icon and resolves it on each click, so a click
        // that finds no icon does nothing.
        button->onClick().AddListener([self = SelfRef<RecommentIcon>()] {
            if (RecommentIcon* icon = self.Get()) icon->OnBtnClickListener();
        });
    }
}

void RecommentIcon::OnEnable() {
    Platform::GameObject* body = backGround.Get();
    if (body && !body->activeInHierarchy()) body->SetActive(true);
}

void RecommentIcon::Update() {
    if (!isRotate) {
        // The clamp keeps the return from passing 0: from -1 with a step of 3 the angle becomes 0,
        // not 2.
        if (dir.z <= 0.f) dir.z = std::min(dir.z + ra_speed, 0.f);
        ApplyAngle();
        return;
    }
    if (dirZ == 1) {
        dir.z += ra_speed;
        ApplyAngle();
        // The test follows the step, so the angle passes the limit by up to one step: with step 2
        // and limit 3, 2 continues and 4 turns.
        if (dir.z > static_cast<float>(maxRotate)) dirZ = 0;
        return;
    }
    dir.z -= ra_speed;
    ApplyAngle();
    if (dir.z >= -static_cast<float>(maxRotate)) return;
    dirZ = 1;
    // With the defaults the first burst takes 42 frames: 2 to reach -4, then five full swings of 8
    // frames.
    if (++count < kSwingsPerBurst) return;
    isRotate = false;
    // Clearing isRotate sends later frames to the branch above, so one timeout is set per burst.
    // dirZ stays 1, which is why the next burst starts upwards.
    VxTimer::SetTimeout(kRestSeconds, [self = SelfRef<RecommentIcon>()] {
        if (RecommentIcon* icon = self.Get()) {
            icon->count = 0;
            icon->isRotate = true;
        }
    });
}

void RecommentIcon::ApplyAngle() {
    // The angle keeps advancing in dir even when there is no body to turn.
    if (Platform::GameObject* body = backGround.Get()) body->transform().SetLocalEulerAngles({0.f, 0.f, dir.z});
}

void RecommentIcon::OnBtnClickListener() {
    Platform::Engine* engine = Platform::Engine::Current();
    // The selection decides, not the button that fired; without an engine or a selection the name
    // is empty and matches no branch.
    Platform::GameObject* selected = engine ? engine->Events().currentSelectedGameObject() : nullptr;
    std::string name = selected ? selected->name() : "";
    if (name == "BtnClose") {
        if (Platform::GameObject* body = backGround.Get()) body->SetActive(false);
    } else if (name == "BtnDownLoad" || name == "BtnHideDownLoad") {
        Platform::Log::Info("点击了互推", Platform::LogSource::Services);
        // This check comes before the analytics call, so a tap without a gameId is not counted as
        // a click.
        if (gameId.empty()) {
            Platform::Log::Error("未设置跳转小游戏的appID", Platform::LogSource::Services);
            return;
        }
        VxGameAnalytics::EventWithName("点击了互推");
        VxUtils::goMiniGame(gameId);
    }
}

void VxUtils::goMiniGame(const std::string& gameId) { showLog("跳转到小游戏 #gameId：" + gameId); }

}  // namespace Vx
