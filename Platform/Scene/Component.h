#pragma once
// Components: the behaviour and data attached to scene objects.
//
// Life cycle, in order, for a component on an object that is active in the hierarchy:
//   Awake      once, when it is added (or when its object first becomes active)
//   OnEnable   each time it becomes enabled and active
//   Start      once, at the start of the first frame update after it was added
//   Update     every frame while enabled and active, only if WantsUpdate()
//   OnDisable  each time it stops being enabled and active (its timed routines stop then)
//   OnDestroy  once, when it or its object is destroyed
// The engine's managers drive entity and screen logics through their own callbacks on top.

#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Core/Object.h"
#include "Platform/Scene/Routine.h"

namespace Platform {

class GameObject;
class Transform;
class PrefabContext;
using Json = nlohmann::ordered_json;

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    /// The name of the object it is on.
    const std::string& name() const;

    bool enabled() const { return m_Enabled; }
    /// Enables or disables the component (OnEnable/OnDisable follow when its object is active).
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return m_Destroyed; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Whether Update is called every frame; components that only hold data answer false.
    virtual bool WantsUpdate() const { return false; }

    /// Reads the component's properties from a template; on a bad value sets `error` (naming
    /// the property) and returns false. References to other objects resolve through `context`.
    virtual bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) { return true; }

    /// Starts a timed routine owned by this component: it runs at once up to its first wait,
    /// then resumes in later frames. It stops when the component is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    /// Stops one routine started by this component; unknown ids are ignored.
    void StopRoutine(RoutineId id);
    /// Stops every routine started by this component.
    void StopAllRoutines();

    /// A handle to this component.
    template <class T = Component>
    Ref<T> SelfRef() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awake = false;
    bool m_EnableCalled = false;
    bool m_Started = false;
    bool m_Destroyed = false;
    bool m_PendingDestroy = false;
};

}  // namespace Platform
