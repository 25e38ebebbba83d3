#pragma once
// Scene objects: a name, tag, layer, active flag, a transform, and components.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Transform.h"

namespace Platform {

class Scene;

/// The layer of the screens: an object on it below a canvas is drawn by the UI pass (a model
/// on a screen, such as the garage's showcase car), never by the 3D pass.
inline constexpr int kUILayer = 5;

class GameObject : public Object {
public:
    /// Makes a new active object under `parent` (null: the top level of the running engine's scene).
    static std::shared_ptr<GameObject> Create(std::string name = "GameObject", Transform* parent = nullptr);

    /// Destroys an object, its children and their components at the end of the current phase
    /// of the frame (the object stays usable until then). Null and repeated calls are ignored.
    static void Destroy(GameObject* object);
    /// Destroys a single component at the end of the current phase.
    static void Destroy(Component* component);
    /// Destroys at once; only for objects nobody is walking (the engine's own failure paths).
    static void DestroyImmediate(GameObject* object);
    /// Keeps a top-level object across scene changes.
    static void DontDestroyOnLoad(GameObject* object);

    /// The first active object with this name anywhere in the running engine's scene, or null.
    static GameObject* Find(std::string_view name);
    /// Every active object with this tag in the running engine's scene.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    explicit GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    /// Activates or deactivates the object; its components see OnEnable/OnDisable.
    void SetActive(bool active);
    bool IsDestroyed() const { return m_PendingDestroy; }

    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }
    Scene& scene() const { return m_Scene; }

    /// Adds a component of type T (constructed from `args`) and returns it.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AddComponent(std::shared_ptr<Component>(std::move(component)));
        return raw;
    }
    /// Adds an already built component.
    Component* AddComponent(std::shared_ptr<Component> component);

    /// The first component of type T (or derived from T) on this object, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_Components) {
            if (c->m_PendingDestroy) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_Components) {
            if (c->m_PendingDestroy) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    /// Components of type T on this object and below, depth first; inactive objects only with
    /// `includeInactive`.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(includeInactive, [&out](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        CollectInChildren(includeInactive, [&found](Component* c) {
            found = dynamic_cast<T*>(c);
            return found != nullptr;
        });
        return found;
    }
    /// Every component on this object, in the order they were added.
    const std::vector<std::shared_ptr<Component>>& Components() const { return m_Components; }
    /// Counts the components added to or removed from any object (or gone with it), process-wide;
    /// equal counts mean every object holds the components it held.
    static unsigned long long ComponentListChanges() { return s_ComponentListChanges; }

    /// A handle to this object.
    Ref<GameObject> SelfRef() { return Ref<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this())); }
    std::shared_ptr<GameObject> SharedFromThis() { return std::static_pointer_cast<GameObject>(shared_from_this()); }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    // Walks components depth first; the visitor returns true to stop.
    bool CollectInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void DestroyNow();

    Scene& m_Scene;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_PendingDestroy = false;
    bool m_DontDestroyOnLoad = false;
    Transform m_Transform;
    std::vector<std::shared_ptr<Component>> m_Components;
    static inline unsigned long long s_ComponentListChanges = 0;
};

}  // namespace Platform
