#pragma once
// The services' clock: tagged timeouts and intervals in seconds of game time.
//
//   int tag = VxTimer::SetTimeout(4.f, [] { ... });        once, 4 s from now
//   VxTimer::SetInterval(15.f, VxAction::Bind(this, &T::Refresh), -1);   every 15 s, endless
//   VxTimer::ClearTimer(tag);
//
// One scene object, "TimerNode", made on first use, carries the pass that advances every
// pending timer by the frame's scaled time once a frame. A timer that falls behind (a frame
// longer than its period) fires once a frame until it has caught up, keeping the excess. The
// pass stops while the application is in the background and goes on from where it stood when
// it returns; a time scale of 0 freezes it as well.

#include <memory>
#include <vector>

#include "Platform/Scene/Component.h"
#include "vxAdCompent/Scripts/Interfaces/VxAction.h"

namespace Vx {

/// One pending timer.
struct TimerComponent {
    /// Identity returned to the caller.
    int tag = 0;
    /// Seconds accumulated since the last firing.
    float tm = 0.f;
    /// Delay or period, seconds.
    float life = 0.f;
    /// Firings left: 1 means the next firing is the last; 0 or negative means endless.
    int count = 1;
    VxAction func;
};

class VxTimer {
public:
    /// `SetInterval(delay, func, 1)`: runs `func` once after `delay` seconds of game time.
    static int SetTimeout(float delay, VxAction func);
    /// A new timer that runs `func` every `interval` seconds, `times` times in all (0 or
    /// negative: endless). Returns its tag: 1001 for the first timer, one more for each after.
    static int SetInterval(float interval, VxAction func, int times);
    /// Removes the pending timer with that tag; a tag that is not pending is ignored. An action
    /// scheduled by CallerLate stays in the late channel.
    static void ClearTimer(int tag);
    /// Removes every pending timer; the late channel is not touched.
    static void ClearTimers();
    /// The first pending timer with that tag, or null.
    static std::shared_ptr<TimerComponent> GetTimer(int tag);
    /// Runs `func` once after `delay` seconds unless the same action is already waiting from an
    /// earlier CallerLate; once it has run it can be scheduled again.
    static void CallerLate(float delay, VxAction func);

    /// Advances every pending timer by `deltaTime` seconds and runs the ones that are due (the
    /// timer host's per-frame pass; tests call it directly).
    static void Step(float deltaTime);

    /// Number of pending timers.
    static size_t Count() { return _components.size(); }
    /// Forgets every timer, the late channel, the tag counter and the host (a fresh process).
    static void ResetForTests();

private:
    friend class VxTimerHost;
    static void Init();

    static inline std::vector<std::shared_ptr<TimerComponent>> _components;
    static inline int _tagCount = 1000;
    static inline std::vector<VxAction> lateChannel;
    static inline bool _inited = false;
};

/// The component on "TimerNode" that runs the per-frame pass.
class VxTimerHost : public Platform::Component {
public:
    /// True: the pass keeps running while the application is in the background.
    bool isBackground = false;

    void Start() override;
    void OnDestroy() override;

    /// The engine's background report: going to the background stops the pass (unless
    /// `isBackground`), coming back starts it again; a second start while running is ignored.
    void OnApplicationPause(bool paused);
    /// Whether the per-frame pass is running.
    bool PassRunning() const;

private:
    Platform::Routine Pass();
    void StartPass();
    void StopPass();

    Platform::RoutineId m_Pass = 0;
    int m_BackgroundToken = 0;
};

}  // namespace Vx
