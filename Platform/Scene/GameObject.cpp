/*
 * Builds the tree of scene objects and drives the life cycle of their components. AddComponent,
 * SetActive and a component's SetEnabled lead to ActivateComponent or DeactivateComponent, whose
 * flags keep Awake single and OnEnable and OnDisable paired. Activity is cached per object and
 * pushed down the tree when it changes. Destroy queues its target with the scene, while
 * DestroyImmediate tears the object down within the call.
 */
#include "Platform/Scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

namespace {
// The running engine's scene, or null when no engine runs.
Scene* EngineScene() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Scene() : nullptr;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : m_Scene(scene), m_Name(std::move(name)), m_Transform(*this) {}

GameObject::~GameObject() {
    if (!m_Components.empty()) ++s_ComponentListChanges;
}

std::shared_ptr<GameObject> GameObject::Create(std::string name, Transform* parent) {
    Scene* scene = parent ? &parent->gameObject().scene() : EngineScene();
    assert(scene && "GameObject::Create needs a running engine");
    auto object = std::make_shared<GameObject>(*scene, std::move(name));
    // A child is owned by its parent's list and a root by the scene. The child takes over its
    // parent's activity at once, as it has no components to notify yet.
    if (parent) {
        object->m_Transform.m_Parent = parent;
        parent->m_Children.push_back(object);
        object->m_ActiveInHierarchy = parent->gameObject().activeInHierarchy();
    } else {
        scene->AddRoot(object);
    }
    return object;
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
    assert(component && !component->m_GameObject && "a component belongs to one object");
    component->m_GameObject = this;
    Component* raw = component.get();
    m_Components.push_back(std::move(component));
    ++s_ComponentListChanges;
    // On an inactive object Awake waits until UpdateActiveInHierarchy activates it.
    if (m_ActiveInHierarchy && !m_PendingDestroy) ActivateComponent(*raw);
    return raw;
}

// Each flag is set before its callback, so a callback that leads back here does not run it a
// second time.
void GameObject::ActivateComponent(Component& c) {
    if (c.m_Destroyed) return;
    if (!c.m_Awake) {
        c.m_Awake = true;
        c.Awake();
        // Awake may have destroyed the component, which must then get neither Start nor OnEnable.
        if (c.m_Destroyed) return;
        // Queued even when Awake deactivated the object: Start waits until it is active again.
        m_Scene.QueueStart(c);
    }
    // The activity is read afresh because Awake may have switched the object off.
    if (c.m_Enabled && !c.m_EnableCalled && m_ActiveInHierarchy) {
        c.m_EnableCalled = true;
        c.OnEnable();
    }
}

void GameObject::DeactivateComponent(Component& c) {
    // A component whose OnEnable never ran gets no OnDisable. Clearing the flag first keeps a
    // nested call from repeating it.
    if (c.m_EnableCalled) {
        c.m_EnableCalled = false;
        c.StopAllRoutines();
        c.OnDisable();
    }
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    Transform* parent = m_Transform.parent();
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) only
    // stores the wish, and callbacks follow when the parent becomes active.
    UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = m_ActiveSelf && parentActive;
    // An unchanged result cannot alter anything below, so the walk stops here.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    // Callbacks may add or remove components and children: walk copies.
    auto components = m_Components;
    for (auto& c : components) {
        if (c->m_PendingDestroy) continue;
        if (now)
            ActivateComponent(*c);
        else
            DeactivateComponent(*c);
    }
    auto children = m_Transform.m_Children;
    // Children get this object's current activity, which a component's callback may have changed
    // since the start of the call.
    for (auto& child : children) child->UpdateActiveInHierarchy(m_ActiveInHierarchy);
}

// Visits the object's own components before its children, depth first. A true from the visitor
// ends the whole search and is passed up.
bool GameObject::CollectInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const {
    // Nothing below an inactive object is active in the hierarchy, so the entire branch can be
    // skipped.
    if (!includeInactive && !m_ActiveInHierarchy) return false;
    for (auto& c : m_Components) {
        if (!c->m_PendingDestroy && visit(c.get())) return true;
    }
    for (auto& child : m_Transform.m_Children) {
        if (child->m_PendingDestroy) continue;
        if (child->CollectInChildren(includeInactive, visit)) return true;
    }
    return false;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->m_PendingDestroy) return;
    object->m_Scene.QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->m_PendingDestroy || !component->m_GameObject) return;
    component->m_GameObject->m_Scene.QueueDestroy(component);
}

void GameObject::DestroyImmediate(GameObject* object) {
    if (!object) return;
    object->DestroyNow();
}

// Disables this object's components, destroys the children completely, then calls OnDestroy on its
// own components and detaches. A child's OnDestroy therefore runs while its parent's components
// are not yet destroyed.
void GameObject::DestroyNow() {
    // Keep this object alive until the end of the call: detaching drops the owner's reference.
    auto self = SharedFromThis();
    m_PendingDestroy = true;
    if (m_ActiveInHierarchy) {
        m_ActiveInHierarchy = false;
        auto components = m_Components;
        for (auto& c : components) DeactivateComponent(*c);
    }
    // A copy is needed because each child erases itself from m_Children as it is destroyed.
    auto children = m_Transform.m_Children;
    for (auto& child : children) child->DestroyNow();
    // Copied again, since the callbacks run so far may have changed the list.
    auto components = m_Components;
    for (auto& c : components) {
        // The flag lets OnDestroy run at most once per component, and a component that never woke
        // gets none.
        if (!c->m_Destroyed) {
            c->m_Destroyed = true;
            c->m_PendingDestroy = true;
            c->StopAllRoutines();
            if (c->m_Awake) c->OnDestroy();
        }
    }
    if (Transform* parent = m_Transform.m_Parent) {
        auto& siblings = parent->m_Children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; }),
                       siblings.end());
        m_Transform.m_Parent = nullptr;
        ++Transform::s_ParentChanges;
        m_Transform.Changed();
    } else {
        m_Scene.DetachRoot(this);
    }
    m_Transform.m_Children.clear();
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The mark goes on the root, even when a deep child is passed in.
    Transform* root = object->m_Transform.root();
    root->gameObject().m_DontDestroyOnLoad = true;
}

// Returns the first match in depth-first order, or null. Inactive or pending objects are skipped
// together with everything below them.
GameObject* GameObject::Find(std::string_view name) {
    Scene* scene = EngineScene();
    if (!scene) return nullptr;
    GameObject* found = nullptr;
    // A std::function is used because the lambda has to call itself by name.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.m_ActiveInHierarchy || o.m_PendingDestroy) return false;
        if (o.m_Name == name) {
            found = &o;
            return true;
        }
        for (auto& child : o.m_Transform.m_Children) {
            if (walk(*child)) return true;
        }
        return false;
    };
    for (auto& root : scene->Roots()) {
        if (walk(*root)) break;
    }
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Scene* scene = EngineScene();
    if (!scene) return out;
    // Unlike Find, this walk continues below a match, so tagged objects nested in one another are
    // all collected, parents first.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.m_ActiveInHierarchy || o.m_PendingDestroy) return;
        if (o.m_Tag == tag) out.push_back(&o);
        for (auto& child : o.m_Transform.m_Children) walk(*child);
    };
    for (auto& root : scene->Roots()) walk(*root);
    return out;
}

}  // namespace Platform
