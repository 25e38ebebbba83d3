/*
 * Keeps a static list of timers and advances it once a frame from a routine on a scene object.
 * Adding a timer appends it to the list and, on first use, creates the object whose component
 * starts the routine. A pass adds the frame time to the timers and runs those that are due.
 * Background changes stop and restart the routine, while the list keeps the accumulated times. The
 * static state has no lock, so it must be used from one thread.
 */
#include "vxAdCompent/Scripts/Tools/VxTimer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Framework/ApplicationPauseEventArgs.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Routine.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

int VxTimer::SetTimeout(float delay, VxAction func) { return SetInterval(delay, std::move(func), 1); }

int VxTimer::SetInterval(float interval, VxAction func, int times) {
    auto timer = std::make_shared<TimerComponent>();
    timer->func = std::move(func);
    timer->tm = 0.f;
    timer->life = interval;
    timer->count = times;
    timer->tag = ++_tagCount;
    _components.push_back(timer);
    // Without an engine Init leaves the flag false, so each later call tries again.
    if (!_inited) Init();
    return _tagCount;
}

void VxTimer::ClearTimer(int tag) {
    auto it = std::find_if(_components.begin(), _components.end(), [tag](const auto& t) { return t->tag == tag; });
    if (it != _components.end()) _components.erase(it);
}

void VxTimer::ClearTimers() { _components.clear(); }

std::shared_ptr<TimerComponent> VxTimer::GetTimer(int tag) {
    auto it = std::find_if(_components.begin(), _components.end(), [tag](const auto& t) { return t->tag == tag; });
    return it == _components.end() ? nullptr : *it;
}

void VxTimer::CallerLate(float delay, VxAction func) {
    // The entry stays until the timer's last firing, so a repeated call before then adds nothing
    // and does not extend the delay.
    if (std::find(lateChannel.begin(), lateChannel.end(), func) != lateChannel.end()) return;
    lateChannel.push_back(func);
    SetTimeout(delay, std::move(func));
}

void VxTimer::Step(float deltaTime) {
    if (_components.empty()) return;
    // The length is read again at every index: actions may add or remove timers.
    for (int i = 0; i < static_cast<int>(_components.size()); ++i) {
        // This copy keeps the timer alive while its action runs, even if the action clears it.
        std::shared_ptr<TimerComponent> timer = _components[static_cast<size_t>(i)];
        timer->tm += deltaTime;
        if (timer->tm < timer->life) continue;
        // The excess is kept: with a period of 1 and a frame of 2.5 seconds the timer fires once
        // and holds 1.5, so it is due again next frame.
        timer->tm -= timer->life;
        // The last firing leaves the list and the late channel before the action runs, so the
        // action can schedule itself again through CallerLate. A count of 3 fires at 3, 2 and 1; a
        // count starting at 0 or below does not meet 1 and goes on.
        if (timer->count == 1) {
            _components.erase(_components.begin() + i);
            // Erasing moved the next timer into this index; stepping back keeps the loop from
            // skipping it.
            --i;
            auto late = std::find(lateChannel.begin(), lateChannel.end(), timer->func);
            if (late != lateChannel.end()) lateChannel.erase(late);
        }
        --timer->count;
        // A failing action is logged; the rest of the pass goes on.
        try {
            timer->func();
        } catch (const std::exception& e) {
            VxUtils::showLog("定时器回调异常 #tag=" + std::to_string(timer->tag) + " #msg=" + e.what(), VxLogType::Error);
        } catch (...) {
            VxUtils::showLog("定时器回调异常 #tag=" + std::to_string(timer->tag), VxLogType::Error);
        }
    }
}

void VxTimer::Init() {
    // Without a running engine the timers wait, with no time added, for a later call to make the host.
    if (!Platform::Engine::Current()) return;
    std::shared_ptr<Platform::GameObject> node = Platform::GameObject::Create("TimerNode");
    node->AddComponent<VxTimerHost>();
    _inited = true;
}

void VxTimer::ResetForTests() {
    _components.clear();
    _tagCount = 1000;
    lateChannel.clear();
    _inited = false;
}

void VxTimerHost::Start() {
    Platform::GameObject::DontDestroyOnLoad(&gameObject());
    Platform::Engine* engine = Platform::Engine::Current();
    if (engine) {
        // The handler holds a reference that can come back null instead of a raw pointer, so an
        // event after the component is gone does nothing.
        Platform::Ref<VxTimerHost> self = SelfRef<VxTimerHost>();
        m_BackgroundToken = engine->Event().Subscribe(
            Platform::ApplicationPauseEventArgs::EventId(), [self](Platform::Object*, const Platform::GameEventArgs& e) {
                if (VxTimerHost* host = self.Get())
                    host->OnApplicationPause(static_cast<const Platform::ApplicationPauseEventArgs&>(e).inBackground);
            });
    }
    // If the application is already in the background, the pass waits for the report of its
    // return, unless isBackground is set.
    if (isBackground || !engine || !engine->InBackground()) StartPass();
}

void VxTimerHost::OnDestroy() {
    if (Platform::Engine* engine = Platform::Engine::Current(); engine && m_BackgroundToken)
        engine->Event().Unsubscribe(Platform::ApplicationPauseEventArgs::EventId(), m_BackgroundToken);
    m_BackgroundToken = 0;
}

void VxTimerHost::OnApplicationPause(bool paused) {
    if (isBackground) return;
    if (paused)
        StopPass();
    else
        StartPass();
}

bool VxTimerHost::PassRunning() const {
    Platform::Engine* engine = Platform::Engine::Current();
    return m_Pass != 0 && engine && engine->Routines().IsRunning(m_Pass);
}

void VxTimerHost::StartPass() {
    // Two passes at once would add the frame time twice, so a running one is kept.
    if (PassRunning()) return;
    m_Pass = StartRoutine(Pass());
}

// Zeroing the id makes PassRunning false at once and a second stop harmless. The timers stay in
// the list, so a new pass continues from their accumulated times.
void VxTimerHost::StopPass() {
    if (m_Pass) StopRoutine(m_Pass);
    m_Pass = 0;
}

Platform::Routine VxTimerHost::Pass() {
    for (;;) {
        // Fetched anew each frame rather than kept across the wait. Without an engine the step
        // adds no time.
        Platform::Engine* engine = Platform::Engine::Current();
        VxTimer::Step(engine ? engine->Time().DeltaTime() : 0.f);
        co_await Platform::NextFrame{};
    }
}

}  // namespace Vx
