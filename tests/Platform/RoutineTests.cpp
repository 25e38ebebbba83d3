// Timed routines: when each kind of wait resumes, stopping, owners going away, nesting.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Routine.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;

// Adds nothing to Component. It exists only to own the routines under test.
class Host : public Component {};

/// Counts its own destruction: tells whether a routine's frame was torn down.
struct Guard {
    // Keeps a raw pointer, so the counter must still exist when the routine's frame is torn down.
    explicit Guard(int* counter) : m_Counter(counter) {}
    ~Guard() { ++*m_Counter; }
    int* m_Counter;
};

/// Holds the journal; a base listed before the engine, so it outlives the engine's shutdown calls.
struct JournalHolder {
    Journal journal;
};

struct RoutineWorld : JournalHolder, EngineWorld {
    // The bases are built before this body runs, so the engine is already there when the object is
    // created.
    RoutineWorld() { host = GameObject::Create("Host")->AddComponent<Host>(); }
    long long Frame() { return engine.Time().FrameCount(); }

    // Borrowed: the component belongs to its GameObject and must not be used once that object has
    // been destroyed.
    Host* host = nullptr;
};

// Logs the frame number at the start and after each wait. The references are kept in the
// coroutine's frame across the waits, so the journal and the clock must outlive the routine.
Routine TwoFrames(Journal& j, const Time& time) {
    j.push_back("a@" + std::to_string(time.FrameCount()));
    co_await NextFrame{};
    j.push_back("b@" + std::to_string(time.FrameCount()));
    co_await NextFrame{};
    j.push_back("c@" + std::to_string(time.FrameCount()));
}

Routine AfterSeconds(float seconds, bool& done) {
    co_await WaitForSeconds(seconds);
    done = true;
}

Routine EndOfFrames(Journal& j) {
    co_await WaitForEndOfFrame{};
    j.push_back("eof");
    co_await WaitForEndOfFrame{};
    j.push_back("eof");
}

// The flag is captured by reference and read whenever the condition is checked, so a test can
// release the routine by changing its own variable.
Routine UntilFlag(const bool& flag, Journal& j, const Time& time) {
    co_await WaitUntil([&flag] { return flag; });
    j.push_back("until@" + std::to_string(time.FrameCount()));
}

Routine Forever(int* destroyed) {
    // A local of a coroutine lives in its frame across waits. The loop below has no exit, so this
    // is destroyed only when the frame is torn down from outside.
    Guard guard(destroyed);
    while (true) co_await NextFrame{};
}

// Takes the id by reference because StartRoutine returns it only after the body has reached its
// first wait. A copy would still hold 0 when StopRoutine is called.
Routine StopsItself(Component& owner, const RoutineId& id, int* destroyed, Journal& j) {
    Guard guard(destroyed);
    co_await NextFrame{};
    // Stopping from inside does not cut the body short: it runs on to its next wait, so "stopped"
    // is logged and "never" is not.
    owner.StopRoutine(id);
    j.push_back("stopped");
    co_await NextFrame{};
    j.push_back("never");
}

Routine Child(Journal& j, int* destroyed) {
    Guard guard(destroyed);
    j.push_back("child.start");
    co_await NextFrame{};
    j.push_back("child.mid");
    co_await NextFrame{};
    j.push_back("child.end");
}

Routine Quick(Journal& j) {
    j.push_back("quick");
    // Makes this function a coroutine, as it has no co_await to do so.
    co_return;
}

Routine Parent(Journal& j, int* childDestroyed) {
    j.push_back("parent.start");
    co_await Quick(j);  // finishes without waiting: the parent goes straight on
    j.push_back("parent.after-quick");
    // The parent stays suspended over both of the child's waits and goes on in the same frame in
    // which the child ends.
    co_await Child(j, childDestroyed);
    j.push_back("parent.end");
}

// Waits first, so that the exception is raised when a frame resumes the routine and not inside
// StartRoutine.
Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("flat tyre");
}

}  // namespace

// The part before the first wait runs inside StartRoutine, which gives "a@0" before any step. Two
// steps later the body has ended and the routine is no longer counted.
TEST(Routine, RunsToItsFirstWaitAtOnceAndNextFrameResumesInTheNextFrame) {
    RoutineWorld w;
    RoutineId id = w.host->StartRoutine(TwoFrames(w.journal, w.engine.Time()));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(w.journal, (Journal{"a@0"}));
    w.Step();
    w.Step();
    EXPECT_EQ(w.journal, (Journal{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(w.engine.Routines().IsRunning(id));
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
}

TEST(Routine, StartedDuringAFrameResumesInTheFollowingFrameNotTheSameOne) {
    RoutineWorld w;
    // Physics runs partway through frame 3, so the rest of that frame could still resume the new
    // routine. The journal must show b in frame 4.
    w.engine.AddFrameHook(FramePhase::Physics, [&w](float) {
        if (w.Frame() == 3) w.host->StartRoutine(TwoFrames(w.journal, w.engine.Time()));
    });
    w.Step(6);
    EXPECT_EQ(w.journal, (Journal{"a@3", "b@4", "c@5"}));
}

TEST(Routine, RoutineThatNeverWaitsFinishesInsideStart) {
    RoutineWorld w;
    // An id of 0 means nothing was left running, so there is nothing to stop later.
    EXPECT_EQ(w.host->StartRoutine(Quick(w.journal)), 0u);
    EXPECT_EQ(w.journal, (Journal{"quick"}));
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
}

// Half a second takes 30 steps at normal speed, so 29 are not enough. At time scale 2 each step
// counts double and 15 steps do, so 14 are not enough.
TEST(Routine, WaitForSecondsFollowsScaledGameTime) {
    RoutineWorld w;
    bool done = false;
    w.host->StartRoutine(AfterSeconds(0.5f, done));
    w.Step(29);
    EXPECT_FALSE(done);
    w.Step();
    EXPECT_TRUE(done);

    done = false;
    w.engine.Time().SetTimeScale(2.f);
    w.host->StartRoutine(AfterSeconds(0.5f, done));
    w.Step(14);
    EXPECT_FALSE(done);
    w.Step();
    EXPECT_TRUE(done);
}

// A quarter of a second is 15 steps. Five pass before the pause and ten must follow it, so after
// nine more the routine still waits. The 120 steps at scale 0 add nothing to the wait.
TEST(Routine, WaitForSecondsStandsStillAtTimeScaleZero) {
    RoutineWorld w;
    bool done = false;
    w.host->StartRoutine(AfterSeconds(0.25f, done));
    w.Step(5);
    w.engine.Time().SetTimeScale(0.f);
    w.Step(120);
    EXPECT_FALSE(done);
    // Real time ran on during the pause: 125 steps at 60 per second are about 2.08 seconds.
    EXPECT_GT(w.engine.Time().RealTime(), 2.0);
    w.engine.Time().SetTimeScale(1.f);
    w.Step(9);
    EXPECT_FALSE(done);
    w.Step();
    EXPECT_TRUE(done);
}

// The second wait begins at the end of frame 1 and must not be met by that same end of frame, so
// each step logs exactly one "eof".
TEST(Routine, WaitForEndOfFrameResumesAfterTheRenderHooks) {
    RoutineWorld w;
    w.engine.AddFrameHook(FramePhase::Render, [&w](float) { w.journal.push_back("render"); });
    w.host->StartRoutine(EndOfFrames(w.journal));
    w.Step();
    EXPECT_EQ(w.journal, (Journal{"render", "eof"}));
    w.Step();
    EXPECT_EQ(w.journal, (Journal{"render", "eof", "render", "eof"}));
}

TEST(Routine, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
    RoutineWorld w;
    bool flag = true;
    w.host->StartRoutine(UntilFlag(flag, w.journal, w.engine.Time()));
    EXPECT_EQ(w.journal, (Journal{"until@0"}));  // already true: no wait at all

    flag = false;
    w.journal.clear();
    w.host->StartRoutine(UntilFlag(flag, w.journal, w.engine.Time()));
    // Frames 1 to 3 find the flag false. It is raised before the fourth step, hence "until@4".
    w.Step(3);
    EXPECT_TRUE(w.journal.empty());
    flag = true;
    w.Step();
    EXPECT_EQ(w.journal, (Journal{"until@4"}));
}

TEST(Routine, RoutineCanStopItselfAndItsFrameIsReleased) {
    RoutineWorld w;
    int destroyed = 0;
    // Declared before the start because the routine keeps a reference to it. The assignment below
    // fills it in before the first step resumes the routine.
    RoutineId id = 0;
    id = w.host->StartRoutine(StopsItself(*w.host, id, &destroyed, w.journal));
    w.Step(3);
    EXPECT_EQ(w.journal, (Journal{"stopped"}));
    // Exactly one: the frame is released, and not a second time by the later steps.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(w.engine.Routines().IsRunning(id));
    w.host->StopRoutine(id);  // unknown by now: ignored
}

// Destroying the object is deferred, so its routine survives the call itself and goes during the
// next step.
TEST(Routine, OwnerDestroyedTakesItsRoutinesWithIt) {
    RoutineWorld w;
    int destroyed = 0;
    RoutineId id = w.host->StartRoutine(Forever(&destroyed));
    w.Step(3);
    EXPECT_TRUE(w.engine.Routines().IsRunning(id));
    GameObject::Destroy(&w.host->gameObject());
    EXPECT_EQ(destroyed, 0);  // the object lives to the end of the phase
    w.Step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
}

TEST(Routine, DisablingTheOwnerStopsItsRoutines) {
    RoutineWorld w;
    int destroyed = 0;
    w.host->StartRoutine(Forever(&destroyed));
    w.host->StartRoutine(Forever(&destroyed));
    w.host->SetEnabled(false);
    // No step in between: disabling tears the frames down at once.
    EXPECT_EQ(destroyed, 2);
    // Enabling again does not bring the old routines back, but the owner can start new ones. The
    // third routine, ended by StopAllRoutines, takes the counter from 2 to 3.
    w.host->SetEnabled(true);
    w.Step();
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
    EXPECT_NE(w.host->StartRoutine(Forever(&destroyed)), 0u);
    w.host->StopAllRoutines();
    EXPECT_EQ(destroyed, 3);
}

// Quick finishes during the start, so the journal already reaches "child.start" before any step.
// The second step logs both "child.end" and "parent.end".
TEST(Routine, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    RoutineWorld w;
    int childDestroyed = 0;
    w.host->StartRoutine(Parent(w.journal, &childDestroyed));
    EXPECT_EQ(w.journal, (Journal{"parent.start", "quick", "parent.after-quick", "child.start"}));
    w.Step();
    EXPECT_EQ(w.journal.back(), "child.mid");
    w.Step();
    EXPECT_EQ(w.journal,
              (Journal{"parent.start", "quick", "parent.after-quick", "child.start", "child.mid", "child.end", "parent.end"}));
    EXPECT_EQ(childDestroyed, 1);
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
}

// Only the caller's id is known here. Stopping it destroys the child at its second wait, so the
// three further steps log nothing.
TEST(Routine, StoppingTheCallerTearsDownTheNestedRoutine) {
    RoutineWorld w;
    int childDestroyed = 0;
    RoutineId id = w.host->StartRoutine(Parent(w.journal, &childDestroyed));
    w.Step();
    w.host->StopRoutine(id);
    EXPECT_EQ(childDestroyed, 1);
    w.Step(3);
    EXPECT_EQ(w.journal.back(), "child.mid");
}

TEST(Routine, ExceptionEndsTheRoutineWithALogLine) {
    RoutineWorld w;
    // Set up before the steps, so that it is listening when the routine throws in frame 1. The
    // exception must not escape from Step.
    LogCapture capture;
    w.host->StartRoutine(Throws());
    w.Step(2);
    EXPECT_TRUE(capture.Contains({"timed routine", "flat tyre"}));
    EXPECT_EQ(w.engine.Routines().Count(), 0u);
}
