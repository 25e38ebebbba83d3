#pragma once
// Tweens: a value driven from its start to a target over a duration of game time.
//
// A tween reads its start value at its first update (not when it is made), then every update
// applies the eased fraction of its elapsed time. Its elapsed time grows by the engine's scaled
// frame time times its own `timeScale`, so either scale at 0 freezes it. At the end the final
// value is applied exactly, then the completion callback runs once. A tween bound to a target
// object ends quietly (no final value, no callback) once that object is destroyed.
//
// Tweens are made by the factories of Tweens.h and advanced by the engine's TweenManager
// in the tween phase of the frame. The handle stays valid after the tween is over.

#include <functional>
#include <memory>

#include "Platform/Core/Object.h"

namespace Platform {

class GameObject;

/// Easing curves: map the elapsed fraction 0..1 to the applied fraction 0..1.
enum class Ease { Linear, OutQuad, InOutQuad, InOutSine };

/// The eased fraction for `t` (clamped to 0..1); 0 and 1 map to exactly 0 and 1.
double EaseValue(Ease ease, double t);

class Tween {
public:
    /// Applies the eased fraction (0..1; exactly 1 at the end).
    using ApplyFn = std::function<void(double fraction)>;
    /// Reads the start value; runs once, just before the first apply.
    using StartFn = std::function<void(Tween& tween)>;

    /// A tween over `duration` seconds (negative taken as 0); with a `target`, the tween ends
    /// quietly once that object is destroyed.
    Tween(ApplyFn apply, double duration, GameObject* target = nullptr, StartFn onStart = {});
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// Multiplies the engine's scaled delta for this tween; 0 (or below) freezes it.
    float timeScale = 1.f;

    /// Seconds of tween time from start to end.
    double Duration() const { return m_Duration; }
    /// Changes the duration; meant for start callbacks that learn it only when the tween starts.
    void SetDuration(double seconds);
    /// Seconds of tween time run so far (0..Duration).
    double Elapsed() const { return m_Elapsed; }

    /// The easing curve.
    Ease ease() const { return m_Ease; }
    /// Sets the easing curve (Linear by default).
    Tween& SetEase(Ease ease);
    /// Sets the callback run once after the final value is applied; it may start tweens and
    /// destroy objects. Killed tweens and tweens whose target died never call it.
    Tween& OnComplete(std::function<void()> callback);

    /// Ends the tween. With `complete` it first jumps to the end (final value and callback).
    /// Ignored once the tween is over.
    void Kill(bool complete = false);
    /// Jumps to `seconds` of tween time (clamped to 0..Duration) and applies that value;
    /// reaching the end completes the tween. Ignored once the tween is over.
    void Goto(double seconds);
    /// Jumps to the end: applies the final value and runs the callback.
    void Complete() { Goto(m_Duration); }

    /// Still running: neither completed nor killed, and its target (if any) is alive.
    bool IsActive() const;
    /// Reached its end normally (not killed, target not lost).
    bool IsComplete() const { return m_State == State::Completed; }
    /// The object the tween is bound to, or null (none, or destroyed).
    GameObject* Target() const { return m_Target.Get(); }
    /// Has read its start value.
    bool IsStarted() const { return m_Started; }

    /// Advances by `deltaTime` scaled seconds times timeScale (the manager calls this once a
    /// frame). Answers whether the tween is still running afterwards.
    bool Step(float deltaTime);

private:
    enum class State { Running, Completed, Killed };

    bool TargetGone() const;
    /// Checks the target, then reads the start value once; false when the tween had to end.
    bool Prepare();
    void ApplyAt(double elapsed);
    void Finish();

    ApplyFn m_Apply;
    StartFn m_OnStart;
    std::function<void()> m_OnComplete;
    Ref<GameObject> m_Target;
    bool m_HasTarget = false;
    double m_Duration = 0.0;
    double m_Elapsed = 0.0;
    Ease m_Ease = Ease::Linear;
    State m_State = State::Running;
    bool m_Started = false;
};

/// A handle to a tween: safe to keep and query after the tween is over.
using TweenHandle = std::shared_ptr<Tween>;

}  // namespace Platform
