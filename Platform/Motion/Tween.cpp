/*
 * Carries one tween from Running to Completed or Killed. Step, Goto and a completing Kill go
 * through Prepare first, which ends the tween if its target is gone and otherwise runs the start
 * callback once. ApplyAt then applies a value on the way, or Finish applies the last one. User
 * callbacks run inside these calls and may end the tween themselves, so m_State is checked again
 * after them.
 */
#include "Platform/Motion/Tween.h"

#include <cmath>
#include <numbers>

#include "Platform/Scene/GameObject.h"

namespace Platform {

double EaseValue(Ease ease, double t) {
    // Written as a negation so that NaN gives 0 too, along with zero and negative input.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad:
            // Two parabola halves that meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives 1 -
            // 0.5 * 0.5 * 0.5 = 0.875.
            return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) * 0.5;
        case Ease::InOutSine:
            return 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    }
    return t;
}

Tween::Tween(ApplyFn apply, double duration, GameObject* target, StartFn onStart)
    : m_Apply(std::move(apply)), m_OnStart(std::move(onStart)) {
    SetDuration(duration);
    if (target) {
        m_Target = target->SelfRef();
        // Lets TargetGone tell a dead target from none at all, since m_Target reads null for both.
        m_HasTarget = true;
    }
}

void Tween::SetDuration(double seconds) { m_Duration = seconds > 0.0 ? seconds : 0.0; }

Tween& Tween::SetEase(Ease ease) {
    m_Ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_OnComplete = std::move(callback);
    return *this;
}

bool Tween::TargetGone() const {
    if (!m_HasTarget) return false;
    GameObject* target = m_Target.Get();
    return !target || target->IsDestroyed();
}

bool Tween::IsActive() const { return m_State == State::Running && !TargetGone(); }

bool Tween::Prepare() {
    if (m_State != State::Running) return false;
    if (TargetGone()) {
        m_State = State::Killed;
        m_OnComplete = nullptr;
        return false;
    }
    if (!m_Started) {
        // Set before the call, so a start callback that jumps this tween does not run itself
        // again.
        m_Started = true;
        if (m_OnStart) m_OnStart(*this);
    }
    // The start callback may have ended the tween.
    return m_State == State::Running;
}

void Tween::ApplyAt(double elapsed) {
    double t = m_Duration > 0.0 ? elapsed / m_Duration : 1.0;
    if (m_Apply) m_Apply(EaseValue(m_Ease, t));
}

void Tween::Finish() {
    m_Elapsed = m_Duration;
    if (m_Apply) m_Apply(1.0);
    if (m_State != State::Running) return;  // the apply ended it
    m_State = State::Completed;
    // Moved out first: the callback may drop the last handle to this tween or start others.
    auto callback = std::move(m_OnComplete);
    m_OnComplete = nullptr;
    if (callback) callback();
}

void Tween::Kill(bool complete) {
    if (m_State != State::Running) return;
    if (complete && Prepare()) {
        Finish();
        return;
    }
    m_State = State::Killed;
    m_OnComplete = nullptr;
}

void Tween::Goto(double seconds) {
    if (!Prepare()) return;
    if (!(seconds > 0.0)) seconds = 0.0;
    if (seconds >= m_Duration) {
        Finish();
        return;
    }
    m_Elapsed = seconds;
    ApplyAt(m_Elapsed);
}

bool Tween::Step(float deltaTime) {
    if (!Prepare()) return false;
    double scale = timeScale > 0.f ? static_cast<double>(timeScale) : 0.0;
    double delta = deltaTime > 0.f ? static_cast<double>(deltaTime) * scale : 0.0;
    m_Elapsed += delta;
    // Compared after Prepare, so a duration set by the start callback already counts in this step.
    if (m_Elapsed >= m_Duration) {
        Finish();
        return false;
    }
    ApplyAt(m_Elapsed);
    return m_State == State::Running;
}

}  // namespace Platform
