/*
 * Plays sounds through SoundExtension against a real engine whose audio device is a null one, and
 * checks what the sound manager was asked to do. SetUp fills the asset folder, the sound groups
 * and the table, then points the GameEntry statics at the fixture's members, which is where the
 * calls under test find them. Each successful play returns a serial, and Info turns it into the
 * recorded settings, even before a frame has run. Loading and fading advance only with Step, so
 * the tests count frames to tell loading, playing and fading apart.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/NullAudioDevice.h"
#include "Platform/EngineWorld.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Scene/GameObject.h"

#include "AudioTestFiles.h"

namespace Zolvex {
namespace {

using Platform::SoundManager;

// The sound table's rows deliberately differ from every setting the music operation fixes.
constexpr const char* kAudioClipTable =
    "#\tId\t\tAssetName\tPriority\tLoop\tVolume\tSpatialBlend\tMaxDistance\n"
    "\t10000\tmusic\tBGM\t1\tfalse\t0.3\t0.5\t300\n"
    "\t10001\tfinish\tFinish\t7\ttrue\t0.8\t1\t300\n";

// A bare engine over a null device with the two sounds in its asset folder, its sound manager,
// a sound table built from text, and the saved progress on a fresh store with music and sound on.
class SoundExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Assets/GameMain/Sounds");
        // The longest music test steps 2.3 seconds, less than this clip's five, so a drop in the
        // playing count comes from a fade and not from the clip's end.
        WriteFileBytes(dir.File("Assets/GameMain/Sounds/BGM.ogg"), AudioTestFiles::OggSeconds(5.f));
        WriteFileBytes(dir.File("Assets/GameMain/Sounds/Finish.ogg"), AudioTestFiles::OggSeconds(1.f));
        sound.AddSoundGroup("Music", false, false, 1.f, 2);
        sound.AddSoundGroup("UISound", false, false, 1.f, 4);
        auto* table = tables.CreateDataTable<DRAudioClip>();
        ASSERT_TRUE(table);
        std::string error;
        ASSERT_TRUE(table->ParseData(std::string_view(kAudioClipTable), &error)) << error;

        // Statics outlive a single test, so the reset runs first and the pointers to this
        // fixture's members are set after it.
        GameLauncher::ResetStatics();
        ASSERT_TRUE(store.Load(dir.File("settings.db")));
        GameEntry::Setting = &store;
        GameData::Instance().IsMusic = true;
        GameData::Instance().IsVoice = true;
        GameEntry::Sound = &sound;
        GameEntry::DataTable = &tables;
    }
    // Runs while the store, the tables and the engine still exist, as members are destroyed only
    // after TearDown.
    void TearDown() override { GameLauncher::ResetStatics(); }

    // Frames of a tenth of a second make the one-second music fade ten steps long.
    void Step(float dt = 0.1f, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.engine.Frame(dt);
    }

    // An empty serial or an unknown sound records a failure and yields default settings, so the
    // caller's comparisons still run without reading an empty optional.
    SoundManager::SoundInfo Info(std::optional<int> serial) {
        EXPECT_TRUE(serial);
        auto info = serial ? sound.GetSoundInfo(*serial) : std::nullopt;
        EXPECT_TRUE(info);
        return info.value_or(SoundManager::SoundInfo{});
    }

    // Declaration order matters: the world takes this device, and the references below are bound
    // into the world and the device.
    std::shared_ptr<Platform::NullAudioDevice> audio = std::make_shared<Platform::NullAudioDevice>();
    EngineWorld world{Platform::ResourceMode::Editor, 1, audio};
    const TempDir& dir = world.dir;
    Platform::NullAudioDevice& device = *audio;
    SoundManager& sound = world.engine.Sound();
    Platform::DataTableManager tables;
    Platform::SettingStore store;
};

// Row 10000 holds priority 1, no loop, volume 0.3 and blend 0.5, so 64, true, 1 and 0 cannot have
// come from it; the asset name does.
TEST_F(SoundExtensionTest, PlayMusicUsesTheMusicSettingsNotTheRows) {
    const auto info = Info(SoundExtension::PlayMusic(10000));
    EXPECT_EQ(info.AssetName, "Assets/GameMain/Sounds/BGM.ogg");
    EXPECT_EQ(info.GroupName, "Music");
    EXPECT_EQ(info.LoadPriority, 20);
    EXPECT_EQ(info.Params.Priority, 64);
    EXPECT_TRUE(info.Params.Loop);
    EXPECT_FLOAT_EQ(info.Params.VolumeInSoundGroup, 1.f);
    EXPECT_FLOAT_EQ(info.Params.FadeInSeconds, 1.f);
    EXPECT_FLOAT_EQ(info.Params.SpatialBlend, 0.f);
}

TEST_F(SoundExtensionTest, NewMusicFadesTheOldOneOut) {
    const auto first = SoundExtension::PlayMusic(10000);
    // 1.2 seconds, enough for the load and the whole fade-in.
    Step(0.1f, 12);
    ASSERT_EQ(sound.PlayingCount(), 1);
    const auto second = SoundExtension::PlayMusic(10000);
    ASSERT_TRUE(second);
    // Playing the same id again starts a new sound with its own serial instead of keeping the old
    // one.
    EXPECT_NE(*first, *second);
    Step(0.1f, 5);
    EXPECT_EQ(sound.PlayingCount(), 2) << "the old music is still fading out";
    // 1.1 seconds after the second call the one-second fade is over: the first serial is gone and
    // the second has a source.
    Step(0.1f, 6);
    EXPECT_FALSE(sound.GetSoundInfo(*first));
    EXPECT_TRUE(sound.GetSoundSource(*second));
}

TEST_F(SoundExtensionTest, MusicOffStopsThePlayingMusicAndReturnsNothing) {
    const auto music = SoundExtension::PlayMusic(10000);
    Step(0.1f, 2);
    // The music must be playing before the switch goes off, or this would test a cancelled load
    // instead of a fade.
    ASSERT_TRUE(sound.GetSoundSource(*music));
    GameData::Instance().IsMusic = false;
    EXPECT_FALSE(SoundExtension::PlayMusic(10000));
    // The refused call must not leave a load queued that would start later.
    EXPECT_TRUE(sound.GetAllLoadingSoundSerialIds().empty());
    Step(0.1f, 5);
    EXPECT_EQ(sound.PlayingCount(), 1) << "fading out over one second";
    Step(0.1f, 6);
    EXPECT_EQ(sound.PlayingCount(), 0);

    SoundExtension::StopMusic();  // nothing remembered: nothing to do
    EXPECT_EQ(sound.PlayingCount(), 0);
}

// No frame runs between the two calls, so the load is still pending when it is stopped; the two
// frames afterwards show that it does not start late.
TEST_F(SoundExtensionTest, StopMusicWhileLoadingCancelsIt) {
    const auto music = SoundExtension::PlayMusic(10000);
    SoundExtension::StopMusic();
    EXPECT_FALSE(sound.IsLoadingSound(*music));
    Step(0.1f, 2);
    EXPECT_EQ(sound.PlayingCount(), 0);
}

// Priority 7, the loop, volume 0.8 and blend 1 come from row 10001, but its distance of 300 gives
// way to 20.
TEST_F(SoundExtensionTest, PlaySoundUsesTheRowAndADistanceOf20) {
    auto car = Platform::GameObject::Create("Car");
    car->transform().SetPosition({3.f, 0.f, 4.f});
    auto* logic = car->AddComponent<Platform::EntityLogic>();
    const auto serial = SoundExtension::PlaySound(10001, logic);
    const auto info = Info(serial);
    EXPECT_EQ(info.AssetName, "Assets/GameMain/Sounds/Finish.ogg");
    EXPECT_EQ(info.GroupName, "UISound");
    EXPECT_EQ(info.LoadPriority, 30);
    EXPECT_EQ(info.Params.Priority, 7);
    EXPECT_TRUE(info.Params.Loop);
    EXPECT_FLOAT_EQ(info.Params.VolumeInSoundGroup, 0.8f);
    EXPECT_FLOAT_EQ(info.Params.SpatialBlend, 1.f);
    EXPECT_FLOAT_EQ(info.Params.MaxDistance, 20.f);
    // The source is looked up only after a frame has run; its voice must then sit at the car's
    // position.
    Step();
    auto* source = sound.GetSoundSource(*serial);
    ASSERT_TRUE(source);
    EXPECT_EQ(device.FindVoice(source->voice())->position, Platform::Vector3(3.f, 0.f, 4.f));
}

// Row 10001 loops and has blend 1, so false and 0 here are set by the call, while priority and
// volume are still the row's.
TEST_F(SoundExtensionTest, PlayUISoundIsFlatAndPlaysOnce) {
    const auto info = Info(SoundExtension::PlayUISound(10001));
    EXPECT_EQ(info.GroupName, "UISound");
    EXPECT_EQ(info.LoadPriority, 30);
    EXPECT_EQ(info.Params.Priority, 7);
    EXPECT_FALSE(info.Params.Loop);
    EXPECT_FLOAT_EQ(info.Params.VolumeInSoundGroup, 0.8f);
    EXPECT_FLOAT_EQ(info.Params.SpatialBlend, 0.f);
}

TEST_F(SoundExtensionTest, MissingRowsAndSwitchedOffSoundsPlayNothing) {
    EXPECT_FALSE(SoundExtension::PlayMusic(999));
    EXPECT_FALSE(SoundExtension::PlaySound(999));
    EXPECT_FALSE(SoundExtension::PlayUISound(999));
    GameData::Instance().IsVoice = false;
    EXPECT_FALSE(SoundExtension::PlaySound(10001));
    EXPECT_FALSE(SoundExtension::PlayUISound(10001));
    EXPECT_TRUE(SoundExtension::PlayMusic(10000)) << "music has its own switch";
    // Only the music is loading, so the five refused calls above queued nothing.
    EXPECT_EQ(sound.GetAllLoadingSoundSerialIds().size(), 1u);
}

}  // namespace
}  // namespace Zolvex
