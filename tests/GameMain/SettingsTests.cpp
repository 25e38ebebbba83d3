// The settings screen: its three switches flip, show their pictures and reach the next save;
// music switched off fades out over a second and switched on starts music 10000 again; sound
// effects and vibration obey their switches from then on; its ad requests and the place it
// gives the privacy widget.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/SetUIPanel.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/NullAudioDevice.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/UI/EventSystem.h"
#include "vxAdCompent/Scripts/Interfaces/VxTool.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"

#include "JavaStandIn.h"
#include "RaceWorld.h"
#include "RecordingAdAgent.h"

using namespace Zolvex;

namespace {

/// Opens the settings screen from the main menu's button and waits for it.
SetUIPanel* OpenSettings(GameWorld& world) {
    auto* menu = UIExtension::GetUIForm(UIFormId::MainUIPanel);
    EXPECT_NE(menu, nullptr) << "the main menu is open";
    if (!menu) return nullptr;
    world.engine->Events().Click(menu->transform().Find("SettingButton")->gameObject());
    EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::SettingUIPanel); }, 10));
    return dynamic_cast<SetUIPanel*>(UIExtension::GetUIForm(UIFormId::SettingUIPanel));
}

/// A tap on the widget `path` of the screen, and the frame after it.
void Tap(GameWorld& world, UGuiForm& screen, const std::string& path) {
    Platform::Transform* widget = screen.transform().Find(path);
    ASSERT_NE(widget, nullptr) << path;
    EXPECT_TRUE(world.engine->Events().Click(widget->gameObject())) << path;
    world.Step();
}

/// "on" or "off": which of the switch's two pictures shows; anything else when both or neither do.
std::string Picture(Platform::GameObject* toggle) {
    if (!toggle) return "missing";
    bool on = toggle->transform().GetChild(0)->gameObject().activeSelf();
    bool off = toggle->transform().GetChild(1)->gameObject().activeSelf();
    return on && !off ? "on" : off && !on ? "off" : "both or neither";
}

struct MenuWorld {
    explicit MenuWorld(GameWorldDef def = {}) : world(def) {
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
    }
    GameWorld world;
};

/// The music the sound manager was last asked for: its serial id, or 0 before any.
int LastMusic(const GameWorld& world) {
    int serial = 0;
    for (const TraceEvent& e : world.trace.Named("sound.play"))
        if (e.value("group", "") == "Music") serial = e.value("serial", 0);
    return serial;
}

/// The device volume of the sound `serial`, or -1 when it is not on an agent.
float Volume(GameWorld& world, int serial) {
    Platform::AudioSource* source = world.engine->Sound().GetSoundSource(serial);
    auto& device = dynamic_cast<Platform::NullAudioDevice&>(world.engine->Audio());
    const auto* voice = source ? device.FindVoice(source->voice()) : nullptr;
    return voice ? voice->volume : -1.f;
}

/// A host tool that records the vibrations asked of it.
struct VibrationTool : Vx::VxTool {
    std::vector<int32_t> vibrations;
    void init(const nlohmann::ordered_json&) override {}
    void jumpMoreGame() override {}
    void jumpPravicy() override {}
    void exitGame() override {}
    void getDeviceInfo(nlohmann::ordered_json&, DeviceInfoCallBack) override {}
    void showVxRealNameAuthPanel() override {}
    void vibrateToTime(int32_t time) override { vibrations.push_back(time); }
    void showGoodReview() override {}
    void checkCanSidebar(SidebarCallBack) override {}
};

/// A contact of `car`'s body with `other`'s body, as physics reports it to the body.
void Bump(RaceWorld& r, MoveManager& car, MoveManager& other) {
    Platform::Collision hit;
    hit.collider = r.BodyCollider(other);
    hit.thisCollider = r.BodyCollider(car);
    car.carChild->OnCollisionEnter(hit);
}

}  // namespace

TEST(Settings, EachSwitchShowsItsFlagFlipsOnATapAndReachesTheNextSave) {
    MenuWorld m;
    GameData& data = GameData::Instance();
    data.IsVoice = false;  // sound effects off, the other two at their defaults
    SetUIPanel* screen = OpenSettings(m.world);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Picture(screen->Music_), "on");
    EXPECT_EQ(Picture(screen->Voice_), "off");
    EXPECT_EQ(Picture(screen->Shake_), "on");

    struct Case {
        const char* name;
        Platform::GameObject* toggle;
        bool GameData::*flag;
    };
    for (Case c : {Case{"Music_", screen->Music_, &GameData::IsMusic}, Case{"Voice_", screen->Voice_, &GameData::IsVoice},
                   Case{"Shake_", screen->Shake_, &GameData::IsShake}}) {
        SCOPED_TRACE(c.name);
        for (int tap = 0; tap < 2; ++tap) {
            bool before = data.*c.flag;
            Tap(m.world, *screen, c.name);
            EXPECT_EQ(data.*c.flag, !before);
            EXPECT_EQ(Picture(c.toggle), data.*c.flag ? "on" : "off");
        }
    }
    // Music off, sound on, vibration off; then back to the menu.
    Tap(m.world, *screen, "Music_");
    Tap(m.world, *screen, "Voice_");
    Tap(m.world, *screen, "Shake_");
    Tap(m.world, *screen, "BackButton");
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::SettingUIPanel));
    EXPECT_TRUE(UIExtension::HasUIForm(UIFormId::MainUIPanel));

    auto stored = [&](const char* key) {
        Platform::SettingStore onDisk;
        EXPECT_TRUE(onDisk.Load(m.world.DbPath()));
        return onDisk.GetBool(key, false);
    };
    // Closing saves nothing: the disk holds what the main menu saved when it opened.
    EXPECT_TRUE(stored("IsMusic"));
    EXPECT_TRUE(stored("IsVoice"));
    EXPECT_TRUE(stored("IsShake"));
    data.SaveGameData();  // the next save point
    EXPECT_FALSE(stored("IsMusic"));
    EXPECT_TRUE(stored("IsVoice"));
    EXPECT_FALSE(stored("IsShake"));

    // Reopened, the screen shows the switches as they are now.
    screen = OpenSettings(m.world);
    EXPECT_EQ(Picture(screen->Music_), "off");
    EXPECT_EQ(Picture(screen->Voice_), "on");
    EXPECT_EQ(Picture(screen->Shake_), "off");
}

TEST(Settings, MusicOffFadesOutOverOneSecondAndOnStartsMusic10000FromItsBeginning) {
    MenuWorld m;
    SetUIPanel* screen = OpenSettings(m.world);
    ASSERT_NE(screen, nullptr);
    const int first = LastMusic(m.world);
    ASSERT_GT(first, 0) << "the scene change started the music";
    ASSERT_FLOAT_EQ(Volume(m.world, first), 1.f) << "faded in by now";

    Tap(m.world, *screen, "Music_");
    ASSERT_FALSE(GameData::Instance().IsMusic);
    m.world.Step(29);  // half a second after the tap
    EXPECT_NEAR(Volume(m.world, first), 0.5f, 0.03f);
    m.world.Step(25);
    EXPECT_NEAR(Volume(m.world, first), 0.07f, 0.03f) << "still fading";
    m.world.Step(10);
    EXPECT_FALSE(m.world.engine->Sound().GetSoundInfo(first)) << "stopped once faded out";
    EXPECT_EQ(LastMusic(m.world), first) << "no music while it is off";

    Tap(m.world, *screen, "Music_");
    const int second = LastMusic(m.world);
    ASSERT_GT(second, first) << "switched on, music starts again";
    auto info = m.world.engine->Sound().GetSoundInfo(second);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->AssetName, "Assets/GameMain/Sounds/BGM.ogg") << "music 10000";
    EXPECT_TRUE(info->Params.Loop);
    EXPECT_FLOAT_EQ(info->Params.Time, 0.f) << "from its beginning";
    ASSERT_TRUE(m.world.RunUntil([&] { return Volume(m.world, second) >= 0.f; }, 30)) << "it loads";
    auto& device = dynamic_cast<Platform::NullAudioDevice&>(m.world.engine->Audio());
    EXPECT_LT(device.FindVoice(m.world.engine->Sound().GetSoundSource(second)->voice())->time, 0.1f);
    EXPECT_LT(Volume(m.world, second), 0.1f) << "fading in";
    m.world.Step(60);
    EXPECT_FLOAT_EQ(Volume(m.world, second), 1.f);
}

TEST(Settings, MusicOffAndAtOnceOnAgainLetsTheOldMusicFadeOutWhileTheNewOneFadesIn) {
    MenuWorld m;
    SetUIPanel* screen = OpenSettings(m.world);
    ASSERT_NE(screen, nullptr);
    const int old = LastMusic(m.world);
    screen->SetMusic();
    screen->SetMusic();
    const int fresh = LastMusic(m.world);
    ASSERT_NE(fresh, old);
    EXPECT_EQ(Picture(screen->Music_), "on");
    ASSERT_TRUE(m.world.RunUntil([&] { return Volume(m.world, fresh) >= 0.f; }, 30));
    m.world.Step(20);
    float oldVolume = Volume(m.world, old), freshVolume = Volume(m.world, fresh);
    EXPECT_GT(oldVolume, 0.f);
    EXPECT_LT(oldVolume, 1.f);
    EXPECT_GT(freshVolume, 0.f);
    EXPECT_LT(freshVolume, 1.f);
    EXPECT_EQ(m.world.engine->Sound().PlayingCount(), 2) << "both sound while one fades out and the other in";
    m.world.Step(60);
    EXPECT_FALSE(m.world.engine->Sound().GetSoundInfo(old));
    EXPECT_FLOAT_EQ(Volume(m.world, fresh), 1.f);
}

TEST(Settings, SoundEffectsStartedAfterTheSwitchObeyItAndPlayingOnesGoOn) {
    RaceWorld r(false);
    SetUIPanel* screen = OpenSettings(r.world);
    ASSERT_NE(screen, nullptr);
    auto playing = SoundExtension::PlaySound(10001);  // a sound already playing when the switch goes off
    ASSERT_TRUE(playing);
    ASSERT_TRUE(r.world.RunUntil([&] { return Volume(r.world, *playing) >= 0.f; }, 30));
    Tap(r.world, *screen, "Voice_");
    ASSERT_FALSE(GameData::Instance().IsVoice);
    EXPECT_GE(Volume(r.world, *playing), 0.f) << "it goes on";
    EXPECT_FALSE(SoundExtension::PlaySound(10001));
    EXPECT_FALSE(SoundExtension::PlayUISound(10001));
    Tap(r.world, *screen, "BackButton");

    // A race started now has silent engines and silent impacts.
    GameExtension::IsGame = true;
    r.menu->StartGame();
    r.world.Step(2);
    PlayerCarMove& player = *r.player;
    ASSERT_NE(player.CarEngine, nullptr);
    EXPECT_FALSE(player.CarEngine->isPlaying());
    ASSERT_TRUE(r.world.RunUntil([&] { return player.carChild->pozhuang != nullptr; }, 60));
    Bump(r, player, r.Rival(0));
    for (Platform::AudioSource* slot : player.CarSource) EXPECT_FALSE(slot && slot->isPlaying());

    // Switched on again (the screen's toggle, as the settings screen does), the next impact sounds.
    screen->Setvoice();
    Bump(r, player, r.Rival(0));
    bool any = false;
    for (Platform::AudioSource* slot : player.CarSource) any = any || (slot && slot->isPlaying());
    EXPECT_TRUE(any);
}

TEST(Settings, ARaceVibratesOnThePlayersCarHitsOnlyWhileTheSwitchIsOn) {
    RaceWorld r;
    auto tool = std::make_shared<VibrationTool>();
    Vx::VxUtils::vxTool = tool;
    GameData& data = GameData::Instance();
    ASSERT_TRUE(data.IsShake) << "on by default";
    Bump(r, *r.player, r.Rival(0));
    EXPECT_EQ(tool->vibrations, std::vector<int32_t>{PlayerCarMove::kImpactVibrationMs});
    Bump(r, r.Rival(1), r.Rival(2));
    Bump(r, r.Rival(1), *r.player);
    EXPECT_EQ(tool->vibrations.size(), 1u) << "a hit between rivals, or seen from the rival's body, vibrates nothing";
    data.IsShake = false;
    Bump(r, *r.player, r.Rival(0));
    EXPECT_EQ(tool->vibrations.size(), 1u) << "switched off";
    data.IsShake = true;
    Bump(r, *r.player, r.Rival(0));
    EXPECT_EQ(tool->vibrations.size(), 2u);
}

TEST(Settings, OnAndroidARaceHitVibratesThroughTheHost) {
    ASSERT_TRUE(StartStandInJvm());
    StandInControl standIn;
    standIn.Reset();
    standIn.SetProperty("zolvex.host.config", std::string(ZOLVEX_SOURCE_DIR) + "/Host/local_config.json");
    Vx::AndroidJavaClassHelper::SetInstance(nullptr);
    RaceWorld r(true, {.host = Vx::VxHost::Android});
    ASSERT_TRUE(Vx::PlatUtils::isAndroid());
    auto vibrations = [&] {
        nlohmann::json found = nlohmann::json::array();
        for (const auto& call : standIn.Calls())
            if (call["method"] == "vibrateToTime") found.push_back(call);
        return found;
    };
    Bump(r, *r.player, r.Rival(0));
    nlohmann::json calls = vibrations();
    ASSERT_EQ(calls.size(), 1u) << standIn.Calls();
    EXPECT_EQ(calls[0]["args"], nlohmann::json::array({PlayerCarMove::kImpactVibrationMs}));
    EXPECT_EQ(calls[0]["types"], nlohmann::json::array({"int"}));
    GameData::Instance().IsShake = false;
    Bump(r, *r.player, r.Rival(0));
    EXPECT_EQ(vibrations().size(), 1u) << "switched off: no host call";
}

TEST(Settings, OpeningAsksForItsAdsAndPlacesThePrivacyWidgetClosingHidesTheTemplateAds) {
    MenuWorld m;
    RecordingAdAgent& ads = RecordingAdAgent::Install();
    (*Vx::VxUtils::configJsonData)["first_show_ad_time"] = 0;
    auto interstitials = [&] {
        int n = 0;
        for (const TraceEvent& e : m.world.trace.Named("vx.log")) n += e.value("message", "") == "展示插屏广告 #location=3";
        return n;
    };
    struct Case {
        const char* value;
        int interstitials;
    };
    for (Case c : {Case{"false", 0}, Case{"TRUE", 0}, Case{"true", 1}}) {
        SCOPED_TRACE(c.value);
        (*Vx::VxUtils::configJsonData)["isInterstitial_SetUIPanel"] = c.value;
        ads.calls.clear();
        int before = interstitials();
        SetUIPanel* screen = OpenSettings(m.world);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"showBannerAd 3", "showCustomAd 4", "showCustomAd 5", "showCustomAd 6"}));
        EXPECT_EQ(interstitials() - before, c.interstitials) << "asked for only with exactly \"true\"";
        ads.calls.clear();
        Tap(m.world, *screen, "BackButton");
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"hideCustomAd 4", "hideCustomAd 5", "hideCustomAd 6"}));
    }
    // Each opening hands the privacy widget the screen's privacy area, at left 0 and top 0.
    int placed = 0;
    for (const TraceEvent& e : m.world.trace.Named("vx.log"))
        placed += e.value("message", "").find("#parent=rectTransform #left=0 #top=0 #right=-1 #bottom=-1") != std::string::npos;
    EXPECT_EQ(placed, 3);
}
