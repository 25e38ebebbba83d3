#pragma once
// The event pool: handlers subscribe to an event id; events fired during a frame are
// delivered at the pool's update, in firing order. FireNow delivers at once.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Platform/Core/Object.h"

namespace Platform {

/// Base of every event. Each event class has a distinct id, from EventIdOf<ThatClass>().
class GameEventArgs : public Object {
public:
    virtual int Id() const = 0;
};

namespace detail {
int NextEventId();
}

/// A process-wide id for the event class T.
template <class T>
int EventIdOf() {
    static const int id = detail::NextEventId();
    return id;
}

/// Convenience base: `struct MyEvent : GameEvent<MyEvent> { ... };`
template <class T>
class GameEvent : public GameEventArgs {
public:
    static int EventId() { return EventIdOf<T>(); }
    int Id() const override { return EventIdOf<T>(); }
};

class EventPool {
public:
    using Handler = std::function<void(Object* sender, const GameEventArgs& e)>;

    /// Subscribes a handler to `eventId`; returns a token for Unsubscribe (never 0).
    int Subscribe(int eventId, Handler handler);
    /// Removes a handler; unknown tokens are ignored.
    void Unsubscribe(int eventId, int token);
    /// Whether the token is subscribed to the event.
    bool Check(int eventId, int token) const;
    /// Number of handlers on an event.
    int Count(int eventId) const;

    /// Queues an event for the next update.
    void Fire(Object* sender, std::shared_ptr<GameEventArgs> e);
    /// Delivers an event at once.
    void FireNow(Object* sender, const GameEventArgs& e);

    /// Delivers the queued events (events fired while delivering wait for the next update).
    void Update();
    /// Drops every queued event and handler.
    void Clear();

private:
    struct Subscription {
        int token;
        Handler handler;
    };
    // Senders are the engine's managers, which outlive every queued event.
    struct Queued {
        Object* sender;
        std::shared_ptr<GameEventArgs> args;
    };
    std::map<int, std::vector<Subscription>> m_Handlers;
    std::vector<Queued> m_Queue;
    int m_NextToken = 1;
};

}  // namespace Platform
