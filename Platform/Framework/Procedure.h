#pragma once
// The procedure state machine: exactly one procedure is current; a procedure moves the
// machine on by asking it to change to another procedure type (the old one leaves, the new
// one enters, at once).

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "Platform/Core/Object.h"

namespace Platform {

class ProcedureManager;

/// Readable name of a type, without its namespace ("ProcedureMenu").
std::string ShortTypeName(const std::type_info& type);

class Procedure : public Object {
public:
    virtual void OnInit() {}
    virtual void OnEnter() {}
    /// Every frame while current, with the frame's scaled and real elapsed seconds.
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}
    virtual void OnLeave(bool isShutdown) {}
    virtual void OnDestroy() {}

    /// Leaves this procedure and enters the procedure of type T.
    template <class T>
    void ChangeProcedure() {
        ChangeProcedure(typeid(T));
    }
    void ChangeProcedure(const std::type_info& type);

    /// This procedure's type name ("ProcedureMenu").
    std::string Name() const { return ShortTypeName(typeid(*this)); }
    ProcedureManager* Owner() const { return m_Owner; }

private:
    friend class ProcedureManager;
    ProcedureManager* m_Owner = nullptr;
};

class ProcedureManager {
public:
    ~ProcedureManager();

    /// Takes the procedures the game knows; calls OnInit on each.
    void Initialize(std::vector<std::shared_ptr<Procedure>> procedures);
    /// Enters the procedure of type T (the first one).
    template <class T>
    void StartProcedure() {
        ChangeTo(typeid(T));
    }
    /// Enters the procedure of the given type; unknown types log an error and change nothing.
    void ChangeTo(const std::type_info& type);

    Procedure* CurrentProcedure() const { return m_Current.get(); }
    /// Seconds of game time since the current procedure was entered.
    float CurrentProcedureTime() const { return m_CurrentTime; }
    template <class T>
    T* GetProcedure() const {
        for (auto& p : m_Procedures) {
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> GetProcedureShared() const {
        for (auto& p : m_Procedures) {
            if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
        }
        return nullptr;
    }

    /// Updates the current procedure (the frame loop calls this).
    void Update(float elapseSeconds, float realElapseSeconds);
    /// Leaves the current procedure and destroys all.
    void Shutdown();

private:
    std::vector<std::shared_ptr<Procedure>> m_Procedures;
    std::shared_ptr<Procedure> m_Current;
    float m_CurrentTime = 0.f;
    bool m_Shutdown = false;
};

}  // namespace Platform
