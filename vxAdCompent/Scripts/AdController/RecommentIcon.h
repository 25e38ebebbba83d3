#pragma once
// A cross-promotion icon for another mini-game, placed in a screen's template. It shows the
// game's title, wiggles its body in bursts, can be closed, and a tap on its download buttons
// reports the click ("点击了互推") and asks VxUtils::goMiniGame to open the game.
//
// The wiggle, in degrees per frame (so its speed follows the frame rate): the body's local
// rotation is (0, 0, angle). A burst swings between the turning points ±maxRotate by ra_speed a
// frame, starting downwards: with the defaults 0, −2, −4, −2, 0, 2, 4, 2, 0, −2, −4 ... A swing
// ends each time the angle drops below −maxRotate; after six the burst ends, the angle climbs
// back to exactly 0 and holds there, and 5 s of game time later (VxTimer) the next burst starts
// tilting up.
//
// Clicks, by the name of the selected object: "BtnClose" hides the body (it comes back when the
// icon is enabled again; the wiggle runs on); "BtnDownLoad" and "BtnHideDownLoad" report the
// click, or with no gameId write the console error "未设置跳转小游戏的appID"; others nothing.

#include <cstdint>
#include <string>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {
class Text;
}

namespace Vx {

class RecommentIcon : public Platform::Component {
public:
    /// App id of the mini-game to open; empty: a tap reports nothing.
    std::string gameId;
    /// That game's name, shown in txtTitle.
    std::string gameTitle;
    /// The body: what wiggles and what closing hides.
    Platform::Ref<Platform::GameObject> backGround;
    Platform::Ref<Platform::Text> txtTitle;
    /// Wiggle step, degrees per frame.
    float ra_speed = 2.f;

    /// The z component is the current tilt in degrees.
    Platform::Vector3 dir{0.f, 0.f, 0.f};
    /// 1 tilting up (the angle grows), anything else tilting down.
    int32_t dirZ = 0;
    int32_t maxRotate = 3;
    /// Swings completed in the current burst.
    int32_t count = 0;
    /// A burst is running.
    bool isRotate = true;

    /// Shows gameTitle and binds every button below the icon to OnBtnClickListener.
    void Awake() override;
    /// Brings a closed body back.
    void OnEnable() override;
    /// One wiggle step (see the top of this file).
    void Update() override;
    bool WantsUpdate() const override { return true; }
    /// Handles the click of the button that holds the selection (see the top of this file).
    void OnBtnClickListener();
    /// Reads "gameId", "gameTitle", "ra_speed" and the paths "backGround" and "txtTitle" (its
    /// object carries a Text).
    bool Deserialize(const Platform::Json& properties, Platform::PrefabContext& context, std::string& error) override;

private:
    void ApplyAngle();
};

}  // namespace Vx
