// The executable's --host choice: the Android path against the Java stand-in of the host in a
// JVM started in process, and the editor path with no host at all.

#include <algorithm>

#include <gtest/gtest.h>

#include "JavaStandIn.h"
#include "Platform/Framework/SettingStore.h"
#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

// Pairs a finished run with its parsed trace. The events keep the order of the trace, so comparing
// two indexes tells which of two things happened first.
struct HostRun {
    ZolvexRun run;
    std::vector<TraceEvent> events;

    /// Index of the first event for which `match` holds, or -1.
    long IndexOf(const std::function<bool(const TraceEvent&)>& match) const {
        auto it = std::find_if(events.begin(), events.end(), match);
        // With -1 for a missing event, "a before b" proves nothing until a is known to exist: -1 <
        // 5 holds as well. So the tests check the first index of a chain against 0 before they
        // compare the rest.
        return it == events.end() ? -1 : it - events.begin();
    }
    long Count(const std::string& event) const {
        return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e["event"] == event; });
    }
};

// Runs 300 frames, 5 s of game time at 60 frames a second, with the data folder and the trace both
// inside `dir`. A fresh TempDir therefore means a first launch with no save. The trace is read
// only after the run has returned, when it is complete.
HostRun RunHeadless(const TempDir& dir, const std::string& args, const std::string& environment = "") {
    HostRun result;
    std::string trace = dir.File("t.jsonl");
    result.run =
        RunZolvex("--headless --frames 300 --data-dir " + dir.File("data") + " --trace " + trace + " " + args, environment);
    result.events = TraceFile(trace).Events();
    return result;
}

// Matches the whole message, not a part of it. The lambda keeps the pointer and not a copy of the
// text, so the message must outlive it, as a string literal does.
auto VxLog(const char* message) {
    return [message](const TraceEvent& e) { return e["event"] == "vx.log" && e["message"] == message; };
}
// A `ui.open` event without an asset falls back to the empty string and so does not match.
// Searching for a part of the asset leaves the folders around the panel's name open.
auto MainMenuOpens = [](const TraceEvent& e) {
    return e["event"] == "ui.open" && e.value("asset", "").find("MainUIPanel") != std::string::npos;
};

TEST(HostRun, OnAndroidTheServicesStartFromTheHostsConfigurationBeforeTheMainMenu) {
    ASSERT_TRUE(StartStandInJvm()) << "the run below needs the same JVM and stand-in";
    TempDir dir;
    HostRun android = RunHeadless(dir, "--host android");
    ASSERT_EQ(android.run.status, 0) << android.run.output;
    long config = android.IndexOf([](const auto& e) { return e["event"] == "host.call" && e["method"] == "getLocalConfig"; });
    long platform = android.IndexOf(VxLog("当前平台为：Android"));
    long ready = android.IndexOf(VxLog("组件初始化成功！"));
    long menu = android.IndexOf(MainMenuOpens);
    // This has to stop the test on failure, since the next lines use `config` as an index into the
    // events.
    ASSERT_GE(config, 0);
    EXPECT_EQ(android.events[config]["args"], TraceEvent::array());
    EXPECT_FALSE(android.events[config].contains("error")) << android.events[config];
    // Only the presence of this message is checked; its place among the others is left open.
    EXPECT_GE(android.IndexOf(VxLog("Vx广告组件， 版本：2.2.6 init")), 0);
    EXPECT_LT(config, platform);
    EXPECT_LT(platform, ready);
    ASSERT_GE(menu, 0);
    EXPECT_LT(ready, menu);
}

TEST(HostRun, InTheEditorTheSameStartMakesNoHostCall) {
    TempDir dir;
    HostRun editor = RunHeadless(dir, "--host editor");
    ASSERT_EQ(editor.run.status, 0) << editor.run.output;
    EXPECT_EQ(editor.Count("host.call"), 0);
    long platform = editor.IndexOf(VxLog("当前平台为：编辑器"));
    long ready = editor.IndexOf(VxLog("组件初始化成功！"));
    long menu = editor.IndexOf(MainMenuOpens);
    // Anchors the chain: once `platform` is known to exist, the two comparisons below also prove
    // that `ready` and `menu` do.
    ASSERT_GE(platform, 0);
    EXPECT_LT(platform, ready);
    EXPECT_LT(ready, menu);

    // A folder of its own keeps the first run's save and trace out of the second run.
    TempDir byDefault;
    HostRun plain = RunHeadless(byDefault, "");
    EXPECT_EQ(plain.Count("host.call"), 0);
    // Zero host calls would also be true of an empty trace, so this line shows that the run did
    // get as far as choosing its platform.
    EXPECT_GE(plain.IndexOf(VxLog("当前平台为：编辑器")), 0) << "the editor is the default host";
}

TEST(HostRun, ScriptedHostMessagesReachTheServicesObject) {
    TempDir dir;
    // The messages fall due at 0.5 s and 0.6 s, about frames 30 and 36, well within the 300 frames
    // of the run. The second one names a method that has no handler.
    WriteFileBytes(dir.File("s.txt"), "0.5 hostmsg onShowCallBack {\"scene\": \"021036\"}\n0.6 hostmsg nothingHere {}\n");
    HostRun run = RunHeadless(dir, "--script " + dir.File("s.txt"));
    ASSERT_EQ(run.run.status, 0) << run.run.output;
    long message = run.IndexOf([](const auto& e) { return e["event"] == "host.message" && e["name"] == "onShowCallBack"; });
    ASSERT_GE(message, 0);
    EXPECT_EQ(run.events[message]["text"], "{\"scene\": \"021036\"}");
    // Comparing with `message` instead of 0 checks two things at once: the handler logged the
    // text, and it did so no earlier than the message was traced.
    EXPECT_GE(run.IndexOf(VxLog("onShowCallBack result：{\"scene\": \"021036\"}")), message);
    EXPECT_GE(run.IndexOf(VxLog("原生消息没有对应的方法，已忽略 #name=nothingHere")), 0);
}

TEST(HostRun, AndroidWithoutAJavaRuntimeStopsWithTheReason) {
    ZolvexRun run = RunZolvex("--headless --frames 5 --host android", "JAVA_HOME=/nonexistent-jdk");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--host android needs a Java runtime"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/nonexistent-jdk"), std::string::npos) << run.output;

    ZolvexRun bad = RunZolvex("--host web");
    // The exit status tells the two failures apart: 2 for an option value that is not accepted, 1
    // above for a valid choice that cannot start.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--host needs 'editor', 'other' or 'android'"), std::string::npos) << bad.output;
}

}  // namespace

// The stand-in refuses the video the empty nitro button asks for: the race, frozen while the
// video plays, runs on after the refusal to its finish.
TEST(HostRun, OnAndroidARefusedNitroVideoLeavesTheRaceRunning) {
    ASSERT_TRUE(StartStandInJvm()) << "the run below needs the same JVM and stand-in";
    TempDir dir;
    {
        // The inner block destroys the store before the game starts on the same folder, so the two
        // do not have the database open together.
        Platform::SettingStore save;  // a returning player (the privacy policy accepted) with no nitro left
        ASSERT_TRUE(save.Load(dir.File("data/zolvex.db")));
        save.SetInt("Nitrogen", 0);
        save.SetInt("st_key_privacy_panel", 1);
        ASSERT_TRUE(save.Save());
    }
    // The finger that goes down at 1.5 s has no matching `up`, so it stays down and the car has
    // its accelerator held before and after the video.
    WriteFileBytes(dir.File("s.txt"),
                   "1.5 down 270 430\n"  // start the race and keep accelerating
                   "3.0 click SpeedUpButton\n");
    // The stand-in answers in wall-clock time, after however many frames that takes: the run goes
    // on until the race has finished.
    std::string trace = dir.File("t.jsonl");
    ZolvexProcess game({"--headless", "--frames", "1000000", "--host", "android", "--data-dir", dir.File("data"), "--trace",
                        trace, "--script", dir.File("s.txt")},
                       dir.File("out.txt"), {"ZOLVEX_HOST_VIDEO=fail", "ZOLVEX_HOST_VIDEO_DELAY=1"});
    TraceFollower live(trace);
    // The second condition lets the wait end when the game exits early, instead of waiting for an
    // event that can no longer come.
    bool finished = live.WaitFor([&] { return !live.Named("race.finish").empty(); }, [&] { return game.Running(); });
    HostRun run;
    // Stopping comes before the assertion so that the game's output can go into its message, and
    // before the trace is read so that its last event is final.
    run.run = game.Stop();
    ASSERT_TRUE(finished) << "the race never finished: " << run.run.output;
    run.events = TraceFile(trace).Events();
    long video = run.IndexOf([](const auto& e) { return e["event"] == "host.call" && e["method"] == "showVideo"; });
    long answer = run.IndexOf([](const auto& e) { return e["event"] == "ad.reward" && e["ok"] == false; });
    ASSERT_GE(video, 0);
    ASSERT_GT(answer, video);
    // Game time stood still only while the video played, then went on with the frames.
    double frozenFor = run.events[answer]["frame"].get<double>() / 60.0 - run.events[answer]["time"].get<double>();
    // The frame count goes on while game time is frozen, so frame / 60 minus the traced time is
    // the length of the freeze. An answer in frame 600 at time 8.0 would give 10.0 - 8.0 = 2.0 s.
    EXPECT_GT(frozenFor, 0.0);
    const TraceEvent& last = run.events.back();
    // An unchanged gap at the end means that game time kept pace with the frames after the
    // refusal. The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(last["frame"].get<double>() / 60.0 - last["time"].get<double>(), frozenFor, 0.05) << last;
    // Without more than a second of frames after the answer, the equal gap above would say little
    // about the race running on.
    EXPECT_GT(last["frame"].get<int>(), run.events[answer]["frame"].get<int>() + 60);
}
