/*
 * Passes a component's enabling on to its GameObject and its timed routines to the running
 * engine's scheduler.
 */
#include "Platform/Scene/Component.h"

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"

namespace Platform {

namespace {
// The running engine's scheduler, or null when no engine runs (a component that outlives it).
RoutineScheduler* Scheduler() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Routines() : nullptr;
}
}  // namespace

Component::~Component() = default;

Transform& Component::transform() const { return m_GameObject->transform(); }

const std::string& Component::name() const { return m_GameObject->name(); }

// The object pointer is null until AddComponent sets it, so it is tested before use.
bool Component::isActiveAndEnabled() const {
    return m_Enabled && !m_Destroyed && m_GameObject && m_GameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // The flag is stored even when no callback can run now; ActivateComponent reads it once the
    // object becomes active.
    if (!m_GameObject || m_Destroyed || !m_GameObject->activeInHierarchy()) return;
    if (enabled)
        m_GameObject->ActivateComponent(*this);
    else
        m_GameObject->DeactivateComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    RoutineScheduler* scheduler = Scheduler();
    // An id of 0 means that nothing was started.
    if (!scheduler || m_Destroyed) return 0;
    // The scheduler is given a shared_ptr, so the component must itself be owned by one.
    return scheduler->Start(shared_from_this(), std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (RoutineScheduler* scheduler = Scheduler()) scheduler->Stop(id);
}

void Component::StopAllRoutines() {
    if (RoutineScheduler* scheduler = Scheduler()) scheduler->StopAll(this);
}

}  // namespace Platform
