/*
 * Exercises the sound manager end to end against a null audio device that records events and voice
 * state instead of making sound. A test requests a sound, steps engine frames so that the load
 * completes and time passes, then compares what the manager reports with the voice or event the
 * device holds. Requests only start playing in a later frame, so checks made before the first step
 * see a loading sound. The fixture shares one engine, scene and device within a test, while the
 * last test builds its own engine so that it can destroy it midway.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/NullAudioDevice.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"

#include "AudioTestFiles.h"
#include "EngineWorld.h"

namespace Platform {
namespace {

using Kind = NullAudioDevice::EventKind;

// A bare engine over a null device, its sound manager with groups "Music" (2 agents) and
// "UISound" (3 agents), and sounds written to its asset folder.
class SoundManagerTest : public ::testing::Test {
protected:
    // The body runs after all members are initialized, so the asset folder and the sound manager
    // already exist here, although they are declared further down.
    SoundManagerTest() {
        std::filesystem::create_directories(dir.Path() / "Sounds");
        // The last argument is the number of agents, which limits how many sounds the group plays
        // at once. The first flag is false, so a full group lets a new sound replace one of equal
        // priority; the replacement test shows the difference.
        sound.AddSoundGroup("Music", false, false, 1.f, 2);
        sound.AddSoundGroup("UISound", false, false, 1.f, 3);
    }

    /// Writes a WAV file of that length and answers its asset name.
    std::string Wav(const std::string& name, float seconds) {
        // Using a name again rewrites the same file, so tests may call this repeatedly with equal
        // arguments and get the same asset name back.
        WriteFileBytes(dir.File("Sounds/" + name + ".wav"), AudioTestFiles::WavSeconds(seconds));
        return "Sounds/" + name + ".wav";
    }

    /// Runs engine frames of `dt` seconds.
    void Step(float dt = 0.1f, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.engine.Frame(dt);
    }

    /// The device's view of the voice a sound plays on (null when it is not on an agent).
    const NullAudioDevice::Voice* VoiceOf(int serialId) const {
        // A sound that is loading, has ended or was refused has no source, which gives null here.
        // Tests that dereference the result directly must first step far enough for the sound to
        // be on an agent.
        AudioSource* source = sound.GetSoundSource(serialId);
        return source ? device.FindVoice(source->voice()) : nullptr;
    }

    // Declaration order matters: the device must exist before the world that receives it, and the
    // references below must come after the world they point into.
    std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
    EngineWorld world{ResourceMode::Editor, 1, audio};
    const TempDir& dir = world.dir;
    NullAudioDevice& device = *audio;
    Time& time = world.engine.Time();
    Scene& scene = world.engine.Scene();
    SoundManager& sound = world.engine.Sound();
};

TEST_F(SoundManagerTest, SoundPlaysInALaterFrameWithItsSettings) {
    TraceRecorder trace;
    const std::string asset = Wav("beep", 2.f);
    PlaySoundParams params{.Time = 0.5f,
                           .Loop = true,
                           .Priority = 5,
                           .VolumeInSoundGroup = 0.5f,
                           .Pitch = 1.5f,
                           .PanStereo = -0.5f,
                           .SpatialBlend = 1.f,
                           .MaxDistance = 30.f};
    // Serial ids start at 1 and rise with each request, whatever the group. They are handed out at
    // once, before anything is loaded.
    const int serial = sound.PlaySound(asset, "UISound", 7, params);
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(sound.PlaySound(asset, "Music", 0, {}), 2);
    EXPECT_TRUE(sound.IsLoadingSound(serial));
    EXPECT_EQ(sound.GetAllLoadingSoundSerialIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sound.PlayingCount(), 0);
    EXPECT_EQ(sound.GetSoundInfo(serial)->LoadPriority, 7);
    // The size is asserted rather than expected because the next lines index the first entry. The
    // trace is written by the request itself, while the device has not yet seen a play event.
    ASSERT_EQ(trace.Named("sound.play").size(), 2u);
    EXPECT_EQ(trace.Named("sound.play")[0]["asset"], asset);
    EXPECT_EQ(trace.Named("sound.play")[0]["group"], "UISound");
    EXPECT_EQ(trace.Named("sound.play")[0]["serial"], 1);
    EXPECT_TRUE(device.EventsOf(Kind::Play).empty());

    Step();
    EXPECT_FALSE(sound.IsLoadingSound(serial));
    EXPECT_EQ(sound.PlayingCount(), 2);
    auto plays = device.EventsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    // The first request has load priority 7 and the second 0, so the first play event belongs to
    // the sound with the custom settings.
    const auto& played = plays[0].state;  // loads of equal frame complete by load priority
    EXPECT_EQ(played.ClipName(), asset);
    EXPECT_FLOAT_EQ(played.volume, 0.5f);
    EXPECT_FLOAT_EQ(played.pitch, 1.5f);
    EXPECT_TRUE(played.loop);
    EXPECT_FLOAT_EQ(played.panStereo, -0.5f);
    EXPECT_FLOAT_EQ(played.spatialBlend, 1.f);
    EXPECT_FLOAT_EQ(played.maxDistance, 30.f);
    EXPECT_FLOAT_EQ(played.time, 0.5f);
    EXPECT_EQ(sound.GetSoundSource(serial)->priority(), 5);
}

TEST_F(SoundManagerTest, GroupVolumeAndMuteMultiplyIntoTheSound) {
    const int serial = sound.PlaySound(Wav("loop", 1.f), "UISound", 0, {.Loop = true, .VolumeInSoundGroup = 0.5f});
    Step();
    EXPECT_FLOAT_EQ(VoiceOf(serial)->volume, 0.5f);
    EXPECT_TRUE(sound.SetSoundGroupVolume("UISound", 0.5f));
    // The voice volume is the sound's volume times the group's, 0.5 * 0.5 = 0.25. No frame is
    // stepped in between, so a group change must reach sounds that are already playing
    // immediately.
    EXPECT_FLOAT_EQ(VoiceOf(serial)->volume, 0.25f);
    EXPECT_TRUE(sound.SetSoundGroupMute("UISound", true));
    EXPECT_FLOAT_EQ(VoiceOf(serial)->volume, 0.f);
    EXPECT_TRUE(sound.GetSoundSource(serial)->isPlaying()) << "a muted sound keeps running";
    EXPECT_FALSE(sound.SetSoundGroupVolume("Nope", 1.f));

    // The group is unmuted at volume 1 here, so the sound's own mute flag alone must bring the
    // voice to 0.
    const int muted = sound.PlaySound(Wav("loop", 1.f), "Music", 0, {.MuteInSoundGroup = true});
    Step();
    EXPECT_FLOAT_EQ(VoiceOf(muted)->volume, 0.f);
}

TEST_F(SoundManagerTest, NonLoopingSoundEndsWhenItsClipHasPlayedAtItsPitch) {
    // Three sounds exactly fill the three agents of this group, so none is replaced and each one
    // ends, or goes on, by its own length, pitch and loop flag.
    const int once = sound.PlaySound(Wav("half", 0.5f), "UISound", 0, {});
    const int fast = sound.PlaySound(Wav("half", 0.5f), "UISound", 0, {.Pitch = 2.f});
    const int looped = sound.PlaySound(Wav("half", 0.5f), "UISound", 0, {.Loop = true});
    Step(0.1f, 3);  // loads at the end of the first frame, then 0.2 s played
    EXPECT_EQ(sound.PlayingCount(), 3);
    // After this frame 0.3 s have passed since the start: at pitch 2 that covers 0.6 s of the 0.5
    // s clip, while the normal sound is only at 0.3 s.
    Step(0.1f, 1);  // the pitch-2 sound has played its 0.5 s
    EXPECT_FALSE(sound.GetSoundSource(fast));
    EXPECT_TRUE(sound.GetSoundSource(once));
    // Now 0.6 s have passed, so the normal sound is over and the manager has dropped its info too.
    // The looped one has also passed its clip's end but keeps its agent.
    Step(0.1f, 3);
    EXPECT_FALSE(sound.GetSoundSource(once));
    EXPECT_FALSE(sound.GetSoundInfo(once));
    EXPECT_TRUE(sound.GetSoundSource(looped));
    EXPECT_EQ(sound.PlayingCount(), 1);
    EXPECT_EQ(device.PlayingCount(), 1);
}

TEST_F(SoundManagerTest, FadesRunOnGameTimeAndFreezeAtTimeScaleZero) {
    TraceRecorder trace;
    const int serial = sound.PlaySound(Wav("music", 10.f), "Music", 0, {.Loop = true, .FadeInSeconds = 1.f});
    Step();  // loads at the end of the frame: the fade starts from 0
    EXPECT_FLOAT_EQ(device.EventsOf(Kind::Play).at(0).state.volume, 0.f);
    Step();
    // A fade of 1 s rises by 0.1 per frame of 0.1 s. The tolerance allows for rounding in the
    // summed frame times.
    EXPECT_NEAR(VoiceOf(serial)->volume, 0.1f, 1e-4f);
    Step(0.1f, 4);
    EXPECT_NEAR(VoiceOf(serial)->volume, 0.5f, 1e-4f);

    // Ten frames at time scale 0 would be a full second of fade if it ran on real time; the volume
    // must stay at 0.5.
    time.SetTimeScale(0.f);
    Step(0.1f, 10);
    EXPECT_NEAR(VoiceOf(serial)->volume, 0.5f, 1e-4f);
    time.SetTimeScale(1.f);
    // The fade needs five more frames from 0.5; the sixth shows that the volume stops at 1 instead
    // of overshooting.
    Step(0.1f, 6);
    EXPECT_FLOAT_EQ(VoiceOf(serial)->volume, 1.f);

    // The stop is traced when it is requested, but the sound still counts as playing while it
    // fades. After 1 s of the 2 s fade the volume is 0.5, and 2.1 s in total are past its end,
    // giving a single device stop event.
    EXPECT_TRUE(sound.StopSound(serial, 2.f));
    ASSERT_EQ(trace.Named("sound.stop").size(), 1u);
    EXPECT_EQ(trace.Named("sound.stop")[0]["serial"], serial);
    Step(0.1f, 10);
    EXPECT_NEAR(VoiceOf(serial)->volume, 0.5f, 1e-4f);
    EXPECT_EQ(sound.PlayingCount(), 1);
    Step(0.1f, 11);
    EXPECT_EQ(sound.PlayingCount(), 0);
    EXPECT_EQ(device.PlayingCount(), 0);
    EXPECT_EQ(device.EventsOf(Kind::Stop).size(), 1u);
}

TEST_F(SoundManagerTest, StoppedWhileLoadingNeverPlays) {
    TraceRecorder trace;
    const std::string asset = Wav("beep", 1.f);
    const int a = sound.PlaySound(asset, "UISound", 0, {});
    const int b = sound.PlaySound(asset, "UISound", 0, {});
    const int c = sound.PlaySound(asset, "UISound", 0, {});
    // Only the first stop of a loading sound succeeds; repeating it or naming an unknown serial
    // answers false and leaves no trace. The three trace entries expected below are therefore one
    // each for a, b and c.
    EXPECT_TRUE(sound.StopSound(a));
    EXPECT_FALSE(sound.StopSound(a));
    EXPECT_FALSE(sound.StopSound(999));
    EXPECT_EQ(sound.GetAllLoadingSoundSerialIds(), (std::vector<int>{b, c}));
    sound.StopAllLoadingSounds();
    EXPECT_TRUE(sound.GetAllLoadingSoundSerialIds().empty());
    EXPECT_EQ(trace.Named("sound.stop").size(), 3u);
    // Extra frames give a load that was already queued the chance to finish, so a cancelled sound
    // that started late would show up here.
    Step(0.1f, 3);
    EXPECT_TRUE(device.EventsOf(Kind::Play).empty());
    EXPECT_EQ(sound.PlayingCount(), 0);
}

TEST_F(SoundManagerTest, StopAllLoadedSoundsStopsEveryGroupAtOnceOrAfterAFade) {
    const std::string asset = Wav("loop", 1.f);
    sound.PlaySound(asset, "Music", 0, {.Loop = true});
    sound.PlaySound(asset, "UISound", 0, {.Loop = true});
    // This one is cancelled before the first frame, so only the two looping sounds reach an agent.
    const int loading = sound.PlaySound(asset, "UISound", 0, {});
    sound.StopSound(loading);
    Step();
    // Requested after the step, so it is still loading when the loaded sounds are told to stop.
    const int late = sound.PlaySound(asset, "UISound", 0, {});
    ASSERT_EQ(sound.PlayingCount(), 2);

    sound.StopAllLoadedSounds(0.5f);
    EXPECT_TRUE(sound.IsLoadingSound(late)) << "loading sounds are not touched";
    // Without this the sound would start in the next frame and be added to the counts below. The
    // fade is 0.5 s, so both sounds are still there after 0.3 s and gone after 0.6 s.
    sound.StopSound(late);
    Step(0.1f, 3);
    EXPECT_EQ(sound.PlayingCount(), 2);
    Step(0.1f, 3);
    EXPECT_EQ(sound.PlayingCount(), 0);

    sound.PlaySound(asset, "Music", 0, {.Loop = true});
    Step();
    // With no fade the stop takes effect within the call, so the counts are zero without another
    // frame.
    sound.StopAllLoadedSounds();
    EXPECT_EQ(sound.PlayingCount(), 0);
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(SoundManagerTest, BusyGroupReplacesTheLowestPriorityNotAboveTheNewOne) {
    LogCapture cap;
    sound.AddSoundGroup("Fx", false, false, 1.f, 2);
    // The first flag is true for this group, which makes it keep its sound when the new one has
    // the same priority.
    sound.AddSoundGroup("Calm", true, false, 1.f, 1);
    const std::string asset = Wav("loop", 1.f);
    // Steps a frame after each request, so every sound has either taken an agent or been refused
    // before the next one competes.
    auto play = [&](const std::string& group, int priority) {
        int serial = sound.PlaySound(asset, group, 0, {.Loop = true, .Priority = priority});
        Step();
        return serial;
    };
    const int a = play("Fx", 5);
    const int b = play("Fx", 3);
    // The two agents hold priorities 5 and 3. The lowest, 3, is not above 4 and gives way, leaving
    // 5 and 4; a request at 2 then finds nothing it may replace.
    const int c = play("Fx", 4);  // replaces b (3)
    EXPECT_FALSE(sound.GetSoundSource(b));
    EXPECT_TRUE(sound.GetSoundSource(a) && sound.GetSoundSource(c));
    const int d = play("Fx", 2);  // nothing is at or below 2
    EXPECT_FALSE(sound.GetSoundInfo(d));
    EXPECT_TRUE(cap.Contains({asset, "Fx", "higher priority"}));
    const int e = play("Fx", 4);  // same priority as c, the lowest: replaces it
    EXPECT_FALSE(sound.GetSoundSource(c));
    EXPECT_TRUE(sound.GetSoundSource(a) && sound.GetSoundSource(e));

    const int calm = play("Calm", 4);
    EXPECT_FALSE(sound.GetSoundInfo(play("Calm", 4))) << "this group keeps its sound against equal priority";
    EXPECT_TRUE(sound.GetSoundSource(calm));
    play("Calm", 5);
    EXPECT_FALSE(sound.GetSoundSource(calm));
}

TEST_F(SoundManagerTest, MissingOrBadClipLogsAndPlaysNothing) {
    WriteFileBytes(dir.File("Sounds/bad.wav"), "RIFF-garbage");
    WriteFileBytes(dir.File("Sounds/notes.txt"), "hello");
    struct Case {
        // The first three fail on the asset: absent, malformed, or of the wrong type. The last has
        // a valid clip, so only its group can be the cause.
        std::string asset, group, fragment;
    } cases[] = {
        {"Sounds/missing.wav", "UISound", "file not found"},
        {"Sounds/bad.wav", "UISound", "not a RIFF/WAVE file"},
        {"Sounds/notes.txt", "UISound", "not an audio clip"},
        {Wav("fine", 1.f), "NoSuchGroup", "sound group 'NoSuchGroup' does not exist"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        LogCapture cap;
        // A serial is returned even for a request that fails, so callers learn of the failure from
        // the log and from the serial being unknown afterwards.
        const int serial = sound.PlaySound(c.asset, c.group, 0, {});
        Step();
        EXPECT_TRUE(cap.Contains({c.asset, c.fragment})) << c.asset;
        EXPECT_FALSE(sound.IsLoadingSound(serial));
        EXPECT_FALSE(sound.GetSoundInfo(serial));
        EXPECT_FALSE(sound.StopSound(serial));
    }
    EXPECT_EQ(sound.PlayingCount(), 0);
    EXPECT_TRUE(device.EventsOf(Kind::Play).empty());
}

TEST_F(SoundManagerTest, BoundSoundFollowsItsEntityUntilItIsGone) {
    auto car = GameObject::Create("Car");
    car->transform().SetPosition({10.f, 0.f, 0.f});
    auto* logic = car->AddComponent<EntityLogic>();
    const int serial = sound.PlaySound(Wav("engine", 5.f), "UISound", 0, {.Loop = true, .SpatialBlend = 1.f}, logic);
    Step();
    EXPECT_EQ(VoiceOf(serial)->position, Vector3(10.f, 0.f, 0.f));
    car->transform().SetPosition({20.f, 1.f, 5.f});
    Step();
    EXPECT_EQ(VoiceOf(serial)->position, Vector3(20.f, 1.f, 5.f));

    // The entity is destroyed and the test's own reference dropped, so the component pointer must
    // not be used after this. The sound has to notice the loss and keep its last position.
    GameObject::Destroy(car.get());
    car.reset();
    scene.FlushDestroyed();
    Step(0.1f, 2);
    EXPECT_EQ(VoiceOf(serial)->position, Vector3(20.f, 1.f, 5.f)) << "stays where the entity was last";
    EXPECT_TRUE(sound.GetSoundSource(serial)->isPlaying());

    // Stopping without a fade frees the agent at once. The next sound has no entity, so a position
    // left over from the previous one would show up as something other than the origin.
    sound.StopSound(serial);
    const int unbound = sound.PlaySound(Wav("engine", 5.f), "UISound", 0, {.Loop = true});
    Step();
    EXPECT_EQ(VoiceOf(unbound)->position, Vector3(0.f)) << "a reused agent is back at the manager's object";
}

TEST_F(SoundManagerTest, PausedSoundHoldsItsPlaceUntilResumed) {
    const int serial = sound.PlaySound(Wav("half", 0.5f), "UISound", 0, {});
    Step(0.1f, 3);  // loads, then 0.2 s played
    EXPECT_TRUE(sound.PauseSound(serial));
    // A full second passes while paused, twice the clip's length, yet the playing time stays at
    // 0.2 s and the sound still counts as playing.
    Step(0.1f, 10);
    EXPECT_EQ(sound.PlayingCount(), 1);
    EXPECT_NEAR(VoiceOf(serial)->time, 0.2f, 1e-4f);
    EXPECT_TRUE(sound.ResumeSound(serial));
    // Two frames bring the clip to 0.4 s of 0.5, and two more take it past the end. Pausing the
    // finished sound then answers false.
    Step(0.1f, 2);
    EXPECT_EQ(sound.PlayingCount(), 1);
    Step(0.1f, 2);
    EXPECT_EQ(sound.PlayingCount(), 0);
    EXPECT_FALSE(sound.PauseSound(serial));
}

TEST_F(SoundManagerTest, DeviceListenerFollowsTheLastEnabledListener) {
    ASSERT_TRUE(sound.Listener());
    EXPECT_EQ(AudioListener::Active(), sound.Listener());
    EXPECT_EQ(sound.Root()->name(), "Sound");

    auto car = GameObject::Create("PlayerCar");
    car->transform().SetPosition({5.f, 0.f, 0.f});
    AudioListener* carListener = nullptr;
    {
        LogCapture cap;
        carListener = car->AddComponent<AudioListener>();
        EXPECT_TRUE(cap.Contains({"several audio listeners", "PlayerCar", "Sound"}));
    }
    EXPECT_EQ(AudioListener::Active(), carListener);
    // Enabling a listener moves the device's listener right away, but later movement of its object
    // only arrives with the next frame.
    EXPECT_EQ(device.ListenerPosition(), Vector3(5.f, 0.f, 0.f));
    car->transform().SetPosition({6.f, 0.f, 1.f});
    Step();
    EXPECT_EQ(device.ListenerPosition(), Vector3(6.f, 0.f, 1.f));

    // Disabling the active listener hands the role back to the manager's own listener, which is
    // still enabled and sits at the origin.
    carListener->SetEnabled(false);
    EXPECT_EQ(AudioListener::Active(), sound.Listener());
    EXPECT_EQ(device.ListenerPosition(), Vector3(0.f));

    LogCapture quiet;
    // The order matters: the manager's listener is switched off first, so two are never enabled
    // together and no warning is due.
    sound.Listener()->SetEnabled(false);
    carListener->SetEnabled(true);
    EXPECT_EQ(quiet.Count(LogLevel::Warn), 0u) << "one enabled listener at a time is no conflict";
    EXPECT_EQ(AudioListener::Active(), carListener);
    GameObject::Destroy(car.get());
    scene.FlushDestroyed();
    // The manager's listener is still disabled and the car's is destroyed, so there is none to
    // fall back on. The test's remaining reference to the car does not keep its listener active.
    EXPECT_EQ(AudioListener::Active(), nullptr);
}

TEST_F(SoundManagerTest, SoundObjectSurvivesSceneChanges) {
    const int serial = sound.PlaySound(Wav("loop", 1.f), "Music", 0, {.Loop = true});
    Step();
    // Clearing the scene must not take the manager's root object with it, or the playing sound's
    // agent would vanish too.
    scene.Clear();
    Step();
    ASSERT_TRUE(sound.Root());
    EXPECT_TRUE(sound.GetSoundSource(serial)->isPlaying());
}

TEST(AudioSource, PlaysOnTheEnginesDeviceAndLeavesItAloneOnceTheEngineIsGone) {
    auto audio = std::make_shared<NullAudioDevice>();
    std::shared_ptr<GameObject> kept;
    AudioSource* source = nullptr;
    {
        EngineWorld world(ResourceMode::Editor, 1, audio);
        // This reference lives outside the block, so the object and its source remain valid after
        // the engine is destroyed.
        kept = GameObject::Create("Speaker");
        source = kept->AddComponent<AudioSource>();
        source->SetClip(std::make_shared<AudioClip>("tone", AudioFormat::Wav, "", 1, 8000, 8000));
        // A volume above 1 is clamped, so 3 is read back as 1.
        source->SetVolume(3.f);
        EXPECT_FLOAT_EQ(source->volume(), 1.f);
        source->SetLoop(true);
        source->Play();
        const auto* voice = audio->FindVoice(source->voice());
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->state, NullAudioDevice::VoiceState::Playing);
        EXPECT_EQ(voice->ClipName(), "tone");
        EXPECT_TRUE(voice->loop);
        source->Pause();
        EXPECT_TRUE(source->isPaused());
        EXPECT_EQ(voice->state, NullAudioDevice::VoiceState::Paused);
        source->UnPause();
        EXPECT_TRUE(source->isPlaying());
    }
    // The object outlives its engine here; the device (kept alive by the test) hears nothing more.
    EXPECT_EQ(audio->VoiceCount(), 0u);
    // Counted after the engine is gone, so events from its shutdown are already included. Setting
    // the volume, playing and releasing the object must add none.
    const size_t requests = audio->Events().size();
    // Voice id 0 means the source holds no voice. Its volume can still be set and read, but
    // playing has no effect.
    EXPECT_EQ(source->voice(), 0u);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a destroyed source stays silent";
    kept.reset();
    EXPECT_EQ(audio->Events().size(), requests);
}

}  // namespace
}  // namespace Platform
