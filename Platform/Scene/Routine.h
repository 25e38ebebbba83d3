#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to its first
// wait, then the engine resumes it once its wait is over:
//   co_await NextFrame{};               the next frame, after the update
//   co_await WaitForSeconds{1.f};       once that much game (scaled) time has passed
//   co_await WaitForEndOfFrame{};       at the end of the current frame
//   co_await WaitUntil{[]{ return x; }}; the first frame the condition holds
//   co_await OtherRoutine();            runs the other routine to its end first
// A routine is destroyed with its owner, or when stopped, wherever it is waiting.
// GCC 12 destroys the temporaries of a co_await operand twice, so a WaitUntil condition must not
// own anything (no shared_ptr captured by value): capture plain pointers or references and keep
// the owning handle in a local of the routine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class Object;
class Time;
using RoutineId = uint64_t;

class Routine {
public:
    enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until, Child };
    enum class Pass { Update, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        long long frame = 0;  // the frame in which the wait began
        double until = 0.0;   // game time for Seconds
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }

    /// Resumes the routine if its wait is over in this pass; true once it has finished.
    bool Step(Pass pass, long long frame, double gameTime);

    /// Awaiting a routine runs it (at once, up to its first wait) and resumes the caller when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && {
        Handle h = m_Handle;
        m_Handle = {};
        return ChildAwaiter{h};
    }

private:
    static bool StepHandle(Handle h, Pass pass, long long frame, double gameTime);
    Handle m_Handle;
};

/// Base of the simple waits: records the wait in the awaiting routine.
struct RoutineWait {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : RoutineWait {
    void await_suspend(Routine::Handle h) const;
};

struct WaitForSeconds : RoutineWait {
    float seconds = 0.f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitForEndOfFrame : RoutineWait {
    void await_suspend(Routine::Handle h) const;
};

struct WaitUntil : RoutineWait {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::Handle h) const;
};

/// Runs every routine of the engine; components reach it as Engine::Current()->Routines().
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Adopts a routine owned by `owner` and runs it up to its first wait; returns its id
    /// (0 when the routine is empty or already finished).
    RoutineId Start(const std::shared_ptr<Object>& owner, Routine routine);
    /// Stops a routine wherever it waits; safe from inside any routine, itself included.
    void Stop(RoutineId id);
    /// Stops every routine of `owner`.
    void StopAll(const Object* owner);
    /// Resumes every routine whose wait is over in this pass (the frame loop calls it).
    void Step(Routine::Pass pass);

    bool IsRunning(RoutineId id) const;
    /// Routines still alive.
    size_t Count() const;

    long long Frame() const;
    double GameTime() const;

private:
    struct Entry;
    void Compact();
    const Time& m_Time;
    std::vector<std::unique_ptr<Entry>> m_Entries;
    RoutineId m_NextId = 1;
    int m_PassDepth = 0;
    Entry* m_Running = nullptr;
};

}  // namespace Platform
