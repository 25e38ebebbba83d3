/*
 * Checks the class-wide timer list behind VxTimer, first by hand and then inside a running engine.
 * The TimerTest cases call VxTimer::Step with chosen times, so firing order, counts and leftovers
 * are exact. The TimerHost cases build a ServicesWorld and let the "TimerNode" object drive the
 * same pass from engine frames, which brings in time scale, scene changes and background reports.
 * Timer state is shared by the whole process, so each test has to start from a reset.
 */
#include <vector>

#include <gtest/gtest.h>

#include "App/InputScript.h"
#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"

#include "ServicesWorld.h"

using Vx::VxAction;
using Vx::VxTimer;

namespace {

// Counts how often its operation runs; bound actions of one probe compare equal.
struct Probe {
    int runs = 0;
    void Run() { ++runs; }
    // Binding the same object and method gives equal actions, which CallerLate needs to recognise
    // a repeat. The action points at the probe, so the probe must outlive its timer.
    VxAction Action() { return VxAction::Bind(this, &Probe::Run); }
};

// Fresh timer state with no engine: the pass is driven by hand through VxTimer::Step.
struct TimerTest : ::testing::Test {
    // The reset also restarts the tags, which is why tests may rely on 1001 being the first one.
    TimerTest() { VxTimer::ResetForTests(); }
    ~TimerTest() override { VxTimer::ResetForTests(); }
};

}  // namespace

TEST_F(TimerTest, TagsStartAt1001AndATimeoutIsGoneBeforeItRuns) {
    int tag = 0;
    bool ownTimerVisible = true;
    int runs = 0;
    // `tag` is captured by reference because it gets its value only when SetTimeout returns; the
    // action runs later and then reads the real tag. `ownTimerVisible` starts as true so that
    // false can only come from the action.
    tag = VxTimer::SetTimeout(4.f, [&] {
        ++runs;
        ownTimerVisible = VxTimer::GetTimer(tag) != nullptr;
    });
    EXPECT_EQ(tag, 1001);
    EXPECT_EQ(VxTimer::SetTimeout(100.f, [] {}), 1002);

    for (int i = 0; i < 3; ++i) VxTimer::Step(1.f);
    VxTimer::Step(0.99f);
    EXPECT_EQ(runs, 0) << "3.99 s accumulated";
    VxTimer::Step(0.01f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ownTimerVisible);
    for (int i = 0; i < 10; ++i) VxTimer::Step(1.f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(VxTimer::GetTimer(tag), nullptr);
    // About 14 s have passed, so the 100 s timeout must still be waiting.
    EXPECT_NE(VxTimer::GetTimer(1002), nullptr);
}

TEST_F(TimerTest, AnIntervalRunsItsCountOrEndlessly) {
    struct Case {
        int times;
        int expectedRuns;  // over 30 s of 1 s frames with a 3 s period
    };
    // 30 s at a 3 s period leave room for 10 firings. Counts of 0 and -1 mean endless and give 10,
    // and a count of 12 is cut to 10 by the time available. Clearing a tag whose count is used up
    // must change nothing.
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{0, 10}, Case{-1, 10}, Case{12, 10}}) {
        VxTimer::ResetForTests();
        int runs = 0;
        int tag = VxTimer::SetInterval(
            3.f, [&] { ++runs; }, c.times);
        for (int i = 0; i < 30; ++i) VxTimer::Step(1.f);
        EXPECT_EQ(runs, c.expectedRuns) << "times " << c.times;
        VxTimer::ClearTimer(tag);
        for (int i = 0; i < 30; ++i) VxTimer::Step(1.f);
        EXPECT_EQ(runs, c.expectedRuns) << "times " << c.times << " after ClearTimer";
    }
}

TEST_F(TimerTest, ALongFrameFiresOnceAndTheExcessCatchesUpOneFiringAFrame) {
    int runs = 0;
    VxTimer::SetInterval(
        1.f, [&] { ++runs; }, -1);
    // One firing takes one period off the sum: 3.5 s leave 2.5, then 1.5, then 0.5 over the
    // following frames of zero length. The last 0.5 s step brings it back to 1 for the fourth
    // firing.
    VxTimer::Step(3.5f);
    EXPECT_EQ(runs, 1);
    VxTimer::Step(0.f);
    EXPECT_EQ(runs, 2);
    VxTimer::Step(0.f);
    EXPECT_EQ(runs, 3);
    VxTimer::Step(0.f);
    EXPECT_EQ(runs, 3) << "0.5 s left over, below the period";
    VxTimer::Step(0.5f);
    EXPECT_EQ(runs, 4);
}

TEST_F(TimerTest, CallerLateSchedulesAnActionOnceUntilItHasRun) {
    Probe probe;
    VxTimer::CallerLate(2.f, probe.Action());
    VxTimer::CallerLate(2.f, probe.Action());
    EXPECT_EQ(VxTimer::Count(), 1u);
    VxTimer::Step(2.f);
    EXPECT_EQ(probe.runs, 1);
    VxTimer::CallerLate(2.f, probe.Action());
    VxTimer::Step(2.f);
    EXPECT_EQ(probe.runs, 2) << "scheduled again once it had run";

    // Another probe's operation is another action.
    Probe other;
    VxTimer::CallerLate(1.f, probe.Action());
    VxTimer::CallerLate(1.f, other.Action());
    EXPECT_EQ(VxTimer::Count(), 2u);
}

TEST_F(TimerTest, ClearingACallerLateTimerLeavesItsActionWaiting) {
    Probe cleared, clearedAll;
    // The list of timers and the record of waiting actions are separate. Removing the timer by
    // tag, or all of them with ClearTimers, leaves the record in place, so the same action is
    // turned away afterwards.
    VxTimer::CallerLate(1.f, cleared.Action());
    VxTimer::ClearTimer(1001);
    VxTimer::CallerLate(1.f, cleared.Action());
    EXPECT_EQ(VxTimer::Count(), 0u) << "the action still counts as waiting";

    VxTimer::CallerLate(1.f, clearedAll.Action());
    VxTimer::ClearTimers();
    VxTimer::CallerLate(1.f, clearedAll.Action());
    for (int i = 0; i < 5; ++i) VxTimer::Step(1.f);
    EXPECT_EQ(cleared.runs + clearedAll.runs, 0);
}

TEST_F(TimerTest, AnActionThatClearsAnEarlierTimerMakesThePassSkipTheNextOneForThatFrame) {
    std::vector<int> fired;
    int first = VxTimer::SetInterval(
        1.f, [&] { fired.push_back(1); }, -1);
    // The pass walks the list by index. Removing timer 1 from below the current position shifts
    // timer 3 down one place, and the pass then steps over it. Timer 3 gets no time that frame, so
    // its first full second comes with the next.
    VxTimer::SetInterval(
        1.f,
        [&] {
            fired.push_back(2);
            VxTimer::ClearTimer(first);
        },
        1);
    VxTimer::SetInterval(
        1.f, [&] { fired.push_back(3); }, -1);
    VxTimer::Step(1.f);
    EXPECT_EQ(fired, (std::vector<int>{1, 2})) << "timer 3 slid into the current index and was skipped";
    fired.clear();
    VxTimer::Step(1.f);
    EXPECT_EQ(fired, (std::vector<int>{3})) << "timer 3 missed that frame's time and fires a frame later";
}

TEST_F(TimerTest, TimersAddedByAnActionAdvanceInTheSamePass) {
    int late = 0;
    // The new timer is appended while the pass is running, and the pass reaches it before ending;
    // with a delay of 0 it fires at once.
    VxTimer::SetTimeout(1.f, [&] { VxTimer::SetTimeout(0.f, [&] { ++late; }); });
    VxTimer::Step(1.f);
    EXPECT_EQ(late, 1);
}

TEST_F(TimerTest, AFailingActionIsLoggedAndThePassGoesOn) {
    int runs = 0;
    // The failing timer stands first in the list, so the second one would miss its turn if the
    // exception ended the pass.
    VxTimer::SetInterval(
        1.f, [] { throw std::runtime_error("boom"); }, -1);
    VxTimer::SetInterval(
        1.f, [&] { ++runs; }, -1);
    VxTimer::Step(1.f);
    VxTimer::Step(1.f);
    EXPECT_EQ(runs, 2);
}

// Through the engine's frames: the host object, scaled time, the background freeze. Frames of
// 0.25 s keep the sums exact; background reports come in the input phase, as the window's and
// the script's do.
TEST(TimerHost, RunsOnTheEnginesFrameInScaledGameTime) {
    ServicesWorld world;
    int runs = 0;
    VxTimer::SetInterval(
        0.5f, [&] { ++runs; }, -1);
    ASSERT_NE(Platform::GameObject::Find("TimerNode"), nullptr);
    world.Step(2, 0.25f);
    EXPECT_EQ(runs, 1);

    world.engine->Time().SetTimeScale(0.f);
    world.Step(8, 0.25f);
    EXPECT_EQ(runs, 1) << "time scale 0";
    world.engine->Time().SetTimeScale(2.f);
    // A quarter-second frame at scale 2 counts as 0.5 s, one full period; the eight frames at
    // scale 0 added nothing.
    world.Step(1, 0.25f);
    EXPECT_EQ(runs, 2);

    world.engine->Time().SetTimeScale(1.f);
    world.engine->Scene().Clear();
    world.Step(2, 0.25f);
    EXPECT_EQ(runs, 3) << "the host and the timers survive scene changes";
    EXPECT_NE(Platform::GameObject::Find("TimerNode"), nullptr);
}

TEST(TimerHost, TimersFreezeInTheBackgroundAndGoOnFromWhereTheyStood) {
    ServicesWorld world;
    int runs = 0;
    VxTimer::SetTimeout(1.f, [&] { ++runs; });
    world.Step(2, 0.25f);  // 0.5 s of 1
    world.ReportBackground(true);
    // The report takes effect in the input phase of the first of these frames, so none of the 10 s
    // counts. After the return, 0.5 s grows to 0.75 and then to 1.
    world.Step(40, 0.25f);
    EXPECT_EQ(runs, 0);
    world.ReportBackground(false);
    world.Step(1, 0.25f);
    EXPECT_EQ(runs, 0) << "a quarter second is left";
    world.Step(1, 0.25f);
    EXPECT_EQ(runs, 1);
}

TEST(TimerHost, AForegroundReportWithoutABackgroundOneKeepsOnePass) {
    ServicesWorld world;
    int runs = 0;
    VxTimer::SetInterval(
        0.f, [&] { ++runs; }, -1);
    world.Step(1);
    auto* host = Platform::GameObject::Find("TimerNode")->GetComponent<Vx::VxTimerHost>();
    ASSERT_NE(host, nullptr);
    // Neither call follows a pause. If each resume started another pass, the zero-period timer
    // would fire more than once a frame and the count would exceed 10.
    host->OnApplicationPause(false);
    host->OnApplicationPause(false);
    runs = 0;
    world.Step(10);
    EXPECT_EQ(runs, 10) << "one firing a frame: a single pass runs";
}

TEST(TimerHost, AHostThatRunsInTheBackgroundIgnoresTheReports) {
    ServicesWorld world;
    int runs = 0;
    VxTimer::SetInterval(
        0.f, [&] { ++runs; }, -1);
    world.Step(1);
    // With this flag set the host keeps its pass running through a background report, so all five
    // frames fire.
    Platform::GameObject::Find("TimerNode")->GetComponent<Vx::VxTimerHost>()->isBackground = true;
    world.ReportBackground(true);
    runs = 0;
    world.Step(5);
    EXPECT_EQ(runs, 5);
}

TEST(TimerHost, TheInputScriptsBackgroundLinesFreezeTheTimers) {
    ServicesWorld world;
    std::vector<App::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(App::ParseInputScript("0.5 background\n2.5 foreground\n", actions, error)) << error;
    App::InputScriptPlayer player(*world.engine, actions);
    int runs = 0;
    VxTimer::SetInterval(
        0.25f, [&] { ++runs; }, -1);
    // One of the 3 s is spent in the foreground, which makes four periods of 0.25 s.
    world.Step(12, 0.25f);  // 3 s, of which 2 in the background
    EXPECT_EQ(runs, 4);
}
