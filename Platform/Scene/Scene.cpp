/*
 * Keeps a scene's root objects and drives the start, update and destruction of components. Roots
 * are held by shared pointers, while the start, update and destroy lists hold weak ones, so an
 * entry may expire and is locked before use. Destruction is deferred: QueueDestroy marks and
 * records the target, and FlushDestroyed later does the work. UpdateComponents runs outstanding
 * starts first, so a component's Start comes before its first Update.
 */
#include "Platform/Scene/Scene.h"

#include <algorithm>
#include <functional>

namespace Platform {

namespace {
// Keeps the order of the surviving entries, so the update order does not change.
template <class T>
void DropExpired(std::vector<std::weak_ptr<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
}
}  // namespace

Scene::Scene() = default;

Scene::~Scene() { Clear(true); }

void Scene::AddRoot(std::shared_ptr<GameObject> object) { m_Roots.push_back(std::move(object)); }

// Stored as a plain pointer, so RemoveDrawn has to be called before the component is freed.
void Scene::AddDrawn(Component& component) { m_Drawn.push_back(&component); }

void Scene::RemoveDrawn(Component& component) {
    // Most removals are of what was added last (effects coming and going), so search from the end.
    auto it = std::find(m_Drawn.rbegin(), m_Drawn.rend(), &component);
    // A reverse iterator's base lies one element further on. For a match on the last of three,
    // it.base() is the end and next(it).base() is index 2, the element to erase.
    if (it != m_Drawn.rend()) m_Drawn.erase(std::next(it).base());
}

std::shared_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
    auto it = std::find_if(m_Roots.begin(), m_Roots.end(), [object](auto& r) { return r.get() == object; });
    if (it == m_Roots.end()) return nullptr;
    // This copy keeps the object alive once the list lets go of it.
    auto self = *it;
    m_Roots.erase(it);
    return self;
}

void Scene::QueueStart(Component& c) {
    auto self = std::static_pointer_cast<Component>(c.shared_from_this());
    m_PendingStart.push_back(self);
    // WantsUpdate is asked at this moment, before Start has run; a later change of its answer does
    // not alter the list by itself.
    if (c.WantsUpdate()) m_Updatable.push_back(self);
}

void Scene::QueueDestroy(GameObject* object) {
    object->m_PendingDestroy = true;
    m_DestroyObjects.push_back(object->SharedFromThis());
}

void Scene::QueueDestroy(Component* component) {
    component->m_PendingDestroy = true;
    m_DestroyComponents.push_back(std::static_pointer_cast<Component>(component->shared_from_this()));
}

void Scene::RunPendingStarts() {
    // Start may add components, which queue further starts: run until the queue is empty.
    while (!m_PendingStart.empty()) {
        // The queue is taken over whole, so a Start that queues more components does not disturb
        // this loop.
        auto pending = std::move(m_PendingStart);
        m_PendingStart.clear();
        for (auto& weak : pending) {
            auto c = weak.lock();
            if (!c || c->m_Started || c->m_Destroyed) continue;
            if (!c->isActiveAndEnabled()) {
                m_PendingStart.push_back(c);  // starts when it is first enabled and active
                continue;
            }
            // Set before the call, so a nested pass started from within Start cannot start it
            // twice.
            c->m_Started = true;
            c->Start();
        }
        // Components still waiting to be enabled stay queued; stop when nothing changed.
        bool anyReady = false;
        // Without this test, one component that stays disabled would keep the queue non-empty and
        // the outer loop running forever.
        for (auto& weak : m_PendingStart) {
            auto c = weak.lock();
            if (c && !c->m_Started && c->isActiveAndEnabled()) anyReady = true;
        }
        if (!anyReady) break;
    }
}

void Scene::UpdateComponents() {
    RunPendingStarts();
    // The count is fixed up front, so components added by an Update wait for the next call.
    size_t count = m_Updatable.size();
    for (size_t i = 0; i < count; ++i) {
        auto c = m_Updatable[i].lock();
        // The m_Started test also covers a component enabled by an earlier Update in this loop: it
        // waits for its Start first.
        if (!c || !c->m_Started || c->m_PendingDestroy || !c->isActiveAndEnabled()) continue;
        c->Update();
    }
    DropExpired(m_Updatable);
}

void Scene::FlushDestroyed() {
    // OnDestroy may queue further destruction, so this repeats until both queues are empty.
    while (!m_DestroyObjects.empty() || !m_DestroyComponents.empty()) {
        auto components = std::move(m_DestroyComponents);
        m_DestroyComponents.clear();
        for (auto& weak : components) {
            auto c = weak.lock();
            if (!c || c->m_Destroyed || !c->m_GameObject) continue;
            GameObject& owner = *c->m_GameObject;
            // Teardown order: deactivate, mark destroyed, stop routines, then OnDestroy, which is
            // skipped for a component that never woke. The local c keeps it alive after its
            // removal from the owner's list.
            owner.DeactivateComponent(*c);
            c->m_Destroyed = true;
            c->StopAllRoutines();
            if (c->m_Awake) c->OnDestroy();
            auto& list = owner.m_Components;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            ++GameObject::s_ComponentListChanges;
        }
        auto objects = std::move(m_DestroyObjects);
        m_DestroyObjects.clear();
        for (auto& weak : objects) {
            if (auto o = weak.lock()) o->DestroyNow();
        }
    }
    DropExpired(m_Updatable);
}

void Scene::Clear(bool includeKept) {
    // Looping over a copy lets m_Roots change during DestroyNow and keeps the current root alive
    // through it.
    auto roots = m_Roots;
    for (auto& root : roots) {
        if (includeKept || !root->m_DontDestroyOnLoad) root->DestroyNow();
    }
    FlushDestroyed();
    // In a partial clear these lists may still hold components of kept objects, so they are left
    // alone.
    if (includeKept) {
        m_Updatable.clear();
        m_PendingStart.clear();
    }
}

size_t Scene::ObjectCount() const {
    // A std::function, because a plain lambda cannot call itself by name. A root with two
    // children, one of which has a child, counts 4; inactive objects are included.
    std::function<size_t(const GameObject&)> count = [&](const GameObject& o) {
        size_t n = 1;
        for (auto& child : o.transform().Children()) n += count(*child);
        return n;
    };
    size_t total = 0;
    for (auto& root : m_Roots) total += count(*root);
    return total;
}

}  // namespace Platform
