/*
 * Drives the procedures through their callbacks: Initialize gives each its owner and OnInit,
 * ChangeTo swaps the current one, Update ticks it, and Shutdown leaves it and destroys all. A
 * procedure's own ChangeProcedure goes through the owner to ChangeTo.
 */
#include "Platform/Framework/Procedure.h"

#include <cstdlib>

#include <cxxabi.h>

#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"

namespace Platform {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // "Platform::ProcedureMenu" becomes "ProcedureMenu"; a name without "::" is returned whole.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Procedure::ChangeProcedure(const std::type_info& type) {
    if (m_Owner) m_Owner->ChangeTo(type);
}

ProcedureManager::~ProcedureManager() { Shutdown(); }

void ProcedureManager::Initialize(std::vector<std::shared_ptr<Procedure>> procedures) {
    m_Procedures = std::move(procedures);
    m_Shutdown = false;
    for (auto& p : m_Procedures) {
        p->m_Owner = this;
        p->OnInit();
    }
}

void ProcedureManager::ChangeTo(const std::type_info& type) {
    std::shared_ptr<Procedure> next;
    for (auto& p : m_Procedures) {
        // Compares the exact dynamic type, so asking for a base class does not find a derived
        // procedure.
        if (typeid(*p) == type) next = p;
    }
    if (!next) {
        Log::Error("procedure '" + ShortTypeName(type) + "' is not known to the procedure manager");
        return;
    }
    if (m_Current) m_Current->OnLeave(false);
    // The new state is in place before OnEnter runs, because OnEnter may itself change procedure.
    m_Current = next;
    m_CurrentTime = 0.f;
    Trace::Emit("procedure.enter", {{"name", next->Name()}});
    next->OnEnter();
}

void ProcedureManager::Update(float elapseSeconds, float realElapseSeconds) {
    if (!m_Current) return;
    m_CurrentTime += elapseSeconds;
    auto current = m_Current;  // stays alive even if it changes the state
    current->OnUpdate(elapseSeconds, realElapseSeconds);
}

void ProcedureManager::Shutdown() {
    // The destructor calls this again after an explicit shutdown, and the callbacks must not run
    // twice.
    if (m_Shutdown) return;
    m_Shutdown = true;
    if (m_Current) m_Current->OnLeave(true);
    m_Current.reset();
    for (auto& p : m_Procedures) p->OnDestroy();
    m_Procedures.clear();
}

}  // namespace Platform
