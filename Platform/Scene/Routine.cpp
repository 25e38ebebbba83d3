/*
 * Suspends and resumes coroutines against the frame clock. A co_await stores what it waits for in
 * the coroutine's promise, and a later Step compares that record with the current pass, frame and
 * game time. Awaiting another routine links its handle into the parent's promise, so the scheduler
 * holds the outermost routine and reaches the innermost through that chain. While a pass or a
 * first run is under way, stopped routines are just marked dead; Compact frees them once
 * m_PassDepth is back to zero, so a running coroutine is not destroyed under itself.
 */
#include "Platform/Scene/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Time.h"

namespace Platform {

namespace {
// The running engine's clock, which waits are measured on; frame 0 and time 0 with no engine.
long long FrameNow() {
    // Wait start times come from this clock, while Step is given the scheduler's m_Time. The
    // comparisons in StepHandle hold only if both are the same clock.
    Engine* engine = Engine::Current();
    return engine ? engine->Time().FrameCount() : 0;
}
double GameTimeNow() {
    Engine* engine = Engine::Current();
    return engine ? engine->Time().GameTime() : 0.0;
}
}  // namespace

// Rethrows to learn the exception's type, then swallows it. The coroutine goes on to its final
// suspend and counts as finished, so a parent awaiting it continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("timed routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("timed routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old coroutine is destroyed before the new handle is taken; the self-assignment test
        // keeps that from destroying the very handle being moved.
        if (m_Handle) m_Handle.destroy();
        m_Handle = other.m_Handle;
        other.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

// Descends the child chain and resumes a routine when its wait is over. If A awaits B and B awaits
// C, the end of C resumes B, and if B then ends, A resumes in the same pass.
bool Routine::StepHandle(Handle h, Pass pass, long long frame, double gameTime) {
    if (h.done()) return true;
    promise_type& p = h.promise();
    bool ready = false;
    switch (p.wait) {
        // A fresh routine is suspended with no wait recorded, so its first step starts it in
        // either pass.
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::NextFrame:
            // A wait recorded in frame 10 ends in the Update pass of frame 11 at the earliest,
            // even if another Update pass runs in frame 10.
            ready = pass == Pass::Update && frame > p.frame;
            break;
        case WaitKind::Seconds:
            ready = pass == Pass::Update && frame > p.frame && gameTime >= p.until;
            break;
        case WaitKind::EndOfFrame:
            // No frame test: a wait begun during Update ends in the same frame, and one begun in
            // this pass ends in the next EndOfFrame pass.
            ready = pass == Pass::EndOfFrame;
            break;
        case WaitKind::Until:
            ready = pass == Pass::Update && frame > p.frame && (!p.predicate || p.predicate());
            break;
        case WaitKind::Child:
            if (!StepHandle(p.child, pass, frame, gameTime)) return false;
            // The finished child is freed before the parent resumes. Clearing the handle keeps the
            // promise's destructor from destroying it again.
            p.child.destroy();
            p.child = {};
            ready = true;
            break;
    }
    if (!ready) return false;
    // Must happen before resume, because the resumed body may record its next wait in these same
    // fields.
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    return h.done();
}

bool Routine::Step(Pass pass, long long frame, double gameTime) {
    if (!m_Handle) return true;
    return StepHandle(m_Handle, pass, frame, gameTime);
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    // The child runs right here, inside the parent's co_await, up to its first wait.
    child.resume();
    if (child.done()) return false;  // finished without waiting: the caller goes straight on
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = child;
    // Ownership has passed to the parent's promise; without this reset the awaiter's destructor
    // would destroy the child as well.
    child = {};
    return true;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::WaitKind::NextFrame;
    h.promise().frame = FrameNow();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::WaitKind::Seconds;
    h.promise().frame = FrameNow();
    // At game time 12.5, a wait of 1 second ends once game time reaches 13.5. Zero seconds still
    // costs one frame.
    h.promise().until = GameTimeNow() + seconds;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { h.promise().wait = Routine::WaitKind::EndOfFrame; }

// Reached when await_ready found the condition false; it is tested again from the next frame on.
void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::WaitKind::Until;
    h.promise().frame = FrameNow();
    h.promise().predicate = predicate;
}

// The weak pointer lets the owner die while its routine waits. ownerRaw is just compared, so
// StopAll still matches after the weak pointer has expired.
struct RoutineScheduler::Entry {
    RoutineId id;
    std::weak_ptr<Object> owner;
    const Object* ownerRaw;
    Routine routine;
    bool dead = false;
};

RoutineScheduler::RoutineScheduler(const Time& time) : m_Time(time) {}

RoutineScheduler::~RoutineScheduler() { m_Entries.clear(); }

long long RoutineScheduler::Frame() const { return m_Time.FrameCount(); }
double RoutineScheduler::GameTime() const { return m_Time.GameTime(); }

RoutineId RoutineScheduler::Start(const std::shared_ptr<Object>& owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return 0;
    // Entries are allocated one by one so that e stays valid when a nested Start makes the vector
    // grow.
    auto entry = std::make_unique<Entry>(Entry{m_NextId++, owner, owner.get(), std::move(routine)});
    Entry* e = entry.get();
    m_Entries.push_back(std::move(entry));
    // Run to the first wait now. Keep the entry alive even if the routine stops itself.
    Entry* previous = m_Running;
    m_Running = e;
    ++m_PassDepth;
    bool finished = e->routine.Step(Routine::Pass::Update, Frame(), GameTime());
    --m_PassDepth;
    m_Running = previous;
    if (finished) e->dead = true;
    // Read before Compact, which may free e. A routine that stopped itself during its first run
    // also yields 0.
    RoutineId id = e->dead ? 0 : e->id;
    if (m_PassDepth == 0) Compact();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : m_Entries) {
        if (e->id == id) e->dead = true;
    }
    if (m_PassDepth == 0) Compact();
}

void RoutineScheduler::StopAll(const Object* owner) {
    if (!owner) return;
    for (auto& e : m_Entries) {
        if (e->ownerRaw == owner) e->dead = true;
    }
    if (m_PassDepth == 0) Compact();
}

void RoutineScheduler::Step(Routine::Pass pass) {
    ++m_PassDepth;
    size_t count = m_Entries.size();  // routines started during the pass wait for the next one
    long long frame = Frame();
    double gameTime = GameTime();
    // Indexing survives growth of m_Entries, and the raised pass depth keeps Compact from shifting
    // elements.
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_Entries[i].get();
        if (e->dead) continue;
        if (e->owner.expired()) {
            e->dead = true;
            continue;
        }
        Entry* previous = m_Running;
        m_Running = e;
        bool finished = e->routine.Step(pass, frame, gameTime);
        m_Running = previous;
        if (finished) e->dead = true;
    }
    --m_PassDepth;
    if (m_PassDepth == 0) Compact();
}

void RoutineScheduler::Compact() {
    // Destroying a coroutine can run destructors that stop other routines: take the dead ones
    // out first, then let them go.
    std::vector<std::unique_ptr<Entry>> dead;
    auto it = std::stable_partition(m_Entries.begin(), m_Entries.end(), [](const auto& e) { return !e->dead; });
    for (auto d = it; d != m_Entries.end(); ++d) dead.push_back(std::move(*d));
    m_Entries.erase(it, m_Entries.end());
    // Keeps a Stop called from those destructors from re-entering Compact. Entries it marks stay
    // dead in the list until the next compaction.
    ++m_PassDepth;
    dead.clear();
    --m_PassDepth;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto& e : m_Entries) {
        // A stopped routine reads as not running even while its entry awaits removal.
        if (e->id == id && !e->dead) return true;
    }
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : m_Entries) n += e->dead ? 0 : 1;
    return n;
}

}  // namespace Platform
