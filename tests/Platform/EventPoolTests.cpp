// The event pool: queued and immediate delivery, and changes to the handlers while delivering.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Framework/EventPool.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

// Passing itself to the base template gives each event class an id of its own, so handlers can
// cast to the class they subscribed for.
struct LapEvent : GameEvent<LapEvent> {
    explicit LapEvent(int lap) : lap(lap) {}
    int lap;
};
struct CrashEvent : GameEvent<CrashEvent> {};

using Journal = std::vector<std::string>;

/// Subscribes a handler that writes "<label><lap>" for each LapEvent.
int Listen(EventPool& pool, Journal& j, const std::string& label, std::function<void()> then = nullptr) {
    // The journal is held by reference and must outlive the subscription, while the label and the
    // callback are copied. The line is written before `then` runs, so a callback that looks at the
    // journal's size already counts the current event.
    return pool.Subscribe(LapEvent::EventId(), [&j, label, then](Object*, const GameEventArgs& e) {
        j.push_back(label + std::to_string(static_cast<const LapEvent&>(e).lap));
        if (then) then();
    });
}

}  // namespace

TEST(EventPool, EventClassesHaveDistinctIds) {
    EXPECT_NE(LapEvent::EventId(), CrashEvent::EventId());
    EXPECT_EQ(LapEvent(1).Id(), LapEvent::EventId());
    EXPECT_EQ(EventIdOf<CrashEvent>(), CrashEvent().Id());
}

TEST(EventPool, FiredEventsWaitForTheFrameAndArriveInFiringOrder) {
    EngineWorld w;
    EventPool& pool = w.engine.Event();
    Journal j;
    Listen(pool, j, "a");
    int crashes = 0;
    pool.Subscribe(CrashEvent::EventId(), [&crashes](Object*, const GameEventArgs&) { ++crashes; });

    pool.Fire(nullptr, std::make_shared<LapEvent>(1));
    pool.Fire(nullptr, std::make_shared<CrashEvent>());
    pool.Fire(nullptr, std::make_shared<LapEvent>(2));
    pool.Fire(nullptr, nullptr);  // nothing to deliver: ignored
    EXPECT_TRUE(j.empty());
    // Immediate delivery does not wait behind the queue: "a9" is written while laps 1 and 2 are
    // still pending.
    pool.FireNow(nullptr, LapEvent(9));
    EXPECT_EQ(j, (Journal{"a9"}));

    w.Step();
    EXPECT_EQ(j, (Journal{"a9", "a1", "a2"}));
    EXPECT_EQ(crashes, 1);
    w.Step();
    EXPECT_EQ(j.size(), 3u);  // delivered once
}

TEST(EventPool, EventsFiredWhileDeliveringWaitForTheNextUpdate) {
    EventPool pool;
    Journal j;
    Listen(pool, j, "a", [&] {
        // The size is 1 only during the first delivery. Without this check each delivery would
        // queue another event, and the second update would leave one pending as well.
        if (j.size() == 1) pool.Fire(nullptr, std::make_shared<LapEvent>(2));
    });
    pool.Fire(nullptr, std::make_shared<LapEvent>(1));
    pool.Update();
    EXPECT_EQ(j, (Journal{"a1"}));
    pool.Update();
    EXPECT_EQ(j, (Journal{"a1", "a2"}));
}

TEST(EventPool, HandlersRemovedDuringDeliveryAreNotCalledAndNewOnesWaitForTheNextEvent) {
    EventPool pool;
    Journal j;
    // The tokens are captured by reference because a handler needs its own or a later one, known
    // only after Listen returns. Zero can stand for "not subscribed yet" since real tokens are
    // non-zero.
    int second = 0, self = 0, late = 0;
    self = Listen(pool, j, "self", [&] { pool.Unsubscribe(LapEvent::EventId(), self); });
    Listen(pool, j, "a", [&] {
        pool.Unsubscribe(LapEvent::EventId(), second);
        if (!late) late = Listen(pool, j, "late");
    });
    second = Listen(pool, j, "second");

    // "self" removes itself and still finishes its call, "a" removes "second" before its turn
    // comes, and "late" joins too late for this event. The next event thus reaches only "a" and
    // "late".
    pool.FireNow(nullptr, LapEvent(1));
    EXPECT_EQ(j, (Journal{"self1", "a1"}));
    EXPECT_FALSE(pool.Check(LapEvent::EventId(), self));
    EXPECT_FALSE(pool.Check(LapEvent::EventId(), second));
    EXPECT_TRUE(pool.Check(LapEvent::EventId(), late));

    pool.FireNow(nullptr, LapEvent(2));
    EXPECT_EQ(j, (Journal{"self1", "a1", "a2", "late2"}));
}

TEST(EventPool, TokensAreNonZeroAndUnknownOnesAreIgnored) {
    EventPool pool;
    Journal j;
    int token = Listen(pool, j, "a");
    EXPECT_NE(token, 0);
    EXPECT_EQ(pool.Count(LapEvent::EventId()), 1);
    EXPECT_EQ(pool.Count(CrashEvent::EventId()), 0);
    pool.Unsubscribe(LapEvent::EventId(), token + 100);
    pool.Unsubscribe(CrashEvent::EventId(), token);  // the token belongs to another event
    EXPECT_TRUE(pool.Check(LapEvent::EventId(), token));

    pool.Fire(nullptr, std::make_shared<LapEvent>(1));
    // Clear drops both the waiting event and the handlers, so the update has nothing to deliver
    // and the count falls to 0.
    pool.Clear();
    pool.Update();
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(pool.Count(LapEvent::EventId()), 0);
}
