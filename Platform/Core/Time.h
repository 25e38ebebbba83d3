#pragma once
// Game time: the frame's elapsed time scaled by the global time scale. A scale of 0 freezes
// physics, timed routines, tweens and timers; the real elapsed time keeps running.

namespace Platform {

class Time {
public:
    static inline constexpr float kFixedDeltaTime = 0.02f;

    /// Scaled seconds of the current frame.
    float DeltaTime() const { return m_DeltaTime; }
    /// Unscaled seconds of the current frame.
    float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    /// Scaled seconds since the engine started.
    double GameTime() const { return m_GameTime; }
    /// Unscaled seconds since the engine started.
    double RealTime() const { return m_RealTime; }
    /// Frames begun since the engine started (the first frame is 1).
    long long FrameCount() const { return m_FrameCount; }

    float TimeScale() const { return m_TimeScale; }
    /// Sets the global time scale; negative values are taken as 0.
    void SetTimeScale(float scale) { m_TimeScale = scale < 0.f ? 0.f : scale; }

    /// Starts a new frame of `unscaledDelta` real seconds (the engine's frame loop calls this).
    void BeginFrame(float unscaledDelta) {
        ++m_FrameCount;
        m_UnscaledDeltaTime = unscaledDelta;
        m_DeltaTime = unscaledDelta * m_TimeScale;
        m_GameTime += m_DeltaTime;
        m_RealTime += unscaledDelta;
    }

private:
    float m_DeltaTime = 0.f;
    float m_UnscaledDeltaTime = 0.f;
    double m_GameTime = 0.0;
    double m_RealTime = 0.0;
    long long m_FrameCount = 0;
    float m_TimeScale = 1.f;
};

}  // namespace Platform
